#pragma once
// The colour-lookup tool: grades the snapshot taken when the tool opened with
// one lookup image at a time, so grades never stack. The grades render off
// the UI thread through the editor's preview queue.
#include "editor/EditorTool.h"

#include <QImage>
#include <memory>

namespace glint::kit {
class Panel;
}

namespace glint::editor {

class ColorLookupTool : public EditorTool {
    Q_OBJECT
public:
    explicit ColorLookupTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Color"), QStringLiteral("ic_filternew")}; }
    ~ColorLookupTool() override;

    void build() override;
    bool open() override;
    // Keeps the newest grade as a history entry (none without a grade).
    void done() override;
    // Shows the snapshot again.
    void cancel() override;
    bool isOpen() const override;
    // An undo or redo cancels the preview first.
    void closeForHistoryStep() override {
        if (isOpen()) cancel();
    }
    QList<kit::Strip*> strips() const override { return {strip_}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override;

    // Grades the snapshot with lookup `item` of category `section` ("none",
    // the first entry, shows the snapshot at once; an index outside the
    // table does nothing).
    void applyLookup(int section, int item);

    kit::Panel* panel() const { return panel_; }
    kit::Strip* strip() const { return strip_; }
    // The picture the tool opened with.
    const QImage& snapshot() const { return snapshot_; }

private:
    kit::Panel* panel_ = nullptr;
    kit::Strip* strip_ = nullptr;
    QImage snapshot_;
    // A lookup other than "none" was applied since the tool opened.
    bool graded_ = false;
    std::unique_ptr<kit::StripSource> source_;
};

}  // namespace glint::editor
