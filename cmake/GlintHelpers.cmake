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

# glint_add_tests(DIR LIBS...): every tests/<dir>/test_*.cpp becomes one
# Qt Test executable and one ctest case, run on the offscreen platform.
function(glint_add_tests dir)
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/test_*.cpp")
  file(GLOB _support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/support/*.cpp"
                                       "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/support/*.h")
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    set(_target "${dir}_${_name}")
    add_executable(${_target} ${_t} ${_support})
    # An area's own support/ folder comes before the shared tests/support/.
    target_include_directories(${_target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${_target} PRIVATE ${ARGN} glint_testsupport Qt6::Test)
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GLINT_BUNDLE_DIR=${GLINT_BUNDLE_DIR};GLINT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
