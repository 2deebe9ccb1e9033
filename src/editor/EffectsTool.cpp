// The Effects tool: one still overlay at a time blended over the snapshot
// taken when the tool opened, each overlay with its own blend mode.
#include "editor/EditViewController.h"
#include "imaging/EditorTables.h"
#include "imaging/ImageHelpers.h"
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "kit/ImageView.h"

namespace glint::editor {

void EditViewController::applyEffectOverlay(int index) {
    const auto& categories = imaging::effectOverlayNames();
    if (maincategoryIndex_ < 0 || maincategoryIndex_ >= categories.size())
        kit::contractBreach(QStringLiteral("effectOverlayNames: no category %1").arg(maincategoryIndex_));
    const QString& name = imaging::tableItem(categories[maincategoryIndex_], index, "effectOverlayNames");
    // Overlays ship with the program: a missing one stops it.
    const QImage overlay = kit::AssetCatalog::requiredImage(name);
    selectedIndex_ = index;
    previewCollectionView_->viewport()->update();
    const QImage fitted = imaging::scaleImageToTargetSide(overlay, frontImageView_->width(), frontImageView_->height());
    const imaging::BlendMode mode = imaging::blendModeForEffect(maincategoryIndex_, index);
    // Always onto the opening snapshot: overlays replace one another.
    if (effectsCopiedImage_.isNull()) {
        frontImageView_->setImage(QImage());
        return;
    }
    frontImageView_->setImage(imaging::blendImage(effectsCopiedImage_, fitted, mode));
}

}  // namespace glint::editor
