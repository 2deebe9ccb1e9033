#include "fx/Allocator.h"

#include "fx/Parallel.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace glint::fx {

void configureAllocator(std::size_t warmBytes) {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
    if (warmBytes > 0) runOnPool([warmBytes] { warmHeap(warmBytes); });
}

void warmHeap(std::size_t bytes, int blocks) {
    if (bytes == 0 || blocks <= 0) return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::vector<void*> taken;
    taken.reserve(std::size_t(blocks));
    for (int i = 0; i < blocks; ++i) {
        void* block = std::malloc(bytes);
        if (!block) break;
        taken.push_back(block);
        const auto begin = (std::uintptr_t(block) + page - 1) & ~(page - 1);
        const auto end = (std::uintptr_t(block) + bytes) & ~(page - 1);
        // The kernel fills the page tables in one call; where it cannot,
        // every page is written once. The writes are volatile: a block that
        // is only written and freed would otherwise be optimised away.
        if (end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) != 0) {
            auto* bytesOf = static_cast<volatile unsigned char*>(block);
            for (std::size_t at = 0; at < bytes; at += page) bytesOf[at] = 0;
        }
    }
    for (void* block : taken) std::free(block);
}

}  // namespace glint::fx
