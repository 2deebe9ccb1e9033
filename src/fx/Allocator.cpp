#include "fx/Allocator.h"

#include "fx/Parallel.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace glint::fx {

namespace {

// Where the heap began when the program set it up.
std::atomic<std::uintptr_t> gHeapStart{0};
std::atomic<int> gRewarms{0};

// A fork (a library starting a helper program: the desktop bus's
// autolaunch does, at start-up, when no session bus is known) marks every
// page of the process copy-on-write, so the first write to each of the
// heap's pages afterwards faults again, once the child has gone as much as
// before the warm-up. The parent has them all writable again in one call.
void rewarmHeap() {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (gHeapStart.load() + page - 1) & ~(page - 1);
    const std::uintptr_t end = std::uintptr_t(sbrk(0)) & ~(page - 1);
    // Prefaulting for writing keeps the contents; where the heap has shrunk
    // meanwhile, the call stops at the gap with an error.
    if (begin != 0 && end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    ++gRewarms;
}

void afterForkInParent() { runOnPool(rewarmHeap); }

}  // namespace

void configureAllocator(std::size_t warmBytes) {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
    if (gHeapStart.exchange(std::uintptr_t(sbrk(0))) == 0) pthread_atfork(nullptr, afterForkInParent, nullptr);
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

// Writes each page of the block once. The writes are volatile: a block that
// is only written and freed would otherwise be optimised away.
void writePages(void* block, std::size_t bytes) {
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    for (std::size_t at = 0; at < bytes; at += page) bytesOf[at] = 0;
}

// Has every page of the block in memory: the kernel fills the page tables
// in one call; where it cannot, every page is written once.
void populate(void* block, std::size_t bytes) {
    const PageRange r = pagesOf(block, bytes);
    if (r.end <= r.begin || madvise(reinterpret_cast<void*>(r.begin), r.end - r.begin, MADV_POPULATE_WRITE) != 0)
        writePages(block, bytes);
}

}  // namespace

int heapRewarmsAfterFork() { return gRewarms.load(); }

void rewriteHeapOnPool(std::size_t bytes) {
    if (bytes == 0) return;
    runOnPool([bytes] {
        void* block = std::malloc(bytes);
        if (!block) return;
        writePages(block, bytes);
        std::free(block);
    });
}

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
