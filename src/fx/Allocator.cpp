#include "fx/Allocator.h"

#include "fx/Parallel.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace glint::fx {

void configureAllocator(std::size_t warmBytes) {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
    if (warmBytes > 0) runOnPool([warmBytes] { warmHeap(warmBytes); });
}

namespace {

struct PageRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// The whole pages inside a block.
PageRange pagesOf(void* block, std::size_t bytes) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return {(std::uintptr_t(block) + page - 1) & ~(page - 1), (std::uintptr_t(block) + bytes) & ~(page - 1)};
}

// Has every page of the block in memory.
void populate(void* block, std::size_t bytes) {
    const PageRange r = pagesOf(block, bytes);
    // The kernel fills the page tables in one call; where it cannot, every
    // page is written once. The writes are volatile: a block that is only
    // written and freed would otherwise be optimised away.
    if (r.end <= r.begin || madvise(reinterpret_cast<void*>(r.begin), r.end - r.begin, MADV_POPULATE_WRITE) != 0) {
        const auto page = std::size_t(sysconf(_SC_PAGESIZE));
        auto* bytesOf = static_cast<volatile unsigned char*>(block);
        for (std::size_t at = 0; at < bytes; at += page) bytesOf[at] = 0;
    }
}

}  // namespace

void warmHeap(std::size_t bytes, int blocks) {
    if (bytes == 0 || blocks <= 0) return;
    if (blocks > 1 && bytes <= std::numeric_limits<std::size_t>::max() / std::size_t(blocks)) {
        // One block of the whole serves buffers of any size up to it, and is
        // taken when the heap holds that much free in one piece. A block the
        // heap had to grow for goes back untouched (its pages never came
        // into memory), and blocks of the buffers' size fill the gaps.
        const std::size_t heap = mallinfo2().arena;
        void* whole = std::malloc(bytes * std::size_t(blocks));
        const bool fits = whole && mallinfo2().arena == heap;
        if (fits) populate(whole, bytes * std::size_t(blocks));
        std::free(whole);
        if (fits) return;
    }
    std::vector<void*> taken;
    taken.reserve(std::size_t(blocks));
    for (int i = 0; i < blocks; ++i) {
        void* block = std::malloc(bytes);
        if (!block) break;
        taken.push_back(block);
        populate(block, bytes);
    }
    for (void* block : taken) std::free(block);
}

}  // namespace glint::fx
