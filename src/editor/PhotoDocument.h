#pragma once
// The photo being edited: the committed working image and its history.
// Opening puts the working image on top of a working-scale copy of the photo
// as it came, so undoing every commit shows the photo as received at the
// size every tool works on.
#include "editor/ImageHistory.h"

namespace glint::editor {

class PhotoDocument : public ImageHistory {
    Q_OBJECT
public:
    using ImageHistory::ImageHistory;
    // Starts the document on `working` (the received photo at working size).
    void open(const QImage& working) {
        reset(working);
        commit(working);
    }
};

}  // namespace glint::editor
