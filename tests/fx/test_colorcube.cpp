// The colour-cube kernel against its double-precision yardstick.
#include "fx/ColorCube.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <cmath>
#include <random>

using namespace glint::fx;

// Lets the kernel choice travel through a test data column and QFETCH. The macro has to stand
// outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(glint::fx::CubeKernel)

namespace {

// Every 8-bit colour a 64-cube treats differently shows up in this image:
// random colours plus every grey level and the corners of the colour space.
QImage randomColours(int width, int height, unsigned seed, bool translucent = false) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int a = translucent ? byte(rng) : 255;
            // The order in which the three channel arguments draw from the generator is up to the
            // compiler, so the picture may differ between builds. Tests must compare results made
            // from the same source and never against stored pixels.
            row[x] = qPremultiply(qRgba(byte(rng), byte(rng), byte(rng), a));
        }
    }
    // Written after the random fill so that it is not overwritten, and opaque even in a
    // translucent picture. All 256 greys need a width of at least 256; a 50-pixel row holds only 0
    // to 49.
    auto* first = reinterpret_cast<QRgb*>(img.scanLine(0));
    for (int v = 0; v < 256 && v < width; ++v) first[v] = qRgb(v, v, v);
    // The bits of k switch red, green and blue: k = 5 gives red and blue, that is magenta. Eight
    // pixels are written whatever the width, so callers must ask for at least eight columns.
    for (int k = 0; k < 8 && height > 1; ++k)
        reinterpret_cast<QRgb*>(img.scanLine(1))[k] = qRgb(k & 1 ? 255 : 0, k & 2 ? 255 : 0, k & 4 ? 255 : 0);
    return img;
}

// A strongly non-linear grade with steep regions, so that interpolation
// errors are not hidden by a flat table.
ColorCube wildCube(int n) {
    // Each output stays within 0 to 1. Red depends only on green and blue, so swapped axes cannot
    // go unnoticed. Blue jumps where 2.5r + b passes a whole number: with b = 0 it falls from
    // nearly 1 to 0 at r = 0.4.
    return ColorCube::fromFunction(n, [](float r, float g, float b) {
        return std::array<float, 3>{0.5f + 0.5f * std::sin(9.f * g + 3.f * b), std::pow(r, 0.4f) * (1.f - 0.3f * b),
                                    std::fmod(2.5f * r + b, 1.f)};
    });
}

}  // namespace

class TestColorCube : public QObject {
    Q_OBJECT
private slots:
    // Auto grades small images (fewer pixels than a sixteenth of the red
    // table) straight from the float cube and larger ones through the table
    // with the widest loop; "wide" rows are large enough for the table.
    void kernelMatchesReference_data() {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<float>("intensity");
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<CubeKernel>("kernel");
        QTest::addColumn<bool>("wide");
        QTest::newRow("64 full") << 64 << 1.0f << false << CubeKernel::Auto << false;
        QTest::newRow("64 full widest loop") << 64 << 1.0f << false << CubeKernel::Auto << true;
        QTest::newRow("64 full avx2") << 64 << 1.0f << false << CubeKernel::Avx2 << false;
        QTest::newRow("64 full avx512") << 64 << 1.0f << false << CubeKernel::Avx512 << false;
        QTest::newRow("64 full portable") << 64 << 1.0f << false << CubeKernel::Portable << false;
        QTest::newRow("64 intensity 0.37") << 64 << 0.37f << false << CubeKernel::Auto << false;
        QTest::newRow("64 intensity 0.37 widest loop") << 64 << 0.37f << false << CubeKernel::Auto << true;
        QTest::newRow("64 intensity 0.37 avx2") << 64 << 0.37f << false << CubeKernel::Avx2 << false;
        QTest::newRow("64 intensity 0.37 avx512") << 64 << 0.37f << false << CubeKernel::Avx512 << false;
        QTest::newRow("64 translucent") << 64 << 1.0f << true << CubeKernel::Auto << false;
        QTest::newRow("64 translucent widest loop") << 64 << 1.0f << true << CubeKernel::Auto << true;
        QTest::newRow("2 (smallest)") << 2 << 1.0f << false << CubeKernel::Auto << false;
        QTest::newRow("17 odd size") << 17 << 0.8f << false << CubeKernel::Auto << false;
        QTest::newRow("17 odd size widest loop") << 17 << 0.8f << false << CubeKernel::Auto << true;
        QTest::newRow("33 portable translucent") << 33 << 0.5f << true << CubeKernel::Portable << false;
        QTest::newRow("256 largest vector size") << 256 << 1.0f << false << CubeKernel::Avx2 << false;
        QTest::newRow("256 largest vector size avx512") << 256 << 1.0f << false << CubeKernel::Avx512 << false;
        QTest::newRow("33 avx512 translucent") << 33 << 0.5f << true << CubeKernel::Avx512 << false;
        QTest::newRow("256 direct") << 256 << 1.0f << false << CubeKernel::Auto << true;
    }
    // Runs one loop and the reference on the same picture. The seed depends on the dimension, so
    // rows that share dimension, width and translucency grade the same source and their results
    // can be compared when one fails.
    void kernelMatchesReference() {
        QFETCH(int, dimension);
        QFETCH(float, intensity);
        QFETCH(bool, translucent);
        QFETCH(CubeKernel, kernel);
        QFETCH(bool, wide);
        // Loops the processor cannot run are skipped, so a pass on one machine does not mean that
        // every row was checked there.
        if (!cubeKernelAvailable(kernel)) QSKIP("this processor lacks the loop");
        const ColorCube cube = wildCube(dimension);
        QVERIFY(cube.isValid());
        // 267 wide: 16 blocks of 16, one of 8 and a tail of 3 (533: 33 blocks
        // of 16 and a tail of 5).
        const QImage src = randomColours(wide ? 533 : 267, 211, 7u + dimension, translucent);
        // The copy shares its pixels until it is written to. Grading it in place detaches it, and
        // src stays untouched for the reference.
        QImage fast = src;
        applyColorCubeInPlace(fast, cube, intensity, 3, kernel);
        const QImage ref = applyColorCubeReference(src, cube, intensity);
        QCOMPARE(fast.format(), QImage::Format_ARGB32_Premultiplied);
        // One level of difference is allowed because the reference computes in double precision
        // while the loops use fixed-point arithmetic.
        QVERIFY2(glint::test::maxChannelDifference(fast, ref) <= 1,
                 qPrintable(QString("max difference %1").arg(glint::test::maxChannelDifference(fast, ref))));
    }

    // Every loop, and the direct grading of small images, does the same
    // fixed-point arithmetic on the same table values, so every machine and
    // every image size grades alike.
    void allLoopsAgreeExactly_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("thumbnail, graded directly") << 150 << 64;
        QTest::newRow("frame, through the table") << 525 << 160;
    }
    void allLoopsAgreeExactly() {
        QFETCH(int, width);
        QFETCH(int, height);
        const ColorCube cube = wildCube(64);
        // Opaque, so the vector steps run, with translucent pixels on a
        // diagonal, so they also fall back within a row.
        QImage src = randomColours(width, height, 3);
        // The column moves by 7 a row, which has no common factor with 16, so the first sixteen
        // rows put the translucent pixel at each position of a 16-pixel block. Alpha varies too: 0
        // in row 0, and 261 wrapped to 5 in row 9.
        for (int y = 0; y < height; ++y)
            src.setPixel((y * 7) % width, y, qPremultiply(qRgba(200, (y * 13) % 256, 90, (y * 29) % 256)));
        for (float intensity : {1.0f, 0.61f}) {
            QImage portable = src;
            // The portable loop is the baseline. Each run uses one thread, so a difference can
            // only come from the loop itself.
            applyColorCubeInPlace(portable, cube, intensity, 1, CubeKernel::Portable);
            for (CubeKernel kernel : {CubeKernel::Auto, CubeKernel::Avx2, CubeKernel::Avx512}) {
                // Moves on instead of skipping the test, so the remaining loops are still
                // compared.
                if (!cubeKernelAvailable(kernel)) continue;
                QImage vector = src;
                applyColorCubeInPlace(vector, cube, intensity, 1, kernel);
                // No tolerance here, unlike the comparison with the reference: two loops that each
                // stay within one level of it could still disagree with each other.
                QCOMPARE(glint::test::maxChannelDifference(vector, portable), 0);
            }
        }
    }

    void threadCountDoesNotChangeOutput() {
        const ColorCube cube = wildCube(64);
        const QImage src = glint::test::naturalImage(640, 401, 5);
        const QImage one = applyColorCube(src, cube, 1.0f, 1);
        // 401 rows do not divide evenly by 2, 3, 7 or 64, so the shares are uneven, and 1000 asks
        // for more threads than there are rows.
        for (int threads : {0, 2, 3, 7, 64, 1000}) {
            QCOMPARE(glint::test::maxChannelDifference(applyColorCube(src, cube, 1.0f, threads), one), 0);
        }
    }

    void identityCubeKeepsPixels() {
        const QImage src = randomColours(300, 40, 11);
        // Grid points of a 64-cube lie 255 / 63, about 4.05 levels, apart. Only 0, 85, 170 and 255
        // fall on one, so nearly every level is interpolated and must still round back to itself.
        QCOMPARE(glint::test::maxChannelDifference(applyColorCube(src, ColorCube::identity(64)), src), 0);
    }

    void alphaIsKeptAndTransparentPixelsStayTransparent() {
        const ColorCube invert = ColorCube::fromFunction(8, [](float r, float g, float b) {
            return std::array<float, 3>{1 - r, 1 - g, 1 - b};
        });
        QImage src(16, 1, QImage::Format_ARGB32_Premultiplied);
        auto* row = reinterpret_cast<QRgb*>(src.scanLine(0));
        // Alpha climbs from 0 to 255 in steps of 17.
        for (int x = 0; x < 16; ++x) row[x] = qPremultiply(qRgba(200, 100, 0, x * 17));
        const QImage out = applyColorCube(src, invert);
        const auto* o = reinterpret_cast<const QRgb*>(out.constScanLine(0));
        // A fully transparent premultiplied pixel must be all zero. Inverting its black without
        // regard to alpha would leave colour behind. The loop below starts at 1 because this pixel
        // has no colour to recover.
        QCOMPARE(o[0], QRgb(0));
        for (int x = 1; x < 16; ++x) {
            QCOMPARE(qAlpha(o[x]), x * 17);
            // At x = 1 alpha is 17, so one stored step is worth 15 levels: red 200 is stored as 13
            // and reads back as 195. That is why the check against 55, the inverse of 200, is so
            // wide.
            const QRgb u = qUnpremultiply(o[x]);
            // Unpremultiplying a faint pixel loses precision; the colour is
            // still the inverse of the source's.
            QVERIFY2(std::abs(qRed(u) - 55) <= 40 && std::abs(qBlue(u) - 255) <= 40, qPrintable(QString::number(x)));
        }
    }

    void intensityMixesWithTheSource_data() {
        QTest::addColumn<float>("intensity");
        QTest::addColumn<int>("expectedRed");
        QTest::newRow("zero keeps the source") << 0.0f << 40;
        // Red 40 inverts to 215, and halfway between them is 127.5. The check allows one level
        // either way, so 127 passes as well.
        QTest::newRow("half") << 0.5f << 128;
        QTest::newRow("full") << 1.0f << 215;
        // Intensity is limited to the range 0 to 1. Without that, 3 would push red far beyond the
        // inverse and -1 would move it away from it.
        QTest::newRow("above one is full") << 3.0f << 215;
        QTest::newRow("negative keeps the source") << -1.0f << 40;
    }
    void intensityMixesWithTheSource() {
        QFETCH(float, intensity);
        QFETCH(int, expectedRed);
        // The function is linear, so two grid points on each axis describe it exactly and
        // interpolation adds no error. Only red changes, which lets green be checked for an exact
        // 90 at every intensity.
        const ColorCube invert = ColorCube::fromFunction(2, [](float r, float g, float b) {
            return std::array<float, 3>{1 - r, g, b};
        });
        const QImage out = applyColorCube(glint::test::solidImage(9, 3, QColor(40, 90, 160)), invert, intensity);
        // Pixel (8, 2) is the last of the last row, one past a full group of eight, so a loop that
        // stops early would show here.
        QVERIFY(std::abs(qRed(out.pixel(8, 2)) - expectedRed) <= 1);
        QCOMPARE(qGreen(out.pixel(8, 2)), 90);
    }

    void otherFormatsAndBadInput() {
        const ColorCube cube = wildCube(16);
        QImage rgb888 = randomColours(50, 20, 2).convertToFormat(QImage::Format_RGB888);
        const QImage graded = applyColorCube(rgb888, cube);
        QCOMPARE(graded.format(), QImage::Format_ARGB32_Premultiplied);
        QVERIFY(glint::test::maxChannelDifference(graded, applyColorCubeReference(rgb888, cube)) <= 1);
        QVERIFY(applyColorCube(QImage(), cube).isNull());
        const QImage src = randomColours(10, 10, 3);
        // An invalid cube leaves the picture as it was instead of clearing it.
        QCOMPARE(applyColorCube(src, ColorCube()), src);
        // A 4-cube has 64 grid points with three channels each, 192 values, so ten cannot fill it
        // and the cube must report itself invalid.
        QVERIFY(!ColorCube(4, std::vector<float>(10)).isValid());
    }
};

QTEST_MAIN(TestColorCube)
#include "test_colorcube.moc"
