#include "editor/DisplayProxy.h"
#include "fx/AreaReduce.h"
#include "kit/Screen.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace glint::editor {

double displayScale(const QWidget* shownIn) {
    const double screen = kit::screenMetrics().scale;
    return shownIn ? std::max(screen, shownIn->devicePixelRatioF()) : screen;
}

bool fillsArea(QSizeF picture, QSizeF shown) {
    if (picture.isEmpty() || shown.isEmpty()) return false;
    // Some w x h of the picture's aspect lies within half a point of the
    // area on both sides.
    const double aspect = picture.width() / picture.height();
    return std::abs(shown.width() - aspect * shown.height()) <= 0.5 * (1 + aspect) + 1e-9;
}

QSize displayPixelSize(QSize source, QSizeF shown, double scale) {
    if (source.isEmpty() || shown.isEmpty() || !(scale > 0)) return source;
    const double fit = std::min(shown.width() * scale / source.width(), shown.height() * scale / source.height());
    if (!(fit < 1)) return source;
    if (fillsArea(QSizeF(source), shown)) {
        // The area's pixels, counted as an image context of the area counts them.
        const auto side = [scale](double points, int cap) {
            return std::clamp(int(std::ceil(points * scale - 1e-6)), 1, cap);
        };
        return {side(shown.width(), source.width()), side(shown.height(), source.height())};
    }
    // Rounded up, so the picture on screen never gets fewer pixels than it shows.
    const auto side = [fit](int pixels, int cap) {
        return std::clamp(int(std::ceil(pixels * fit - 1e-6)), 1, cap);
    };
    return {side(source.width(), source.width()), side(source.height(), source.height())};
}

QImage reducedForDisplay(const QImage& source, QSize target) {
    if (source.isNull() || target.isEmpty()) return {};
    if (target.width() < source.width() || target.height() < source.height()) {
        QImage out = fx::areaReduced(source, target);
        if (!out.isNull()) return out;
    }
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, target.width(), target.height()), source,
                QRectF(0, 0, source.width(), source.height()));
    return out;
}

DisplayProxy makeDisplayProxy(const QImage& source, QSizeF shown, double scale, QSize kept) {
    const QSize target = displayPixelSize(source.size(), shown, scale);
    if (source.isNull() || target == source.size()) return {source, 1};
    // Reduced the way the picture area shows the picture, so a preview made
    // on it looks as the committed picture does there; through the size a
    // commit keeps, as the committed picture is.
    const bool throughKept = kept.width() < source.width() && kept.height() < source.height() &&
                             kept.width() > target.width() && kept.height() > target.height();
    QImage out = reducedForDisplay(throughKept ? reducedForDisplay(source, kept) : source, target);
    if (out.isNull()) return {source, 1};
    const double factor = double(target.width()) / source.width();
    // The same size in points as the source.
    out.setDevicePixelRatio(source.devicePixelRatio() * factor);
    return {out, factor};
}

DisplayProxy DisplayProxyCache::proxyOf(const QImage& source, QSizeF shown, double scale, QSize kept) {
    const QSize size = displayPixelSize(source.size(), shown, scale);
    if (source.isNull()) return {source, 1};
    if (source.cacheKey() != sourceKey_ || size != pixelSize_ || kept != keptPixels_ || proxy_.image.isNull()) {
        proxy_ = makeDisplayProxy(source, shown, scale, kept);
        sourceKey_ = source.cacheKey();
        pixelSize_ = size;
        keptPixels_ = kept;
    }
    return proxy_;
}

void DisplayProxyCache::clear() {
    proxy_ = {};
    sourceKey_ = 0;
    pixelSize_ = {};
    keptPixels_ = {};
}

}  // namespace glint::editor
