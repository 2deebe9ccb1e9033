#include "kit/Snapshot.h"
#include "kit/ImageContext.h"
#include "kit/Screen.h"

#include <QPainter>
#include <QWidget>

namespace glint::kit {
namespace {
thread_local int snapshotDepth = 0;
}

bool isRenderingSnapshot() { return snapshotDepth > 0; }

QImage snapshotImage(QWidget* widget) { return snapshotImage(widget, screenMetrics().scale); }

QImage snapshotImage(QWidget* widget, double scale) {
    if (!widget) return {};
    QImage img = makeImageContext(QSizeF(widget->size()), scale, false);
    if (img.isNull()) return {};
    ++snapshotDepth;
    {
        QPainter p(&img);
        // The image has whole pixels, rounded up from the widget's size at the
        // scale: the widget's bounds cover all of them, or a scale with a
        // fraction would leave the last row or column partly see-through.
        const double across = img.width() / (widget->width() * scale);
        const double down = img.height() / (widget->height() * scale);
        if (across != 1 || down != 1) p.scale(across, down);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        widget->render(&p, QPoint(), QRegion(), QWidget::DrawChildren |
                       (widget->autoFillBackground() ? QWidget::DrawWindowBackground
                                                     : QWidget::RenderFlags()));
    }
    --snapshotDepth;
    return img;
}

}  // namespace glint::kit
