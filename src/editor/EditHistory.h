#pragma once
// The editor's committed-image history: every committed state of the
// picture as a whole image, with undo and redo between them.
//   undoImages  committed images, oldest first (the last one is on screen
//               while nothing has been undone)
//   redoImages  the images that undo steps have put on screen, in order
//   lastImages  a copy of undoImages taken at the start and at each commit;
//               its last image is what the final redo brings back
// Images share their pixel data between the lists; nothing is copied.
#include <QImage>
#include <QList>
#include <optional>

namespace glint::editor {

class EditHistory {
public:
    // Starts the history with the first working image.
    void start(const QImage& first);
    // Records a new committed image. New work makes the undone states
    // unreachable, so the redo list is emptied.
    void commit(const QImage& image);
    // Steps back: the image to show now, or nothing when there is nothing
    // left to undo. Undoing the first entry shows `original` (the photo as
    // it was handed to the editor).
    std::optional<QImage> undo(const QImage& original);
    // Steps forward: the image to show now, or nothing.
    std::optional<QImage> redo();
    // Forgets everything.
    void clear();

    const QList<QImage>& undoImages() const { return undo_; }
    const QList<QImage>& redoImages() const { return redo_; }
    const QList<QImage>& lastImages() const { return last_; }

private:
    QList<QImage> undo_;
    QList<QImage> redo_;
    QList<QImage> last_;
};

}  // namespace glint::editor
