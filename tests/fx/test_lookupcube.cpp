// Cubes read from lookup images: which sizes fit, where each pixel lands in
// the cube, and how bytes become values.
#include "fx/ColorCube.h"
#include "fx/LookupCube.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <functional>

using namespace glint::fx;

namespace {

// A lookup image for dimension n with the tiles arranged `columns` across;
// colour(x, y, z) gives the pixel at (x, y) of tile z.
QImage lookupImage(int n, int columns, const std::function<QRgb(int, int, int)>& colour) {
    // The tile count is rows x columns, so columns must divide n: 64 with 8 columns gives 8 rows
    // and a 512 x 512 image. With a remainder, the last tiles would be written below the bottom
    // edge.
    const int rows = n / columns;
    QImage img(n * columns, n * rows, QImage::Format_ARGB32);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                img.setPixel((z % columns) * n + x, (z / columns) * n + y, colour(x, y, z));
    return img;
}

// Spreads the n indices over the whole byte range, so n must be at least 2. For n = 64 the step is
// 255 / 63, about 4.05: index 1 becomes 4 and index 63 becomes 255.
QRgb identityColour(int n, int x, int y, int z) {
    auto v = [n](int i) { return int(std::lround(i * 255.0 / (n - 1))); };
    return qRgb(v(x), v(y), v(z));
}

// Counts the console lines "Invalid colorLUT" printed while it lives.
class ConsoleWatch {
public:
    // Qt takes a plain function pointer as handler, so the count is static and each new watch
    // resets it. Two watches alive at once would share it.
    ConsoleWatch() {
        count_ = 0;
        previous_ = qInstallMessageHandler(&ConsoleWatch::handler);
    }
    // Restoring in the destructor also covers a failed check, which leaves the test function
    // early.
    ~ConsoleWatch() { qInstallMessageHandler(previous_); }
    int invalidLines() const { return count_; }

private:
    // Nothing is passed on to the previous handler, so other messages are swallowed while a watch
    // lives.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text == QLatin1String("Invalid colorLUT")) ++count_;
    }
    static inline int count_ = 0;
    QtMessageHandler previous_;
};

// The cube is stored with x running fastest, then y, then z, four floats an entry. For (7, 50, 13)
// at 64 that is entry (13 x 64 + 50) x 64 + 7 = 56455, float 225820. The pointer is good only as
// long as the cube's data is.
const float* entry(const ColorCube& cube, int x, int y, int z) {
    const int n = cube.dimension();
    return cube.data().data() + ((size_t(z) * n + y) * n + x) * 4;
}

}  // namespace

class TestLookupCube : public QObject {
    Q_OBJECT
private slots:
    void sizeRule_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<bool>("valid");
        // A valid size has both sides divisible by the dimension and exactly as many tiles as the
        // dimension. Here 512 / 64 = 8 each way, and 8 x 8 = 64.
        QTest::newRow("512x512, 8 x 8 tiles of 64") << 512 << 512 << 64 << true;
        QTest::newRow("64x4096, one column of 64 tiles") << 64 << 4096 << 64 << true;
        QTest::newRow("4096x64, one row of 64 tiles") << 4096 << 64 << 64 << true;
        QTest::newRow("128x2048, 2 x 32 tiles") << 128 << 2048 << 64 << true;
        QTest::newRow("8x8 at 4, 2 x 2 tiles") << 8 << 8 << 4 << true;
        // Both sides divide evenly, so only the tile count can refuse this one: 16 x 16 = 256.
        QTest::newRow("512x512 at 32: 256 tiles, not 32") << 512 << 512 << 32 << false;
        QTest::newRow("500x512: width not a multiple") << 500 << 512 << 64 << false;
        QTest::newRow("512x500: height not a multiple") << 512 << 500 << 64 << false;
        QTest::newRow("512x576: 72 tiles") << 512 << 576 << 64 << false;
        QTest::newRow("64x64: one tile") << 64 << 64 << 64 << false;
        QTest::newRow("null image") << 0 << 0 << 64 << false;
        // The tile arithmetic alone would accept this, one tile of one pixel, so it needs a lower
        // limit on the dimension.
        QTest::newRow("dimension 1") << 1 << 1 << 1 << false;
        QTest::newRow("dimension 0") << 512 << 512 << 0 << false;
        QTest::newRow("negative dimension") << 512 << 512 << -64 << false;
    }
    void sizeRule() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, dimension);
        QFETCH(bool, valid);
        QImage img;
        // A width of 0 leaves the image default constructed, which is what makes it null.
        if (width > 0) {
            img = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::gray);
        }
        // The watch has to be in place before the call whose output it counts.
        ConsoleWatch console;
        const auto cube = filterWithLookupImage(img, dimension);
        QCOMPARE(cube.has_value(), valid);
        // A refusal prints its line exactly once, and a success prints nothing.
        QCOMPARE(console.invalidLines(), valid ? 0 : 1);
        // A refused image gives an empty optional, so the cube may be looked into only when one
        // was expected.
        if (valid) {
            QVERIFY(cube->isValid());
            QCOMPARE(cube->dimension(), dimension);
            QCOMPARE(cube->data().size(), size_t(dimension) * dimension * dimension * 4);
        }
    }

    void pixelsLandInTheirEntries() {
        // Every pixel distinct enough to be traced: red = x, green = y, blue = z.
        const QImage img = lookupImage(64, 8, [](int x, int y, int z) { return qRgb(x * 4, y * 4, z * 4); });
        const auto cube = filterWithLookupImage(img, 64);
        // A failed QVERIFY returns from the test, which protects the dereferences below.
        QVERIFY(cube);
        QCOMPARE(cube->data().size(), size_t(262144) * 4);
        const float* first = entry(*cube, 0, 0, 0);
        QCOMPARE(first[0], float(qRed(img.pixel(0, 0)) / 255.0));
        // Tile 63 is in tile row 7 and tile column 7, so its last pixel is the bottom right corner
        // of the image, (511, 511).
        const float* last = entry(*cube, 63, 63, 63);
        QCOMPARE(last[0], float(qRed(img.pixel(511, 511)) / 255.0));
        QCOMPARE(last[1], float(qGreen(img.pixel(511, 511)) / 255.0));
        QCOMPARE(last[2], float(qBlue(img.pixel(511, 511)) / 255.0));
        // Tile 13 sits in tile row 1, tile column 5.
        const float* inner = entry(*cube, 7, 50, 13);
        // This is pixel (327, 114), coloured 28, 200, 52. The three values differ, so swapped axes
        // or channels would show.
        const QRgb p = img.pixel(5 * 64 + 7, 64 + 50);
        QCOMPARE(inner[0], float(qRed(p) / 255.0));
        QCOMPARE(inner[1], float(qGreen(p) / 255.0));
        QCOMPARE(inner[2], float(qBlue(p) / 255.0));
        QCOMPARE(inner[3], 1.0f);
    }

    void anyTileArrangementGivesTheSameCube_data() {
        QTest::addColumn<int>("columns");
        // Each column count must divide 64, or the helper cannot lay out whole tiles.
        QTest::newRow("one column") << 1;
        QTest::newRow("2 across") << 2;
        QTest::newRow("one row") << 64;
    }
    void anyTileArrangementGivesTheSameCube() {
        QFETCH(int, columns);
        // Every channel mixes two coordinates, so a tile or row put in the wrong place changes the
        // bytes. The masks keep sums such as 63 x 7 + 63 = 504 within a byte.
        auto colour = [](int x, int y, int z) { return qRgb((x * 7 + z) & 255, (y * 5 + x) & 255, (z * 3 + y) & 255); };
        const auto square = filterWithLookupImage(lookupImage(64, 8, colour), 64);
        const auto other = filterWithLookupImage(lookupImage(64, columns, colour), 64);
        QVERIFY(square && other);
        QVERIFY(square->data() == other->data());
    }

    void bytesBecomeValuesOver255() {
        // 256 x 16 at dimension 16: one row of 16 tiles, every byte value once.
        QImage img(256, 16, QImage::Format_ARGB32);
        // Colours depend on x alone, so all rows are alike and any y can be checked later. Full
        // alpha keeps premultiplying from changing the values.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 256; ++x) img.setPixel(x, y, qRgba(x, 255 - x, (x * 7) & 255, 255));
        const auto cube = filterWithLookupImage(img, 16);
        QVERIFY(cube);
        for (int x = 0; x < 256; ++x) {
            // The image column splits into tile and x within the tile: column 200 is tile 12, x =
            // 8.
            const float* e = entry(*cube, x % 16, 3, x / 16);
            QCOMPARE(e[0], float(double(x) / 255.0));
            QCOMPARE(e[1], float(double(255 - x) / 255.0));
            QCOMPARE(e[3], 1.0f);
        }
        QCOMPARE(entry(*cube, 0, 0, 0)[0], 0.0f);
        QCOMPARE(entry(*cube, 15, 0, 15)[0], 1.0f);
    }

    void translucentLookupPixelsAreStoredPremultiplied() {
        QImage img(8, 8, QImage::Format_ARGB32);
        img.fill(qRgba(200, 100, 50, 255));
        // At dimension 4 the 8 x 8 image is 2 x 2 tiles, so this pixel is entry (1, 0, 0). Alpha
        // 51 is one fifth of 255, which turns the colour into the whole numbers 40, 20, 10 and
        // leaves rounding no say.
        img.setPixel(1, 0, qRgba(200, 100, 50, 51));
        const auto cube = filterWithLookupImage(img, 4);
        QVERIFY(cube);
        const float* e = entry(*cube, 1, 0, 0);
        QCOMPARE(e[3], float(51 / 255.0));
        QCOMPARE(e[0], float(40 / 255.0));  // 200 x 51 / 255
    }

    void identityLookupLeavesColours() {
        const QImage lut = lookupImage(64, 8, [](int x, int y, int z) { return identityColour(64, x, y, z); });
        const auto cube = filterWithLookupImage(lut, 64);
        QVERIFY(cube);
        const QImage photo = glint::test::naturalImage(320, 240, 4);
        // One level of slack is needed because the table itself holds rounded bytes: entry 1
        // should be 4.05 but is stored as 4.
        QVERIFY(glint::test::maxChannelDifference(applyColorCube(photo, *cube), photo) <= 1);
    }

    void channelSwapLookupSwapsChannels() {
        const QImage lut = lookupImage(64, 8, [](int x, int y, int z) {
            const QRgb c = identityColour(64, x, y, z);
            // Red is looked up from z and blue from x, while green stays on y.
            return qRgb(qBlue(c), qGreen(c), qRed(c));
        });
        const auto cube = filterWithLookupImage(lut, 64);
        QVERIFY(cube);
        const QImage photo = glint::test::naturalImage(320, 240, 9);
        const QImage graded = applyColorCube(photo, *cube);
        int worst = 0;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                const QRgb a = photo.pixel(x, y), b = graded.pixel(x, y);
                // The largest error over the picture is gathered first, so that a failure reports
                // its size and not just the first bad pixel.
                worst = std::max({worst, std::abs(qRed(a) - qBlue(b)), std::abs(qBlue(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b))});
            }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    void bitmapIsRgbaTopDownWithoutGaps() {
        // RGB888 rows of 3 pixels are padded to 12 bytes; the bitmap is not.
        QImage img(3, 2, QImage::Format_RGB888);
        // Only the first and last pixels are given a colour; the rest of the image is
        // uninitialised and must not be compared.
        img.setPixel(0, 0, qRgb(10, 20, 30));
        img.setPixel(2, 1, qRgb(200, 150, 100));
        const auto bitmap = createRGBABitmapFromImage(img);
        QCOMPARE(bitmap.size(), size_t(3 * 2 * 4));
        QCOMPARE(std::vector<uint8_t>(bitmap.begin(), bitmap.begin() + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
        // The last pixel ends the buffer only if rows run top down and no padding follows them.
        QCOMPARE(std::vector<uint8_t>(bitmap.end() - 4, bitmap.end()), (std::vector<uint8_t>{200, 150, 100, 255}));

        QImage translucent(1, 1, QImage::Format_ARGB32);
        translucent.setPixel(0, 0, qRgba(255, 128, 0, 128));
        const auto premultiplied = createRGBABitmapFromImage(translucent);
        // Premultiplied by 128 / 255, red 255 becomes 128 and green 128 becomes 64.25, stored as
        // 64.
        QCOMPARE(premultiplied, (std::vector<uint8_t>{128, 64, 0, 128}));

        QVERIFY(createRGBABitmapFromImage(QImage()).empty());
    }
};

QTEST_MAIN(TestLookupCube)
#include "test_lookupcube.moc"
