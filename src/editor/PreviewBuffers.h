#pragma once
// Heap pages for a tool's first previews, written while its panel slides up.
//
// The heap's pages are in memory from start-up on, but on the virtual
// machines the editor is measured on the first write to each of them still
// costs about 1.4 ms per MiB (no page fault is counted for it): the first
// overlay tap of the Effects tool spent 25 ms filling its 19 MiB overlay
// buffer and the same fill took 0.6 ms on the next tap. A tool that opens
// therefore has the pool write the pages its first taps' buffers will take
// and give them back at once: the taps' buffers land on them.
#include <cstddef>

namespace glint::editor {

// On the pool: takes `bytes` from the heap, writes every page of it once and
// frees it. Nothing is kept: the heap holds the pages as before.
void preparePreviewBuffers(std::size_t bytes);

}  // namespace glint::editor
