// The filter-group tool: a tap on a tile previews that catalogue entry on the
// committed picture; done commits the preview, cancel drops it.
#include "editor/BusyIndicator.h"
#include "editor/EditViewController.h"
#include "editor/EditorStrips.h"
#include "imaging/EditorTables.h"
#include "kit/ImageView.h"

#include <algorithm>

namespace glint::editor {

void EditViewController::applyFilterTile(int section, int item) {
    if (activityView_) {
        activityView_->setCenter(rect().center());
        activityView_->startAnimating();
    }
    const auto stop = [this] {
        if (activityView_) activityView_->stopAnimating();
    };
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
    const std::shared_ptr<FilterEntry> filter = filters_[entry];
    if (filter == selectedFilter_.lock()) {
        stop();
        return;
    }
    selectedFilter_ = filter;
    resetFilterSliders(*filter);
    // Every tap starts from the sample (the committed picture), so filters
    // never stack on one another.
    updateImage_ = processFilter(*filter, editorFilterSampleImage());
    backUpimageView_->setImage(updateImage_);
    frontImageView_->setImage(updateImage_);
    filterCollection_->viewport()->update();
    stop();
}

void EditViewController::jumpToFilterSection(int section) {
    categorySelection_ = section;
    filtercategoryCollection_->reloadData();
    filterCollection_->selectItem({section, 1}, true, true);
}

void EditViewController::syncFilterCategoryBar() {
    QList<kit::StripIndex> visible = filterCollection_->visibleItems();
    if (visible.isEmpty()) return;
    int first = visible.front().section;
    for (const auto& v : visible) first = std::min(first, v.section);
    const QList<kit::StripIndex> selected = filtercategoryCollection_->selectedItems();
    if (selected.isEmpty()) return;  // no category tapped yet
    if (selected.front().item != first) filtercategoryCollection_->selectItem({0, first}, true, true);
}

void EditViewController::doneBtn() {
    commitContainerView(containerView_, [](EditViewController* vc) { vc->hideToolPanels(); });
}

void EditViewController::crossBtn() {
    frontImageView_->setImage(backUpImage());
    backUpimageView_->setImage(backUpImage());
    // The same tile applies again after a cancel.
    selectedFilter_.reset();
    filterCollection_->viewport()->update();
    animateForHalfSecond([](EditViewController* vc) { vc->hideToolPanels(); });
}

}  // namespace glint::editor
