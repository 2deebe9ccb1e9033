#include "camera/Collage.h"

#include "kit/ImageView.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace glint::camera {

QSizeF collageSize(int layout, double W) {
    if (!isValidLayout(layout)) return {};
    return layoutRow(layout).collage.at(W);
}

QRectF collageFrame(QSizeF collage, QSizeF container) {
    return QRectF((container.width() - collage.width()) / 2, (container.height() - collage.height()) / 2 - 50,
                  collage.width(), collage.height());
}

QRectF resultCollageFrame(int layout, QSizeF area, double W) {
    W = std::min(area.width(), W);
    QSizeF size = collageSize(layout, W);
    for (int i = 0; i < 4 && size.height() > area.height() - 8 && size.height() > 0; ++i) {
        W *= (area.height() - 8) / size.height();
        size = collageSize(layout, W);
    }
    QRectF frame = collageFrame(size, area);
    if (frame.top() < 0) frame.moveTop(0);
    return frame;
}

QRectF singlePhotoFrame(QSizeF photo, QSizeF container) {
    if (photo.isEmpty() || container.isEmpty()) return QRectF(QPointF(0, 0), container);
    return kit::imageRectForContentMode(photo, container, kit::ContentMode::ScaleAspectFit);
}

QList<LayoutCell> collageCells(int layout, QSizeF size) {
    if (!isValidLayout(layout)) return {};
    return cellsOf(layoutRow(layout).cells, size);
}

void paintCollage(QPainter& p, int layout, const QList<QImage>& shots, QSizeF size) {
    const QList<LayoutCell> cells = collageCells(layout, size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < cells.size() && i < shots.size(); ++i) {
        const QImage& shot = shots[i];
        if (shot.isNull()) continue;
        QRectF cell = cells[i].frame;
        if (!cells[i].round) {
            // Square cells overlap their neighbours by a pixel, so a border
            // between cells on a fraction of a pixel leaves no see-through seam.
            const double px = 1.0 / std::max(1.0, p.device() ? p.device()->devicePixelRatioF() : 1.0);
            cell = cell.adjusted(0, 0, px, px).intersected(QRectF(QPointF(0, 0), size));
        }
        const double dpr = shot.devicePixelRatio() > 0 ? shot.devicePixelRatio() : 1;
        const QSizeF shotSize(shot.width() / dpr, shot.height() / dpr);
        // Aspect fill: the shot covers its cell and is cut, never stretched.
        const QRectF target = kit::imageRectForContentMode(shotSize, cell.size(), kit::ContentMode::ScaleAspectFill)
                                  .translated(cell.topLeft());
        p.save();
        if (cells[i].round) {
            QPainterPath clip;
            clip.addEllipse(cell);
            p.setClipPath(clip);
        } else {
            // On whole pixels, edges not smoothed: a smoothed edge on the
            // collage's border leaves it a shade see-through.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setClipRect(cell);
        }
        p.drawImage(target, shot, QRectF(0, 0, shot.width(), shot.height()));
        p.restore();
    }
    p.restore();
}

QImage renderCollage(int layout, const QList<QImage>& shots, QSizeF size, double scale) {
    if (collageCells(layout, size).isEmpty() || size.isEmpty() || !(scale > 0)) return {};
    const QSize px(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    if (px.isEmpty() || qint64(px.width()) * px.height() > 100'000'000) return {};
    QImage out(px, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    out.fill(Qt::transparent);
    out.setDevicePixelRatio(scale);
    QPainter p(&out);
    // Laid out on the image's whole pixels: at its exact size, a fraction of
    // a pixel short of them, the last row or column would be partly covered
    // and the saved collage see-through there.
    paintCollage(p, layout, shots, QSizeF(px) / scale);
    p.end();
    return out;
}

void CollageSession::begin(int layout, int shotsNeeded) {
    layout_ = isValidLayout(layout) ? layout : kDefaultLayout;
    needed_ = shotsNeeded > 0 ? shotsNeeded : layoutRow(layout_).shots;
    ++epoch_;
    shots_.clear();
}

CollageSession::Added CollageSession::add(const ShotTicket& ticket, const QImage& shot) {
    if (ticket.layout != layout_ || ticket.epoch != epoch_ || shot.isNull()) return Added::Stale;
    if (int(shots_.size()) >= needed_) return Added::Stale;
    shots_.push_back(shot);
    return int(shots_.size()) == needed_ ? Added::Complete : Added::Added;
}

QList<QImage> CollageSession::takeShots() {
    QList<QImage> out = std::move(shots_);
    shots_.clear();
    return out;
}

}  // namespace glint::camera
