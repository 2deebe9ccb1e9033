/*
 * Gives the job families their common tools: file and image writers, seeded noise, crop-and-scale,
 * thumbnail photos, text drawn from font outlines and a blend mode lookup. Images are encoded in
 * memory and then handed to writeFile, which puts the finished file in place in one step.
 * thumbnailBase reads photos through a locked cache and turns to drawnPortrait when one can't be
 * loaded. That cache is the only changing state kept between calls; the rest depends on arguments
 * and font files alone.
 */
#include "Gen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRawFont>

#include <cstdio>
#include <QSaveFile>

namespace bundlegen {

namespace {
// Encodes into memory first, so a failed encode returns before the target is touched and an
// existing file at path stays as it was.
bool saveWith(const QImage& img, const QString& path, const char* format, int quality) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, format, quality)) return false;
    return writeFile(path, bytes);
}
}  // namespace

// PNG is lossless, so 40 affects only the compression effort and file size, not the pixels.
bool savePng(const QImage& img, const QString& path) { return saveWith(img, path, "PNG", 40); }
bool saveJpeg(const QImage& img, const QString& path, int quality) {
    return saveWith(img.convertToFormat(QImage::Format_RGB32), path, "JPEG", quality);
}

// Leaving before commit() discards the temporary file, so a short write keeps the previous file.
// commit() can fail too, hence its result is returned.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) return false;
    return f.commit();
}

QString imagePath(const Context& ctx, const QString& name, const char* ext) {
    return ctx.out + "/images/" + name + "." + ext;
}

// Mixes in whole UTF-16 units, not bytes, so results differ from a byte-wise FNV-1a. Rng seeds
// itself from this value: any change here alters every picture seeded by a name.
uint64_t hashString(const QString& s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (QChar c : s) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

Noise::Noise(uint64_t seed) : grid_(256 * 256) {
    Rng rng(seed);
    for (float& v : grid_) v = float(rng.uniform());
}

double Noise::at(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    // The mask wraps the lattice, so the noise repeats every 256 units, and it handles negative
    // input: x = -0.25 gives fx = -1, ix = 255, jx = 0 and tx = 0.75.
    const int ix = int(fx) & 255, iy = int(fy) & 255;
    const int jx = (ix + 1) & 255, jy = (iy + 1) & 255;
    double tx = x - fx, ty = y - fy;
    // Easing the fractions gives zero slope at lattice points, which hides creases between cells:
    // 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = grid_[iy * 256 + ix], b = grid_[iy * 256 + jx];
    const double c = grid_[jy * 256 + ix], d = grid_[jy * 256 + jx];
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Dividing by the summed weights keeps the result in 0..1: two octaves at falloff 0.5 weigh 1 and
// 0.5 and are divided by 1.5. octaves must be at least 1, or the division is 0/0.
double Noise::fbm(double x, double y, int octaves, double falloff) const {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * at(x, y);
        norm += amp;
        amp *= falloff;
        // The uneven factor and the shifts keep the lattice points of successive octaves from
        // lining up into a visible grid.
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.7;
    }
    return sum / norm;
}

// A new QImage has uninitialised pixels, so the fill is needed even for a transparent canvas.
QImage blankImage(int w, int h, QColor fill) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

QColor hsv(double h, double s, double v, double a) {
    // Hue wraps while the other channels clamp: 1.1 becomes 0.1 and -0.05 becomes 0.95.
    h = h - std::floor(h);
    return QColor::fromHsvF(float(h), float(clamp01(s)), float(clamp01(v)), float(clamp01(a)));
}

QImage aspectFill(const QImage& src, int w, int h) {
    if (src.isNull()) return {};
    const double sa = double(src.width()) / src.height(), da = double(w) / h;
    QRect r = src.rect();
    // A source that is too wide loses its sides, otherwise top and bottom. For 600 x 400 into 150
    // x 200, da is 0.75, so cw is 300 and the crop starts at x = 150.
    if (sa > da) {
        const int cw = int(std::lround(src.height() * da));
        r = QRect((src.width() - cw) / 2, 0, cw, src.height());
    } else {
        const int ch = int(std::lround(src.width() / da));
        r = QRect(0, (src.height() - ch) / 2, src.width(), ch);
    }
    return src.copy(r).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage thumbnailBase(const Context& ctx, int w, int h, int variant) {
    static const char* names[] = {"filtermodel3", "filtermodel1", "filtermodel2", "filtermodel4"};
    // The sample photos are written by other jobs that may still run: read the
    // fetched source directly instead.
    static const char* sources[] = {"astronaut.png", "chelsea.png", "coffee.png", "astronaut.png"};
    Q_UNUSED(names);
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    // The mask accepts any variant; 0 and 3 share a photo.
    const QString path = ctx.sources + "/photos/" + sources[variant & 3];
    QImage src;
    {
        // The lock is held while decoding, so two jobs never load the same photo twice. Scaling
        // happens after it is released.
        QMutexLocker lock(&mutex);
        auto it = cache.find(path);
        // A failed load is cached as a null image, so that path isn't tried again in this run.
        if (it == cache.end()) it = cache.insert(path, QImage(path));
        src = *it;
    }
    if (src.isNull()) return drawnPortrait(w, h, variant);
    return aspectFill(src, w, h);
}

QImage drawnPortrait(int w, int h, int variant) {
    QImage img = blankImage(w, h);
    const QColor tops[] = {{236, 196, 170}, {120, 160, 210}, {90, 140, 90},
                           {230, 150, 100}, {170, 120, 200}, {80, 90, 120}};
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 600 x 800 canvas; a target that isn't 3:4 stretches the
    // figure.
    p.scale(w / 600.0, h / 800.0);
    QLinearGradient bg(0, 0, 0, 800);
    // Steps of 0, 3 and 1 through the six colours give background top, background bottom and
    // shoulders different entries. variant must not be negative.
    bg.setColorAt(0, tops[variant % 6]);
    bg.setColorAt(1, tops[(variant + 3) % 6].darker(160));
    p.fillRect(QRect(0, 0, 600, 800), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 28));
    // Painted before the face, which covers all but a rim of it.
    p.drawEllipse(QPointF(300, 330), 185, 215);  // hair
    p.setBrush(tops[(variant + 1) % 6].darker(130));
    p.drawRoundedRect(QRectF(110, 600, 380, 260), 120, 120);  // shoulders
    QRadialGradient face(290, 350, 190);
    face.setColorAt(0, QColor(244, 206, 182));
    face.setColorAt(1, QColor(205, 152, 126));
    p.setBrush(face);
    p.drawEllipse(QPointF(300, 380), 140, 180);
    p.setBrush(QColor(60, 40, 30));
    p.drawEllipse(QPointF(250, 350), 14, 9);
    p.drawEllipse(QPointF(350, 350), 14, 9);
    p.setBrush(QColor(186, 92, 92));
    p.drawEllipse(QPointF(300, 470), 38, 11);
    return img;
}

// Places glyphs side by side by their advances, without kerning or shaping.
QPainterPath textPath(const Context& ctx, const QString& fontFile, const QString& text, double pixelSize) {
    QPainterPath path;
    const QRawFont font(ctx.sources + "/fonts/" + fontFile, pixelSize, QFont::PreferNoHinting);
    if (!font.isValid()) return path;
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    double x = 0;
    for (qsizetype k = 0; k < glyphs.size(); ++k) {
        path.addPath(font.pathForGlyph(glyphs[k]).translated(x, 0));
        // value() yields a zero advance if the list is shorter than the glyph list.
        x += advances.value(k).x();
    }
    return path;
}

bool fillText(QPainter& p, const Context& ctx, const QString& fontFile, const QString& text, double pixelSize,
              const QRectF& rect, const QBrush& brush) {
    const QPainterPath path = textPath(ctx, fontFile, text, pixelSize);
    if (path.isEmpty()) {
        std::fprintf(stderr, "glint-bundlegen: font %s missing for drawn text\n", qPrintable(fontFile));
        return false;
    }
    const QRectF b = path.boundingRect();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the inked area, not the line height: an ink centre of (40, -12) in a rect centred on
    // (100, 50) moves the path by (60, 62).
    p.fillPath(path.translated(rect.center() - b.center()), brush);
    p.restore();
    return true;
}

QPainter::CompositionMode effectBlendMode(int category, int item) {
    using M = QPainter::CompositionMode;
    switch (category) {
    case 0:
        if (item == 2) return M::CompositionMode_ColorDodge;
        if (item == 6 || item == 7 || item == 9) return M::CompositionMode_Lighten;
        return M::CompositionMode_Screen;
    case 1: {
        // Indexed by item, so the order matters, and the length must match the bounds check below.
        static const M retro[25] = {
            M::CompositionMode_Lighten, M::CompositionMode_SoftLight, M::CompositionMode_Overlay,
            M::CompositionMode_Overlay, M::CompositionMode_Overlay, M::CompositionMode_ColorBurn,
            M::CompositionMode_SoftLight, M::CompositionMode_Overlay, M::CompositionMode_HardLight,
            M::CompositionMode_Overlay, M::CompositionMode_SoftLight, M::CompositionMode_Overlay,
            M::CompositionMode_HardLight, M::CompositionMode_SoftLight, M::CompositionMode_Overlay,
            M::CompositionMode_ColorDodge, M::CompositionMode_Multiply, M::CompositionMode_Overlay,
            M::CompositionMode_SoftLight, M::CompositionMode_Multiply, M::CompositionMode_SoftLight,
            M::CompositionMode_Overlay, M::CompositionMode_Overlay, M::CompositionMode_Overlay,
            M::CompositionMode_HardLight};
        return item >= 0 && item < 25 ? retro[item] : M::CompositionMode_Overlay;
    }
    case 4:
        if (item == 3 || item >= 8) return M::CompositionMode_Overlay;
        return M::CompositionMode_Screen;
    case 6:
        if (item == 0 || item == 6 || item == 14 || item == 23 || item == 24) return M::CompositionMode_Screen;
        return M::CompositionMode_Multiply;
    case 7:
        if (item == 7 || item == 22) return M::CompositionMode_Lighten;
        if (item == 10 || item == 11 || item == 24) return M::CompositionMode_ColorDodge;
        if (item == 12) return M::CompositionMode_Overlay;
        if (item == 15) return M::CompositionMode_SoftLight;
        return M::CompositionMode_Screen;
    // Paints only where the destination already has coverage and leaves its alpha unchanged.
    case 8: return M::CompositionMode_SourceAtop;
    default: return M::CompositionMode_Screen;
    }
}

}  // namespace bundlegen
