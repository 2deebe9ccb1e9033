#pragma once
// Rendering a widget into an image at the screen's scale, the way hand-offs
// capture what the user sees. Hidden children are left out. Views that
// animate (cross-dissolves) draw their end state while a snapshot is taken.
#include <QImage>

class QWidget;

namespace glint::kit {

// The widget's size in points at the screen scale; null for an empty widget.
QImage snapshotImage(QWidget* widget);
// Same, at an explicit scale.
QImage snapshotImage(QWidget* widget, double scale);

// True while a snapshot is being rendered on this thread.
bool isRenderingSnapshot();

}  // namespace glint::kit
