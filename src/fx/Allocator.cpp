#include "fx/Allocator.h"

#include <malloc.h>

namespace glint::fx {

void configureAllocator() {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
}

}  // namespace glint::fx
