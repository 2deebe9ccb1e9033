#pragma once
// What the processor runs, and which loop a kernel takes. Every kernel with
// vector loops also has a portable one giving the same output; the
// environment variable GLINT_CUBE_LOOP (portable, avx2 or avx512) pins the
// loop every kernel runs, so each can be tested and timed on any machine.
#include <QByteArray>

namespace glint::fx {

bool cpuHasAvx2();
bool cpuHasAvx512();  // the F and BW subsets

// The value of GLINT_CUBE_LOOP in lower case ("" when unset).
QByteArray forcedLoop();

// For kernels with one vector loop: Auto runs it where the processor has
// it and the environment does not pin "portable"; Portable forces the
// portable loop.
enum class VectorLoop { Auto, Portable };
bool useAvx2Loop(VectorLoop loop);

}  // namespace glint::fx
