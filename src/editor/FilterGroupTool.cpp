// The filter-group tool: a tap on a tile previews that catalogue entry on the
// committed picture; done commits the preview, cancel drops it.
#include "editor/BusyIndicator.h"
#include "editor/EditViewController.h"
#include "editor/EditorStrips.h"
#include "imaging/EditorTables.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"

#include <algorithm>

namespace glint::editor {

void EditViewController::applyFilterTile(int section, int item) {
    if (activityView_) {
        activityView_->setCenter(rect().center());
        activityView_->startAnimating();
    }
    const auto stop = [this] {
        if (activityView_ && renderQueue_->isIdle()) activityView_->stopAnimating();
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
    const std::shared_ptr<imaging::PhotoProcessable> filter = filters_[entry];
    if (filter == selectedFilter_.lock()) {
        stop();
        return;
    }
    selectedFilter_ = filter;
    filterCollection_->viewport()->update();
    // Every tap starts from the sample (the committed picture), so filters
    // never stack on one another. The entry is only processed by this
    // queue's jobs, one at a time.
    const QImage sample = imaging::filterSampleImage();
    renderQueue_->submit<QImage>(
        [filter, sample] {
            filter->resetSliders();
            return filter->process(sample);
        },
        [this](QImage preview) {
            updateImage_ = preview;
            backUpimageView_->setImage(preview);
            frontImageView_->setImage(preview);
        });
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
    renderQueue_->waitUntilIdle();  // the newest tap is what is kept
    commitContainerView(containerView_, [](EditViewController* vc) { vc->hideToolPanels(); });
}

void EditViewController::crossBtn() {
    renderQueue_->cancel();
    frontImageView_->setImage(backUpImage());
    backUpimageView_->setImage(backUpImage());
    // The same tile applies again after a cancel.
    selectedFilter_.reset();
    filterCollection_->viewport()->update();
    animateForHalfSecond([](EditViewController* vc) { vc->hideToolPanels(); });
}

}  // namespace glint::editor
