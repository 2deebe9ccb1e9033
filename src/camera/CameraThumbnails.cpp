/*
 * Answers a lookup from the cache or starts one pool job per key, whose picture comes back through
 * the inbox to store(). The maps are touched on the UI thread alone and need no lock. The Link's
 * lock keeps the inbox from going away while a worker posts to it.
 */
#include "camera/CameraThumbnails.h"

#include "fx/Parallel.h"

#include <cmath>

namespace glint::camera {

CameraThumbnails::CameraThumbnails() : link_(std::make_shared<Link>()) { link_->inbox = new kit::Inbox(this); }

CameraThumbnails::~CameraThumbnails() {
    std::lock_guard g(link_->lock);
    link_->inbox = nullptr;
}

QImage CameraThumbnails::image(const QString& key, const std::function<QImage()>& make) {
    auto found = images_.constFind(key);
    if (found != images_.constEnd()) return *found;
    if (!make || pending_.contains(key)) return {};
    pending_.insert(key);
    CameraThumbnails* self = this;
    fx::runOnPool([self, link = link_, key, make] {
        const QImage img = make();
        std::lock_guard g(link->lock);
        if (link->inbox) link->inbox->post([self, key, img] { self->store(key, img); });
    });
    return {};
}

void CameraThumbnails::store(const QString& key, const QImage& image) {
    pending_.remove(key);
    // A null picture is kept too, so a make that gave nothing is not run again.
    images_.insert(key, image);
    ++made_;
    emit loaded(key);
}

QImage CameraThumbnails::coverScaled(const QImage& image, QSizeF points, double scale) {
    if (image.isNull() || points.isEmpty()) return {};
    // 90 by 60 points at scale 2 are 180 by 120 pixels; a 400 by 400 image becomes 180 by 180 and
    // loses 30 rows at top and bottom.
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
