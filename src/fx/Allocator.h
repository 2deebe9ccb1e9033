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
namespace glint::fx {

// Blocks up to 256 MiB come from the one heap and stay there when freed;
// the heap gives memory back to the system only when more than 512 MiB lie
// free at its top. Called first thing by the program and by its
// benchmarks, before any other thread starts.
void configureAllocator();

}  // namespace glint::fx
