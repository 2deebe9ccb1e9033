#include "camera/CameraState.h"

namespace glint::camera {

CameraLayoutState defaultLayoutState(double W, double H) {
    CameraLayoutState s;
    s.layout = 2;
    s.previewSize = QSizeF(W, W * 4 / 3);
    s.previewCentre = QPointF(W / 2, H / 2 - 40);
    s.cropRect = QRectF(QPointF(), s.previewSize);
    s.ratio = 4.0 / 3;
    s.shotCount = 1;
    s.isCollage = false;
    return s;
}

}  // namespace glint::camera
