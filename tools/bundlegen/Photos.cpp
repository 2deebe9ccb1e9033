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
    // Portrait crops of the astronaut: the flag, the orange suit and a face in
    // mid-tones show cool and warm grades, soft wedding looks and the colour
    // filters of black and white.
    {"filtermodel4", "astronaut.png", {0.0, 0.0, 0.62, 0.83}, 600, 800, 0},
    {"filtermodel5", "astronaut.png", {0.2, 0.02, 0.5, 0.67}, 600, 800, 0},
    {"filtermodel6", "astronaut.png", {0.0, 0.22, 0.56, 0.75}, 600, 800, 0},
    {"firstpageX", "hubble_deep_field.jpg", {0.25, 0.0, 0.47, 1.0}, 750, 1624, 0.35},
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
        const QString key = QString("photo-v2 %1 %2 %3").arg(fi.exists() ? fi.size() : -1).arg(s.source).arg(s.crop.x());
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
