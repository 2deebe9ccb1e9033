// The colour-lookup tool: its panel, its strip of lookups by category, the
// graded preview and its commit.
#include "editor/ColorLookupTool.h"
#include "editor/ToolHost.h"
#include "kit/AppContext.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorStrips.h"
#include "editor/EditorTheme.h"
#include "editor/ToolPanelParts.h"
#include "fx/Allocator.h"
#include "imaging/Categories.h"
#include "imaging/EditorTables.h"
#include "imaging/LookupFilter.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"
#include "kit/RenderQueue.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace glint::editor {

namespace {

// The lookups, one section per category; each cell is the category's model
// photo graded with the lookup.
class LookupStripSource : public kit::StripSource {
public:
    LookupStripSource(kit::AssetCatalog assets, const imaging::FilterTables& tables)
        : assets_(std::move(assets)), tables_(tables) {}
    int numberOfSections() const override { return int(tables_.categories().size()); }
    int numberOfItems(int section) const override {
        const auto cats = tables_.categories();
        return section >= 0 && section < cats.size() ? int(cats[section].items.size()) : 0;
    }
    QSizeF itemSize(kit::StripIndex) const override { return {60, 80}; }
    QMarginsF sectionInsets(int) const override { return QMarginsF(5, 0, 5, 0); }
    kit::StripCell cell(kit::StripIndex idx) const override {
        kit::StripCell c;
        const auto cats = tables_.categories();
        const auto models = tables_.models();
        if (idx.section < 0 || idx.section >= cats.size()) return c;
        const QString name = imaging::tableItem(cats[idx.section].items, idx.item, "filterCategories items");
        c.layout = kit::StripCell::Layout::ImageWithCaption;
        c.cornerRadius = 5;
        c.title = capitalizedLookupName(name);
        c.titleColor = Qt::white;
        c.titlePointSize = 9.5;
        c.shrinkTitleToFit = true;
        c.titleBackground = idx.section < models.size() ? models[idx.section].color : theme::captionBar();
        c.selectedBorderColor = theme::accent();
        c.selectedBorderWidth = 2;
        if (idx.section == 0 && idx.item == 0) {
            // The "none" entry shows its own picture, ungraded.
            c.thumbnailKey = QStringLiteral("lookup-none:") + name;
            c.loader = [assets = assets_, name] { return assets.image(name); };
        } else if (idx.section < models.size()) {
            const QImage base = models[idx.section].image;
            const QSizeF cellSize = itemSize(idx);
            c.thumbnailKey = QStringLiteral("lookup:%1:%2").arg(idx.section).arg(name);
            c.loader = [assets = assets_, base, name, cellSize] {
                return imaging::applyLookupFilter(assets, stripThumbnailBase(base, cellSize), name, 1.0f, 1);
            };
        }
        return c;
    }

private:
    kit::AssetCatalog assets_;
    const imaging::FilterTables& tables_;
};

}  // namespace

ColorLookupTool::ColorLookupTool(ToolHost* host) : EditorTool(host) {}

ColorLookupTool::~ColorLookupTool() {
    if (strip_) strip_->setSource(nullptr);
}

void ColorLookupTool::build() {
    const FullPanel p = makeSlidingPanel(host_->screen(), "colorFilterView", tr("Color"), "colorFilter", 168, -900);
    panel_ = p.panel;
    connect(p.cancel, &QToolButton::clicked, this, [this] { cancel(); });
    connect(p.done, &QToolButton::clicked, this, [this] { done(); });
    strip_ = makeStrip(panel_, "colorFilterCollectionView", 88);
    p.column->addWidget(strip_);
    p.column->addStretch(1);
    source_ = std::make_unique<LookupStripSource>(assets(), host_->context().service<imaging::FilterTables>());
    strip_->setSource(source_.get());
}

bool ColorLookupTool::open() {
    const QImage snapshot = host_->pictureSnapshot();
    if (snapshot.isNull()) return false;  // no picture to grade: the tool stays closed
    panel_->raise();
    panel_->setBottomConstant(0);
    snapshot_ = snapshot;
    graded_ = false;
    kit::ImageView* front = host_->frontImageView();
    front->setImage(host_->aspectFitImage(snapshot_, QSizeF(front->size())));
    // The first two taps grade copies of the snapshot, their cubes besides.
    fx::rewriteHeapOnPool(3 * std::size_t(snapshot_.sizeInBytes()));
    return true;
}

void ColorLookupTool::selectItem(kit::Strip*, kit::StripIndex index) { applyLookup(index.section, index.item); }

void ColorLookupTool::applyLookup(int section, int item) {
    if (section == 0 && item == 0) {
        // "none": the snapshot again, at once.
        graded_ = false;
        host_->renderQueue()->cancel();
        host_->frontImageView()->setImage(snapshot_);
        return;
    }
    const auto categories = host_->context().service<imaging::FilterTables>().categories();
    if (section < 0 || section >= categories.size() || item < 0 || item >= categories[section].items.size())
        return;
    const QString name = categories[section].items[item];
    host_->context().lookup().setName(name);
    if (snapshot_.isNull()) return;
    graded_ = true;
    if (!imaging::lookupCubeNamed(assets(), name))
        qWarning().noquote() << "Lookup image" << name << "is missing or not a lookup image";
    const QImage snapshot = snapshot_;
    ToolHost* e = host_;
    host_->renderQueue()->submit<QImage>(
        [assets = assets(), snapshot, name] { return imaging::applyLookupFilter(assets, snapshot, name, 1.0f); },
        [e](QImage graded) {
            e->frontImageView()->transitionToImage(graded, 0.5);
        });
}

void ColorLookupTool::done() {
    // The newest grade is what is kept: finish once it has landed.
    finishWhenIdle(host_->renderQueue(), [this] {
        // The kept grade is a commit like any other: it gets its own history
        // entry, so a later undo or redo cannot lose it. With no grade chosen
        // (or "none" last) there is nothing to keep and no entry.
        if (graded_ && host_->frontImageView()->hasImage()) {
            host_->commitImage(host_->frontImageView()->image());
            host_->showWorkingImage();
            host_->restartPreviews();
        }
        panel_->setBottomConstant(-900);
        snapshot_ = QImage();  // the picture opened on is in the history or gone
    });
}

void ColorLookupTool::cancel() {
    abandonFinish();
    host_->renderQueue()->cancel();
    if (!snapshot_.isNull()) {
        host_->frontImageView()->setImage(snapshot_);
    }
    panel_->setBottomConstant(-900);
}

bool ColorLookupTool::isOpen() const { return panel_->bottomConstant() == 0; }

}  // namespace glint::editor
