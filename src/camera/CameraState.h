#pragma once
// The state the camera screen reads for its preview and stills: the
// applied layout (preview size and place, crop rectangle, shots, cover) and
// the chosen overlay. The layout table fills CameraLayoutState; the screen
// applies it as given.
#include "camera/CameraLayouts.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace glint::camera {

struct CameraLayoutState {
    int layout = 2;
    QSizeF previewSize;      // points
    QPointF previewCentre;   // points, in the screen
    QRectF cropRect;         // points, in the preview; stills are cut to it
    double ratio = 4.0 / 3;  // crop height over width
    int shotCount = 1;
    bool isCollage = false;
    CoverKind cover = CoverKind::None;
    QSizeF trackSize;        // the collage track's size; empty: no track
    double filterTitleY = 40;
};

// The state of a row of the layout table.
CameraLayoutState layoutStateFrom(const LayoutGeometry& geometry);

// Whether a layout stores its stills cut round.
inline bool layoutStoresRoundStills(int layout) { return layoutRow(layout).roundStills; }

}  // namespace glint::camera
