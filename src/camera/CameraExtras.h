#pragma once
// What the camera screen gets on top of its live preview: the 24 layouts
// (the preview's shape, crop, cover and collage track), the layout picker
// under the layout button, the collage result, the filter strips in the
// filter panel with swipes over the preview, and the glitter and frame
// strips with their overlay.
#include "camera/CameraFilterStrips.h"
#include "camera/CameraState.h"
#include "camera/LayoutPopover.h"
#include "camera/LayoutStage.h"
#include "camera/OverlayStrips.h"
#include "camera/PreviewSwipes.h"

#include <QObject>
#include <QPointer>

namespace glint::camera {

class CameraViewController;

class CameraExtras : public QObject {
    Q_OBJECT
public:
    // Loads the screen's view if needed, attaches everything and applies the
    // stored layout. The extras live as long as the screen.
    static CameraExtras* attach(CameraViewController* screen);
    // The extras attached to a screen (none before attach).
    static CameraExtras* of(const CameraViewController* screen);

    // The layout change the picker and the load make.
    void selectLayout(int layout);
    // Opens the picker under the layout button.
    void openLayoutPopover();
    LayoutPopover* popover() const { return popover_; }

    LayoutStage* stage() const { return stage_; }
    CameraFilterStrips* filterStrips() const { return filterStrips_; }
    OverlayStrips* overlayStrips() const { return overlayStrips_; }
    PreviewSwipes* swipes() const { return swipes_; }

private:
    explicit CameraExtras(CameraViewController* screen);
    QPointer<CameraViewController> screen_;
    LayoutStage* stage_ = nullptr;
    CameraFilterStrips* filterStrips_ = nullptr;
    OverlayStrips* overlayStrips_ = nullptr;
    PreviewSwipes* swipes_ = nullptr;
    QPointer<LayoutPopover> popover_;
};

// The screen's layout state for a layout in a W x H window.
CameraLayoutState cameraLayoutState(int layout, double W, double H);

}  // namespace glint::camera
