// Sample photos and home backgrounds: real photographs (public domain / CC0,
// see resources/SOURCES.md) cut to portrait frames; drawn stand-ins when the
// photos could not be fetched.
#include "Gen.h"

#include <QFileInfo>

namespace bundlegen {
namespace {

struct PhotoSpec {
    const char* name;
    const char* source;   // file in <sources>/photos
    QRectF crop;          // fraction of the source (x, y, w, h); aspect fixed below
    int w, h;
    double darken;        // 0..1: a gradient that keeps text on top readable
};

const PhotoSpec kPhotos[] = {
    {"filtermodel1", "chelsea.png", {0.22, 0.0, 0.5, 1.0}, 600, 800, 0},
    {"filtermodel2", "coffee.png", {0.25, 0.0, 0.5, 1.0}, 600, 800, 0},
    {"filtermodel3", "astronaut.png", {0.05, 0.0, 0.75, 1.0}, 600, 800, 0},
    {"filtermodel4", "rocket.jpg", {0.25, 0.0, 0.5, 1.0}, 600, 800, 0},
    {"filtermodel5", "hubble_deep_field.jpg", {0.1, 0.0, 0.65, 1.0}, 600, 800, 0},
    {"filtermodel6", "camera.png", {0.12, 0.0, 0.75, 1.0}, 600, 800, 0},
    {"firstpageX", "rocket.jpg", {0.3, 0.0, 0.35, 1.0}, 750, 1624, 0.45},
    {"firstpagebg", "hubble_deep_field.jpg", {0.2, 0.0, 0.6, 1.0}, 750, 1334, 0.35},
};

QImage cut(const QImage& src, const PhotoSpec& s) {
    const QRect r(int(s.crop.x() * src.width()), int(s.crop.y() * src.height()),
                  int(s.crop.width() * src.width()), int(s.crop.height() * src.height()));
    QImage img = aspectFill(src.copy(r), s.w, s.h);
    if (s.darken > 0) {
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, s.h);
        g.setColorAt(0, QColor(0, 0, 0, int(255 * s.darken * 0.6)));
        g.setColorAt(0.45, QColor(0, 0, 0, int(255 * s.darken * 0.2)));
        g.setColorAt(1, QColor(0, 0, 0, int(255 * s.darken)));
        p.fillRect(img.rect(), g);
    }
    return img;
}

}  // namespace

void addPhotoJobs(std::vector<Job>& jobs, const Context& ctx) {
    int variant = 0;
    for (const PhotoSpec& s : kPhotos) {
        const QString src = ctx.sources + "/photos/" + s.source;
        const QFileInfo fi(src);
        const QString key = QString("photo-v1 %1 %2").arg(fi.exists() ? fi.size() : -1).arg(s.source);
        const int v = variant++;
        jobs.push_back({"photo", s.name, key, {QString("images/%1.jpg").arg(s.name)},
                        [s, src, v](const Context& c) {
                            QImage photo(src);
                            QImage img = photo.isNull() ? drawnPortrait(s.w, s.h, v) : cut(photo, s);
                            if (photo.isNull())
                                std::fprintf(stderr, "glint-bundlegen: %s: photo missing, drawn stand-in used\n", s.name);
                            return saveJpeg(img, imagePath(c, s.name, "jpg"), 92);
                        }});
    }
}

}  // namespace bundlegen
