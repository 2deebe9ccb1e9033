// Rounded corners, side scaling, overlay blending, effect blend modes and the
// reachability test.
#include "imaging/ImageHelpers.h"
#include "kit/ImageContext.h"
#include "kit/Screen.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace glint::imaging;
using glint::kit::pointSize;
using glint::kit::screenMetrics;
using glint::test::solidImage;

// Lets BlendMode be used as a test data column, which goes through QVariant.
Q_DECLARE_METATYPE(BlendMode)

namespace {

struct Rgba { double r, g, b, a; };  // straight (not premultiplied), 0..1

// QColor holds straight colour, so the channels can be taken as they are. Alpha is multiplied in
// later, by the compositing formulas.
Rgba rgba(QColor c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }

// The separable blend functions B(backdrop, source) on straight colour.
double multiplyB(double b, double s) { return b * s; }
// The same as 1 - (1 - b)(1 - s), so the result is never darker than either input.
double screenB(double b, double s) { return b + s - b * s; }
double hardLightB(double b, double s) { return s <= 0.5 ? multiplyB(b, 2 * s) : screenB(b, 2 * s - 1); }
// Hard light with the arguments swapped, so that the backdrop picks the branch. For b = 0.25 and s
// = 0.6 the result is 0.6 * 0.5 = 0.3.
double overlayB(double b, double s) { return hardLightB(s, b); }
double lightenB(double b, double s) { return std::max(b, s); }
double dodgeB(double b, double s) {
    if (b == 0) return 0;
    if (s >= 1) return 1;
    return std::min(1.0, b / (1 - s));
}
// The mirror image of dodge. A white backdrop stays white even under a black source, so that test
// must come before the one for s = 0, which guards the division. With b = 0.8 and s = 0.5 the
// result is 1 - 0.4 = 0.6.
double burnB(double b, double s) {
    if (b >= 1) return 1;
    if (s <= 0) return 0;
    return 1 - std::min(1.0, (1 - b) / s);
}
// A source of 0.5 leaves the backdrop unchanged, a lower one darkens it and a higher one lightens
// it. For b = 0.5 and s = 0.25 the result is 0.5 - 0.5 * 0.25 = 0.375.
double softLightB(double b, double s) {
    if (s <= 0.5) return b - (1 - 2 * s) * b * (1 - b);
    // The polynomial replaces the square root for dark backdrops. The two meet at b = 0.25, where
    // both give 0.5.
    const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
    return b + (2 * s - 1) * (d - b);
}

// Premultiplied result of drawing source over backdrop with a separable blend
// function (full alpha compositing: co = cs(1-ab) + cb(1-as) + as ab B).
std::array<double, 4> separable(Rgba b, Rgba s, const std::function<double(double, double)>& f) {
    std::array<double, 4> out{};
    const double bc[3] = {b.r, b.g, b.b}, sc[3] = {s.r, s.g, s.b};
    // When both colours are opaque the first two terms vanish and only the blend function counts.
    // With both alphas at 0.5 each of the three terms has a weight of 0.25, which adds up to the
    // alpha of 0.75 set below.
    for (int i = 0; i < 3; ++i)
        out[i] = s.a * sc[i] * (1 - b.a) + b.a * bc[i] * (1 - s.a) + s.a * b.a * f(bc[i], sc[i]);
    out[3] = s.a + b.a - s.a * b.a;
    return out;
}

// Returns premultiplied channels in the order red, green, blue, alpha. A mode without a case gives
// all zeros, so a mode added to the test data needs its formula here too.
std::array<double, 4> expected(BlendMode mode, Rgba b, Rgba s) {
    switch (mode) {
    case BlendMode::Multiply: return separable(b, s, multiplyB);
    case BlendMode::Screen: return separable(b, s, screenB);
    case BlendMode::Overlay: return separable(b, s, overlayB);
    case BlendMode::Lighten: return separable(b, s, lightenB);
    case BlendMode::ColorDodge: return separable(b, s, dodgeB);
    case BlendMode::ColorBurn: return separable(b, s, burnB);
    case BlendMode::SoftLight: return separable(b, s, softLightB);
    case BlendMode::HardLight: return separable(b, s, hardLightB);
    case BlendMode::SourceAtop:
        // The source shows only as far as the backdrop covers, and the backdrop's alpha is kept
        // unchanged.
        return {s.r * s.a * b.a + b.r * b.a * (1 - s.a), s.g * s.a * b.a + b.g * b.a * (1 - s.a),
                s.b * s.a * b.a + b.b * b.a * (1 - s.a), b.a};
    // The source fills only what the backdrop leaves open. With a backdrop alpha of 0.4 an opaque
    // source contributes 0.6, and behind an opaque backdrop it adds nothing.
    case BlendMode::DestinationOver:
        return {b.r * b.a + s.r * s.a * (1 - b.a), b.g * b.a + s.g * s.a * (1 - b.a),
                b.b * b.a + s.b * s.a * (1 - b.a), b.a + s.a * (1 - b.a)};
    default: return {};
    }
}

// Takes a position in points and converts it to pixels, so the checks hold at any screen scale: at
// scale 2 the point (20, 40) is pixel (40, 80). The point must lie inside the image.
QRgb pixelAtPoint(const QImage& img, double x, double y) {
    const double s = img.devicePixelRatio();
    return img.pixel(int(x * s), int(y * s));
}

}  // namespace

// The tests compare sizes in points, since results may have more pixels than points. Test pictures
// are mostly flat colours, so a sample taken away from the edges does not depend on how scaling
// smooths them.
class ImageHelpersTest : public QObject {
    Q_OBJECT
private slots:
    // Each blend mode against its per-pixel formula, on opaque and
    // translucent colours (tolerance 2/255 per premultiplied channel).
    void blendModeFormulas_data() {
        QTest::addColumn<BlendMode>("mode");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("overlay");
        const std::pair<const char*, BlendMode> modes[] = {
            {"multiply", BlendMode::Multiply},      {"screen", BlendMode::Screen},
            {"overlay", BlendMode::Overlay},        {"lighten", BlendMode::Lighten},
            {"colorDodge", BlendMode::ColorDodge},  {"colorBurn", BlendMode::ColorBurn},
            {"softLight", BlendMode::SoftLight},    {"hardLight", BlendMode::HardLight},
            {"sourceAtop", BlendMode::SourceAtop},  {"destinationOver", BlendMode::DestinationOver},
        };
        // The opaque pairs test the blend functions alone, and the translucent ones bring in the
        // other compositing terms. "extremes" reaches the special cases of dodge and burn: its red
        // channel is 0 under 255 and its green channel 255 under 0.
        const std::pair<const char*, std::pair<QColor, QColor>> colours[] = {
            {"warm on cool", {QColor(200, 100, 30), QColor(20, 180, 240)}},
            {"dark on light", {QColor(230, 220, 210), QColor(40, 60, 20)}},
            {"light on dark", {QColor(30, 50, 10), QColor(220, 240, 200)}},
            {"extremes", {QColor(0, 255, 128), QColor(255, 0, 60)}},
            {"translucent overlay", {QColor(180, 90, 40), QColor(60, 200, 120, 128)}},
            {"translucent base", {QColor(60, 120, 200, 100), QColor(240, 40, 90)}},
            {"both translucent", {QColor(100, 150, 50, 160), QColor(200, 30, 220, 90)}},
        };
        // Crosses the ten modes with the seven colour pairs, giving 70 rows.
        for (const auto& [modeName, mode] : modes)
            for (const auto& [colourName, pair] : colours)
                QTest::addRow("%s, %s", modeName, colourName) << mode << pair.first << pair.second;
    }

    void blendModeFormulas() {
        QFETCH(BlendMode, mode);
        QFETCH(QColor, base);
        QFETCH(QColor, overlay);
        // The overlay is smaller than the base and has to be stretched. The sample is taken at the
        // centre of the 4 x 4 base, away from the edges.
        const QImage out = blendImage(solidImage(4, 4, base), solidImage(2, 2, overlay), mode);
        QVERIFY(!out.isNull());
        const QRgb px = pixelAtPoint(out, 2, 2);  // premultiplied
        const auto want = expected(mode, rgba(base), rgba(overlay));
        const int got[4] = {qRed(px), qGreen(px), qBlue(px), qAlpha(px)};
        for (int i = 0; i < 4; ++i) {
            // The formula's result is already premultiplied, so it only needs scaling to 0..255 to
            // match the stored pixel. Dividing by alpha first would magnify rounding errors in
            // translucent colours.
            const int w = int(std::lround(want[i] * 255));
            QVERIFY2(std::abs(got[i] - w) <= 2,
                     qPrintable(QString("channel %1: got %2, formula %3").arg(i).arg(got[i]).arg(w)));
        }
    }

    void compositionModes() {
        QCOMPARE(compositionModeFor(BlendMode::Multiply), QPainter::CompositionMode_Multiply);
        QCOMPARE(compositionModeFor(BlendMode::SourceAtop), QPainter::CompositionMode_SourceAtop);
        QCOMPARE(compositionModeFor(BlendMode::DestinationOver),
                 QPainter::CompositionMode_DestinationOver);
        QCOMPARE(compositionModeFor(BlendMode::PlusLighter), QPainter::CompositionMode_Plus);
        // Hue has no counterpart among the painter's modes and falls back to plain drawing.
        QCOMPARE(compositionModeFor(BlendMode::Hue), QPainter::CompositionMode_SourceOver);
        // Pins the numeric values, so reordering the enum or inserting a mode before these two
        // fails here.
        QCOMPARE(int(BlendMode::SourceAtop), 20);
        QCOMPARE(int(BlendMode::DestinationOver), 21);
    }

    // The mode depends on the category and often on the item within it. Neighbouring rows, such as
    // retro 15 and 16 or dust 2 and 3, catch an index that is off by one.
    void effectBlendModes_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("item");
        QTest::addColumn<BlendMode>("mode");
        QTest::newRow("leaklight 0") << 0 << 0 << BlendMode::Screen;
        QTest::newRow("leaklight 2") << 0 << 2 << BlendMode::ColorDodge;
        QTest::newRow("leaklight 7") << 0 << 7 << BlendMode::Lighten;
        QTest::newRow("leaklight 9") << 0 << 9 << BlendMode::Lighten;
        QTest::newRow("leaklight 8") << 0 << 8 << BlendMode::Screen;
        QTest::newRow("retro 0") << 1 << 0 << BlendMode::Lighten;
        QTest::newRow("retro 5") << 1 << 5 << BlendMode::ColorBurn;
        QTest::newRow("retro 15") << 1 << 15 << BlendMode::ColorDodge;
        QTest::newRow("retro 16") << 1 << 16 << BlendMode::Multiply;
        QTest::newRow("retro 24") << 1 << 24 << BlendMode::HardLight;
        QTest::newRow("retro 25") << 1 << 25 << BlendMode::Overlay;
        QTest::newRow("particle") << 2 << 4 << BlendMode::Screen;
        QTest::newRow("grain") << 3 << 24 << BlendMode::Screen;
        QTest::newRow("dust 2") << 4 << 2 << BlendMode::Screen;
        QTest::newRow("dust 3") << 4 << 3 << BlendMode::Overlay;
        QTest::newRow("dust 7") << 4 << 7 << BlendMode::Screen;
        QTest::newRow("dust 8") << 4 << 8 << BlendMode::Overlay;
        QTest::newRow("dust 30") << 4 << 30 << BlendMode::Overlay;
        QTest::newRow("mask") << 5 << 0 << BlendMode::Screen;
        QTest::newRow("film 14") << 6 << 14 << BlendMode::Screen;
        // The overlay's name is not what decides: the item is called screen but is drawn with
        // multiply.
        QTest::newRow("film 16 (named screen)") << 6 << 16 << BlendMode::Multiply;
        QTest::newRow("film 24") << 6 << 24 << BlendMode::Screen;
        QTest::newRow("bling 7") << 7 << 7 << BlendMode::Lighten;
        QTest::newRow("bling 11") << 7 << 11 << BlendMode::ColorDodge;
        QTest::newRow("bling 12") << 7 << 12 << BlendMode::Overlay;
        QTest::newRow("bling 15") << 7 << 15 << BlendMode::SoftLight;
        QTest::newRow("bling 24") << 7 << 24 << BlendMode::ColorDodge;
        QTest::newRow("bling 0") << 7 << 0 << BlendMode::Screen;
        QTest::newRow("border") << 8 << 0 << BlendMode::SourceAtop;
        // A category outside the known ones gets Screen instead of failing.
        QTest::newRow("unknown category") << 9 << 0 << BlendMode::Screen;
    }

    void effectBlendModes() {
        QFETCH(int, category);
        QFETCH(int, item);
        QFETCH(BlendMode, mode);
        QCOMPARE(blendModeForEffect(category, item), mode);
    }

    void scaleToTargetSide_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSizeF>("result");
        // The target is 300 x 400. A landscape picture is scaled by its height, 400 / 1000 = 0.4,
        // so 2000 x 1000 becomes 800 x 400. The others go by width, 300 / 1000 = 0.3, and a square
        // ends up 300 x 300, below the target height.
        QTest::newRow("landscape matches height") << QSize(2000, 1000) << QSizeF(800, 400);
        QTest::newRow("portrait matches width") << QSize(1000, 2000) << QSizeF(300, 600);
        QTest::newRow("square matches width") << QSize(1000, 1000) << QSizeF(300, 300);
    }

    void scaleToTargetSide() {
        QFETCH(QSize, image);
        QFETCH(QSizeF, result);
        const QImage out = scaleImageToTargetSide(solidImage(image.width(), image.height(), Qt::red), 300, 400);
        QCOMPARE(pointSize(out), result);
        // The result is drawn at the screen's scale, whatever the ratio of the input.
        QCOMPARE(out.devicePixelRatio(), screenMetrics().scale);
        QCOMPARE(pixelAtPoint(out, result.width() / 2, result.height() / 2), qRgb(255, 0, 0));
    }

    // The overlay is stretched over the whole base, whatever its own size.
    void blendStretchesOverlay() {
        QImage overlay = solidImage(500, 500, Qt::blue);
        {
            // The inner scope ends the painter before the overlay is used, since an image should
            // not be read or copied while a painter is still active on it.
            QPainter p(&overlay);
            p.fillRect(250, 0, 250, 500, Qt::green);
        }
        // The colour edge at x = 250 of 500 moves to 500 of 1000. An overlay kept at its own size
        // in the top left corner would leave the point (900, 700) red.
        const QImage out = blendImage(solidImage(1000, 800, Qt::red), overlay, BlendMode::Normal);
        QCOMPARE(pointSize(out), QSizeF(1000, 800));
        QCOMPARE(pixelAtPoint(out, 100, 700), qRgb(0, 0, 255));
        QCOMPARE(pixelAtPoint(out, 900, 700), qRgb(0, 255, 0));
        QCOMPARE(pixelAtPoint(out, 900, 100), qRgb(0, 255, 0));
    }

    // Without a mode the overlay shows only where the base is transparent.
    void blendWithoutModeGoesBehind() {
        QImage base(100, 80, QImage::Format_ARGB32_Premultiplied);
        base.fill(Qt::transparent);
        {
            QPainter p(&base);
            p.fillRect(0, 0, 50, 80, Qt::red);
        }
        // The left half stays red because it is opaque, and the green shows only through the empty
        // right half.
        const QImage out = blendImage(base, solidImage(10, 10, Qt::green), std::nullopt);
        QCOMPARE(pointSize(out), QSizeF(100, 80));
        QCOMPARE(pixelAtPoint(out, 20, 40), qRgb(255, 0, 0));
        QCOMPARE(pixelAtPoint(out, 80, 40), qRgb(0, 255, 0));
    }

    void roundedCornersAreBlack() {
        QImage img = solidImage(200, 200, Qt::red);
        img.setDevicePixelRatio(2);  // 100 x 100 points
        // The radius is in points. On a side of 100 points a radius of 50 leaves a disc with a
        // radius of 100 pixels around pixel (100, 100).
        const QImage out = roundedCornerImage(img, 50);
        QCOMPARE(pointSize(out), QSizeF(100, 100));
        QCOMPARE(out.devicePixelRatio(), 2.0);
        // Pixel (20, 20) is about 113 pixels from the centre and so outside the disc, although it
        // is well inside the picture. A much smaller radius would leave it red.
        for (QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 199), QPoint(199, 199),
                              QPoint(20, 20), QPoint(180, 180)})
            QCOMPARE(out.pixel(corner), qRgb(0, 0, 0));
        QCOMPARE(out.pixel(100, 100), qRgb(255, 0, 0));
        QCOMPARE(out.pixel(100, 2), qRgb(255, 0, 0));  // the disc touches each edge
        QCOMPARE(out.pixel(2, 100), qRgb(255, 0, 0));
    }

    // The context is opaque: transparent parts of the image turn black too.
    void roundedCornerImageIsOpaque() {
        QImage img(40, 20, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        const QImage out = roundedCornerImage(img, 5);
        QCOMPARE(pointSize(out), QSizeF(40, 20));
        // This pixel is the middle of the picture, far from the rounded corners, so its black
        // comes from the background under the transparent image.
        QCOMPARE(out.pixel(20, 10), qRgb(0, 0, 0));
        // Square corners with no radius: the image fills the whole rectangle.
        const QImage square = roundedCornerImage(solidImage(10, 10, Qt::white), 0);
        QCOMPARE(square.pixel(0, 0), qRgb(255, 255, 255));
    }

    void emptyImagesGiveEmptyResults() {
        QVERIFY(roundedCornerImage(QImage(), 10).isNull());
        QVERIFY(scaleImageToTargetSide(QImage(), 300, 400).isNull());
        // The picture is portrait and is scaled by its width, so a target width of 0 leaves
        // nothing to draw.
        QVERIFY(scaleImageToTargetSide(solidImage(10, 20, Qt::red), 0, 400).isNull());
        QVERIFY(blendImage(QImage(), solidImage(2, 2, Qt::red), BlendMode::Screen).isNull());
        // The two inputs are not treated alike: without a base there is no result, but without an
        // overlay the base comes back with its size and colour intact.
        const QImage kept = blendImage(solidImage(6, 4, Qt::red), QImage(), BlendMode::Screen);
        QCOMPARE(pointSize(kept), QSizeF(6, 4));
        QCOMPARE(pixelAtPoint(kept, 3, 2), qRgb(255, 0, 0));
    }
};

QTEST_MAIN(ImageHelpersTest)
#include "test_imagehelpers.moc"
