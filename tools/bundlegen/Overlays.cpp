// Effect overlays and their strip thumbnails, the camera's glitter and frame
// overlays, and the brush stamps. Every overlay is drawn for the blend mode
// the editor lays it with: screen, lighten and dodge items are light on
// black, multiply and burn items dark on white, overlay-family items around
// mid-grey; border frames are opaque rims around a transparent centre.
#include "Gen.h"

#include <QFileInfo>
#include <QPainterPath>

namespace bundlegen {
namespace {

// hair(), scratches() and vignette() use this size directly, whatever they paint on, whereas
// grainLayer() and fbmWash() ask the device for its size.
constexpr int OW = 600, OH = 800;  // overlays: 3:4, stretched over the photo

// The ground an overlay starts from. Several generators also branch on it to choose which marks to
// draw.
enum class Base { Black, White, Grey };

// Maps a blend mode to its ground. Modes not listed here, dodge among them, fall to black, so a
// darkening mode added later needs its own case.
Base baseFor(QPainter::CompositionMode m) {
    switch (m) {
    case QPainter::CompositionMode_Multiply:
    case QPainter::CompositionMode_ColorBurn: return Base::White;
    case QPainter::CompositionMode_Overlay:
    case QPainter::CompositionMode_SoftLight:
    case QPainter::CompositionMode_HardLight: return Base::Grey;
    default: return Base::Black;
    }
}

QColor baseColor(Base b) {
    return b == Base::Black ? QColor(0, 0, 0) : b == Base::White ? QColor(255, 255, 255) : QColor(128, 128, 128);
}

// A soft elliptical glow. rx must not be zero, as it divides the scale. Pen, brush and transform
// are restored on return, and the caller's composition mode applies, so glows add up under Plus.
void blob(QPainter& p, QPointF c, double rx, double ry, QColor col, double angle = 0) {
    p.save();
    p.translate(c);
    p.rotate(angle);
    // Draws a circle of radius rx and stretches it vertically, gradient included: rx 300 with ry
    // 420 scales by 1.4. Because the rotation is set first, the ellipse's own axes turn with it.
    p.scale(1, ry / rx);
    QRadialGradient g(QPointF(0, 0), rx);
    QColor mid = col;
    mid.setAlphaF(col.alphaF() * 0.45f);
    QColor end = col;
    // Keeps the hue at zero alpha, so the rim thins out without shifting towards black.
    end.setAlpha(0);
    g.setColorAt(0, col);
    g.setColorAt(0.45, mid);
    g.setColorAt(1, end);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), rx, rx);
    p.restore();
}

// A sparkle made of a glow, a thin spiked polygon and a white core. The spikes reach 1.6 times r,
// so r = 44 extends about 70 pixels from the centre. The glow's alpha is fixed and doesn't follow
// that of col.
void star(QPainter& p, QPointF c, double r, QColor col, double angle = 0, int points = 4) {
    blob(p, c, r * 0.9, r * 0.9, QColor(col.red(), col.green(), col.blue(), 120));
    p.save();
    p.translate(c);
    p.rotate(angle);
    QPainterPath path;
    // Two vertices per point, alternating between tip and waist; four points make eight vertices,
    // 45 degrees apart.
    for (int k = 0; k < points * 2; ++k) {
        const double a = M_PI * k / points;
        const double rr = (k % 2 == 0) ? r * 1.6 : r * 0.14;
        const QPointF pt(std::cos(a) * rr, std::sin(a) * rr);
        if (k == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), r * 0.16, r * 0.16);
    p.restore();
}

// Two mirrored curves that start and end at the lower tip, 0.35 s below c, and meet in the notch
// 0.45 s above it. c is thus an anchor inside the heart and not the centre of its bounds.
QPainterPath heartPath(QPointF c, double s) {
    QPainterPath h;
    h.moveTo(c.x(), c.y() + s * 0.35);
    h.cubicTo(c.x() - s * 1.1, c.y() - s * 0.35, c.x() - s * 0.45, c.y() - s * 1.0, c.x(), c.y() - s * 0.45);
    h.cubicTo(c.x() + s * 0.45, c.y() - s * 1.0, c.x() + s * 1.1, c.y() - s * 0.35, c.x(), c.y() + s * 0.35);
    return h;
}

// Starts at -90 degrees so that one point faces up. inner is the waist as a fraction of r. Unlike
// star(), it returns a bare path in absolute coordinates and touches no painter.
QPainterPath starPath(QPointF c, double r, int points, double inner) {
    QPainterPath path;
    for (int k = 0; k < points * 2; ++k) {
        const double a = -M_PI / 2 + M_PI * k / points;
        const double rr = k % 2 == 0 ? r : r * inner;
        const QPointF pt(c.x() + std::cos(a) * rr, c.y() + std::sin(a) * rr);
        if (k == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Per-pixel grain/noise added to the image: amount 0..1 around its base.
void grainLayer(QPainter& p, Rng& rng, double density, double strength, bool colour, int size, Base base) {
    // Paints noise into a small image, one pixel per grain of size x size, and stretches that over
    // the device. size must be at least 1.
    const int w = p.device()->width(), h = p.device()->height();
    // One extra cell each way makes up for the integer division: 800 / 3 is 266, so 267 rows cover
    // the full height.
    QImage g(w / size + 1, h / size + 1, QImage::Format_ARGB32_Premultiplied);
    g.fill(Qt::transparent);
    for (int y = 0; y < g.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(g.scanLine(y));
        for (int x = 0; x < g.width(); ++x) {
            // density is the share of cells that get a grain. The rest stay transparent and leave
            // the ground alone.
            if (rng.uniform() > density) continue;
            // Half a bell curve, so faint grains are common and strong ones rare. The value sets
            // both a light grain's brightness and its opacity.
            const double v = clamp01(std::abs(rng.normal()) * 0.5 * strength);
            int l = int(v * 255);
            int r = l, gg = l, b = l;
            if (colour) {
                r = int(l * rng.range(0.5, 1.0));
                gg = int(l * rng.range(0.5, 1.0));
                b = int(l * rng.range(0.5, 1.0));
            }
            if (base == Base::White) row[x] = qRgba(0, 0, 0, l);
            else if (base == Base::Grey && rng.uniform() < 0.5) row[x] = qRgba(0, 0, 0, l);
            else row[x] = qPremultiply(qRgba(r, gg, b, l));
        }
    }
    p.save();
    // Enlarged grains are smoothed into soft clumps, while single-pixel grain is left sharp.
    p.setRenderHint(QPainter::SmoothPixmapTransform, size > 1);
    p.drawImage(QRectF(0, 0, w, h), g);
    p.restore();
}

// Cloudy colour built from noise. The layer is a quarter of the device in each direction, so scale
// counts per four output pixels, and the smooth enlargement hides the coarse grid. The same seed
// and scale give the same clouds.
void fbmWash(QPainter& p, uint64_t seed, double scale, QColor col, double amount, double threshold = 0.0) {
    Noise n(seed);
    const QRect area(0, 0, p.device()->width(), p.device()->height());
    QImage layer(area.width() / 4, area.height() / 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < layer.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            double v = n.fbm(x * scale, y * scale, 4);
            // Cuts off everything below the threshold and stretches the rest back to 0..1. With
            // .55, a noise value of .775 becomes .5. The threshold must stay below 1.
            v = clamp01((v - threshold) / (1 - threshold));
            // An amount above 1 makes the densest parts reach full opacity sooner, and the clamp
            // stops it there.
            const int a = int(255 * clamp01(v * amount));
            row[x] = qPremultiply(qRgba(col.red(), col.green(), col.blue(), a));
        }
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(area, layer);
    p.restore();
}

// A wandering line whose heading turns a little at each stride. Each of the six curves takes two
// strides of len / 6, so a hair can stretch to nearly twice len. The pen and brush stay changed
// afterwards.
void hair(QPainter& p, Rng& rng, QColor col, double len, double width) {
    QPainterPath path;
    QPointF pt(rng.range(0, OW), rng.range(0, OH));
    path.moveTo(pt);
    double a = rng.range(0, 2 * M_PI);
    const int steps = 6;
    for (int k = 0; k < steps; ++k) {
        a += rng.range(-0.9, 0.9);
        const QPointF c1 = pt + QPointF(std::cos(a), std::sin(a)) * len / steps;
        a += rng.range(-0.6, 0.6);
        pt = c1 + QPointF(std::cos(a), std::sin(a)) * len / steps;
        path.quadTo(c1, pt);
    }
    p.setPen(QPen(col, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Nearly upright lines that drift at most 12 pixels sideways. They may start above the frame and
// run out below it. The pen stays changed, so callers set their own before drawing on.
void scratches(QPainter& p, Rng& rng, QColor col, int count) {
    for (int k = 0; k < count; ++k) {
        const double x = rng.range(0, OW);
        const double y0 = rng.range(-100, OH * 0.5), y1 = y0 + rng.range(OH * 0.3, OH * 1.2);
        QColor c = col;
        // The given alpha is an upper limit; each scratch takes 40 to 100% of it.
        c.setAlpha(int(col.alpha() * rng.range(0.4, 1.0)));
        p.setPen(QPen(c, rng.range(0.8, 2.4), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x, y0), QPointF(x + rng.range(-12, 12), y1));
    }
}

// The radius is half the diagonal, 500 pixels, so the edge colour reaches its full strength
// exactly in the corners. inner is the fraction that stays clear: 0.45 keeps 225 pixels around the
// centre.
void vignette(QPainter& p, QColor edge, double inner = 0.45) {
    QRadialGradient g(QPointF(OW / 2.0, OH / 2.0), std::hypot(OW, OH) / 2);
    QColor c0 = edge;
    c0.setAlpha(0);
    g.setColorAt(inner, c0);
    g.setColorAt(1, edge);
    p.fillRect(QRect(0, 0, OW, OH), g);
}

// Hues of warm light leaks and their cooler relatives.
QColor leakColour(Rng& rng, int item) {
    static const double hues[] = {0.02, 0.06, 0.09, 0.12, 0.95, 0.90, 0.0, 0.55, 0.08, 0.83};
    // Picks one of three neighbouring hues that start at the item's own and wrap at the end: item
    // 9 chooses among entries 9, 0 and 1. The jitter can take the 0.0 entry slightly below zero.
    const double h = hues[(item + rng.below(3)) % 10] + rng.range(-0.02, 0.02);
    return hsv(h, rng.range(0.65, 0.95), 1.0, rng.range(0.7, 1.0));
}

// --- categories ------------------------------------------------------------
QImage leaklight(int i, QPainter::CompositionMode mode, Rng& rng) {
    QImage img = blankImage(OW, OH, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Overlapping leaks add their light, as on film, and build brighter areas where they cross.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // Dodge brightens a photo far more strongly than screen, so everything laid on its overlay is
    // thinned.
    const double scale = mode == QPainter::CompositionMode_ColorDodge ? 0.55 : 1.0;
    const int blobs = 2 + i % 3;
    for (int b = 0; b < blobs; ++b) {
        // leaks enter from an edge, as film fogged at the gate
        const int edge = (i + b * 3 + rng.below(2)) % 4;
        // Centres lie within 60 pixels of the chosen edge, so a good part of each glow falls
        // outside the frame and no full ellipse floats in the picture.
        QPointF c = edge == 0 ? QPointF(rng.range(-60, 60), rng.range(0, OH))
                  : edge == 1 ? QPointF(OW + rng.range(-60, 60), rng.range(0, OH))
                  : edge == 2 ? QPointF(rng.range(0, OW), rng.range(-60, 60))
                              : QPointF(rng.range(0, OW), OH + rng.range(-60, 60));
        QColor col = leakColour(rng, i + b);
        col.setAlphaF(float(col.alphaF() * scale));
        blob(p, c, rng.range(220, 480), rng.range(150, 420), col, rng.range(0, 180));
    }
    if (i % 4 == 1) {  // a streak across the frame
        QLinearGradient g(0, 0, OW, OH * rng.range(0.2, 0.8));
        QColor c = leakColour(rng, i + 5);
        c.setAlphaF(float(0.6 * scale));
        // The same colour with no alpha at both ends, which makes the streak fade in and out while
        // keeping its hue.
        QColor z = c;
        z.setAlpha(0);
        g.setColorAt(0, z);
        g.setColorAt(0.5, c);
        g.setColorAt(1, z);
        p.fillRect(img.rect(), g);
    }
    if (i % 5 == 3) {  // a bright hot spot
        blob(p, QPointF(rng.range(0, OW), rng.range(0, OH * 0.3)), 120, 120, QColor(255, 240, 200, int(220 * scale)));
    }
    return img;
}

// Three different pictures, chosen by the ground of the blend mode: a glow on black, aged paper on
// white, or one or two patterns on grey. The first two return early and get no grain.
QImage retro(int i, QPainter::CompositionMode mode, Rng& rng, const QString& name) {
    const Base base = baseFor(mode);
    QImage img = blankImage(OW, OH, baseColor(base));
    // Replaces the pure black ground for dodge with a very dark warm tone, so even the untouched
    // parts lift the photo slightly.
    if (mode == QPainter::CompositionMode_ColorDodge) img.fill(QColor(10, 8, 6));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Noise is seeded from the name on its own, so the washes don't depend on how many random
    // numbers were drawn before them.
    const uint64_t seed = hashString(name);
    const int kind = i % 6;
    if (base == Base::Black) {
        // a warm, hazy glow with faint scan lines
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        blob(p, QPointF(OW * rng.range(0.2, 0.8), OH * rng.range(0.1, 0.4)), 420, 360,
             mode == QPainter::CompositionMode_ColorDodge ? QColor(120, 70, 40, 200) : QColor(255, 150, 60, 200));
        blob(p, QPointF(OW * rng.range(0.2, 0.8), OH * rng.range(0.6, 0.9)), 380, 300, QColor(200, 60, 120, 150));
        // Has to leave Plus mode first: adding black changes nothing, so the dark scan lines would
        // not show.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (int y = 0; y < OH; y += 4) p.fillRect(0, y, OW, 1, QColor(0, 0, 0, 60));
        return img;
    }
    if (base == Base::White) {
        // aged paper: a warm wash, stains and darker edges
        fbmWash(p, seed, 0.02, QColor(196, 160, 110), 0.55, 0.35);
        fbmWash(p, seed + 1, 0.06, QColor(150, 110, 70), 0.45, 0.55);
        // Colour burn darkens harder than multiply, so its edge is given less alpha.
        vignette(p, QColor(120, 80, 40, mode == QPainter::CompositionMode_ColorBurn ? 140 : 200), 0.4);
        if (i % 2) scratches(p, rng, QColor(110, 80, 50, 120), 6);
        return img;
    }
    // around mid-grey: a main pattern in the item's own hue and, from the
    // seventh item on, a second pattern laid over it, so each is its own
    const double itemHue = std::fmod(0.05 + i * 0.23, 1.0);
    // The parameters p and kind deliberately hide the outer ones, so the same code can draw on the
    // item's image or on a second layer. Both calls draw from the one rng and therefore differ in
    // placement.
    auto pattern = [&](QPainter& p, int kind, double hue) {
    switch (kind) {
    case 0: {  // colour wash: cool shadows into warm highlights
        QLinearGradient g(0, 0, OW * rng.range(0, 1), OH);
        // Half a turn of hue apart, so the two ends are complementary. Their values stay near the
        // middle, where overlay-type modes change the photo only moderately.
        g.setColorAt(0, hsv(hue + 0.5, 0.5, 0.5));
        g.setColorAt(1, hsv(hue, 0.6, 0.66));
        p.fillRect(QRect(0, 0, OW, OH), g);
        break;
    }
    case 1: {  // halftone dots
        const double step = rng.range(9, 18);
        p.setPen(Qt::NoPen);
        // Every other row is shifted by half a step, giving the staggered grid of print. The loops
        // run one step past the edges so no margin is left bare.
        for (double y = 0; y < OH + step; y += step)
            for (double x = (int(y / step) % 2) * step / 2; x < OW + step; x += step) {
                // A slow wave across the page that swells and shrinks the dots between 0.4 and 1.4
                // times their base radius. At a step of 18 that is about 1.6 to 5.5 pixels.
                const double t = 0.5 + 0.5 * std::sin(x * 0.01 + y * 0.013 + i);
                p.setBrush(hsv(hue, 0.4, 0.3));
                p.drawEllipse(QPointF(x, y), step * 0.22 * (0.4 + t), step * 0.22 * (0.4 + t));
            }
        break;
    }
    case 2: {  // paper fibres and creases
        fbmWash(p, seed, 0.05, hsv(hue, 0.2, 0.72), 0.8, 0.3);
        fbmWash(p, seed + 7, 0.12, QColor(80, 76, 70), 0.6, 0.5);
        p.setPen(QPen(QColor(200, 200, 200, 150), 2));
        p.drawLine(QPointF(0, OH * rng.range(0.3, 0.7)), QPointF(OW, OH * rng.range(0.3, 0.7)));
        p.setPen(QPen(QColor(70, 70, 70, 120), 1.5));
        p.drawLine(QPointF(OW * rng.range(0.3, 0.7), 0), QPointF(OW * rng.range(0.3, 0.7), OH));
        break;
    }
    case 3: {  // VHS: scan lines and colour bands
        // Every third row is a little darker than the grey ground, so the lines stay subtle after
        // blending.
        for (int y = 0; y < OH; y += 3) p.fillRect(0, y, OW, 1, QColor(100, 100, 100));
        for (int b = 0; b < 5; ++b) {
            const double y = rng.range(0, OH);
            p.fillRect(QRectF(0, y, OW, rng.range(6, 26)), hsv(hue + rng.range(-0.1, 0.1), 0.6, 0.7, 0.6));
        }
        break;
    }
    case 4: {  // vignette and a tinted centre light
        blob(p, QPointF(OW * rng.range(0.35, 0.65), OH * rng.range(0.35, 0.6)), 330, 420, hsv(hue, 0.3, 0.8, 0.8));
        vignette(p, QColor(40, 36, 30, 230), 0.35);
        break;
    }
    default: {  // instant-film chemistry: a tinted wash with blotches
        p.fillRect(QRect(0, 0, OW, OH), hsv(hue, 0.35, 0.55));
        fbmWash(p, seed, 0.03, hsv(hue + 0.5, 0.4, 0.45), 0.7, 0.45);
        vignette(p, QColor(60, 50, 40, 160), 0.5);
        break;
    }
    }
    };
    pattern(p, kind, itemHue);
    if (i >= 6) {
        QImage second = blankImage(OW, OH);
        {
            QPainter q(&second);
            q.setRenderHint(QPainter::Antialiasing);
            // The offset 1 + i / 6 runs from 2 to 5 for items 6 to 24, never a multiple of 6, so
            // the second pattern always differs from the first. Item 6 pairs kind 0 with kind 2.
            pattern(q, (kind + 1 + i / 6) % 6, itemHue + 0.35);
        }
        // Half opacity lets the first pattern show through. It is set back before the grain, which
        // would otherwise be halved too.
        p.setOpacity(0.5);
        p.drawImage(0, 0, second);
        p.setOpacity(1.0);
    }
    // Dark and light specks in similar numbers, so the grain adds texture without shifting the
    // grey.
    grainLayer(p, rng, 0.35, 0.5, false, 1, Base::Grey);
    return img;
}

// Five shapes repeat over the items, and each pass through them, i / 5, raises the size and the
// count. Everything is added to black in Plus mode, so overlaps grow brighter.
QImage particle(int i, Rng& rng) {
    QImage img = blankImage(OW, OH, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    const int kind = i % 5;
    const double hue = std::fmod(0.1 + i * 0.27, 1.0);  // each item its own colour
    const double sizeScale = 0.7 + 0.2 * (i / 5);       // and, per pass of the kinds, its own size
    // Dust needs many more pieces because each is only a few pixels wide. The conditional also
    // means that no random number is drawn for its count.
    const int count = kind == 1 ? 260 : 30 + 12 * (i / 5) + rng.below(20);
    for (int k = 0; k < count; ++k) {
        const QPointF c(rng.range(0, OW), rng.range(0, OH));
        // Every third item scatters hues over the whole circle; the others keep close to their
        // own. Hearts ignore this value and always stay near the item's hue.
        const double h = i % 3 == 0 ? rng.uniform() : hue + rng.range(-0.06, 0.06);
        switch (kind) {
        case 0: {  // bokeh discs with a rim
            const double r = rng.range(12, 55) * sizeScale;
            QRadialGradient g(c, r);
            g.setColorAt(0, hsv(h, 0.55, 0.35));
            // Brighter near the rim than in the middle, then falling to nothing in the last 15%,
            // which gives the look of a lens disc.
            g.setColorAt(0.85, hsv(h, 0.6, 0.55));
            g.setColorAt(1, hsv(h, 0.6, 0.0, 0.0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(c, r, r);
            break;
        }
        case 1:  // fine dust of light
            blob(p, c, rng.range(2, 6) * sizeScale, rng.range(2, 6) * sizeScale, hsv(h, 0.25, 1.0, rng.range(0.5, 1.0)));
            break;
        case 2: {  // rings (bubbles)
            const double r = rng.range(8, 40) * sizeScale;
            p.setPen(QPen(hsv(h, 0.35, rng.range(0.5, 0.9)), rng.range(1.5, 3.5)));
            p.setBrush(hsv(h, 0.3, 0.15));
            p.drawEllipse(c, r, r);
            break;
        }
        case 3:  // hearts
            p.setPen(Qt::NoPen);
            p.setBrush(hsv(hue + rng.range(-0.05, 0.05), 0.6, rng.range(0.4, 0.9)));
            p.drawPath(heartPath(c, rng.range(10, 34) * sizeScale));
            break;
        default:  // stars
            p.setPen(Qt::NoPen);
            p.setBrush(hsv(h, 0.3, rng.range(0.5, 1.0)));
            p.drawPath(starPath(c, rng.range(6, 24) * sizeScale, 5, 0.45));
            break;
        }
    }
    // depth: a soft haze of the same hue
    blob(p, QPointF(rng.range(0, OW), rng.range(0, OH)), 350, 300, hsv(hue, 0.6, i % 2 ? 0.35 : 0.25, 0.8));
    return img;
}

QImage grain(int i, Rng& rng) {
    QImage img = blankImage(OW, OH, Qt::black);
    // Five film stocks (neutral, warm, cool, colour, green), each in five
    // densities and grain sizes.
    const int stock = i % 5, pass = i / 5;
    // Rises from 0.2 in the first pass to 0.92 in the last, so the last five items have grain on
    // nearly every cell.
    const double density = 0.2 + 0.18 * pass;
    // The second term shifts strength within a pass, so the five stocks of one density also differ
    // slightly.
    const double strength = 0.5 + 0.1 * pass + 0.04 * ((i * 3) % 5);
    // Cycles through 1, 2 and 3. Adding the pass keeps a given stock from following the same order
    // of sizes each time.
    const int size = 1 + (i + pass) % 3;
    QPainter p(&img);
    grainLayer(p, rng, density, strength, stock == 3, size, Base::Black);
    // Indexed by stock. Entry 0 only holds the place, since the neutral stock skips the fill.
    static const QColor tints[5] = {{0, 0, 0}, {46, 26, 6}, {4, 18, 44}, {30, 6, 30}, {10, 34, 14}};
    if (stock != 0) {
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        // Added, not painted over, so it lifts the black ground to the tint and leaves the grain
        // visible on top.
        p.fillRect(img.rect(), tints[stock]);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (pass == 4) {  // halation: a few brighter clumps
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        for (int k = 0; k < 60; ++k)
            blob(p, QPointF(rng.range(0, OW), rng.range(0, OH)), rng.range(3, 8), rng.range(3, 8), QColor(255, 255, 255, 90));
    }
    return img;
}

// Draws specks, then hairs, then scratches on some items. On black all the marks are light; on
// another ground light and dark are mixed, because those modes can both brighten and darken.
QImage dust(int i, QPainter::CompositionMode mode, Rng& rng) {
    const Base base = baseFor(mode);
    QImage img = blankImage(OW, OH, baseColor(base));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Each item has its own faint tint of age and its own spread of dust:
    // even, gathered at the edges, in a corner, towards the bottom, or a band.
    const double hue = std::fmod(0.07 + i * 0.19, 1.0);
    // Covers the ground colour with a dim tint of the same family, between 0.10 and 0.14 in value,
    // so a screen blend lifts the photo only slightly.
    if (base == Base::Black) p.fillRect(img.rect(), hsv(hue, 0.6, 0.10 + 0.02 * (i % 3)));
    else p.fillRect(img.rect(), hsv(hue, 0.22, 0.5));
    const int spread = i % 5;
    // Rejection sampling: draws points over the whole frame and keeps each with a chance given by
    // the spread. It loops until one is kept, so a new spread must leave a reachable area where
    // keep is above zero.
    auto place = [&]() {
        for (;;) {
            const QPointF c(rng.range(0, OW), rng.range(0, OH));
            // Distances to the nearest side as fractions of the frame, 0 at the edge and 0.5 in
            // the middle.
            const double ex = std::min(c.x(), OW - c.x()) / OW, ey = std::min(c.y(), OH - c.y()) / OH;
            double keep = 1;
            if (spread == 1) keep = 1 - smoothstep(0.0, 0.25, std::min(ex, ey));
            else if (spread == 2) keep = 1 - smoothstep(0.0, 0.7, std::hypot(c.x() / OW, c.y() / OH));
            else if (spread == 3) keep = smoothstep(0.3, 1.0, c.y() / OH);
            else if (spread == 4) keep = 1 - smoothstep(0.0, 0.15, std::abs(c.x() / OW - c.y() / OH));
            if (rng.uniform() < keep) return c;
        }
    };
    const int specks = 150 + 40 * (i / 5) + rng.below(120);
    const double grit = 1.0 + 0.35 * ((i * 2) % 5);  // bigger specks for some
    for (int k = 0; k < specks; ++k) {
        const bool light = base == Base::Black || rng.uniform() < 0.35;
        const QColor col = light ? QColor(255, 255, 255, int(rng.range(110, 255))) : QColor(0, 0, 0, int(rng.range(110, 230)));
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        // Cubing favours small specks: a draw of 0.5 gives 1.2 pixels, while the largest possible
        // is 4.7, both before grit scales them.
        const double r = (std::pow(rng.uniform(), 3) * 4 + 0.7) * grit;
        QPainterPath speck;
        speck.addEllipse(place(), r * rng.range(0.6, 1.4), r * rng.range(0.6, 1.4));
        p.drawPath(speck);
    }
    const int hairs = 4 + i % 9;
    for (int k = 0; k < hairs; ++k) {
        // On a mixed ground every third hair is light, starting with the first.
        const bool light = base == Base::Black || k % 3 == 0;
        hair(p, rng, light ? QColor(255, 255, 255, 200) : QColor(20, 20, 20, 200), rng.range(40, 160), rng.range(0.8, 2.0));
    }
    if (i % 3 == 0) scratches(p, rng, base == Base::Black ? QColor(255, 255, 255, 140) : QColor(30, 30, 30, 150), 3 + i % 5);
    return img;
}

// One light pattern of the masks, drawn additively at the given strength.
void maskLayer(QPainter& p, int kind, double hue, double strength, Rng& rng) {
    // Scales alpha for the second, weaker pattern of a mask. Branches that hand strength to a
    // colour's value instead get the same dimming, because the layer is added to black.
    const auto a = [&](double v) { return v * strength; };
    switch (kind) {
    case 0: {  // light through blinds
        p.save();
        // Rotating about the frame's centre lets the bars below, 1200 wide and spanning 800 either
        // way, cover the corners at any angle: the half diagonal is 500.
        p.translate(OW / 2.0, OH / 2.0);
        p.rotate(rng.range(-50, 50));
        const double pitch = rng.range(40, 80);
        for (double y = -OH; y < OH; y += pitch) {
            // The lit bar takes 55% of the pitch and fades at both sides; the remainder is the
            // slat's shadow.
            QLinearGradient g(0, y, 0, y + pitch * 0.55);
            g.setColorAt(0, hsv(hue, 0.35, 0, 0));
            g.setColorAt(0.5, hsv(hue + rng.range(-0.03, 0.03), 0.35, 0.9, a(0.9)));
            g.setColorAt(1, hsv(hue, 0.35, 0, 0));
            p.fillRect(QRectF(-OW, y, OW * 2, pitch * 0.55), g);
        }
        p.restore();
        break;
    }
    case 1: {  // prism rainbow streaks
        for (int s = 0; s < 2; ++s) {
            p.save();
            p.translate(rng.range(0, OW), rng.range(0, OH));
            p.rotate(rng.range(0, 180));
            const double half = rng.range(40, 90);
            QLinearGradient g(0, -half, 0, half);
            // Seven stops cover six sevenths of the hue circle. The first and last are
            // transparent, so the rainbow has no hard border.
            for (int k = 0; k <= 6; ++k)
                g.setColorAt(k / 6.0, hsv(hue + k / 7.0, 0.9, k == 0 || k == 6 ? 0 : 0.9, k == 0 || k == 6 ? 0 : a(0.8)));
            // Reaches 1200 pixels to both sides of the start point, more than the 1000-pixel
            // diagonal, so the streak crosses the frame from wherever it starts.
            p.fillRect(QRectF(-OW * 2, -half, OW * 4, half * 2), g);
            p.restore();
        }
        break;
    }
    case 2: {  // halo ring
        const QPointF c(OW * rng.range(0.3, 0.7), OH * rng.range(0.25, 0.6));
        const double r = rng.range(150, 280);
        // The gradient's radius is 1.2 r, which puts the peak at 0.83 almost exactly on r, with
        // the glow clear inside 0.84 r.
        QRadialGradient g(c, r * 1.2);
        g.setColorAt(0.7, hsv(hue, 0.5, 0, 0));
        g.setColorAt(0.83, hsv(hue, 0.5, 1.0, a(0.85)));
        g.setColorAt(1, hsv(hue, 0.5, 0, 0));
        p.fillRect(QRect(0, 0, OW, OH), g);
        break;
    }
    case 3: {  // glowing edges
        // Drawn at an eighth of the size and enlarged with smoothing, which blurs the line into a
        // glow. Half of the 8-pixel pen lies outside, so about 32 pixels glow along each edge. The
        // black middle adds nothing in Plus mode.
        QImage edge = blankImage(OW / 8, OH / 8, Qt::black);
        {
            QPainter q(&edge);
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(QPen(hsv(hue, 0.6, a(1.0)), 8));
            q.drawRoundedRect(QRectF(0, 0, OW / 8.0, OH / 8.0), 8, 8);
        }
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, OW, OH), edge);
        p.restore();
        break;
    }
    case 4: {  // sun rays from a corner
        const QPointF c(rng.uniform() < 0.5 ? 0 : OW, rng.uniform() < 0.7 ? 0 : OH);
        const int rays = 9 + rng.below(6);
        // Aims the 90-degree fan at the frame's centre. From the top left corner the centre lies
        // at about 53 degrees, so the rays spread from roughly 8 to 98.
        const double base = std::atan2(OH / 2.0 - c.y(), OW / 2.0 - c.x()) - M_PI / 4;
        for (int k = 0; k < rays; ++k) {
            const double ang = base + M_PI / 2 * (k + rng.range(0, 1)) / rays;
            QPainterPath ray;
            ray.moveTo(c);
            // Longer than the diagonal, so a ray's end is never seen. The gradient has already
            // faded out at 1000 pixels.
            ray.lineTo(c + QPointF(std::cos(ang - 0.03), std::sin(ang - 0.03)) * 1200);
            ray.lineTo(c + QPointF(std::cos(ang + 0.03), std::sin(ang + 0.03)) * 1200);
            QRadialGradient g(c, 1000);
            g.setColorAt(0, hsv(hue, 0.3, 1.0, a(0.8)));
            g.setColorAt(1, hsv(hue, 0.3, 1.0, 0));
            p.fillPath(ray, g);
        }
        break;
    }
    case 5:  // drifting fog
        // The seed comes from rng, so two fog layers differ even though the item number isn't used
        // here.
        fbmWash(p, rng.next(), rng.range(0.01, 0.02), hsv(hue, 0.3, 0.9 * strength), 1.1, 0.35);
        break;
    case 6: {  // large soft bokeh
        for (int k = 0; k < 14; ++k) {
            const QPointF c(rng.range(0, OW), rng.range(0, OH));
            const double r = rng.range(30, 90);
            QRadialGradient g(c, r);
            g.setColorAt(0, hsv(hue + rng.range(-0.08, 0.08), 0.5, 0.5, a(0.9)));
            g.setColorAt(0.8, hsv(hue, 0.5, 0.7, a(0.9)));
            g.setColorAt(1, hsv(hue, 0.5, 0, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(c, r, r);
        }
        break;
    }
    case 7: {  // a spotlight cone from above
        const double x = rng.range(OW * 0.2, OW * 0.8);
        QPainterPath cone;
        cone.moveTo(x - 20, -10);
        cone.lineTo(x + 20, -10);
        // The sides are drawn separately, so the cone leans a little and isn't symmetrical.
        cone.lineTo(x + rng.range(180, 320), OH);
        cone.lineTo(x - rng.range(180, 320), OH);
        cone.closeSubpath();
        QLinearGradient g(0, 0, 0, OH);
        g.setColorAt(0, hsv(hue, 0.25, 1.0, a(0.9)));
        g.setColorAt(1, hsv(hue, 0.25, 1.0, a(0.15)));
        p.fillPath(cone, g);
        break;
    }
    default: {  // floating hearts and stars of light
        for (int k = 0; k < 12; ++k) {
            const QPointF c(rng.range(0, OW), rng.range(0, OH));
            const QColor col = hsv(hue + rng.range(-0.1, 0.1), 0.5, rng.range(0.4, 0.9) * strength);
            if (k % 2) p.fillPath(heartPath(c, rng.range(25, 60)), col);
            else p.fillPath(starPath(c, rng.range(20, 50), 5, 0.45), col);
        }
        break;
    }
    }
}

// Masks: light patterns. Each of the 25 is its own pair: a main pattern and,
// for the later ones, a second pattern in another hue.
QImage mask(int i, Rng& rng) {
    QImage img = blankImage(OW, OH, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    constexpr int kinds = 9;
    const double hue = std::fmod(0.08 + i * 0.29, 1.0);
    // Items 0 to 8 show one pattern alone, 9 to 17 add a second four kinds on, and 18 to 24 one
    // six kinds on. Neither offset is a multiple of 9, so a pattern is never paired with itself.
    const int round = i / kinds;
    maskLayer(p, i % kinds, hue, 1.0, rng);
    // Weaker than the main pattern, because both are added and would otherwise compete or burn out
    // to white.
    if (round == 1) maskLayer(p, (i + 4) % kinds, hue + 0.45, 0.6, rng);
    if (round == 2) maskLayer(p, (i + 6) % kinds, hue + 0.2, 0.7, rng);
    return img;
}

// On black it draws a burn and returns. Otherwise it tints the ground, adds one of several sets of
// marks by i % 5, and finishes with scratches, specks and hairs. ctx is needed only for the font
// of the edge markings.
QImage film(const Context& ctx, int i, QPainter::CompositionMode mode, Rng& rng) {
    const Base base = baseFor(mode);
    QImage img = blankImage(OW, OH, baseColor(base));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (base == Base::Black) {
        // film burn: a hot orange flare eating in from one side
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        // The side is drawn once and shared by all three glows, which sit on one centre and shrink
        // as they grow paler, giving a hot core within an orange fringe.
        const bool left = rng.uniform() < 0.5;
        const QPointF c(left ? rng.range(-80, 40) : OW + rng.range(-40, 80), rng.range(OH * 0.2, OH * 0.8));
        const double burnHue = std::fmod(0.94 + 0.16 * std::fmod(i * 0.37, 1.0), 1.0);  // red to amber by item
        blob(p, c, 520, 620, hsv(burnHue, 0.95, 0.86, 0.9), rng.range(-20, 20));
        blob(p, c, 300, 420, hsv(burnHue + 0.06, 0.85, 1.0, 0.9));
        blob(p, c, 140, 220, QColor(255, 240, 200, 240));
        scratches(p, rng, QColor(255, 255, 255, 160), 4 + i % 4);
        return img;
    }
    // multiply on white: the marks of old film, each item on its own faint
    // tint of aged stock
    p.fillRect(img.rect(), hsv(0.02 + 0.6 * std::fmod(i * 0.37, 1.0), 0.08 + 0.035 * (i % 3), 1.0));  // warm to cool
    const int kind = i % 5;
    if (kind == 0 || kind == 3) {  // sprocket rebate along the edges
        const double rebate = 48;
        p.fillRect(QRectF(0, 0, rebate, OH), QColor(24, 20, 18));
        p.fillRect(QRectF(OW - rebate, 0, rebate, OH), QColor(24, 20, 18));
        p.setBrush(QColor(235, 230, 220));
        p.setPen(Qt::NoPen);
        for (double y = 10; y < OH; y += 44) {
            // A 24-pixel hole with 12 pixels on each side exactly fills the 48-pixel rebate.
            // Changing one of these numbers means changing the others.
            p.drawRoundedRect(QRectF(12, y, 24, 28), 4, 4);
            p.drawRoundedRect(QRectF(OW - 36, y, 24, 28), 4, 4);
        }
    }
    if (kind == 1 || kind == 4) {  // burnt, darkened corners
        vignette(p, QColor(70, 40, 20, 220), 0.3);
        // Seeded from the item number, so the stains stay the same when the random draws before
        // them change.
        fbmWash(p, hashString(QString("film%1").arg(i)), 0.03, QColor(90, 60, 30), 0.9, 0.55);
    }
    if (kind == 2) {  // edge markings printed along the top and bottom of the frame
        // Numbers that differ by item: index 7 gives 19 and 21A. The second one wraps at 36.
        const QString mark = QString("%1  GLINT 400  %2A").arg(12 + i).arg(i * 3 % 36);
        fillText(p, ctx, "special-elite-latin-400-normal.woff", mark, 18, QRectF(0, 6, OW, 26), QColor(150, 120, 80));
        fillText(p, ctx, "special-elite-latin-400-normal.woff", mark, 18, QRectF(0, OH - 32, OW, 26), QColor(150, 120, 80));
    }
    scratches(p, rng, QColor(30, 28, 25, 180), 5 + i % 7);
    // Later items are dirtier, from 60 specks up to 132 for the last.
    for (int k = 0; k < 60 + i * 3; ++k) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 25, 20, int(rng.range(80, 200))));
        p.drawEllipse(QPointF(rng.range(0, OW), rng.range(0, OH)), rng.range(0.6, 2.4), rng.range(0.6, 2.4));
    }
    for (int k = 0; k < 3 + i % 4; ++k) hair(p, rng, QColor(25, 25, 25, 200), rng.range(40, 150), 1.2);
    return img;
}

QImage bling(int i, QPainter::CompositionMode mode, Rng& rng) {
    const Base base = baseFor(mode);
    QImage img = blankImage(OW, OH, baseColor(base));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double hue = std::fmod(i * 0.137, 1.0);
    if (base == Base::Grey) {
        // Overlay and soft light: a sheen of darker and lighter bands, so the
        // photo's own light is shaped, then the glints on top.
        QLinearGradient sheen(0, 0, OW, OH * rng.range(0.6, 1.2));
        // Alternates dark and light around mid-grey, so the overlay both deepens and brightens the
        // photo in diagonal bands.
        sheen.setColorAt(0, hsv(hue, 0.35, 0.3));
        sheen.setColorAt(0.35, hsv(hue + 0.05, 0.25, 0.85));
        sheen.setColorAt(0.55, hsv(hue, 0.3, 0.4));
        sheen.setColorAt(0.8, hsv(hue + 0.1, 0.25, 0.8));
        sheen.setColorAt(1, hsv(hue, 0.35, 0.3));
        p.fillRect(img.rect(), sheen);
    }
    // Plus would have no visible effect on white, which is already at its maximum, so a white
    // ground keeps normal painting.
    if (base != Base::White) p.setCompositionMode(QPainter::CompositionMode_Plus);
    // Dodge amplifies light strongly, so the colours are dimmed for it.
    const double dim = mode == QPainter::CompositionMode_ColorDodge ? 0.6 : 1.0;
    const bool gold = i % 4 == 1, rainbow = i % 4 == 3;
    const int big = 10 + i % 9, small = 150 + rng.below(150);
    // One palette per item: gold, a random hue for each piece, or the item's own hue, which is
    // paler for odd items. The palettes draw different amounts from rng, so changing an item's
    // palette also moves its later glints.
    auto colour = [&](double v) {
        if (gold) return hsv(0.11 + rng.range(-0.02, 0.02), 0.55, v * dim);
        if (rainbow) return hsv(rng.uniform(), 0.55, v * dim);
        return hsv(hue, i % 2 ? 0.15 : 0.4, v * dim);
    };
    // a soft bokeh haze of the same colours
    for (int k = 0; k < 5 + i % 5; ++k) {
        QColor c = colour(0.55);
        c.setAlphaF(0.8f);
        // The power above 1 pulls the height towards the top: a draw of 0.5 becomes about 0.38 of
        // the frame.
        blob(p, QPointF(rng.range(0, OW), std::pow(rng.uniform(), 1.4) * OH), rng.range(40, 110), rng.range(40, 110), c);
    }
    for (int k = 0; k < small; ++k) {
        const QPointF c(rng.range(0, OW), rng.range(0, OH));
        blob(p, c, rng.range(2, 7), rng.range(2, 7), colour(rng.range(0.7, 1.0)));
    }
    for (int k = 0; k < big; ++k) {
        // glints gather towards the upper corners, like light on jewellery
        const QPointF c(rng.uniform() < 0.5 ? rng.range(0, OW * 0.45) : rng.range(OW * 0.55, OW), std::pow(rng.uniform(), 1.6) * OH);
        // Drawn after the haze and the small sparks. Items with i % 5 == 2 get six-pointed glints.
        star(p, c, rng.range(14, 44), colour(1.0), rng.range(0, 45), i % 5 == 2 ? 6 : 4);
    }
    return img;
}

// Border frames (drawn atop the photo): an opaque rim, transparent centre.
// Frames 0..19 are the editor's border effects, 20..54 the camera's frames.
// Twelve rim styles, each met up to five times with its own colour, width,
// corner and finishing touch, so no two frames share a design.
constexpr int kFrameStyles = 12;

// Each style sets hole, the opening for the photo, and paints the rim around it. The finishing
// touch at the end reads hole again, so a new style must fill it even if it paints in some other
// way.
QImage frameImage(const Context& ctx, int i, Rng& rng, int w = OW, int h = OH) {
    QImage img = blankImage(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int kind = i % kFrameStyles, round = i / kFrameStyles;  // round 0..4
    // The rim's base width, from which nearly all other measures follow. At 600 pixels it runs
    // from 30 to 51.6. Mixing round and kind stops a style from keeping one width in all its
    // rounds.
    const double t = std::min(w, h) * (0.05 + 0.012 * ((round * 3 + kind) % 4)) ;
    const QRectF outer(0, 0, w, h), inner = outer.adjusted(t, t, -t, -t);
    const double hue = std::fmod(i * 0.173 + 0.05, 1.0);
    const double corner = (round % 2) ? t * 1.2 : 0;  // every other round rounds the picture's corners
    QPainterPath rim;
    rim.addRect(outer);
    QPainterPath hole;
    // Adds to hole rather than replacing it, so a style should call it once. It applies the
    // round's corner radius, which styles that build their own opening leave out.
    auto holeRect = [&](const QRectF& r) {
        if (corner > 0) hole.addRoundedRect(r, corner, corner);
        else hole.addRect(r);
    };
    switch (kind) {
    case 0: {  // plain rim in a light tint of the hue
        holeRect(inner);
        p.fillPath(rim.subtracted(hole), round == 0 ? QColor(250, 250, 248) : hsv(hue, 0.18, 0.98));
        break;
    }
    case 1: {  // dark rim
        holeRect(inner);
        p.fillPath(rim.subtracted(hole), round == 0 ? QColor(20, 20, 22) : hsv(hue, 0.55, 0.28));
        break;
    }
    case 2: {  // instant print: a deeper bottom margin with a caption
        static const char* captions[] = {"summer days", "best friends", "good times", "hello sunshine", "memories"};
        // The bottom margin is four times the others, and the caption is fitted into the strip
        // below the opening.
        const QRectF in = outer.adjusted(t * 0.8, t * 0.8, -t * 0.8, -t * 3.2);
        holeRect(in);
        p.fillPath(rim.subtracted(hole), round == 0 ? QColor(246, 243, 236) : hsv(hue, 0.12, 0.97));
        fillText(p, ctx, "satisfy-latin-400-normal.woff", captions[round % 5], t * 1.25,
                 QRectF(0, in.bottom(), w, outer.bottom() - in.bottom()), hsv(hue, 0.4, 0.45));
        break;
    }
    case 3: {  // gradient rim
        holeRect(inner);
        // Even rounds run straight down and odd ones diagonally, so the same style looks different
        // beyond its colours.
        QLinearGradient g(0, 0, round % 2 ? w : 0, h);
        g.setColorAt(0, hsv(hue, 0.65, 0.95));
        g.setColorAt(1, hsv(hue + 0.2 + 0.1 * round, 0.65, 0.9));
        p.fillPath(rim.subtracted(hole), g);
        break;
    }
    case 4: {  // double line on white
        holeRect(inner);
        p.fillPath(rim.subtracted(hole), QColor(255, 255, 255));
        p.setPen(QPen(hsv(hue, 0.6, 0.5), 3 + round));
        p.setBrush(Qt::NoBrush);
        p.drawRect(outer.adjusted(t * 0.3, t * 0.3, -t * 0.3, -t * 0.3));
        break;
    }
    case 5: {  // film strip: perforated rebates left and right
        // The side margins are 1.3 t, wide enough for the holes, which lie between 0.35 t and 0.95
        // t from each edge.
        holeRect(outer.adjusted(t * 1.3, t * 0.5, -t * 1.3, -t * 0.5));
        p.fillPath(rim.subtracted(hole), round == 0 ? QColor(18, 16, 15) : hsv(hue, 0.5, 0.22));
        p.setBrush(QColor(245, 240, 230));
        p.setPen(Qt::NoPen);
        for (double y = t * 0.5; y < h; y += t * 1.1) {
            p.drawRoundedRect(QRectF(t * 0.35, y, t * 0.6, t * 0.7), 3, 3);
            p.drawRoundedRect(QRectF(w - t * 0.95, y, t * 0.6, t * 0.7), 3, 3);
        }
        break;
    }
    case 6: {  // scalloped pastel edge: half discs bite into the picture
        const double r = t * (0.3 + 0.06 * round);
        QPainterPath bumps;
        // Neighbouring discs overlap in the corners, and the default odd-even rule would leave
        // gaps there. Winding makes them one solid shape.
        bumps.setFillRule(Qt::WindingFill);
        for (double x = inner.left(); x <= inner.right() + 1; x += r * 2) {
            bumps.addEllipse(QPointF(x, inner.top()), r, r);
            bumps.addEllipse(QPointF(x, inner.bottom()), r, r);
        }
        for (double y = inner.top(); y <= inner.bottom() + 1; y += r * 2) {
            bumps.addEllipse(QPointF(inner.left(), y), r, r);
            bumps.addEllipse(QPointF(inner.right(), y), r, r);
        }
        QPainterPath in;
        in.addRect(inner);
        // Taking the discs out of the opening hands those areas to the rim. Only the inner halves
        // matter, as the outer ones already lie on it.
        hole = in.subtracted(bumps);
        p.fillPath(rim.subtracted(hole), hsv(hue, 0.3, 1.0));
        break;
    }
    case 7: {  // confetti on white
        holeRect(inner);
        p.fillPath(rim.subtracted(hole), QColor(255, 255, 255));
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 220; ++k) {
            const QPointF c(rng.range(0, w), rng.range(0, h));
            // Pieces that would land in the picture are dropped, not moved, so fewer than 220
            // remain, and nothing more is drawn from rng for them.
            if (inner.adjusted(-2, -2, 2, 2).contains(c)) continue;
            p.setBrush(round % 2 ? hsv(hue + rng.range(-0.08, 0.08), 0.7, 0.9) : hsv(rng.uniform(), 0.6, 0.95));
            if (k % 2) p.drawEllipse(c, t * 0.12, t * 0.12);
            else p.drawRect(QRectF(c.x(), c.y(), t * 0.25, t * 0.1));
        }
        break;
    }
    case 8: {  // torn paper
        QPainterPath torn;
        const int n = 60;
        auto jag = [&](double a) { return a + rng.range(-t * 0.25, t * 0.25); };
        torn.moveTo(inner.left(), jag(inner.top()));
        // The outline runs clockwise along the top, right, bottom and left. Each vertex is shifted
        // by up to a quarter of t across its edge, while its position along the edge stays
        // regular.
        for (int k = 1; k <= n; ++k) torn.lineTo(inner.left() + inner.width() * k / n, jag(inner.top()));
        for (int k = 1; k <= n; ++k) torn.lineTo(jag(inner.right()), inner.top() + inner.height() * k / n);
        for (int k = n - 1; k >= 0; --k) torn.lineTo(inner.left() + inner.width() * k / n, jag(inner.bottom()));
        for (int k = n - 1; k >= 0; --k) torn.lineTo(jag(inner.left()), inner.top() + inner.height() * k / n);
        torn.closeSubpath();
        // Keeps the random outline, so the finishing touch follows this very tear instead of a
        // fresh one.
        hole = torn;
        p.fillPath(rim.subtracted(torn), round == 0 ? QColor(244, 238, 226) : hsv(hue, 0.25, 0.9));
        break;
    }
    case 9: {  // flowers in the corners of a thin rim
        holeRect(outer.adjusted(t * 0.4, t * 0.4, -t * 0.4, -t * 0.4));
        p.fillPath(rim.subtracted(hole), hsv(hue, 0.3, 0.98));
        const QPointF corners[] = {{0, 0}, {double(w), 0}, {0, double(h)}, {double(w), double(h)}};
        for (const QPointF& c : corners)
            for (int k = 0; k < 5 + round; ++k) {
                // The sign turns the offsets inwards from whichever corner c is. Reaching up to
                // 2.5 t while the rim is only 0.4 t, the flowers spill onto the photo.
                const QPointF f = c + QPointF((c.x() > 0 ? -1 : 1) * rng.range(t * 0.4, t * 2.5), (c.y() > 0 ? -1 : 1) * rng.range(t * 0.4, t * 2.5));
                p.setPen(Qt::NoPen);
                for (int petal = 0; petal < 5; ++petal) {
                    const double a = petal * 2 * M_PI / 5;
                    p.setBrush(hsv(hue + 0.5 + rng.range(-0.05, 0.05), 0.45, 1.0));
                    p.drawEllipse(f + QPointF(std::cos(a), std::sin(a)) * t * 0.22, t * 0.2, t * 0.2);
                }
                p.setBrush(QColor(255, 220, 120));
                p.drawEllipse(f, t * 0.12, t * 0.12);
            }
        break;
    }
    case 10: {  // stitched denim-like band
        holeRect(inner);
        p.fillPath(rim.subtracted(hole), hsv(hue, 0.45, 0.6));
        QPen stitch(hsv(hue + 0.5, 0.3, 1.0), 3, Qt::DashLine, Qt::FlatCap);
        p.setPen(stitch);
        p.setBrush(Qt::NoBrush);
        p.drawRect(outer.adjusted(t * 0.45, t * 0.45, -t * 0.45, -t * 0.45));
        break;
    }
    default: {  // striped rim
        holeRect(inner);
        p.save();
        // The stripes are drawn across the whole frame, and the clip confines them to the rim. The
        // surrounding save and restore lifts the clip again before the finishing touch.
        p.setClipPath(rim.subtracted(hole));
        p.fillRect(outer, QColor(255, 255, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(hsv(hue, 0.6, 0.85));
        const double pitch = t * (0.5 + 0.1 * round);
        // Each band shifts right by h over the height h, a slant of 45 degrees, so the first must
        // start at -h to cover the lower left corner.
        for (double x = -h; x < w + h; x += pitch * 2) {
            QPainterPath band;
            band.moveTo(x, 0); band.lineTo(x + pitch, 0); band.lineTo(x + pitch + h, h); band.lineTo(x + h, h);
            band.closeSubpath();
            p.drawPath(band);
        }
        p.restore();
        break;
    }
    }
    // The finishing touch of the round: a keyline hugging the picture's edge
    // (on the rim, following its corners), corner stars or an inner shadow.
    if (round == 1 || round == 4) {
        p.save();
        // The clip hides the half of the 5-pixel stroke that would fall on the photo, leaving 2.5
        // pixels on the rim.
        p.setClipPath(rim.subtracted(hole));
        p.setPen(QPen(hsv(hue + 0.5, 0.6, round == 1 ? 0.85 : 0.3), 5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hole);
        p.restore();
    } else if (round == 2) {
        // The bounding box gives usable corners for any opening, including the torn and scalloped
        // ones.
        const QRectF b = hole.boundingRect();
        for (const QPointF& c : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()})
            p.fillPath(starPath(c, t * 0.7, 5, 0.45), hsv(hue + 0.12, 0.7, 1.0));
    } else if (round == 3) {
        p.save();
        // The reverse of the keyline's clip: only the inner half of the stroke remains, a 5-pixel
        // shadow on the photo's edge.
        p.setClipPath(hole);
        p.setPen(QPen(QColor(0, 0, 0, 70), 10));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hole);
        p.restore();
    }
    return img;
}

// Glitter overlays: sparkling glitter with transparency around the edges.
QImage glitter(int i, Rng& rng) {
    QImage img = blankImage(OW, OH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double hue = std::fmod(0.55 + i * 0.37, 1.0);
    // Two of the five palettes, i % 5 of 1 and 3, use the item's own hue. With four layouts beside
    // five palettes, the 20 items meet every combination once.
    const bool rainbow = i % 5 == 4, gold = i % 5 == 0, silver = i % 5 == 2;
    auto col = [&](double v, double a) {
        if (gold) return hsv(0.12 + rng.range(-0.03, 0.02), 0.7, v, a);
        if (silver) return hsv(0.6, 0.06, v, a);
        if (rainbow) return hsv(rng.uniform(), 0.7, v, a);
        return hsv(hue + rng.range(-0.04, 0.04), 0.65, v, a);
    };
    const int layout = i % 4;  // frame, top, bottom, corners
    // Draws points until one is accepted, with a chance that falls off from the favoured edges.
    // Rejected points cost random numbers too, so a changed layout also alters the flakes' sizes
    // and colours.
    auto place = [&]() {
        for (;;) {
            const QPointF c(rng.range(0, OW), rng.range(0, OH));
            const double dx = std::min(c.x(), OW - c.x()) / OW, dy = std::min(c.y(), OH - c.y()) / OH;
            double keep = 0;
            if (layout == 0) keep = 1 - smoothstep(0.0, 0.16, std::min(dx, dy));
            else if (layout == 1) keep = 1 - smoothstep(0.0, 0.35, c.y() / OH);
            else if (layout == 2) keep = smoothstep(0.65, 1.0, c.y() / OH);
            else keep = 1 - smoothstep(0.0, 0.3, std::hypot(dx, dy));
            if (rng.uniform() < keep) return c;
        }
    };
    for (int k = 0; k < 2600; ++k) {  // flakes
        const QPointF c = place();
        p.setPen(Qt::NoPen);
        p.setBrush(col(rng.range(0.45, 1.0), rng.range(0.7, 1.0)));
        // Each flake is turned about its own centre, and the restore drops that transform before
        // the next one.
        p.save();
        p.translate(c);
        p.rotate(rng.range(0, 90));
        const double s = rng.range(1.5, 4.5);
        if (k % 3 == 0) p.drawRect(QRectF(-s / 2, -s / 2, s, s));
        else p.drawEllipse(QPointF(0, 0), s * 0.6, s * 0.6);
        p.restore();
    }
    // White sparkles are placed last, by the same rule as the flakes, so they lie on the glitter
    // and not in the clear part.
    for (int k = 0; k < 26; ++k) star(p, place(), rng.range(5, 16), QColor(255, 255, 255, 230), rng.range(0, 45));
    return img;
}

// Draws one stamp on a 128-pixel square. n runs from 1 to 23, and whatever has no case of its own
// falls to the last drawing. Pen off and the brush in col is the starting state that several cases
// rely on.
QImage brushStamp(int n) {
    const int s = 128;
    QImage img = blankImage(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(s / 2.0, s / 2.0);
    const double hue = std::fmod(n * 0.083 + 0.95, 1.0);
    const QColor col = hsv(hue, 0.7, 0.95);
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    switch (n) {
    // Heart paths reach further above their anchor than below it, so this one is moved down 12
    // pixels to look centred.
    case 1: p.fillPath(heartPath(c + QPointF(0, 12), 52), col); break;
    case 2: p.fillPath(starPath(c, 54, 5, 0.45), col); break;
    case 3: blob(p, c, 60, 60, col); break;
    case 4: p.drawEllipse(c, 46, 46); break;
    case 5: {  // flower
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3;
            // Six petals 60 degrees apart. At 28 from the centre with radius 22 they overlap each
            // other and stay within the square.
            p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * 28, 22, 22);
        }
        p.setBrush(QColor(255, 214, 90));
        p.drawEllipse(c, 16, 16);
        break;
    }
    case 6: {  // arrow pointing right (asymmetric)
        QPainterPath a;
        a.moveTo(12, 50); a.lineTo(70, 50); a.lineTo(70, 26); a.lineTo(118, 64);
        a.lineTo(70, 102); a.lineTo(70, 78); a.lineTo(12, 78); a.closeSubpath();
        p.fillPath(a, col);
        break;
    }
    case 7: {  // leaf
        QPainterPath leaf;
        leaf.moveTo(20, 108);
        leaf.cubicTo(20, 40, 60, 14, 112, 16);
        leaf.cubicTo(110, 70, 80, 108, 20, 108);
        p.fillPath(leaf, hsv(0.3, 0.7, 0.75));
        p.setPen(QPen(hsv(0.3, 0.7, 0.45), 3));
        p.drawLine(QPointF(22, 106), QPointF(96, 34));
        break;
    }
    case 8: {  // snowflake
        p.setPen(QPen(hsv(0.55, 0.4, 1.0), 7, Qt::SolidLine, Qt::RoundCap));
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3;
            const QPointF e = c + QPointF(std::cos(a), std::sin(a)) * 54;
            p.drawLine(c, e);
            const QPointF m = c + QPointF(std::cos(a), std::sin(a)) * 34;
            // Two twigs per arm, branching at 34 of its 54 pixels and turned about 40 degrees to
            // either side of the arm's direction.
            p.drawLine(m, m + QPointF(std::cos(a + 0.7), std::sin(a + 0.7)) * 16);
            p.drawLine(m, m + QPointF(std::cos(a - 0.7), std::sin(a - 0.7)) * 16);
        }
        break;
    }
    case 9: {  // music note
        p.setBrush(hsv(0.75, 0.6, 0.8));
        p.drawEllipse(QPointF(44, 96), 20, 15);
        p.drawRect(QRectF(58, 22, 8, 76));
        QPainterPath flag;
        flag.moveTo(66, 22); flag.cubicTo(96, 30, 104, 50, 92, 70); flag.cubicTo(96, 52, 84, 44, 66, 44);
        p.fillPath(flag, hsv(0.75, 0.6, 0.8));
        break;
    }
    // star() draws its tips at 1.6 r, so 34 gives 54 pixels and still fits the half width of 64.
    case 10: star(p, c, 34, QColor(255, 240, 170)); break;
    case 11: {  // bubble
        p.setBrush(QColor(150, 210, 255, 90));
        p.setPen(QPen(QColor(170, 225, 255), 5));
        p.drawEllipse(c, 50, 50);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(QPointF(46, 44), 12, 8);
        break;
    }
    case 12: {  // crescent moon
        QPainterPath m;
        m.addEllipse(c, 50, 50);
        QPainterPath cut;
        // A smaller disc, shifted up and to the right, is cut out of the full one, which leaves
        // the crescent open on that side.
        cut.addEllipse(c + QPointF(24, -14), 46, 46);
        p.fillPath(m.subtracted(cut), QColor(255, 220, 110));
        break;
    }
    case 13: {  // butterfly
        p.setBrush(hsv(0.85, 0.55, 0.95));
        p.drawEllipse(QPointF(38, 44), 28, 30); p.drawEllipse(QPointF(90, 44), 28, 30);
        p.setBrush(hsv(0.92, 0.55, 0.95));
        p.drawEllipse(QPointF(44, 88), 20, 22); p.drawEllipse(QPointF(84, 88), 20, 22);
        p.setBrush(QColor(60, 40, 50));
        p.drawRoundedRect(QRectF(60, 30, 8, 76), 4, 4);
        break;
    }
    case 14: {  // diamond
        QPainterPath d;
        d.moveTo(64, 10); d.lineTo(112, 56); d.lineTo(64, 118); d.lineTo(16, 56); d.closeSubpath();
        p.fillPath(d, hsv(0.52, 0.5, 1.0));
        p.setPen(QPen(QColor(255, 255, 255, 180), 3));
        p.drawLine(QPointF(16, 56), QPointF(112, 56));
        p.drawLine(QPointF(64, 10), QPointF(64, 118));
        break;
    }
    case 15: {  // sun
        p.setBrush(QColor(255, 196, 40));
        p.drawEllipse(c, 28, 28);
        p.setPen(QPen(QColor(255, 196, 40), 7, Qt::SolidLine, Qt::RoundCap));
        for (int k = 0; k < 10; ++k) {
            const double a = k * M_PI / 5;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 38, c + QPointF(std::cos(a), std::sin(a)) * 56);
        }
        break;
    }
    case 16: {  // cloud
        p.setBrush(QColor(235, 242, 255));
        p.drawEllipse(QPointF(44, 74), 28, 24); p.drawEllipse(QPointF(68, 58), 32, 30);
        p.drawEllipse(QPointF(92, 76), 24, 22); p.drawRoundedRect(QRectF(20, 74, 92, 24), 12, 12);
        break;
    }
    case 17: {  // paw print
        p.setBrush(QColor(120, 80, 60));
        p.drawEllipse(QPointF(64, 84), 28, 24);
        // Toes are 23 pixels apart, with the middle two raised by 12 to form an arch.
        for (int k = 0; k < 4; ++k) p.drawEllipse(QPointF(30 + k * 23, 46 - (k == 1 || k == 2 ? 12 : 0)), 11, 14);
        break;
    }
    case 18: {  // lips
        QPainterPath l;
        l.moveTo(12, 64); l.cubicTo(36, 30, 56, 44, 64, 52); l.cubicTo(72, 44, 92, 30, 116, 64);
        l.cubicTo(92, 100, 36, 100, 12, 64);
        p.fillPath(l, QColor(214, 40, 70));
        break;
    }
    case 19: {  // spiral dots
        for (int k = 0; k < 24; ++k) {
            const double a = k * 0.55, r = 6 + k * 2.2;
            // The hue, the distance and the dot size all grow with k, so the spiral swells and
            // changes colour outwards.
            p.setBrush(hsv(hue + k * 0.03, 0.6, 0.95));
            p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r, 3 + k * 0.25, 3 + k * 0.25);
        }
        break;
    }
    case 20: {  // lightning bolt
        QPainterPath b;
        b.moveTo(74, 8); b.lineTo(30, 72); b.lineTo(60, 72); b.lineTo(50, 120); b.lineTo(98, 52); b.lineTo(68, 52); b.closeSubpath();
        p.fillPath(b, QColor(255, 210, 40));
        break;
    }
    case 21: {  // rainbow arc
        for (int k = 0; k < 6; ++k) {
            p.setPen(QPen(hsv(k / 7.0, 0.75, 1.0), 7, Qt::SolidLine, Qt::FlatCap));
            // Each arc is inset by the pen width of 7, so the bands touch without gaps. Angles are
            // in sixteenths of a degree: 180 * 16 from zero is the upper half.
            p.drawArc(QRectF(10 + k * 7, 30 + k * 7, 108 - k * 14, 108 - k * 14), 0, 180 * 16);
        }
        break;
    }
    case 22: {  // sparkle cluster
        star(p, QPointF(54, 58), 26, QColor(255, 255, 255));
        star(p, QPointF(94, 30), 12, QColor(255, 236, 160));
        star(p, QPointF(92, 96), 14, QColor(200, 230, 255));
        break;
    }
    default: {  // 23: ring of hearts
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            p.fillPath(heartPath(c + QPointF(std::cos(a), std::sin(a)) * 40 + QPointF(0, 6), 14), hsv(0.95 + k * 0.01, 0.6, 0.95));
        }
        break;
    }
    }
    return img;
}

// A strip thumbnail: the overlay laid over a sample photo as the editor lays it.
// darken (0..1) dims the photo first, so light glints stand out on it.
QImage effectThumb(const Context& ctx, const QImage& overlay, QPainter::CompositionMode mode, int w, int h, int variant,
                   double darken = 0) {
    QImage base = thumbnailBase(ctx, w, h, variant);
    QPainter p(&base);
    // Dimming has to come before the blend mode is set, or the black would be blended with the
    // overlay's mode instead of darkening the photo.
    if (darken > 0) p.fillRect(base.rect(), QColor(0, 0, 0, int(255 * darken)));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(mode);
    p.drawImage(QRectF(0, 0, w, h), aspectFill(overlay, w, h));
    return base;
}

// A frame thumbnail keeps the frame's 3:4 shape: the framed photo stands
// centred on a light card.
QImage frameThumb(const Context& ctx, const QImage& frame, int w, int h, int variant) {
    QImage card = blankImage(w, h, QColor(232, 233, 236));
    // Leaves 4 pixels above and below. On a 150-pixel card the photo is 142 high and 106 wide, the
    // fraction being dropped.
    const int fh = h - 8, fw = fh * 3 / 4;
    QImage framed = thumbnailBase(ctx, fw, fh, variant);
    {
        QPainter q(&framed);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        // Rounding can leave the size slightly off 3:4, so the aspect is ignored to make the frame
        // reach all four edges of the photo.
        q.drawImage(QRect(0, 0, fw, fh), frame.scaled(fw, fh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPainter p(&card);
    // The same rectangle moved by 2 pixels, so once the photo covers it only a thin shadow remains
    // at the right and bottom.
    p.fillRect(QRect((w - fw) / 2 + 2, (h - fh) / 2 + 2, fw, fh), QColor(0, 0, 0, 40));
    p.drawImage((w - fw) / 2, (h - fh) / 2, framed);
    return card;
}

// Dust is fine detail: its thumbnail shows a twice-enlarged middle of the
// overlay over a darkened photo, where specks and hairs stand out.
QImage dustThumb(const Context& ctx, const QImage& overlay, QPainter::CompositionMode mode, int w, int h, int variant) {
    QImage base = thumbnailBase(ctx, w, h, variant);
    QPainter p(&base);
    p.fillRect(base.rect(), QColor(0, 0, 0, 120));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(mode);
    // A square of half the overlay's width around its centre: 300 x 300 from (150, 250). Shown at
    // the thumbnail's size, details appear twice as large as if the full width were fitted.
    const QRect middle(OW / 2 - OW / 4, OH / 2 - OW / 4, OW / 2, OW / 2);
    p.drawImage(QRectF(0, 0, w, h), overlay.copy(middle).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return base;
}

struct Category {
    const char* title;
    int items;
};
// The position in this table is the category number c that overlayName(), thumbName() and
// effectOverlay() switch on, so entries can't be reordered on their own. The counts must also fit
// the name tables, which hold 25.
const Category kCategories[9] = {{"Leaklight", 20}, {"Retro", 25}, {"Particle", 25}, {"Grain", 25}, {"Dust", 25},
                                 {"Mask", 25},      {"Film", 25},  {"Bling", 25},   {"Border", 20}};

// Gives the file name for a zero-based item. The suffix is only part of the name: the mode used
// for drawing comes from effectBlendMode(c, i), and nothing here parses the text.
QString overlayName(int c, int i) {
    const int n = i + 1;
    switch (c) {
    case 0:
        if (i == 2) return "light3_colordodge";
        if (i == 6) return "light7_lighten";
        if (i == 7) return "light8_linerdodge";
        if (i == 9) return "light10_lighten";
        return QString("light%1_screen").arg(n);
    case 1: {
        // The strings are used exactly as written for the files, and they also seed the random
        // numbers, so altering one renames the asset and changes its picture.
        static const char* r[25] = {"retro1_lighten", "retro2_softlight", "retro3_overlay", "retro4_divide",
            "retro5_overlay", "retro6_colorburn", "retro7_softlight", "retro8_linearburn", "retro9_hardlight",
            "retro10_ovelay", "retro11_pinlight", "retro12_vividlight", "retro13_pinlight", "retro14_softlight",
            "retro15_overlay", "retro16_colordodge", "retro17_multiply", "retro18_overlay", "retro19_softlight",
            "retro20_multiply", "retro21_softlight", "retro22_overlay", "retro23_overlay", "retro24_overlay",
            "retro25_hardlight"};
        return r[i];
    }
    case 2: return QString("particle_screen%1").arg(n);
    case 3: return QString("grain_screen%1").arg(n);
    // Item index 3 and those from 8 on take the other suffix, that is dust4 and dust9 to dust25.
    case 4: return (i == 3 || i >= 8) ? QString("dust%1_divide").arg(n) : QString("dust%1_screen").arg(n);
    case 5: return QString("mask_screen%1").arg(n);
    case 6: {
        static const char* f[25] = {"film1_screen", "film2_pass-through", "film3_multiply", "film4_multiply",
            "film5_multiply", "film6_multiply", "film7_screen", "film8_multiply", "film9_multiply", "film10_multiply",
            "film11_multiply", "film12_multiply", "film13_multiply", "film14_multiply", "film15_screen",
            "film16_multiply", "film17_screen", "film18_multiply", "film19_multiply", "film20_multiply",
            "film21_multiply", "film22_multiply", "film23_multiply", "film24_screen", "film25_screen"};
        return f[i];
    }
    case 7: {
        static const char* b[25] = {"bling1_screen", "bling2_screen", "bling3_screen", "bling4_screen",
            "bling5_screen", "bling6_screen", "bling7_screen", "bling8_lightercolor", "bling9_screen",
            "bling10_screen", "bling11_colordodge", "bling12_colordodge", "bling13_overlay", "bling14_screen",
            "bling15_screen", "bling16_softlight", "bling17_screen", "bling18_screen", "bling19_screen",
            "bling20_screen", "bling21_screen", "bling22_screen", "bling23_lightercolor", "bling24_screen",
            "bling25_lineardodge"};
        return b[i];
    }
    default: return QString("frame%1").arg(n);
    }
}

// Numbered from 1 like the overlays. The prefixes follow the category order of kCategories.
QString thumbName(int c, int i) {
    static const char* prefix[9] = {"pre_light", "pre_retro", "pre_particle", "pre_grain", "pre_dust",
                                    "pre_mask", "pre_film", "pre_bling", "ic_frame"};
    return QString("%1%2").arg(prefix[c]).arg(i + 1);
}

QImage effectOverlay(const Context& ctx, int c, int i, const QString& name) {
    // Seeding from the asset's name ties the random choices to that asset, not to the order in
    // which jobs run. Within one image the draws form a sequence, so inserting one changes
    // everything drawn after it.
    Rng rng(name);
    const auto mode = effectBlendMode(c, i);
    switch (c) {
    case 0: return leaklight(i, mode, rng);
    case 1: return retro(i, mode, rng, name);
    case 2: return particle(i, rng);
    case 3: return grain(i, rng);
    case 4: return dust(i, mode, rng);
    case 5: return mask(i, rng);
    case 6: return film(ctx, i, mode, rng);
    case 7: return bling(i, mode, rng);
    // Border items use frames 0 to 19; the camera's frames take the numbers that follow.
    default: return frameImage(ctx, i, rng);
    }
}

}  // namespace

void addOverlayJobs(std::vector<Job>& jobs, const Context& ctx) {
    // Added to the keys of jobs with a photo thumbnail. It records only whether the file exists
    // when the jobs are listed, so swapping the photo for another leaves the keys as they are.
    const QString photoKey = QFileInfo::exists(ctx.sources + "/photos/astronaut.png") ? "p" : "d";
    for (int c = 0; c < 9; ++c) {
        for (int i = 0; i < kCategories[c].items; ++i) {
            const QString name = overlayName(c, i), thumb = thumbName(c, i);
            // Borders keep their transparency (PNG); the other overlays are opaque (JPEG).
            const bool png = c == 8;
            const QString file = "images/" + name + (png ? ".png" : ".jpg");
            // One job writes both files because the thumbnail is made from the overlay just drawn.
            // The version in the key covers all nine categories together.
            jobs.push_back({"effect", name, "effect-v8" + photoKey, {file, "images/" + thumb + ".jpg"},
                            [c, i, name, thumb, png](const Context& cx) {
                                const QImage ov = effectOverlay(cx, c, i, name);
                                const bool ok = png ? savePng(ov, imagePath(cx, name)) : saveJpeg(ov, imagePath(cx, name, "jpg"), 90);
                                // Borders show the whole frame on a card, dust an enlarged middle,
                                // and the rest a normal blend. Bling darkens the photo by 0.4
                                // first so that its glints stand out.
                                const QImage th = c == 8   ? frameThumb(cx, ov, 150, 150, 0)
                                                  : c == 4 ? dustThumb(cx, ov, effectBlendMode(c, i), 150, 150, 2)
                                                           : effectThumb(cx, ov, effectBlendMode(c, i), 150, 150, c % 4, c == 7 ? 0.4 : 0.0);
                                // If the overlay couldn't be saved, the thumbnail isn't written
                                // either, and the job reports failure.
                                return ok && saveJpeg(th, imagePath(cx, thumb, "jpg"), 90);
                            }});
        }
    }
    for (int r = 1; r <= 20; ++r) {
        const QString name = QString("glitter%1").arg(r), thumb = QString("glthumb%1").arg(r);
        jobs.push_back({"glitter", name, "glitter-v3" + photoKey, {"images/" + name + ".png", "images/" + thumb + ".jpg"},
                        [r, name, thumb](const Context& cx) {
                            Rng rng(name);
                            const QImage g = glitter(r - 1, rng);
                            // Glitter carries its own transparency, so it is laid over the photo
                            // normally, without a blend mode.
                            const QImage th = effectThumb(cx, g, QPainter::CompositionMode_SourceOver, 120, 160, r % 4);
                            return savePng(g, imagePath(cx, name)) && saveJpeg(th, imagePath(cx, thumb, "jpg"), 90);
                        }});
    }
    for (int r = 1; r <= 35; ++r) {
        const QString name = QString("bframe%1").arg(r), thumb = QString("pre_bframe%1").arg(r);
        jobs.push_back({"frame", name, "bframe-v3" + photoKey, {"images/" + name + ".png", "images/" + thumb + ".jpg"},
                        [r, name, thumb](const Context& cx) {
                            Rng rng(name);
                            // Continues after the 20 border items: r = 1 gives frame 20 and r = 35
                            // gives frame 54, so no design number is used twice.
                            const QImage f = frameImage(cx, 19 + r, rng);
                            // At 120 x 160 the thumbnail already has the frame's 3:4 shape, so it
                            // needs no card around it.
                            const QImage th = effectThumb(cx, f, QPainter::CompositionMode_SourceOver, 120, 160, 0);
                            return savePng(f, imagePath(cx, name)) && saveJpeg(th, imagePath(cx, thumb, "jpg"), 90);
                        }});
    }
    for (int n = 1; n <= 23; ++n) {
        // Stamps are named by their bare number, such as images/1.png, and the same number selects
        // the drawing in brushStamp().
        const QString name = QString::number(n);
        jobs.push_back({"brush", name, "brush-v1", {"images/" + name + ".png"},
                        [n, name](const Context& cx) { return savePng(brushStamp(n), imagePath(cx, name)); }});
    }
}

}  // namespace bundlegen
