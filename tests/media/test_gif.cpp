// Animated GIF decoding: delays and their repetition, compositing on the
// logical screen, bad input, and the bundle's own GIFs.
#include "kit/AnimatedImageView.h"
#include "kit/AssetCatalog.h"
#include "media/AnimatedImage.h"
#include "media/GifDecoder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <gif_lib.h>
#include <sys/resource.h>

using namespace glint::media;

namespace {

// A frame for the test encoder: indices into a palette, placed on the screen.
struct TestFrame {
    // Given in screen coordinates and free to reach past the screen's edge, which
    // frameOutsideScreenIsClipped relies on.
    QRect rect;
    std::vector<uint8_t> pixels;   // rect.width() x rect.height(), row by row
    int delay = -1;                // < 0: no graphic control block
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
    std::vector<QRgb> localColours; // empty: the global table
    // Even when this is set, pixels stays in top-to-bottom order; encode() does the reordering.
    bool interlace = false;
};

// Pixel values in the fixtures index this table. Its four entries take 12 bytes in the file, a
// length badInput_data counts on when it cuts files after the table.
const std::vector<QRgb> kGlobal = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

// giflib's output callback. UserData is the pointer handed to EGifOpen, here the QByteArray being
// filled; returning anything but len would count as a write error.
int appendToBuffer(GifFileType* gif, const GifByteType* data, int len) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), len);
    return len;
}

// giflib accepts only tables whose size is a power of two, so the colours are padded with black to
// 4, 8 or 256 entries: 5 colours give a table of 8. Takes at most 256 colours. The caller frees
// the result with GifFreeMapObject.
ColorMapObject* makeMap(const std::vector<QRgb>& colours) {
    std::vector<GifColorType> c(4);
    c.resize(std::max<size_t>(4, colours.size() <= 4 ? 4 : colours.size() <= 8 ? 8 : 256));
    for (size_t i = 0; i < colours.size(); ++i)
        c[i] = {GifByteType(qRed(colours[i])), GifByteType(qGreen(colours[i])), GifByteType(qBlue(colours[i]))};
    return GifMakeMapObject(int(c.size()), c.data());
}

// Encodes frames with giflib's encoder.
QByteArray encode(QSize screen, const std::vector<TestFrame>& frames) {
    // Must stay alive until the file is closed, because the callback appends to it through a
    // pointer.
    QByteArray out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, appendToBuffer, &err);
    if (!gif) return {};
    ColorMapObject* global = makeMap(kGlobal);
    // The version is written out with the screen descriptor, so it has to be chosen before that
    // call. Graphic control blocks belong to the 89a version.
    EGifSetGifVersion(gif, true);
    // From here on ok gathers the results: after one failure the remaining writes are skipped, and
    // the function ends with an empty array.
    bool ok = EGifPutScreenDesc(gif, screen.width(), screen.height(), 8, 0, global) == GIF_OK;
    for (const TestFrame& f : frames) {
        // A control block applies to the image that follows it, so it is written before the
        // descriptor. With a negative delay the frame's disposal and transparent index are not
        // stored either.
        if (f.delay >= 0) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = f.disposal;
            gcb.DelayTime = f.delay;
            gcb.TransparentColor = f.transparent;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        ColorMapObject* local = f.localColours.empty() ? nullptr : makeMap(f.localColours);
        ok = ok && EGifPutImageDesc(gif, f.rect.x(), f.rect.y(), f.rect.width(), f.rect.height(), f.interlace, local) == GIF_OK;
        // The encoder keeps its own copy of the table, so this one can go at once.
        if (local) GifFreeMapObject(local);
        std::vector<GifPixelType> rows;
        if (f.interlace) {  // the encoder takes rows in the order they are stored
            // Four passes, each with its own first row and step. For 10 rows the stored order is 0
            // 8, then 4, then 2 6, then 1 3 5 7 9.
            for (int pass : {0, 1, 2, 3}) {
                static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
                for (int y = start[pass]; y < f.rect.height(); y += step[pass])
                    rows.insert(rows.end(), f.pixels.begin() + y * f.rect.width(), f.pixels.begin() + (y + 1) * f.rect.width());
            }
        } else {
            rows.assign(f.pixels.begin(), f.pixels.end());
        }
        for (int y = 0; ok && y < f.rect.height(); ++y)
            ok = EGifPutLine(gif, rows.data() + y * f.rect.width(), f.rect.width()) == GIF_OK;
    }
    // Closing writes the trailer and releases the encoder, so it runs even after a failure, and
    // its own result counts too.
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    GifFreeMapObject(global);
    return ok ? out : QByteArray();
}

// The frame leaves disposal unspecified and has no transparent index; tests that need either set
// it on the returned value.
TestFrame solid(QRect r, uint8_t index, int delay = 10) {
    TestFrame f;
    f.rect = r;
    f.pixels.assign(size_t(r.width() * r.height()), index);
    f.delay = delay;
    return f;
}

// Colours cycle through indices 1, 2 and 3, so neighbouring frames differ. Each frame covers the
// whole 2 x 2 screen, 4 pixels, which the pixel limit in tooManyFrames is reckoned from.
QByteArray framesWithDelays(const QList<int>& delays) {
    std::vector<TestFrame> frames;
    for (int i = 0; i < delays.size(); ++i) frames.push_back(solid(QRect(0, 0, 2, 2), uint8_t(1 + i % 3), delays[i]));
    return encode({2, 2}, frames);
}

// QImage::pixel gives unpremultiplied ARGB, so opaque pixels compare equal to qRgb() values and
// fully transparent ones to 0.
QRgb px(const QImage& img, int x, int y) { return img.pixel(x, y); }

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for its namesake. Moving slots around therefore affects the memory measurement
// in the first test.
class TestGif : public QObject {
    Q_OBJECT
private slots:
    // Runs first, so that the process's peak memory is still low: a few
    // hundred bytes that claim a screen of 4096 x 4096 and many frames are
    // refused before the frames are decoded, not after hundreds of MB.
    void tinyFileClaimingHugeFramesIsRefusedUpFront_data() {
        QTest::addColumn<int>("frames");
        // One decoded screen takes 4096 x 4096 x 4 bytes, about 67 MB, so 20 frames come to 1.3 GB
        // and 7 to 470 MB.
        QTest::newRow("20 frames (1.3 GB decoded)") << 20;
        QTest::newRow("7 frames (470 MB decoded)") << 7;
    }
    void tinyFileClaimingHugeFramesIsRefusedUpFront() {
        QFETCH(int, frames);
        TestFrame pixel;
        // Each frame stores a single pixel, which keeps the file tiny; the decoded cost comes from
        // the screen size, since every decoded frame is a full screen.
        pixel.rect = QRect(0, 0, 1, 1);
        pixel.pixels = {1};
        pixel.delay = 5;
        const std::vector<TestFrame> list(size_t(frames), pixel);
        const QByteArray bomb = encode({4096, 4096}, list);
        QVERIFY(!bomb.isEmpty() && bomb.size() < 1024);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        QVERIFY(!GifDecoder::decode(bomb).has_value());
        QCOMPARE(GifDecoder::lastError(), QString("decoded frames would be too large"));
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is the highest resident size so far, in KiB on Linux. It never falls, so an
        // earlier, higher peak would hide what this decode allocates.
        const long grownMiB = (after.ru_maxrss - before.ru_maxrss) / 1024;
        QVERIFY2(grownMiB < 100, qPrintable(QString("peak memory grew by %1 MiB").arg(grownMiB)));
    }

    void gcd_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("g");
        QTest::newRow("equal") << 10 << 10 << 10;
        QTest::newRow("ordered either way") << 20 << 10 << 10;
        QTest::newRow("smaller first") << 10 << 20 << 10;
        QTest::newRow("coprime") << 3 << 5 << 1;
        // Zero is neutral: the other number comes back unchanged, and two zeros give 0, which
        // callers must not divide by.
        QTest::newRow("with zero") << 7 << 0 << 7;
        QTest::newRow("zero first") << 0 << 7 << 7;
        QTest::newRow("both zero") << 0 << 0 << 0;
    }
    void gcd() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, g);
        QCOMPARE(delayGcd(a, b), g);
    }

    // Delays as stored in the GIF's control blocks (-1: no block) give the
    // entries (frame numbers in play order) and the duration.
    void delayTable_data() {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<double>("duration");
        // The greatest common divisor of the delays is the length of one entry. Here it is 10
        // centiseconds, so the frames appear 1, 2 and 1 times: four entries, 0.4 s.
        QTest::newRow("10 20 10") << QList<int>{10, 20, 10} << QList<int>{0, 1, 1, 2} << 0.4;
        QTest::newRow("3 5") << QList<int>{3, 5} << QList<int>{0, 0, 0, 1, 1, 1, 1, 1} << 0.08;
        // The divisor is 2, giving 2 + 3 + 4 = 9 entries of 0.02 s.
        QTest::newRow("4 6 8") << QList<int>{4, 6, 8} << QList<int>{0, 0, 1, 1, 1, 2, 2, 2, 2} << 0.18;
        QTest::newRow("one frame, no control block") << QList<int>{-1} << QList<int>{0} << 0.01;
        QTest::newRow("7 centiseconds") << QList<int>{7} << QList<int>{0} << 0.07;
        QTest::newRow("stored 0 plays as 10") << QList<int>{0} << QList<int>{0} << 0.10;
        // The stored 0 counts as 10, so the divisor with 5 is 5 and the frames get two entries and
        // one.
        QTest::newRow("stored 0 next to 5") << QList<int>{0, 5} << QList<int>{0, 0, 1} << 0.15;
        QTest::newRow("all stored 0") << QList<int>{0, 0, 0} << QList<int>{0, 1, 2} << 0.30;
        // A frame without a control block counts as 1 centisecond, unlike a stored 0. That makes 1
        // + 3 entries of 0.01 s.
        QTest::newRow("no block next to 3") << QList<int>{-1, 3} << QList<int>{0, 1, 1, 1} << 0.04;
    }
    void delayTable() {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, entries);
        QFETCH(double, duration);
        // Each frame a different solid colour, so entries can be told apart.
        std::vector<TestFrame> frames;
        // In step with entries 1 to 3 of kGlobal, as frame i is painted with index 1 + i. A row
        // can therefore hold at most three delays.
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        for (int i = 0; i < stored.size(); ++i) frames.push_back(solid(QRect(0, 0, 3, 3), uint8_t(1 + i), stored[i]));
        const QByteArray gif = encode({3, 3}, frames);
        QVERIFY(!gif.isEmpty());
        const auto anim = animatedImageWithAnimatedGIFData(gif);
        QVERIFY2(anim.has_value(), qPrintable(GifDecoder::lastError()));
        QCOMPARE(anim->images.size(), entries.size());
        for (int k = 0; k < entries.size(); ++k) QCOMPARE(px(anim->images[k], 1, 1), colours[entries[k]]);
        QVERIFY(qAbs(anim->duration - duration) < 1e-9);
        // A player that shows every entry for the same time must end up with the same total
        // length.
        QVERIFY(qAbs(anim->frameDuration() * anim->images.size() - duration) < 1e-9);
    }

    // The repetition itself guards zero delays (the decoder never produces
    // them, but callers may).
    void zeroDelaysGiveNothing() {
        const QImage a(1, 1, QImage::Format_ARGB32_Premultiplied), b = a;
        QVERIFY(framesRepeatedByDelay({a, b}, {0, 0}).isEmpty());
        // The divisor of 0 and 4 is 4, so the first frame gets no entry and the second gets one.
        QCOMPARE(framesRepeatedByDelay({a, b}, {0, 4}).size(), 1);
        QVERIFY(framesRepeatedByDelay({a}, {1, 2}).isEmpty());           // lengths disagree
        // The divisor is 1, so 1 + 65535 entries would be needed against a limit of 1000.
        QVERIFY(framesRepeatedByDelay({a, b}, {1, 65535}, 1000).isEmpty());  // too many entries
        QVERIFY(framesRepeatedByDelay({}, {}).isEmpty());
    }

    // Sub-rectangles, transparency and the three disposal methods on a 4 x 4
    // screen (colours: 1 red, 2 green, 3 blue).
    void compositing() {
        std::vector<TestFrame> frames;
        TestFrame bg = solid(QRect(0, 0, 4, 4), 1);        // red everywhere, kept
        bg.disposal = DISPOSE_DO_NOT;
        TestFrame square = solid(QRect(1, 1, 2, 2), 2);    // green square, then cleared
        square.disposal = DISPOSE_BACKGROUND;
        TestFrame dot = solid(QRect(0, 0, 2, 1), 3);       // blue, with a transparent pixel
        // Index 0 is declared transparent on the next line, so only the left pixel is painted and
        // the one at (1,0) shows what was there.
        dot.pixels = {3, 0};
        dot.transparent = 0;
        dot.disposal = DISPOSE_PREVIOUS;                   // undone before the next frame
        TestFrame last = solid(QRect(3, 3, 1, 1), 2);
        frames = {bg, square, dot, last};
        const auto decoded = GifDecoder::decode(encode({4, 4}, frames));
        QVERIFY2(decoded.has_value(), qPrintable(GifDecoder::lastError()));
        QCOMPARE(int(decoded->size()), 4);
        const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), clear = 0;
        const QImage& f0 = (*decoded)[0].image;
        const QImage& f1 = (*decoded)[1].image;
        const QImage& f2 = (*decoded)[2].image;
        const QImage& f3 = (*decoded)[3].image;
        QCOMPARE(f0.size(), QSize(4, 4));
        QCOMPARE(px(f0, 2, 2), red);
        QCOMPARE(px(f1, 0, 0), red);
        QCOMPARE(px(f1, 1, 1), green);
        QCOMPARE(px(f1, 2, 2), green);
        QCOMPARE(px(f1, 3, 3), red);
        // The square's area went back to the background (transparent) before the dot.
        QCOMPARE(px(f2, 1, 1), clear);
        QCOMPARE(px(f2, 2, 2), clear);
        QCOMPARE(px(f2, 0, 0), blue);
        QCOMPARE(px(f2, 1, 0), red);   // transparent index keeps what lies beneath
        QCOMPARE(px(f2, 3, 0), red);
        // The dot asked for the previous screen back: no blue, the square's hole stays.
        QCOMPARE(px(f3, 0, 0), red);
        // Restoring the previous screen means the one just before the dot, after the square had
        // been cleared, not the red one before the square.
        QCOMPARE(px(f3, 1, 1), clear);
        QCOMPARE(px(f3, 3, 3), green);
    }

    // Neighbouring rows have different colours, so rows put back in the wrong order show up: read
    // without reordering, row 1 would hold stored row 8, index 0 instead of 1. Every local colour
    // differs from the global one at its index, which exposes use of the wrong table.
    void localTableAndInterlace() {
        TestFrame f = solid(QRect(0, 0, 3, 10), 0);
        f.interlace = true;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 3; ++x) f.pixels[size_t(y * 3 + x)] = uint8_t(y % 4);
        f.localColours = {qRgb(10, 10, 10), qRgb(200, 100, 0), qRgb(0, 100, 200), qRgb(255, 255, 255)};
        const auto decoded = GifDecoder::decode(encode({3, 10}, {f}));
        QVERIFY2(decoded.has_value(), qPrintable(GifDecoder::lastError()));
        const QImage& img = (*decoded)[0].image;
        for (int y = 0; y < 10; ++y) QCOMPARE(px(img, 1, y), f.localColours[size_t(y % 4)]);
    }

    // The frame spans 2 to 5 in both directions on a screen that ends at 3. The image keeps the
    // screen's size, and what no frame covers stays transparent.
    void frameOutsideScreenIsClipped() {
        TestFrame f = solid(QRect(2, 2, 4, 4), 3);
        const auto decoded = GifDecoder::decode(encode({4, 4}, {f}));
        QVERIFY(decoded.has_value());
        QCOMPARE((*decoded)[0].image.size(), QSize(4, 4));
        QCOMPARE(px((*decoded)[0].image, 3, 3), qRgb(0, 0, 255));
        QCOMPARE(px((*decoded)[0].image, 1, 1), QRgb(0));
    }

    void badInput_data() {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = framesWithDelays({5, 7, 9});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an image") << QByteArray("hello, this is plain text and not a picture");
        // The length is given because the data contains zero bytes, at which a plain C string
        // would end.
        QTest::newRow("PNG signature") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        // The signature takes 6 bytes and the screen descriptor 7; the colour table that follows
        // adds 4 x 3 bytes.
        QTest::newRow("header only") << good.left(13);
        QTest::newRow("header and table") << good.left(13 + 12);
        // A comma (0x2c) introduces an image descriptor. That takes 10 bytes and the code size one
        // more, so 14 leaves three bytes of the compressed data.
        QTest::newRow("cut in the first frame's data") << good.left(good.indexOf(',') + 14);
        // The first frame is complete here, yet the whole file is refused: a frame cut short is an
        // error, whereas a missing trailer is not (see missingTrailerStillPlays).
        QTest::newRow("cut in the second frame's descriptor") << good.left(good.indexOf(',', good.indexOf(',') + 1) + 4);
        QByteArray noFrames = good.left(13 + 12);
        noFrames.append(char(0x3b));
        QTest::newRow("trailer without frames") << noFrames;
        QByteArray huge = good;
        // Bytes 6 to 9 hold the screen's width and height, low byte first.
        huge[6] = char(0xff); huge[7] = char(0xff); huge[8] = char(0xff); huge[9] = char(0xff);
        QTest::newRow("65535 x 65535 screen") << huge;
        QByteArray zero = good;
        zero[6] = 0; zero[7] = 0;
        QTest::newRow("zero-width screen") << zero;
        QByteArray garbled = good;
        // Starts beyond the header, table and first control block, at the height of the first
        // frame, where 2 becomes 88. The trailer is left intact.
        for (int i = 40; i < garbled.size() - 1; i += 3) garbled[i] = char(garbled[i] ^ 0x5a);
        QTest::newRow("garbled body") << garbled;
    }
    void badInput() {
        QFETCH(QByteArray, data);
        QVERIFY(!animatedImageWithAnimatedGIFData(data).has_value());
        QVERIFY(!GifDecoder::lastError().isEmpty());
    }

    void missingTrailerStillPlays() {
        QByteArray gif = framesWithDelays({5, 5});
        // Makes sure that the byte chopped off next is the trailer and not frame data.
        QCOMPARE(gif.back(), char(0x3b));
        gif.chop(1);
        const auto anim = animatedImageWithAnimatedGIFData(gif);
        QVERIFY(anim.has_value());
        QCOMPARE(anim->images.size(), 2);
    }

    void tooManyFrames() {
        GifLimits limits;
        limits.maxFrames = 3;
        QVERIFY(GifDecoder::decode(framesWithDelays({1, 1, 1}), limits).has_value());
        QVERIFY(!GifDecoder::decode(framesWithDelays({1, 1, 1, 1}), limits).has_value());
        // Back to the defaults, so that the frame limit of 3 cannot be what decides the next
        // check.
        limits = GifLimits();
        limits.maxTotalPixels = 4 * 2;  // two frames of the 2 x 2 screen
        // Three frames of 4 pixels make 12, over the limit of 8.
        QVERIFY(!GifDecoder::decode(framesWithDelays({1, 1, 1}), limits).has_value());
    }

    void fromFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("anim.gif");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(framesWithDelays({10, 20}));
        // Closing flushes the buffered bytes to disk before the decoder opens the path.
        f.close();
        const auto anim = animatedImageWithAnimatedGIFURL(path);
        QVERIFY(anim.has_value());
        // Delays of 10 and 20 give one entry and two.
        QCOMPARE(anim->images.size(), 3);
        QVERIFY(animatedImageWithAnimatedGIFURL(QUrl::fromLocalFile(path).toString()).has_value());
        QVERIFY(!animatedImageWithAnimatedGIFURL(dir.filePath("missing.gif")).has_value());
        // A directory exists but has no content to read, so it must fail like the missing file.
        QVERIFY(!animatedImageWithAnimatedGIFURL(dir.path()).has_value());
    }

    void bundledGifsDecodeFully_data() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"Bubble", "confetti", "crackers", "hearts", "Particles"}) QTest::newRow(n) << QString(n);
    }
    void bundledGifsDecodeFully() {
        QFETCH(QString, name);
        const glint::kit::AssetCatalog bundled(glint::kit::AssetCatalog::defaultBundleDir());
        const QByteArray data = bundled.gifData(name);
        QVERIFY2(!data.isEmpty(), qPrintable("missing bundle GIF " + name));
        const auto frames = GifDecoder::decode(data);
        QVERIFY2(frames.has_value(), qPrintable(GifDecoder::lastError()));
        QVERIFY(frames->size() >= 12);
        QSet<int> delays;
        // Collected over all frames: the animation must have see-through areas as well as visible
        // ones, though no single frame needs both.
        bool transparent = false, opaque = false;
        for (const GifFrame& f : *frames) {
            delays.insert(f.delay);
            const QImage img = f.image;
            // Looking at every seventh pixel in both directions is enough for this and reads about
            // one pixel in 49.
            for (int y = 0; y < img.height(); y += 7)
                for (int x = 0; x < img.width(); x += 7) {
                    (qAlpha(img.pixel(x, y)) == 0 ? transparent : opaque) = true;
                }
        }
        // Even motion: one delay for every frame, 15 to 25 frames a second.
        QCOMPARE(delays.size(), 1);
        // Delays are in centiseconds, so 4 means 25 frames a second. Reading the first element
        // relies on the comparison above, which leaves the test if the set does not hold exactly
        // one delay.
        QVERIFY2(*delays.begin() >= 4 && *delays.begin() <= 7, qPrintable(QString::number(*delays.begin())));
        QVERIFY(transparent && opaque);
        const auto anim = animatedImageWithAnimatedGIFURL(bundled.gifPath(name));
        QVERIFY(anim.has_value());
        QVERIFY(anim->images.size() >= int(frames->size()));
        // Twelve frames of 4 centiseconds would last only 0.48 s, so this asks for a little more
        // than the two lower bounds together.
        QVERIFY(anim->duration > 0.5);
    }

    void playerLoops() {
        const auto anim = animatedImageWithAnimatedGIFData(framesWithDelays({10, 20}));
        QVERIFY(anim.has_value());
        glint::kit::AnimatedImageView view;
        view.setAnimation(anim->images, anim->duration);
        // The 0.3 s are shared by three entries, 100 ms each.
        QCOMPARE(view.frameIntervalMs(), 100);
        QCOMPARE(view.currentIndex(), 0);
        // Stepped by hand before the view is shown, so the wrap from the last entry to the first
        // is checked without waiting for time to pass.
        for (int k = 0; k < 3; ++k) view.advance();
        QCOMPARE(view.currentIndex(), 0);  // three entries: back to the first
        view.resize(50, 50);
        view.show();
        QVERIFY(view.isAnimating());
        // Now nothing calls advance() from the test: the index has to move by itself while the
        // event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(view.currentIndex() != 0, 30000);
        view.clear();
        QVERIFY(!view.isAnimating());
        QVERIFY(view.currentImage().isNull());
    }
};

// playerLoops shows a view, so this main has to set up a GUI application; the guiless variant
// would not do.
QTEST_MAIN(TestGif)
#include "test_gif.moc"
