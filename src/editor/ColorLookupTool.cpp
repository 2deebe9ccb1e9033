// The colour-lookup tool: grades the snapshot taken when the tool opened with
// one lookup image at a time, so grades never stack.
#include "editor/EditViewController.h"
#include "imaging/Categories.h"
#include "imaging/LookupFilter.h"
#include "imaging/ModuleState.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"

#include <QDebug>

namespace glint::editor {

void EditViewController::openLookupTool() {
    const QImage snapshot = containerSnapshot();
    if (snapshot.isNull()) return;  // no picture to grade: the tool stays closed
    colorFilterView_->raise();
    colorFilterView_->setBottomConstant(0);
    filtercopiedImage_ = snapshot;
    frontImageView_->setImage(aspectFitImage(filtercopiedImage_, QSizeF(frontImageView_->size())));
}

void EditViewController::applyLookup(int section, int item) {
    if (section == 0 && item == 0) {
        // "none": the snapshot again, at once.
        renderQueue_->cancel();
        frontImageView_->setImage(filtercopiedImage_);
        backUpimageView_->setImage(filtercopiedImage_);
        return;
    }
    const auto categories = imaging::filterCategories();
    if (section < 0 || section >= categories.size() || item < 0 || item >= categories[section].items.size())
        return;
    const QString name = categories[section].items[item];
    imaging::setCurrentFilterName(name);
    if (filtercopiedImage_.isNull()) return;
    if (!imaging::lookupCubeNamed(name))
        qWarning().noquote() << "Lookup image" << name << "is missing or not a lookup image";
    const QImage snapshot = filtercopiedImage_;
    renderQueue_->submit<QImage>([snapshot, name] { return imaging::applyLookupFilter(snapshot, name, 1.0f); },
                                 [this](QImage graded) {
                                     frontImageView_->transitionToImage(graded, 0.5);
                                     backUpimageView_->transitionToImage(graded, 0.5);
                                 });
}

void EditViewController::colorfilterDoneAction() {
    renderQueue_->waitUntilIdle();  // the newest grade is what is kept
    // The kept grade is a commit like any other: it gets its own history
    // entry, so a later undo or redo cannot lose it.
    if (frontImageView_->hasImage()) {
        commitImage(frontImageView_->image());
        showWorkingImage();
        resetFilterPreviews();
    }
    colorFilterView_->setBottomConstant(-900);
}

void EditViewController::colorFilterCrossAction() {
    renderQueue_->cancel();
    if (!filtercopiedImage_.isNull()) {
        frontImageView_->setImage(filtercopiedImage_);
        backUpimageView_->setImage(filtercopiedImage_);
    }
    colorFilterView_->setBottomConstant(-900);
}

}  // namespace glint::editor
