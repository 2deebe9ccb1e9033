#pragma once
// How the program's heap treats large buffers. Image work allocates big,
// short-lived buffers on every call (working images, filter scratch, still
// buffers, the image library's temporaries). By default the C library maps
// each block over 128 KiB afresh and unmaps it when freed, so every call
// page-faults its buffers in again: about 16,900 faults (16 us each on a
// virtual machine) per beauty-filter call on a 1080 x 1440 photo, which
// more than triples its time. Keeping them in the heap makes the second
// call reuse the pages of the first.
//
// Worker threads would otherwise get heaps of their own, which hold no
// block over 64 MiB: a 48-megapixel photo decoded on the pool was mapped
// and faulted in afresh every time, and took twice as long as on the UI
// thread (1.2 s against 0.6 s at load 24). Every thread shares the one heap;
// small blocks still come from each thread's own cache.
//
// Pages the heap has never held still cost a fault each the first time a
// buffer lands on them: the first run along the editor's filter tiles at
// scale 3 in a 390-point window faulted in about 29,000 pages (115 MiB), and
// 10 of its 91 taps took over 50 ms against none once the heap held them.
// The program therefore fills the heap's first pages while it starts.
#include <cstddef>

namespace glint::fx {

// What the start-up warm-up fills: more than the filter tiles' first run
// needs on top of the photo and its working image.
inline constexpr std::size_t kStartupHeapWarmBytes = std::size_t(192) << 20;

// Blocks up to 256 MiB come from the one heap and stay there when freed;
// the heap gives memory back to the system only when more than 512 MiB lie
// free at its top. Then warmHeap(warmBytes) runs on the worker pool. After
// every fork (a library starting a helper program), the pool has the
// heap's pages writable again, which the fork left to fault once more.
// Called first thing by the program and by its benchmarks, before any other
// thread starts.
void configureAllocator(std::size_t warmBytes = kStartupHeapWarmBytes);

// Takes `blocks` blocks of `bytes` each from the heap, has every page of
// them in memory, and gives them back: later buffers of up to that size (as
// many at once) land on pages already held. Where the heap holds their total
// free in one piece, one block of it is warmed; otherwise blocks of the
// buffers' size fill the gaps the heap holds free, and only what does not
// fit there grows the heap (one block of the total would grow it by all of
// it). Runs on the calling thread; with configureAllocator's settings the
// pages stay in the heap.
void warmHeap(std::size_t bytes, int blocks = 1);

// On the worker pool: takes `bytes` from the heap, writes each of its pages
// once and gives it back, for buffers a user's next steps are about to take
// (a tool's first previews, while its panel comes up). Pages the heap holds
// already are in memory, and filling their page tables does nothing; but on
// a virtual machine the first write to such a page may still cost about
// 1.4 ms per MiB with no fault counted (the first effect tap spent 25 ms
// filling a 19 MiB buffer that took 0.6 ms on the next tap). Writing them
// while the start-up warm-up holds its block would make the program's
// first screens grow the heap past it, so the warm-up only fills them.
void rewriteHeapOnPool(std::size_t bytes);

// How many times the heap's pages were made writable again after a fork.
int heapRewarmsAfterFork();

}  // namespace glint::fx
