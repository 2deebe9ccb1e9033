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
