// Skin smoothing: smooths skin texture, keeps flat areas flat and hard edges hard.
#include "fx/SkinSmoothing.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <cmath>
#include <random>

using namespace glint::fx;

using glint::test::greenVariance;

namespace {

// Skin with blotchy luminance noise (pores and spots darken or lighten all
// three channels together), a picture of a cheek close up.
QImage noisySkin(int width, int height, unsigned seed, float sigma = 10.f) {
    // The pixels are all opaque, so plain colours can be written into the premultiplied format as
    // they are.
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed gives the same noise on every run, so the variance limits below cannot fail by
    // chance.
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.f, sigma);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float n = noise(rng);
            // Clamping matters because qRgb keeps only the low eight bits: red 205 + 60 = 265
            // would wrap round to a dark 9 instead of stopping at 255.
            auto c = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            // One noise value drives all three channels, so the spots vary in brightness and
            // hardly in hue. A value of 10 gives 215, 169, 148.
            row[x] = qRgb(c(205 + n), c(160 + 0.9f * n), c(140 + 0.8f * n));
        }
    }
    return img;
}

}  // namespace

class TestSkinSmoothing : public QObject {
    Q_OBJECT
private slots:
    void flatImageStaysFlat_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<float>("radius");
        QTest::newRow("skin 1080p-ish, radius 7") << QSize(321, 181) << QColor(205, 160, 140) << 7.f;
        QTest::newRow("black, radius 2 (no decimation)") << QSize(64, 48) << QColor(0, 0, 0) << 2.f;
        QTest::newRow("white, radius 40") << QSize(257, 129) << QColor(255, 255, 255) << 40.f;
        QTest::newRow("grey, radius 0") << QSize(9, 7) << QColor(128, 128, 128) << 0.f;
        // The radius reaches far beyond the picture on every side here, so the blur has nothing
        // but its border handling to work with.
        QTest::newRow("one pixel") << QSize(1, 1) << QColor(90, 60, 50) << 7.f;
    }
    void flatImageStaysFlat() {
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        QFETCH(float, radius);
        const QImage out = skinSmooth(glint::test::solidImage(size.width(), size.height(), colour), 0.9f, radius);
        QCOMPARE(out.size(), size);
        // Flatness is measured against the output's own first pixel, not the input colour, because
        // smoothing may brighten the picture.
        const QRgb first = out.pixel(0, 0);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) QCOMPARE(out.pixel(x, y), first);
        // Brightened gently, never darkened.
        QVERIFY(qRed(first) >= colour.red() && qRed(first) - colour.red() <= 16);
    }

    void smoothsNoisySkin() {
        const QImage skin = noisySkin(200, 160, 1);
        const QImage out = skinSmooth(skin, 0.9f, 7.f);
        // A margin of 20 pixels, wider than the radius of 7, keeps the picture's borders out of
        // the measurement.
        const QRect inner(20, 20, 160, 120);
        const double before = greenVariance(skin, inner), after = greenVariance(out, inner);
        QVERIFY2(after < 0.5 * before, qPrintable(QString("variance %1 -> %2").arg(before).arg(after)));
        // More amount, smoother skin.
        QVERIFY(greenVariance(skinSmooth(skin, 0.4f, 7.f), inner) > after);
    }

    void keepsAHardEdge() {
        // Skin on the left, dark hair on the right.
        QImage img(120, 60, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(205, 160, 140));
        // Column 59 is the last of the skin and column 60 the first of the hair, which are the two
        // columns compared below.
        for (int y = 0; y < 60; ++y)
            for (int x = 60; x < 120; ++x) img.setPixel(x, y, qRgb(50, 35, 30));
        const QImage out = skinSmooth(img, 0.9f, 7.f);
        // The first and last rows are included because the blur has no neighbours beyond them.
        for (int y : {0, 30, 59}) {
            const int jump = qGreen(out.pixel(59, y)) - qGreen(out.pixel(60, y));
            // The green step going in is 160 - 35 = 125, and at least 100 of it must survive.
            QVERIFY2(jump >= 0.8 * (160 - 35), qPrintable(QString("edge jump %1").arg(jump)));
            // Still a step two pixels either side, not a ramp.
            QVERIFY(qGreen(out.pixel(57, y)) - qGreen(out.pixel(62, y)) >= 0.8 * (160 - 35));
        }
    }

    void threadCountDoesNotChangeOutput() {
        const QImage photo = glint::test::naturalImage(333, 211, 2);
        const QImage one = skinSmooth(photo, 0.9f, 7.f, 1);
        // The single-threaded result is the reference. Where the rows are cut into bands must not
        // show in a single byte, even with far more threads than usual.
        for (int threads : {0, 2, 5, 64}) QCOMPARE(skinSmooth(photo, 0.9f, 7.f, threads), one);
        // A wide radius makes each row depend on many more rows around it, which puts more weight
        // on the band borders.
        const QImage wide = skinSmooth(photo, 0.9f, 25.f, 1);
        QCOMPARE(skinSmooth(photo, 0.9f, 25.f, 0), wide);
    }

    // The translucent row may lie in any row band of the opacity scan.
    void alphaAndScaleAreKept_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("row");
        QTest::newRow("top row") << 30 << 0;
        QTest::newRow("last row of a tall picture") << 400 << 399;
    }
    void alphaAndScaleAreKept() {
        QFETCH(int, height);
        QFETCH(int, row);
        // Straight alpha lets the test set colour and opacity independently of each other.
        QImage img = noisySkin(40, height, 3).convertToFormat(QImage::Format_ARGB32);
        // Alpha runs from 0 to 39 x 6 = 234, so this row holds a fully clear pixel and no opaque
        // one.
        for (int x = 0; x < 40; ++x) img.setPixel(x, row, qRgba(205, 160, 140, x * 6));
        img.setDevicePixelRatio(2.0);
        const QImage out = skinSmooth(img, 0.9f, 7.f, 4);
        // The result is premultiplied although the input was straight.
        QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(out.devicePixelRatio(), 2.0);
        for (int x = 0; x < 40; ++x) QCOMPARE(qAlpha(out.pixel(x, row)), x * 6);
        // The middle row, 15 or 200, was left opaque and must stay so next to the translucent one.
        QCOMPARE(qAlpha(out.pixel(5, height / 2)), 255);
    }

    // Frame after frame on one thread, the amount may change between frames.
    void eachFrameTakesItsOwnAmount() {
        const QImage photo = glint::test::naturalImage(120, 90, 5);
        const QImage gentle = skinSmooth(photo, 0.4f, 7.f, 1);
        const QImage strong = skinSmooth(photo, 1.f, 7.f, 1);
        // If the two amounts gave the same picture, the check after this one would prove nothing.
        QVERIFY(strong != gentle);
        // Going back to the first amount on the same thread would expose anything the stronger
        // frame left behind.
        QCOMPARE(skinSmooth(photo, 0.4f, 7.f, 1), gentle);
    }

    // The vector loop works eight pixels (sixteen bytes) a step with scalar
    // ends; it must give the portable loop's bytes for every width, radius
    // (full-size and decimated blur) and for straight colour.
    void vectorLoopMatchesPortable_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<float>("radius");
        QTest::addColumn<bool>("translucent");
        // 203 is 25 steps of eight and 3 pixels over, so the scalar end runs too.
        QTest::newRow("odd width, decimated") << QSize(203, 61) << 7.f << false;
        // 64 divides evenly into steps of eight, so a row needs no scalar end for its pixels.
        QTest::newRow("full-size blur") << QSize(64, 40) << 1.5f << false;
        // Narrower than one step, so no full group of eight pixels fits in a row.
        QTest::newRow("five pixels wide") << QSize(5, 30) << 3.f << false;
        QTest::newRow("translucent") << QSize(77, 33) << 9.f << true;
    }
    void vectorLoopMatchesPortable() {
        QFETCH(QSize, size);
        QFETCH(float, radius);
        QFETCH(bool, translucent);
        QImage src = glint::test::naturalImage(size.width(), size.height(), 4);
        if (translucent) {
            src = src.convertToFormat(QImage::Format_ARGB32);
            // 41 is odd, so the alphas do not repeat within the 77 pixels: x = 0 gives 0 and x = 7
            // gives 287 - 256 = 31. One such row is enough to make the picture translucent.
            for (int x = 0; x < size.width(); ++x) src.setPixel(x, 2, qRgba(230, 20, 120, (x * 41) % 256));
        }
        // The two calls also differ in thread count, so a mismatch here can come from the bands as
        // well as the loop. threadCountDoesNotChangeOutput tells the two apart.
        for (float amount : {1.f, 0.55f})
            QCOMPARE(skinSmooth(src, amount, radius, 3, VectorLoop::Auto),
                     skinSmooth(src, amount, radius, 1, VectorLoop::Portable));
    }

    void nothingToDo() {
        const QImage photo = glint::test::naturalImage(50, 40, 4);
        QCOMPARE(skinSmooth(photo, 0.f), photo);
        // NaN compares false with everything, so a plain test for amount <= 0 would let it
        // through.
        QCOMPARE(skinSmooth(photo, std::nanf("")), photo);
        QVERIFY(skinSmooth(QImage()).isNull());
    }
};

QTEST_MAIN(TestSkinSmoothing)
#include "test_skinsmoothing.moc"
