// The Effects tool: its panel, its category and overlay strips, the blended
// preview and its commit.
#include "editor/EffectsTool.h"
#include "editor/ToolHost.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorTheme.h"
#include "editor/ToolPanelParts.h"
#include "fx/Allocator.h"
#include "imaging/EditorTables.h"
#include "imaging/ImageHelpers.h"
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "kit/Screen.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace glint::editor {

namespace {

// The effect categories, the current one raised.
class CategorySource : public kit::StripSource {
public:
    // Holds no category of its own: each cell asks the tool, so a change shows once the strip
    // reloads.
    explicit CategorySource(const EffectsTool* tool) : tool_(tool) {}
    int numberOfSections() const override { return 1; }
    int numberOfItems(int) const override { return int(imaging::effectCategoryNames().size()); }
    QSizeF itemSize(kit::StripIndex) const override { return {80, 45}; }
    QMarginsF sectionInsets(int) const override { return QMarginsF(5, 0, 5, 0); }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        // The raised look follows the tool's category, not the strip's own selection.
        const bool sel = index.item == tool_->category();
        c.layout = kit::StripCell::Layout::Caption;
        c.title = imaging::tableItem(imaging::effectCategoryNames(), index.item, "effectCategoryNames");
        c.titleBold = sel;
        c.titlePointSize = sel ? 13 : 12;
        c.shrinkTitleToFit = true;
        c.titleColor = sel ? theme::text() : theme::secondaryText();
        if (sel) {
            c.background = theme::raised();
            c.cornerRadius = 10;
        }
        return c;
    }

private:
    const EffectsTool* tool_;
};

// The overlays of the current category.
class OverlaySource : public kit::StripSource {
public:
    explicit OverlaySource(const EffectsTool* tool) : tool_(tool) {}
    int numberOfSections() const override { return 1; }
    // A category outside the table gives an empty strip instead of a read past its rows.
    int numberOfItems(int) const override {
        const auto& rows = imaging::effectThumbnailNames();
        const int c = tool_->category();
        return c >= 0 && c < rows.size() ? int(rows[c].size()) : 0;
    }
    QSizeF itemSize(kit::StripIndex) const override { return {80, 80}; }
    QMarginsF sectionInsets(int) const override { return QMarginsF(5, 0, 5, 0); }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        const auto& rows = imaging::effectThumbnailNames();
        const int cat = tool_->category();
        if (cat < 0 || cat >= rows.size()) return c;
        const QString name = imaging::tableItem(rows[cat], index.item, "effectThumbnailNames");
        c.layout = kit::StripCell::Layout::ImageOnly;
        c.cornerRadius = 8;
        c.background = theme::raised();
        // The key is built from the image name alone, so cells naming the same image share it
        // whatever their category.
        c.thumbnailKey = QStringLiteral("effect:") + name;
        // The catalog and the name are copied into the loader, so running it later touches neither
        // the tool nor this source.
        c.loader = [assets = tool_->assets(), name] { return assets.image(name); };
        c.selectedBorderColor = theme::accent();
        c.selectedBorderWidth = 3;
        return c;
    }

private:
    const EffectsTool* tool_;
};

}  // namespace

EffectsTool::EffectsTool(ToolHost* host) : EditorTool(host) {}

// The strips are widgets on the panel, while their sources are members of this tool. Detaching
// them here keeps a strip that outlives the tool from calling a destroyed source.
EffectsTool::~EffectsTool() {
    if (categoryStrip_) categoryStrip_->setSource(nullptr);
    if (overlayStrip_) overlayStrip_->setSource(nullptr);
}

void EffectsTool::build() {
    // The panel starts at -900, its closed position; open() moves it to 0, the value isOpen()
    // tests for.
    panel_ = new kit::Panel(host_->screen(), 236, -900);
    panel_->setObjectName("effectsPanel");
    panel_->setSurface(theme::surface(), theme::kPanelCornerRadius);
    auto* v = new QVBoxLayout(panel_);
    v->setContentsMargins(0, 4, 0, 14);
    v->setSpacing(4);
    QToolButton* cancelButton = nullptr;
    QToolButton* doneButton = nullptr;
    auto* header = headerRow(panel_, tr("Effects"), &cancelButton, &doneButton, "effects");
    auto* remove = iconButton(panel_, EditorGlyph::Remove, "effectsRemove");
    remove->setToolTip(tr("Remove the effect"));
    // Inserting at count() - 1 puts Remove just before the last item of the header row.
    header->insertWidget(header->count() - 1, remove);
    v->addLayout(header);
    connect(cancelButton, &QToolButton::clicked, this, [this] { cancel(); });
    connect(doneButton, &QToolButton::clicked, this, [this] { done(); });
    connect(remove, &QToolButton::clicked, this, [this] { removeOverlay(); });
    categoryStrip_ = makeStrip(panel_, "effectsCatCollectionview", 48);
    overlayStrip_ = makeStrip(panel_, "previewCollectionView", 88);
    v->addWidget(categoryStrip_);
    v->addWidget(overlayStrip_);
    v->addStretch(1);
    categorySource_ = std::make_unique<CategorySource>(this);
    overlaySource_ = std::make_unique<OverlaySource>(this);
    categoryStrip_->setSource(categorySource_.get());
    overlayStrip_->setSource(overlaySource_.get());
}

bool EffectsTool::open() {
    const QImage snapshot = host_->pictureSnapshot();
    // Tested before anything is hidden, moved or reset, so a refused open leaves the editor as it
    // was.
    if (snapshot.isNull()) return false;  // no picture: the tool stays closed
    host_->toolStripPanel()->hide();
    panel_->raise();
    panel_->setBottomConstant(0);
    // Set before the reloads, because both sources read the category while the strips rebuild.
    category_ = 0;
    categoryStrip_->reloadData();
    overlayStrip_->reloadData();
    snapshot_ = snapshot;
    kit::ImageView* front = host_->frontImageView();
    front->setImage(host_->aspectFitImage(snapshot_, QSizeF(front->size())));
    // Read back from the view rather than taken from the snapshot, because done() compares it with
    // what the view shows then. An untouched picture thus counts as unchanged even though it was
    // fitted to the view.
    openingImage_ = front->image();
    // A tap blends a copy of the snapshot with the overlay fitted to the view.
    const QStringList& overlays = imaging::effectOverlayNames().value(category_);
    // The reader gets the size without decoding the picture. The first overlay of the category
    // stands for the rest in this estimate.
    const QSize overlaySize = overlays.isEmpty() ? QSize() : QImageReader(assets().imagePath(overlays.first())).size();
    const QSizeF fitted = imaging::sizeScaledToTargetSide(QSizeF(overlaySize), front->width(), front->height()) *
                          kit::screenMetrics().scale;
    // The sum is the snapshot's bytes plus the fitted overlay at 4 bytes a pixel, its sides
    // rounded up: 300.5 x 200 pixels count as 301 x 200 x 4 = 240800 bytes.
    fx::rewriteHeapOnPool(std::size_t(snapshot_.sizeInBytes()) +
                          std::size_t(std::ceil(fitted.width()) * std::ceil(fitted.height()) * 4));
    return true;
}

// Any strip other than the category strip is taken for the overlay strip, so a third strip would
// need a branch of its own.
void EffectsTool::selectItem(kit::Strip* strip, kit::StripIndex index) {
    if (strip == categoryStrip_)
        chooseCategory(index.item);
    else
        applyOverlay(index.item);
}

// Changes the strips and leaves the picture alone: an overlay already blended stays on screen
// until another is tapped or it is removed.
void EffectsTool::chooseCategory(int index) {
    category_ = index;
    categoryStrip_->reloadData();
    overlayStrip_->deselectAll();
    overlayStrip_->reloadData();
    // Starts the new row at its first overlay; the old offset belonged to another row.
    overlayStrip_->setScrollOffset(0);
}

void EffectsTool::applyOverlay(int index) {
    const auto& categories = imaging::effectOverlayNames();
    // Checked before the table is indexed with the category just below.
    if (category_ < 0 || category_ >= categories.size())
        kit::contractBreach(QStringLiteral("effectOverlayNames: no category %1").arg(category_));
    const QString& name = imaging::tableItem(categories[category_], index, "effectOverlayNames");
    // Overlays ship with the program: a missing one stops it.
    const QImage overlay = assets().requiredImage(name);
    selectedOverlay_ = index;
    // A repaint is enough here: the cells stay the same and only the selection has moved, so
    // nothing is reloaded.
    overlayStrip_->viewport()->update();
    kit::ImageView* front = host_->frontImageView();
    const QImage fitted = imaging::scaleImageToTargetSide(overlay, front->width(), front->height());
    // The mode depends on the category and the index together, so reordering the overlay table
    // without the mode lookup would pair overlays with the wrong modes.
    const imaging::BlendMode mode = imaging::blendModeForEffect(category_, index);
    // Always onto the opening snapshot: overlays replace one another.
    if (snapshot_.isNull()) {
        // With no snapshot, as before open() or after releasePictures(), there is nothing to blend
        // onto, so the view is emptied.
        front->setImage(QImage());
        return;
    }
    front->setImage(imaging::blendImage(snapshot_, fitted, mode));
}

// Shows the snapshot, not the fitted opening image, and keeps the tool open. This is why done()
// compares with both pictures: after a removal the view matches snapshot_, and no commit follows.
void EffectsTool::removeOverlay() {
    host_->frontImageView()->setImage(snapshot_);
    overlayStrip_->reloadData();
}

// The snapshot has to go back on the view before releasePictures() clears it.
void EffectsTool::cancel() {
    host_->frontImageView()->setImage(snapshot_);
    panel_->setBottomConstant(-900);
    host_->toolStripPanel()->show();
    releasePictures();
}

void EffectsTool::releasePictures() {
    // The pictures opened on are on screen or in the history now (or were
    // put back there on Cancel).
    snapshot_ = QImage();
    openingImage_ = QImage();
}

void EffectsTool::done() {
    kit::ImageView* front = host_->frontImageView();
    const QImage shown = front->image();
    // Nothing chosen (or the effect removed): no history step.
    const bool changed = !samePicture(shown, openingImage_) && !samePicture(shown, snapshot_);
    if (changed && front->hasImage()) {
        // The commit comes first, because the previews restarted below have to begin from the new
        // picture.
        host_->commitImage(front->image());
        host_->showWorkingImage();
        host_->restartPreviews();
    }
    // Runs with or without a commit, so Done closes the panel and brings the tool strip back even
    // when nothing was changed.
    panel_->setBottomConstant(-900);
    host_->toolStripPanel()->show();
    releasePictures();
}

// The panel's position is the whole open state, with no separate flag: open() sets 0, cancel() and
// done() set -900. It needs build() first, as panel_ is used unchecked.
bool EffectsTool::isOpen() const { return panel_->bottomConstant() == 0; }

}  // namespace glint::editor
