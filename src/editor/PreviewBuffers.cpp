#include "editor/PreviewBuffers.h"

#include "fx/Parallel.h"

#include <unistd.h>

#include <cstdlib>

namespace glint::editor {

void preparePreviewBuffers(std::size_t bytes) {
    if (bytes == 0) return;
    fx::runOnPool([bytes] {
        void* block = std::malloc(bytes);
        if (!block) return;
        const auto page = std::size_t(sysconf(_SC_PAGESIZE));
        // Volatile: a block only written and freed would be optimised away.
        auto* at = static_cast<volatile unsigned char*>(block);
        for (std::size_t i = 0; i < bytes; i += page) at[i] = 0;
        std::free(block);
    });
}

}  // namespace glint::editor
