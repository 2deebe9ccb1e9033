// The still's beauty filter: smooths texture, keeps edges, mixes by degree.
#include "fx/BeautyFilter.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <random>

using namespace glint::fx;

using glint::test::greenVariance;

namespace {

// One noise sample is added to all three channels, so the grain changes brightness and not hue.
// The left half is light and the right half dark, with a hard edge at width / 2. The same seed
// repeats the same picture.
QImage noisySkinWithEdge(int width, int height, unsigned seed) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.f, 8.f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float n = noise(rng);
            // The darkest base is 25, so noise below -25, about three deviations, would go
            // negative. qRgb keeps only the low eight bits, so without the clamp -3 would turn
            // into a bright 253.
            auto c = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            img.setPixel(x, y, x < width / 2 ? qRgb(c(205 + n), c(160 + n), c(140 + n)) : qRgb(c(45 + n), c(30 + n), c(25 + n)));
        }
    return img;
}

// Averages a single column over rows y0 up to but not including y1, which must be greater than y0.
// Over 80 rows, noise of deviation 8 shrinks to about 0.9, so what is left is the level of the
// column.
double meanGreen(const QImage& img, int x, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) sum += qGreen(img.pixel(x, y));
    return sum / (y1 - y0);
}

}  // namespace

class TestBeauty : public QObject {
    Q_OBJECT
private slots:
    void smoothsTextureAndKeepsTheEdge() {
        const QImage src = noisySkinWithEdge(160, 100, 1);
        const QImage out = beautyFilter(src);
        // Covers columns 10 to 59. The edge is at 80, so the variance measured here is grain alone
        // and the step adds nothing to it.
        const QRect skin(10, 10, 50, 80);
        QVERIFY2(greenVariance(out, skin) < 0.6 * greenVariance(src, skin),
                 qPrintable(QString("%1 -> %2").arg(greenVariance(src, skin)).arg(greenVariance(out, skin))));
        // The step between skin and hair stays a step.
        const double step = meanGreen(out, 78, 10, 90) - meanGreen(out, 81, 10, 90);
        // Columns 78 and 81 lie on either side of the edge between 79 and 80. The source greens
        // are 160 and 30, so more than 110.5 of the 130 levels must survive.
        QVERIFY2(step > 0.85 * (160 - 30), qPrintable(QString::number(step)));
    }

    void smoothDegreeMixes() {
        const QImage src = noisySkinWithEdge(80, 60, 2);
        // With the fourth parameter at 0 the result must equal the source exactly, not merely come
        // close.
        QCOMPARE(beautyFilter(src, {4, 4, 1, 0}), src);
        const QRect skin(5, 5, 30, 50);
        const double half = greenVariance(beautyFilter(src, {4, 4, 1, 0.5f}), skin);
        const double full = greenVariance(beautyFilter(src, {4, 4, 1, 1.f}), skin);
        // Only the fourth parameter differs between the two runs, so the order of the variances
        // shows its effect: 0.5 must land strictly between the source and the full filter.
        QVERIFY(full < half && half < greenVariance(src, skin));
    }

    void flatImageStaysFlat() {
        const QImage src = glint::test::solidImage(37, 23, QColor(200, 150, 120));
        // Averaging equal values must give back the same value. An exact comparison catches a
        // rounding bias of even one level.
        QCOMPARE(beautyFilter(src), src);
    }

    void threadsAlphaAndScale() {
        QImage src = glint::test::naturalImage(90, 70, 3).convertToFormat(QImage::Format_ARGB32);
        // The picture is straight ARGB32 by now, so the colour is stored as it is beside each
        // alpha from 0 to 89.
        for (int x = 0; x < 90; ++x) src.setPixel(x, 0, qRgba(100, 90, 80, x));
        src.setDevicePixelRatio(3.0);
        // The single-threaded result is the baseline. The other thread counts must match it
        // exactly, so no seam may show where the work is divided.
        const QImage one = beautyFilter(src, {}, 1);
        QCOMPARE(beautyFilter(src, {}, 0), one);
        QCOMPARE(beautyFilter(src, {}, 7), one);
        // Image equality does not look at the device pixel ratio, so it needs a check of its own.
        QCOMPARE(one.devicePixelRatio(), 3.0);
        for (int x = 0; x < 90; ++x) QCOMPARE(qAlpha(one.pixel(x, 0)), x);
        QVERIFY(beautyFilter(QImage()).isNull());
    }

    // Premultiplied and opaque pictures are read in place, band by band;
    // each must give what its straight ARGB32 copy gives.
    void everyInputFormatReadsAsStraightColour_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("translucent");
        QTest::newRow("premultiplied, translucent") << int(QImage::Format_ARGB32_Premultiplied) << true;
        QTest::newRow("premultiplied, opaque") << int(QImage::Format_ARGB32_Premultiplied) << false;
        QTest::newRow("RGB32") << int(QImage::Format_RGB32) << false;
        QTest::newRow("RGB888") << int(QImage::Format_RGB888) << false;
    }
    void everyInputFormatReadsAsStraightColour() {
        QFETCH(int, format);
        QFETCH(bool, translucent);
        QImage straight = glint::test::naturalImage(75, 64, 5).convertToFormat(QImage::Format_ARGB32);
        if (translucent)
            for (int y = 0; y < straight.height(); ++y)
                for (int x = 0; x < straight.width(); ++x) {
                    const QRgb c = straight.pixel(x, y);
                    // Alpha runs through the whole range and wraps: pixel (40, 10) gives 280 + 30
                    // = 310, stored as 54. Pixel (0, 0) is fully transparent.
                    straight.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), (x * 7 + y * 3) % 256));
                }
        const QImage input = straight.convertToFormat(QImage::Format(format));
        // Both sides start from the converted input and not from the straight picture, so colour
        // lost to premultiplying is lost on both and cannot cause a mismatch.
        QCOMPARE(beautyFilter(input, {}, 0), beautyFilter(input.convertToFormat(QImage::Format_ARGB32), {}, 1));
    }

    // The vector loop reads eight pixels a step past the row's end and
    // regroups its means; the portable loop must give the same bytes.
    void vectorLoopMatchesPortable_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<float>("step");
        QTest::addColumn<bool>("translucent");
        QTest::newRow("width 8k + 3, default step") << 67 << 4.f << false;
        QTest::newRow("narrower than a step") << 5 << 4.f << false;
        QTest::newRow("translucent, step 2.5") << 40 << 2.5f << true;
        QTest::newRow("step 0: every sample is the centre") << 33 << 0.f << false;
    }
    void vectorLoopMatchesPortable() {
        QFETCH(int, width);
        QFETCH(float, step);
        QFETCH(bool, translucent);
        QImage src = glint::test::naturalImage(width, 29, 11).convertToFormat(QImage::Format_ARGB32);
        // Only row 3 gets varying alpha, so a single run covers that row as well as rows left as
        // they were.
        if (translucent)
            for (int x = 0; x < width; ++x) src.setPixel(x, 3, qRgba(200, 40, 90, (x * 37) % 256));
        const BeautyParams params{4.f, step, 1.f, 0.8f};
        // The thread counts differ too, so a mismatch can come from the division into bands as
        // well as from the loop. threadsAlphaAndScale tests the former by itself.
        QCOMPARE(beautyFilter(src, params, 2, VectorLoop::Auto), beautyFilter(src, params, 1, VectorLoop::Portable));
    }
};

QTEST_MAIN(TestBeauty)
#include "test_beauty.moc"
