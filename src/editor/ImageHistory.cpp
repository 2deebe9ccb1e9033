/*
 * Keeps undo history by letting QUndoStack commands write current_ directly. A commit pushes a
 * command, the push runs its redo(), and that makes the new image current; undo() puts the earlier
 * one back. Commits then trim old steps by rebuilding the stack, and listeners hear of the change
 * only after that.
 */
#include "editor/ImageHistory.h"

#include <QSet>
#include <QUndoCommand>

namespace glint::editor {

// One commit: the image before and after it.
class ImageStepCommand : public QUndoCommand {
public:
    ImageStepCommand(ImageHistory* history, QImage before, QImage after)
        : history_(history), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { history_->current_ = before_; }
    void redo() override { history_->current_ = after_; }
    const QImage& before() const { return before_; }
    const QImage& after() const { return after_; }

private:
    ImageHistory* history_;
    QImage before_;
    QImage after_;
};

namespace {
const ImageStepCommand* stepAt(const QUndoStack& stack, int i) {
    return static_cast<const ImageStepCommand*>(stack.command(i));
}
}  // namespace

ImageHistory::ImageHistory(QObject* parent) : QObject(parent) {}

void ImageHistory::reset(const QImage& base) {
    stack_.clear();
    base_ = base;
    current_ = base;
    emit currentChanged(current_);
}

void ImageHistory::clear() {
    stack_.clear();
    base_ = QImage();
    current_ = QImage();
}

void ImageHistory::commit(const QImage& image) {
    if (image.isNull()) return;
    // The command copies current_ before push() runs redo() and overwrites it. The push also
    // deletes undone steps, so trimToBudget() finds none.
    stack_.push(new ImageStepCommand(this, current_, image));
    trimToBudget();
    emit currentChanged(current_);
}

bool ImageHistory::undo() {
    if (!stack_.canUndo()) return false;
    stack_.undo();
    emit currentChanged(current_);
    return true;
}

bool ImageHistory::redo() {
    if (!stack_.canRedo()) return false;
    stack_.redo();
    emit currentChanged(current_);
    return true;
}

QList<QImage> ImageHistory::undoImages() const {
    QList<QImage> out;
    for (int i = 0; i < stack_.index(); ++i) out.append(stepAt(stack_, i)->after());
    return out;
}

QList<QImage> ImageHistory::redoImages() const {
    QList<QImage> out;
    // With three steps and one done, this gives the before images of the third and then the second
    // step; the latter is the current image.
    for (int i = stack_.count() - 1; i >= stack_.index(); --i) out.append(stepAt(stack_, i)->before());
    return out;
}

QList<QImage> ImageHistory::allImages() const {
    QList<QImage> out;
    for (int i = 0; i < stack_.count(); ++i) out.append(stepAt(stack_, i)->after());
    return out;
}

qint64 ImageHistory::heldBytes() const {
    QSet<qint64> seen;
    qint64 bytes = 0;
    auto add = [&](const QImage& image) {
        // One step's after image is usually the next one's before, sharing a cache key, so it
        // counts once.
        if (image.isNull() || seen.contains(image.cacheKey())) return;
        seen.insert(image.cacheKey());
        bytes += image.sizeInBytes();
    };
    for (int i = 0; i < stack_.count(); ++i) {
        add(stepAt(stack_, i)->before());
        add(stepAt(stack_, i)->after());
    }
    return bytes;
}

void ImageHistory::setBudget(qint64 bytes, int minimumSteps) {
    budgetBytes_ = bytes;
    minimumSteps_ = std::max(1, minimumSteps);
    // With steps undone, trimming waits for the next commit, since a rebuild would redo them.
    if (stack_.index() == stack_.count()) trimToBudget();
}

void ImageHistory::trimToBudget() {
    // Only right after a commit: nothing is undone, so the kept steps are the
    // newest ones and the current image is the last step's.
    const int count = stack_.count();
    if (count <= minimumSteps_ || heldBytes() <= budgetBytes_) return;
    // Drop the oldest steps while the rest stays over budget.
    QList<std::pair<QImage, QImage>> steps;
    // These copies share pixels with the commands and keep the images alive when clear() deletes
    // those.
    for (int i = 0; i < count; ++i) steps.append({stepAt(stack_, i)->before(), stepAt(stack_, i)->after()});
    auto bytesFrom = [&](int first) {
        QSet<qint64> seen;
        qint64 bytes = 0;
        for (int i = first; i < count; ++i)
            for (const QImage* image : {&steps[i].first, &steps[i].second})
                if (!image->isNull() && !seen.contains(image->cacheKey())) {
                    seen.insert(image->cacheKey());
                    bytes += image->sizeInBytes();
                }
        return bytes;
    };
    // Dropping a step frees just its before image when the next step shares its after. With three
    // steps over four 10-byte images, a budget of 30 and a minimum of 1, the total falls from 40
    // to 30 and first stops at 1.
    int first = 0;
    while (count - first > minimumSteps_ && bytesFrom(first) > budgetBytes_) ++first;
    // QUndoStack cannot drop its bottom: build it again from the kept steps.
    const QImage current = current_;
    stack_.clear();
    base_ = steps[first].first;
    // Each push runs redo(), so current_ passes through the kept images again.
    for (int i = first; i < count; ++i) stack_.push(new ImageStepCommand(this, steps[i].first, steps[i].second));
    current_ = current;
}

}  // namespace glint::editor
