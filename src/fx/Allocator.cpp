#include "fx/Allocator.h"

#include "fx/Parallel.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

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

int heapRewarmsAfterFork() { return gRewarms.load(); }

void warmHeap(std::size_t bytes) {
    if (bytes == 0) return;
    void* block = std::malloc(bytes);
    if (!block) return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t(block) + bytes) & ~(page - 1);
    // The kernel fills the page tables in one call; where it cannot, every
    // page is written once. The writes are volatile: a block that is only
    // written and freed would otherwise be optimised away.
    if (end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) != 0) {
        auto* bytesOf = static_cast<volatile unsigned char*>(block);
        for (std::size_t at = 0; at < bytes; at += page) bytesOf[at] = 0;
    }
    std::free(block);
}

}  // namespace glint::fx
