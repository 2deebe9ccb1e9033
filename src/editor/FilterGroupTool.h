#pragma once
// The filter-group tool ("Dreamy" in the tool strip): a strip of catalogue
// tiles in fifteen sections with a category bar above it. A tap on a tile
// previews that catalogue entry on the committed picture (always from the
// committed picture, so filters never stack); Done commits the preview,
// Cancel drops it. The previews render through the editor's preview queue.
#include "editor/EditorTool.h"
#include "imaging/FilterCatalog.h"

#include <QImage>
#include <memory>

namespace glint::kit {
class Panel;
}

namespace glint::editor {

// The tile strip's tile counts per section, and the catalogue entry of a
// tile (section s, item r): the sum of the counts before s, plus r.
int filterTileCount(int section);
int filterEntryForTile(int section, int item);

class FilterGroupTool : public EditorTool {
    Q_OBJECT
public:
    explicit FilterGroupTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Dreamy"), QStringLiteral("editfilter")}; }
    ~FilterGroupTool() override;

    void build() override;
    bool open() override;
    // Commits the newest preview (waiting for it if it is still rendering).
    void done() override;
    // Shows the committed picture again; the same tile applies anew.
    void cancel() override;
    bool isOpen() const override;
    QList<kit::Strip*> strips() const override { return {tileStrip_, categoryStrip_}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override;

    // Previews the catalogue entry of tile (section, item); the tile already
    // shown, or one outside the strip, does nothing.
    void applyFilterTile(int section, int item);
    // A category tap: scrolls the tiles to that section and marks it.
    void jumpToFilterSection(int section);
    // The tiles scrolled: the category bar follows the leftmost section.
    void syncFilterCategoryBar();
    // Starts again from the committed picture: a new catalogue, without
    // thumbnails or selection, and the committed picture as the sample.
    void restartPreviews() override;

    kit::Panel* panel() const { return panel_; }
    kit::Strip* tileStrip() const { return tileStrip_; }
    kit::Strip* categoryStrip() const { return categoryStrip_; }
    const imaging::FilterList& filters() const { return filters_; }
    // The entry shown, if any.
    std::shared_ptr<imaging::PhotoProcessable> selectedFilter() const { return selectedFilter_.lock(); }
    // The newest preview that landed.
    const QImage& updateImage() const { return updateImage_; }
    int sectionIndex() const { return sectionIndex_; }
    int categorySelection() const { return categorySelection_; }

private:
    friend class FilterTileSource;
    friend class FilterCategorySource;

    // Commits the picture on screen and closes the panel.
    void keep();
    // The sample pictures the previews and thumbnails are made from.
    imaging::CatalogueImages& catalogueImages() const;

    kit::Panel* panel_ = nullptr;
    kit::Strip* tileStrip_ = nullptr;
    kit::Strip* categoryStrip_ = nullptr;
    std::unique_ptr<kit::StripSource> tileSource_;
    std::unique_ptr<kit::StripSource> categorySource_;

    imaging::FilterList filters_;
    // A twin catalogue that only the thumbnail workers process, so worker
    // threads never touch the entries the screen applies.
    imaging::FilterList thumbnailFilters_;
    quint64 catalogueGeneration_ = 0;
    std::weak_ptr<imaging::PhotoProcessable> selectedFilter_;
    QImage updateImage_;
    // The preview on screen was rendered on the reduced picture.
    bool previewReduced_ = false;
    int sectionIndex_ = 0;
    int categorySelection_ = 0;
};

}  // namespace glint::editor
