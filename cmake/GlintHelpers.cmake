# glint_library(NAME DIR LIBS...): a static library of every .cpp/.h in DIR.
function(glint_library name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.c")
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARGN})
  # moc only re-scans when one of its known inputs changes, so a header added
  # later would never be moc'ed: when the file list changes, drop its stamp.
  string(SHA1 _list_hash "${_srcs}")
  if(NOT "${_list_hash}" STREQUAL "${GLINT_FILELIST_${name}}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
    set(GLINT_FILELIST_${name} "${_list_hash}" CACHE INTERNAL "")
  endif()
endfunction()

# --- Precompiled headers -----------------------------------------------------
# Most of a translation unit's compile time goes into the toolkit's and the
# standard library's headers. Each family below is compiled once, by a small
# object library that links what its users link (so the predefined macros
# match), and reused by every target of the family: glint_use_pch(TARGET
# FAMILY). A header that no longer fits a target is not an error: the
# compiler says "not used because ..." (-Winvalid-pch) and parses it instead.
option(GLINT_PCH "Precompile the toolkit's and the standard library's headers" ON)

set(GLINT_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <functional> <memory> <mutex>
    <optional> <string> <vector>)
set(GLINT_PCH_GUI ${GLINT_PCH_STD} <QDebug> <QDir> <QFile> <QImage> <QPainter> <QPainterPath>
    <QPointer> <QTimer>)
set(GLINT_PCH_WIDGETS ${GLINT_PCH_GUI} <QHBoxLayout> <QLabel> <QMouseEvent> <QPushButton>
    <QToolButton> <QVBoxLayout> <QWidget>)
set(GLINT_PCH_TESTS ${GLINT_PCH_WIDGETS} <QtTest>)

# glint_pch_family(FAMILY LIBS...): the donor of FAMILY's headers.
function(glint_pch_family family)
  if(NOT GLINT_PCH)
    return()
  endif()
  set(_empty "${CMAKE_BINARY_DIR}/glint_pch_empty.cpp")
  if(NOT EXISTS "${_empty}")
    file(WRITE "${_empty}" "// The object the precompiled headers are made for.\n")
  endif()
  add_library(glint_pch_${family} OBJECT "${_empty}")
  set_target_properties(glint_pch_${family} PROPERTIES AUTOMOC OFF)
  target_link_libraries(glint_pch_${family} PRIVATE ${ARGN})
  string(TOUPPER "${family}" _upper)
  target_precompile_headers(glint_pch_${family} PRIVATE ${GLINT_PCH_${_upper}})
endfunction()

# glint_use_pch(TARGET FAMILY): TARGET reuses FAMILY's precompiled headers.
function(glint_use_pch target family)
  if(GLINT_PCH)
    target_precompile_headers(${target} REUSE_FROM glint_pch_${family})
  endif()
endfunction()

# --- Tests -------------------------------------------------------------------
# Every tests/<area>/test_X.cpp is one ctest case, <area>_test_X, run on the
# offscreen platform in a process of its own. The files of one area are linked
# into one executable, <area>_tests, whose first argument names the file to
# run: linking once per area instead of once per file saves most of the link
# time, and the area's support/ sources are compiled once. Each file's main()
# (QTEST_MAIN and friends) is renamed to glint_test_main_X by a generated
# wrapper that includes it, and the test sees its old executable name as
# argv[0]. The test files of an area share one program, so their helpers stay
# in an anonymous namespace (or static), as they do today.
#   GLINT_TEST_FILTER  only the tests whose ctest name matches this regular
#                      expression (the sanitizer trees build a subset)
#   glint_tests        builds every test program of the tree
#   <area>_test_X      builds the program that runs test_X
set(GLINT_TEST_FILTER "" CACHE STRING "Regular expression: only the matching tests are built and run (empty: all)")
if(NOT TARGET glint_tests)
  add_custom_target(glint_tests)
endif()

function(glint_add_tests dir)
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/test_*.cpp")
  file(GLOB _support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/support/*.cpp"
                                       "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/support/*.h")
  set(_names "")
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    if(GLINT_TEST_FILTER AND NOT "${dir}_${_name}" MATCHES "${GLINT_TEST_FILTER}")
      continue()
    endif()
    list(APPEND _names ${_name})
  endforeach()
  if(NOT _names)
    return()
  endif()

  set(_target "${dir}_tests")
  set(_gen "${CMAKE_CURRENT_BINARY_DIR}/${_target}_sources")
  set(_sources "")
  set(_decls "")
  set(_rows "")
  foreach(_name ${_names})
    set(_file "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${_name}.cpp")
    set(_wrapper "${_gen}/${_name}.cpp")
    # The file is included, not compiled itself, so the compiler takes it
    # for a header that other files might include too, and would warn about
    # its classes holding types of its anonymous namespace
    # (-Wsubobject-linkage); it is compiled here only, so there is nothing
    # to warn about. The waits' limits (support/Patience.h) come first.
    set(_text "// Generated: ${dir}/${_name}.cpp with its main() renamed for the area's test program.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"
#endif
#include \"${CMAKE_CURRENT_SOURCE_DIR}/support/Patience.h\"
#define main glint_test_main_${_name}
#include \"${_file}\"
")
    # Rewritten only when it changes, so a configure run rebuilds nothing.
    if(EXISTS "${_wrapper}")
      file(READ "${_wrapper}" _old)
    else()
      set(_old "")
    endif()
    if(NOT _old STREQUAL _text)
      file(WRITE "${_wrapper}" "${_text}")
    endif()
    # The file itself is listed for moc (its Q_OBJECT class and its .moc
    # include); the wrapper is what is compiled.
    set_source_files_properties("${_file}" PROPERTIES HEADER_FILE_ONLY ON)
    list(APPEND _sources "${_wrapper}" "${_file}")
    string(APPEND _decls "int glint_test_main_${_name}(int argc, char** argv);\n")
    string(APPEND _rows "    {\"${_name}\", \"${dir}_${_name}\", &glint_test_main_${_name}},\n")
  endforeach()
  set(GLINT_TEST_DECLARATIONS "${_decls}")
  set(GLINT_TEST_ENTRIES "${_rows}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/TestDispatcher.cpp.in" "${_gen}/dispatcher.cpp" @ONLY)

  add_executable(${_target} "${_gen}/dispatcher.cpp" ${_sources} ${_support})
  # An area's own support/ folder comes before the shared tests/support/.
  target_include_directories(${_target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${_target} PRIVATE ${ARGN} glint_testsupport Qt6::Test)
  glint_use_pch(${_target} tests)
  add_dependencies(glint_tests ${_target})
  # moc re-scans when the list of files changes (see glint_library).
  string(SHA1 _list_hash "${_sources};${_support}")
  if(NOT "${_list_hash}" STREQUAL "${GLINT_FILELIST_${_target}}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${_target}_autogen/timestamp")
    set(GLINT_FILELIST_${_target} "${_list_hash}" CACHE INTERNAL "")
  endif()

  foreach(_name ${_names})
    # `ninja <area>_test_X` still builds what runs that test.
    add_custom_target(${dir}_${_name})
    add_dependencies(${dir}_${_name} ${_target})
    add_test(NAME ${dir}_${_name} COMMAND ${_target} ${_name})
    set_tests_properties(${dir}_${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GLINT_BUNDLE_DIR=${GLINT_BUNDLE_DIR};GLINT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
