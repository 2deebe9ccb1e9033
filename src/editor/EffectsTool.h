#pragma once
// The Effects tool: one still overlay at a time blended over the snapshot
// taken when the tool opened, each overlay with its own blend mode. Its
// panel covers the tool strip while open.
#include "editor/EditorTool.h"

#include <QImage>
#include <memory>
#include <optional>

namespace glint::kit {
class Panel;
}

namespace glint::editor {

class EffectsTool : public EditorTool {
    Q_OBJECT
public:
    explicit EffectsTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Effects"), QStringLiteral("ic_effectNew")}; }
    ~EffectsTool() override;

    void build() override;
    bool open() override;
    // Keeps the overlay shown as a history entry (none chosen: no entry).
    void done() override;
    void cancel() override;
    bool isOpen() const override;
    // An undo or redo cancels the preview first.
    void closeForHistoryStep() override {
        if (isOpen()) cancel();
    }
    QList<kit::Strip*> strips() const override { return {categoryStrip_, overlayStrip_}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override;

    // Shows the overlays of category `index`.
    void chooseCategory(int index);
    // Blends overlay `index` of the current category over the snapshot.
    void applyOverlay(int index);
    // Back to the snapshot, the tool staying open.
    void removeOverlay();

    kit::Panel* panel() const { return panel_; }
    kit::Strip* categoryStrip() const { return categoryStrip_; }
    kit::Strip* overlayStrip() const { return overlayStrip_; }
    int category() const { return category_; }
    // The overlay last applied (none before the first).
    std::optional<int> selectedOverlay() const { return selectedOverlay_; }
    // The picture the tool opened with, full size.
    const QImage& snapshot() const { return snapshot_; }

private:
    kit::Panel* panel_ = nullptr;
    kit::Strip* categoryStrip_ = nullptr;
    kit::Strip* overlayStrip_ = nullptr;
    int category_ = 0;
    std::optional<int> selectedOverlay_;
    void releasePictures();

    QImage snapshot_;
    QImage openingImage_;  // what the preview showed on opening
    std::unique_ptr<kit::StripSource> categorySource_;
    std::unique_ptr<kit::StripSource> overlaySource_;
};

}  // namespace glint::editor
