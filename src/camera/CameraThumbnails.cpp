#include "camera/CameraThumbnails.h"

#include "fx/Parallel.h"

#include <QCoreApplication>
#include <cmath>

namespace glint::camera {

CameraThumbnails::CameraThumbnails() : inbox_(new kit::Inbox(this)) {}

CameraThumbnails& CameraThumbnails::instance() {
    // Made on first use (on the UI thread) and never destroyed, so a result
    // still on its way at exit has somewhere to go.
    static CameraThumbnails* cache = [] {
        auto* c = new CameraThumbnails;
        if (QCoreApplication::instance()) c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    }();
    return *cache;
}

QImage CameraThumbnails::image(const QString& key, const std::function<QImage()>& make) {
    auto found = images_.constFind(key);
    if (found != images_.constEnd()) return *found;
    if (!make || pending_.contains(key)) return {};
    pending_.insert(key);
    CameraThumbnails* self = this;
    kit::Inbox* inbox = inbox_;
    fx::runOnPool([self, inbox, key, make] {
        const QImage img = make();
        inbox->post([self, key, img] { self->store(key, img); });
    });
    return {};
}

void CameraThumbnails::store(const QString& key, const QImage& image) {
    pending_.remove(key);
    images_.insert(key, image);
    ++made_;
    emit loaded(key);
}

QImage CameraThumbnails::coverScaled(const QImage& image, QSizeF points, double scale) {
    if (image.isNull() || points.isEmpty()) return {};
    const QSize px(std::max(1, int(std::lround(points.width() * scale))),
                   std::max(1, int(std::lround(points.height() * scale))));
    const QImage scaled = image.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage out = scaled.copy((scaled.width() - px.width()) / 2, (scaled.height() - px.height()) / 2, px.width(),
                             px.height())
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    return out;
}

}  // namespace glint::camera
