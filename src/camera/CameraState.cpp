/*
 * Copies one row of layout geometry into the state the camera screen applies.
 */
#include "camera/CameraState.h"

namespace glint::camera {

CameraLayoutState layoutStateFrom(const LayoutGeometry& g) {
    CameraLayoutState s;
    s.layout = g.layout;
    s.previewSize = g.preview;
    s.previewCentre = g.previewCentre;
    s.cropRect = g.crop;
    s.ratio = g.ratio;
    s.shotCount = g.shots;
    s.isCollage = g.isCollage;
    s.cover = g.cover;
    s.trackSize = g.trackSize;
    // A null point, (0, 0), gives the title its default height of 40.
    s.filterTitleY = g.filterTitle.isNull() ? 40 : g.filterTitle.y();
    return s;
}

}  // namespace glint::camera
