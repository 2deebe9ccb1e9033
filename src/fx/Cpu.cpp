/*
 * Each answer is worked out once, on the first call, and kept in a static, so a later change to
 * GLINT_CUBE_LOOP goes unnoticed.
 */
#include "fx/Cpu.h"

#include <QtGlobal>

namespace glint::fx {

bool cpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
#else
    return false;
#endif
}

bool cpuHasAvx512() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    return have;
#else
    return false;
#endif
}

QByteArray forcedLoop() {
    static const QByteArray name = qgetenv("GLINT_CUBE_LOOP").trimmed().toLower();
    return name;
}

bool useAvx2Loop(VectorLoop loop) {
    // A pinned "avx512" still allows the AVX2 loop here, since only "portable" rules it out.
    return loop == VectorLoop::Auto && forcedLoop() != "portable" && cpuHasAvx2();
}

}  // namespace glint::fx
