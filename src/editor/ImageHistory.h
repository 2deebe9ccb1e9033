#pragma once
// A history of whole images on a QUndoStack: one command per commit, each
// holding the image before and after it. Undo and redo move between the
// committed images; a commit after an undo drops the undone steps. The
// oldest steps are dropped once the images held pass the memory budget,
// though the newest `minimumSteps` are always kept.
//
// The editor's photo document keeps one for the committed picture, and the
// brush keeps one for its strokes while it is open.
#include <QImage>
#include <QList>
#include <QObject>
#include <QUndoStack>

namespace glint::editor {

class ImageHistory : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultBudgetBytes = qint64(1) << 30;
    static constexpr int kDefaultMinimumSteps = 20;

    explicit ImageHistory(QObject* parent = nullptr);

    // Forgets every step; `base` is what undoing every step shows.
    void reset(const QImage& base);
    // Records `image` as the new current image. A null image is ignored.
    void commit(const QImage& image);
    // Steps back or forward; false (and nothing changes) when there is no
    // step that way.
    bool undo();
    bool redo();
    // Forgets everything, the base included.
    void clear();

    // The image the history stands on now.
    const QImage& current() const { return current_; }
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }

    // The images each kept step leads to, oldest first, up to the current one.
    QList<QImage> undoImages() const;
    // The images the undone steps came back to, in the order they were
    // undone (the last one is on screen when anything was undone).
    QList<QImage> redoImages() const;
    // The images every kept step leads to, done and undone.
    QList<QImage> allImages() const;
    // Bytes of the distinct images the kept steps hold.
    qint64 heldBytes() const;

    void setBudget(qint64 bytes, int minimumSteps);
    QUndoStack* stack() { return &stack_; }

signals:
    // The current image changed (commit, undo, redo, reset).
    void currentChanged(const QImage& image);

private:
    friend class ImageStepCommand;
    void trimToBudget();

    QUndoStack stack_;
    QImage base_;
    QImage current_;
    qint64 budgetBytes_ = kDefaultBudgetBytes;
    int minimumSteps_ = kDefaultMinimumSteps;
};

}  // namespace glint::editor
