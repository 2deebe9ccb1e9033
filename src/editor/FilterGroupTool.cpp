// The filter-group tool: its panel, its tile and category strips, the
// previews of catalogue entries and their commit.
#include "editor/FilterGroupTool.h"
#include "editor/ToolHost.h"
#include "editor/EditorTheme.h"
#include "editor/ToolPanelParts.h"
#include "imaging/EditorTables.h"
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"
#include "kit/RenderQueue.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace glint::editor {

int filterTileCount(int section) {
    if (section < 0 || section >= imaging::kFilterSectionCount) return 0;
    return int(imaging::filterSectionNames(section).size());
}

int filterEntryForTile(int section, int item) { return imaging::filterSectionFirstEntry(section) + item; }

// The catalogue tiles, one section per category; a tile's thumbnail is its
// entry applied to the thumbnail source, made once per catalogue.
class FilterTileSource : public kit::StripSource {
public:
    explicit FilterTileSource(FilterGroupTool* tool) : tool_(tool) {}
    int numberOfSections() const override { return imaging::kFilterSectionCount; }
    int numberOfItems(int section) const override { return filterTileCount(section); }
    QSizeF itemSize(kit::StripIndex) const override { return {75, 100}; }
    // left, top, right, bottom
    QMarginsF sectionInsets(int) const override { return QMarginsF(20, 0, 5, 0); }
    kit::StripCell cell(kit::StripIndex idx) const override {
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::ImageWithCaption;
        c.cornerRadius = 8;
        c.title = imaging::tableItem(imaging::filterSectionNames(idx.section), idx.item, "filterSectionNames");
        c.titleColor = theme::text();
        c.titleBackground = theme::captionBar();
        c.titlePointSize = 9.5;
        c.shrinkTitleToFit = true;
        const int entry = filterEntryForTile(idx.section, idx.item);
        const auto& filters = tool_->filters_;
        if (entry < 0 || entry >= int(filters.size())) return c;
        const auto& f = filters[entry];
        c.image = f->thumbnailImage();
        if (c.image.isNull() && entry < int(tool_->thumbnailFilters_.size())) {
            auto worker = tool_->thumbnailFilters_[entry];
            const QImage source = tool_->catalogueImages().thumbnailSource();
            c.thumbnailKey = QStringLiteral("filter:%1:%2").arg(tool_->catalogueGeneration_).arg(entry);
            c.loader = [worker, source] { return worker->process(source); };
        }
        const auto selected = tool_->selectedFilter_.lock();
        if (selected && selected->name() == f->name()) {
            c.borderColor = theme::accent();
            c.borderWidth = 2;
        }
        return c;
    }
    void thumbnailLoaded(kit::StripIndex idx, const QString& key, const QImage& image) override {
        // Keys carry the catalogue generation: a thumbnail of an older
        // catalogue is not stored in the new one.
        if (!key.startsWith(QStringLiteral("filter:%1:").arg(tool_->catalogueGeneration_))) return;
        const int entry = filterEntryForTile(idx.section, idx.item);
        if (entry >= 0 && entry < int(tool_->filters_.size()) && !image.isNull())
            tool_->filters_[entry]->setThumbnailImage(image);
    }

private:
    FilterGroupTool* tool_;
};

// The category bar: one caption per section, the tapped one highlighted.
class FilterCategorySource : public kit::StripSource {
public:
    explicit FilterCategorySource(const FilterGroupTool* tool) : tool_(tool) {}
    int numberOfItems(int) const override { return int(imaging::filterSectionTitles().size()); }
    QSizeF itemSize(kit::StripIndex) const override { return {170, 30}; }
    kit::StripCell cell(kit::StripIndex idx) const override {
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::Caption;
        c.title = imaging::tableItem(imaging::filterSectionTitles(), idx.item, "filterSectionTitles");
        c.titlePointSize = 11;
        c.cornerRadius = 15;
        if (idx.item == tool_->categorySelection_) {
            c.background = theme::accent();
            c.titleColor = QColor(0x0b, 0x1f, 0x1a);
            c.titleBold = true;
        } else {
            c.background = theme::raised();
            c.titleColor = theme::secondaryText();
        }
        return c;
    }

private:
    const FilterGroupTool* tool_;
};

FilterGroupTool::FilterGroupTool(ToolHost* host)
    : EditorTool(host), filters_(imaging::makeFilterList()), thumbnailFilters_(imaging::makeFilterList()) {}

FilterGroupTool::~FilterGroupTool() {
    if (tileStrip_) tileStrip_->setSource(nullptr);
    if (categoryStrip_) categoryStrip_->setSource(nullptr);
}

void FilterGroupTool::build() {
    const FullPanel p = makeSlidingPanel(host_->screen(), "filterView", tr("Filters"), "filter", 236, -1000);
    panel_ = p.panel;
    connect(p.cancel, &QToolButton::clicked, this, [this] { cancel(); });
    connect(p.done, &QToolButton::clicked, this, [this] { done(); });
    categoryStrip_ = makeStrip(panel_, "filtercategoryCollection", 34);
    tileStrip_ = makeStrip(panel_, "filterCollection", 108);
    p.column->addWidget(categoryStrip_);
    p.column->addWidget(tileStrip_);
    p.column->addStretch(1);
    tileSource_ = std::make_unique<FilterTileSource>(this);
    categorySource_ = std::make_unique<FilterCategorySource>(this);
    tileStrip_->setSource(tileSource_.get());
    categoryStrip_->setSource(categorySource_.get());
    categoryStrip_->setItemSpacing(8);
    connect(tileStrip_, &kit::Strip::scrolled, this, [this] { syncFilterCategoryBar(); });
    // Out of sight while closed, a little nearer while the tool strip stands alone.
    host_->registerPanel(panel_, -1000, -300);
}

bool FilterGroupTool::open() {
    host_->putAwayFloatingControls();
    // The panel covers the tool strip; the picture goes behind it.
    host_->animateForHalfSecond([this] {
        host_->showToolPanel(panel_, {.toolStrip = -300, .pictureBehind = true});
    });
    // Every tile of the committed picture renders from its reduced copy:
    // made while the panel slides up, not on the first tap.
    if (catalogueImages().sampleImage().cacheKey() == host_->committedImage().cacheKey()) host_->preparePreviewProxy();
    return true;
}

bool FilterGroupTool::isOpen() const { return panel_->bottomConstant() == 0; }

void FilterGroupTool::selectItem(kit::Strip* strip, kit::StripIndex index) {
    if (strip == tileStrip_)
        applyFilterTile(index.section, index.item);
    else
        jumpToFilterSection(index.item);
}

void FilterGroupTool::applyFilterTile(int section, int item) {
    kit::RenderQueue* queue = host_->renderQueue();
    host_->showBusyIndicator();
    // A tap that starts nothing puts the indicator away again.
    const auto stop = [this] { host_->updateBusyIndicator(); };
    sectionIndex_ = section;
    if (section < 0 || section >= imaging::kFilterSectionCount || item < 0 || item >= filterTileCount(section)) {
        stop();
        return;
    }
    const int entry = filterEntryForTile(section, item);
    if (entry < 0 || entry >= int(filters_.size())) {
        stop();
        return;
    }
    const std::shared_ptr<imaging::PhotoProcessable> filter = filters_[entry];
    if (filter == selectedFilter_.lock()) {
        stop();
        return;
    }
    selectedFilter_ = filter;
    tileStrip_->viewport()->update();
    // Every tap starts from the sample (the committed picture), so filters
    // never stack on one another; the preview renders it at the size it is
    // shown. The entry is only processed by this queue's jobs, one at a time.
    const QImage full = catalogueImages().sampleImage();
    const DisplayProxy proxy = full.cacheKey() == host_->committedImage().cacheKey() ? host_->previewProxy()
                                                                                    : host_->displayProxyOf(full);
    previewReduced_ = proxy.isReduced();
    const QImage sample = proxy.image;
    ToolHost* e = host_;
    queue->submit<QImage>(
        [filter, sample] {
            filter->resetSliders();
            return filter->process(sample);
        },
        [this, e](QImage preview) {
            updateImage_ = preview;
            e->frontImageView()->setImage(preview);
        });
}

void FilterGroupTool::jumpToFilterSection(int section) {
    categorySelection_ = section;
    categoryStrip_->reloadData();
    tileStrip_->selectItem({section, 1}, true, true);
}

void FilterGroupTool::syncFilterCategoryBar() {
    QList<kit::StripIndex> visible = tileStrip_->visibleItems();
    if (visible.isEmpty()) return;
    int first = visible.front().section;
    for (const auto& v : visible) first = std::min(first, v.section);
    const QList<kit::StripIndex> selected = categoryStrip_->selectedItems();
    if (selected.isEmpty()) return;  // no category tapped yet
    if (selected.front().item != first) categoryStrip_->selectItem({0, first}, true, true);
}

void FilterGroupTool::done() {
    // The newest tap is what is kept: commit once its preview has landed.
    finishWhenIdle(host_->renderQueue(), [this] {
        const std::shared_ptr<imaging::PhotoProcessable> filter = selectedFilter_.lock();
        if (filter && previewReduced_) {
            // A preview made on the reduced picture: the kept edit is the entry
            // on the committed picture itself, drawn into the picture area as
            // before, and committed once it has landed.
            previewReduced_ = false;
            host_->showBusyIndicator();
            const QImage full = catalogueImages().sampleImage();
            ToolHost* e = host_;
            host_->renderQueue()->submit<QImage>(
                [filter, full] {
                    filter->resetSliders();
                    return filter->process(full);
                },
                [e](QImage kept) { e->frontImageView()->setImage(kept); });
            finishWhenIdle(host_->renderQueue(), [this] { keep(); });
            return;
        }
        keep();
    });
}

imaging::CatalogueImages& FilterGroupTool::catalogueImages() const {
    return host_->context().service<imaging::CatalogueImages>();
}

void FilterGroupTool::keep() {
    host_->commitView(host_->pictureArea(), [this] { host_->hideToolPanels(); });
    updateImage_ = QImage();
}

void FilterGroupTool::cancel() {
    abandonFinish();
    host_->renderQueue()->cancel();
    host_->frontImageView()->setImage(host_->committedImage());
    // The same tile applies again after a cancel.
    selectedFilter_.reset();
    tileStrip_->viewport()->update();
    host_->animateForHalfSecond([this] { host_->hideToolPanels(); });
}

void FilterGroupTool::restartPreviews() {
    imaging::CatalogueImages& images = catalogueImages();
    images.setSampleImage(host_->committedImage());
    images.setThumbnailSource(assets().requiredImage(QStringLiteral("filtermodel3")));
    host_->frontImageView()->setImage(images.sampleImage());
    filters_ = imaging::makeFilterList();
    thumbnailFilters_ = imaging::makeFilterList();
    ++catalogueGeneration_;
    tileStrip_->dropThumbnails();
    tileStrip_->reloadData();
    selectedFilter_.reset();
}

}  // namespace glint::editor
