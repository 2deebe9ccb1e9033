#pragma once
// The main window's metrics, read as the app's screen: the
// window's logical size in points and the scale images are rendered at.
// Read once, on first use; later window changes do not update them.
//   GLINT_WINDOW_SIZE=WxH  logical size (default 390x844)
//   GLINT_SCREEN_SCALE=S   render scale (default: the larger of 2 and the
//                          primary screen's device pixel ratio)
#include <QSizeF>

namespace glint::kit {

struct ScreenMetrics {
    double width = 390;
    double height = 844;
    double scale = 2;
};

// The metrics, computed on first call (thread-safe) and never again.
const ScreenMetrics& screenMetrics();

// The logical size the main window opens with.
QSizeF defaultWindowSize();

}  // namespace glint::kit
