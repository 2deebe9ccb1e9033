/*
 * Undo and redo step through whole images, with a third list supplying the newest one, which undo
 * never puts in the redo list.
 */
#include "editor/EditHistory.h"

namespace glint::editor {

void EditHistory::start(const QImage& first) {
    undo_.append(first);
    last_ = undo_;
}

void EditHistory::commit(const QImage& image) {
    undo_.append(image);
    last_ = undo_;
    redo_.clear();
}

std::optional<QImage> EditHistory::undo(const QImage& original) {
    const qsizetype n = undo_.size();
    if (n == 0) return std::nullopt;
    const QImage shown = n >= 2 ? undo_.at(n - 2) : original;
    redo_.append(shown);
    undo_.removeLast();
    return shown;
}

std::optional<QImage> EditHistory::redo() {
    const qsizetype n = redo_.size();
    if (n == 0) return std::nullopt;
    QImage shown;
    if (n >= 2) {
        // The last redo entry is already on screen, so the one before it comes next: after A, B, C
        // and two undos the list holds B, A and this picks B.
        shown = redo_.at(n - 2);
    } else {
        if (last_.isEmpty()) return std::nullopt;
        shown = last_.last();
    }
    undo_.append(shown);
    redo_.removeLast();
    return shown;
}

void EditHistory::clear() {
    undo_.clear();
    redo_.clear();
    last_.clear();
}

}  // namespace glint::editor
