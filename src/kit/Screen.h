#pragma once
// The app's screen: the scale images are rendered at, and the window's
// logical size in points. The scale is read once; the window's size is
// whatever it is now, so layouts read it from their widgets.
//   GLINT_WINDOW_SIZE=WxH  the size the main window opens with (default 390x844)
//   GLINT_SCREEN_SCALE=S   render scale (default: the larger of 2 and the
//                          primary screen's device pixel ratio)
#include <QSizeF>

class QWidget;

namespace glint::kit {

struct ScreenMetrics {
    double scale = 2;
};

// The metrics, computed on first call (thread-safe) and never again.
const ScreenMetrics& screenMetrics();

// The logical size the main window opens with.
QSizeF defaultWindowSize();

// The logical size of the window `widget` is in, as it is now. A widget not
// yet in a sized window (or none given) gets the main window's size, and
// with no main window the size it opens with.
QSizeF currentWindowSize(const QWidget* widget = nullptr);

}  // namespace glint::kit
