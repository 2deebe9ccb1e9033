#include "editor/DisplayProxy.h"

#include "fx/Allocator.h"
#include "fx/AreaReduce.h"
#include "fx/Parallel.h"
#include "kit/Screen.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace glint::editor {

namespace {
// Previews of one proxy alive at once in a run of taps.
constexpr int kWarmPreviews = 6;
}  // namespace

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

// One proxy made once, by whichever thread comes first: the pool job that
// was asked for it, or a preview that needs it before the job has started
// (one that finds the job under way waits for it).
struct DisplayProxyCache::Making {
    QImage source;
    QSizeF shown;
    double scale = 1;
    QSize kept;
    std::once_flag once;
    DisplayProxy proxy;

    const DisplayProxy& made() {
        std::call_once(once, [this] {
            proxy = makeDisplayProxy(source, shown, scale, kept);
            source = QImage();
        });
        return proxy;
    }
};

DisplayProxyCache::Key DisplayProxyCache::keyOf(const QImage& source, QSizeF shown, double scale, QSize kept) {
    return {source.cacheKey(), displayPixelSize(source.size(), shown, scale), kept};
}

DisplayProxy DisplayProxyCache::proxyOf(const QImage& source, QSizeF shown, double scale, QSize kept) {
    if (source.isNull()) return {source, 1};
    const Key key = keyOf(source, shown, scale, kept);
    if (key == key_ && !proxy_.image.isNull()) return proxy_;
    if (making_ && key == key_) {
        proxy_ = making_->made();
    } else {
        proxy_ = makeDisplayProxy(source, shown, scale, kept);
        key_ = key;
    }
    making_.reset();
    return proxy_;
}

void DisplayProxyCache::prepare(const QImage& source, QSizeF shown, double scale, QSize kept) {
    if (source.isNull()) return;
    const Key key = keyOf(source, shown, scale, kept);
    if (key == key_ && (making_ || !proxy_.image.isNull())) return;
    proxy_ = {};
    key_ = key;
    making_ = std::make_shared<Making>();
    making_->source = source;
    making_->shown = shown;
    making_->scale = scale;
    making_->kept = kept;
    fx::runOnPool([making = making_] {
        const DisplayProxy& proxy = making->made();
        // Each tap's preview is a new picture of the proxy's size while the
        // last ones still show or fade: a few of them land on pages held
        // already rather than on pages faulted in during the taps.
        fx::warmHeap(std::size_t(proxy.image.sizeInBytes()), kWarmPreviews);
    });
}

bool DisplayProxyCache::holds(const QImage& source, QSizeF shown, double scale, QSize kept) const {
    return !source.isNull() && keyOf(source, shown, scale, kept) == key_ && (making_ || !proxy_.image.isNull());
}

void DisplayProxyCache::clear() {
    proxy_ = {};
    key_ = {};
    making_.reset();
}

}  // namespace glint::editor
