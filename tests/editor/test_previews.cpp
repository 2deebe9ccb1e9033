// Previews at the size the picture is shown: the reduced copy of the
// committed picture, previews rendered on it that look like their commits,
// and saved photos as large as they always were.
#include "editor/AdjustTool.h"
#include "editor/BlurTool.h"
#include "editor/DisplayProxy.h"
#include "editor/EditViewController.h"
#include "editor/FilterGroupTool.h"
#include "editor/PictureView.h"
#include "editor/SliderPreview.h"
#include "fx/filters/FilterGroup.h"
#include "imaging/Categories.h"
#include "kit/AppContext.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/MainWindow.h"
#include "kit/Panel.h"
#include "kit/RenderQueue.h"
#include "kit/Screen.h"
#include "kit/Snapshot.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cmath>

using namespace glint;
using namespace glint::editor;

namespace {

// An editor set up in a window of `window` points, as the app opens it on a
// screen of that size.
struct SizedEditor {
    SizedEditor(const QImage& photo, QSize window) {
        host = std::make_unique<kit::MainWindow>();
        host->resize(window);
        editor = new EditViewController(context);
        editor->resize(window);
        editor->setReceivedImage(photo);
        host->navigator()->setRoot(editor, false);
        host->show();
        test::settle();
    }
    kit::AppContext context;
    std::unique_ptr<kit::MainWindow> host;
    EditViewController* editor = nullptr;
};

// Runs events until `queue` has nothing waiting, running or on its way.
void waitIdle(kit::RenderQueue* queue) {
    QTRY_VERIFY_WITH_TIMEOUT(queue->isIdle(), 30000);
}

// Runs events until no panel of the editor slides and its picture has
// stopped moving, then lets the deferred fit run.
void waitStill(EditViewController* e) {
    const auto panels = e->findChildren<kit::Panel*>();
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(panels.begin(), panels.end(), [](kit::Panel* p) { return p->isSliding(); }) &&
                                 !e->frontImageView()->isTransitioning(),
                             30000);
    test::settle();
}

// Mean absolute difference per channel of two images of one size.
double meanChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int i = 0; i < x.width(); ++i)
            sum += std::abs(qRed(p[i]) - qRed(q[i])) + std::abs(qGreen(p[i]) - qGreen(q[i])) +
                   std::abs(qBlue(p[i]) - qBlue(q[i]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// What the picture area shows of `image` in an area of `points` at `scale`.
QImage shownInArea(const QImage& image, QSize points, double scale) {
    PictureView view;
    view.resize(points);
    view.setImage(image);
    return kit::snapshotImage(&view, scale);
}

// A checkerboard of black and white squares `check` pixels wide.
QImage checkerboard(QSize size, int check) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) row[x] = (x / check + y / check) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return img;
}

// The largest distance of any pixel's grey from the middle grey.
int largestDistanceFromGrey(const QImage& image) {
    const QImage x = image.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        for (int i = 0; i < x.width(); ++i) worst = std::max(worst, std::abs(qGray(p[i]) - 128));
    }
    return worst;
}

// A picture with fine detail everywhere, so a radius in the wrong pixels shows.
QImage detailedPhoto(int width, int height) {
    QImage img = test::naturalImage(width, height, 5);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            if ((x / 6 + y / 6) % 2) row[x] = qRgb(qRed(row[x]) / 3, qGreen(row[x]) / 3, qBlue(row[x]) / 3);
    }
    return img;
}

}  // namespace

class EditorPreviewsTest : public QObject {
    Q_OBJECT
private slots:
    void pixelSizeOfThePictureOnScreen_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSizeF>("shown");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wide window, large working image") << QSize(4096, 3072) << QSizeF(1107, 830) << 2.0
                                                          << QSize(2214, 1660);
        QTest::newRow("fit by the height") << QSize(3000, 4000) << QSizeF(600, 400) << 2.0 << QSize(600, 800);
        QTest::newRow("scale 3") << QSize(4096, 3072) << QSizeF(400, 300) << 3.0 << QSize(1200, 900);
        QTest::newRow("never above the source") << QSize(800, 600) << QSizeF(1107, 830) << 2.0 << QSize(800, 600);
        QTest::newRow("exactly the source") << QSize(780, 1040) << QSizeF(390, 520) << 2.0 << QSize(780, 1040);
        QTest::newRow("a thin strip keeps a pixel") << QSize(4000, 2) << QSizeF(100, 100) << 1.0 << QSize(100, 1);
        QTest::newRow("nothing shown: the source") << QSize(800, 600) << QSizeF(0, 0) << 2.0 << QSize(800, 600);
        QTest::newRow("no scale: the source") << QSize(800, 600) << QSizeF(100, 100) << 0.0 << QSize(800, 600);
    }
    void pixelSizeOfThePictureOnScreen() {
        QFETCH(QSize, source);
        QFETCH(QSizeF, shown);
        QFETCH(double, scale);
        QFETCH(QSize, expected);
        QCOMPARE(displayPixelSize(source, shown, scale), expected);
    }

    void proxyLooksAsThePictureAreaDrawsIt() {
        QImage photo = test::naturalImage(1600, 1200, 3);
        photo.setDevicePixelRatio(2);
        const QImage onScreen = shownInArea(photo, QSize(300, 225), 2.0);
        const DisplayProxy proxy = makeDisplayProxy(photo, QSizeF(300, 225), 2.0);
        QVERIFY(proxy.isReduced());
        QCOMPARE(proxy.image.size(), onScreen.size());
        QCOMPARE(proxy.factor, 600.0 / 1600.0);
        // The same picture in points: drawing it in points lands where the photo would.
        QCOMPARE(kit::pointSize(proxy.image), kit::pointSize(photo));
        const double diff = meanChannelDifference(proxy.image, onScreen);
        QVERIFY2(diff < 0.5, qPrintable(QString::number(diff)));

        // A picture no larger than shown is the picture itself, not a copy.
        const DisplayProxy same = makeDisplayProxy(photo, QSizeF(800, 600), 2.0);
        QVERIFY(!same.isReduced());
        QCOMPARE(same.image.cacheKey(), photo.cacheKey());
    }

    void cacheMakesOneReductionPerPictureAndSize() {
        const QImage a = test::naturalImage(1600, 1200, 1), b = test::naturalImage(1600, 1200, 2);
        DisplayProxyCache cache;
        const qint64 first = cache.proxyOf(a, QSizeF(300, 225), 2).image.cacheKey();
        QCOMPARE(cache.proxyOf(a, QSizeF(300, 225), 2).image.cacheKey(), first);
        const DisplayProxy other = cache.proxyOf(b, QSizeF(300, 225), 2);
        QVERIFY(other.image.cacheKey() != first);
        QCOMPARE(test::maxChannelDifference(other.image, makeDisplayProxy(b, QSizeF(300, 225), 2).image), 0);
        QCOMPARE(cache.proxyOf(b, QSizeF(400, 300), 2).image.size(), QSize(800, 600));
    }

    // A proxy made ahead in the background is the one a preview gets for the
    // same picture and size, and never stands in for another size or picture.
    void preparedProxyServesOnlyItsPictureAndSize() {
        const QImage a = test::naturalImage(1600, 1200, 1), b = test::naturalImage(1600, 1200, 2);
        DisplayProxyCache cache;
        cache.prepare(a, QSizeF(300, 225), 2);
        const DisplayProxy prepared = cache.proxyOf(a, QSizeF(300, 225), 2);
        QCOMPARE(prepared.image.size(), QSize(600, 450));
        QCOMPARE(test::maxChannelDifference(prepared.image, makeDisplayProxy(a, QSizeF(300, 225), 2).image), 0);
        QCOMPARE(cache.proxyOf(a, QSizeF(300, 225), 2).image.cacheKey(), prepared.image.cacheKey());
        cache.prepare(a, QSizeF(300, 225), 2);  // made already: kept
        QCOMPARE(cache.proxyOf(a, QSizeF(300, 225), 2).image.cacheKey(), prepared.image.cacheKey());
        cache.prepare(a, QSizeF(400, 300), 2);
        QCOMPARE(cache.proxyOf(a, QSizeF(300, 225), 2).image.size(), QSize(600, 450));
        cache.prepare(a, QSizeF(300, 225), 2);
        const DisplayProxy other = cache.proxyOf(b, QSizeF(300, 225), 2);
        QCOMPARE(test::maxChannelDifference(other.image, makeDisplayProxy(b, QSizeF(300, 225), 2).image), 0);
        cache.prepare(b, QSizeF(400, 300), 2);
        cache.clear();
        QCOMPARE(cache.proxyOf(b, QSizeF(400, 300), 2).image.size(), QSize(800, 600));
    }

    void filtersPrepareTheProxyOfThePictureAsItWillStand_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("390x844") << QSize(390, 844);
        QTest::newRow("1280x1000 (the picture stands above the panel)") << QSize(1280, 1000);
    }
    void filtersPrepareTheProxyOfThePictureAsItWillStand() {
        QFETCH(QSize, window);
        SizedEditor s(test::naturalImage(1600, 1200), window);
        EditViewController* e = s.editor;
        e->selectEditTool<FilterGroupTool>();
        // What the panel's opening queued, before its slide has moved anything.
        QCoreApplication::sendPostedEvents();
        waitStill(e);
        // The first tap finds the reduced copy made ahead.
        QVERIFY(e->previewProxyHeld());
    }

    void previewsRenderAtTheSizeShown_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("tool");
        for (const QSize window : {QSize(390, 844), QSize(1280, 1000)})
            for (const char* tool : {"filter", "adjust", "blur"})
                QTest::addRow("%dx%d %s", window.width(), window.height(), tool) << window << QString(tool);
    }
    void previewsRenderAtTheSizeShown() {
        QFETCH(QSize, window);
        QFETCH(QString, tool);
        SizedEditor s(test::naturalImage(1600, 1200), window);
        EditViewController* e = s.editor;
        const QSize shown = e->pictureSnapshot().size();
        QVERIFY(e->committedImage().width() > shown.width());  // the working image is larger than shown
        const qint64 before = e->frontImageView()->image().cacheKey();
        if (tool == "filter") {
            e->selectEditTool<FilterGroupTool>();
            e->tool<FilterGroupTool>()->applyFilterTile(1, 3);
            waitIdle(e->renderQueue());
        } else if (tool == "adjust") {
            e->selectEditTool<AdjustTool>();
            e->tool<AdjustTool>()->selectAdjustment(AdjustSharpen);
            waitIdle(e->tool<AdjustTool>()->preview()->queue());
        } else {
            e->selectEditTool<BlurTool>();
            waitIdle(e->tool<BlurTool>()->preview()->queue());
        }
        const QImage preview = e->frontImageView()->image();
        QVERIFY(preview.cacheKey() != before);
        // Within a pixel of the picture area as captured (the area's own
        // rounding to whole points).
        QVERIFY2(std::abs(preview.width() - shown.width()) <= 1 && std::abs(preview.height() - shown.height()) <= 1,
                 qPrintable(QStringLiteral("%1x%2 against %3x%4")
                                .arg(preview.width()).arg(preview.height()).arg(shown.width()).arg(shown.height())));
    }

    void savedPhotoKeepsItsSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("saved");  // as this editor has always saved it
        QTest::newRow("390x844 landscape") << QSize(390, 844) << QSize(1600, 1200) << QSize(780, 584);
        QTest::newRow("390x844 portrait") << QSize(390, 844) << QSize(1200, 1600) << QSize(780, 1040);
        QTest::newRow("1280x1000 landscape") << QSize(1280, 1000) << QSize(1600, 1200) << QSize(2240, 1680);
        QTest::newRow("1280x1000 portrait") << QSize(1280, 1000) << QSize(1200, 1600) << QSize(1260, 1680);
    }
    void savedPhotoKeepsItsSize() {
        QFETCH(QSize, window);
        QFETCH(QSize, photo);
        QFETCH(QSize, saved);
        SizedEditor s(test::naturalImage(photo.width(), photo.height()), window);
        EditViewController* e = s.editor;
        // A filter kept, then a sharpening kept, then the picture as Save hands it on.
        e->selectEditTool<FilterGroupTool>();
        e->tool<FilterGroupTool>()->applyFilterTile(1, 3);
        waitIdle(e->renderQueue());
        e->tool<FilterGroupTool>()->done();
        QTRY_COMPARE_WITH_TIMEOUT(e->document()->undoImages().size(), 2, 30000);
        QCOMPARE(e->committedImage().size(), saved);
        test::settle();
        e->selectEditTool<AdjustTool>();
        e->tool<AdjustTool>()->selectAdjustment(AdjustSharpen);
        e->tool<AdjustTool>()->done();
        QTRY_COMPARE_WITH_TIMEOUT(e->document()->undoImages().size(), 3, 30000);
        QCOMPARE(e->committedImage().size(), saved);
        test::settle();
        QCOMPARE(e->pictureSnapshot().size(), saved);
    }

    // Far below half size every source pixel counts: fine detail averages to
    // grey in the reduced copy and in the picture area, never to moire.
    void reductionAveragesFineDetail_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("check");
        QTest::addColumn<QSize>("shown");  // in points, drawn at scale 2
        QTest::newRow("1-pixel checks, just under half") << QSize(2240, 1680) << 1 << QSize(540, 405);
        QTest::newRow("2-pixel checks, a quarter") << QSize(2240, 1680) << 2 << QSize(280, 210);
        QTest::newRow("1-pixel checks, a third") << QSize(1800, 1200) << 1 << QSize(300, 200);
    }
    void reductionAveragesFineDetail() {
        QFETCH(QSize, source);
        QFETCH(int, check);
        QFETCH(QSize, shown);
        const QImage board = checkerboard(source, check);
        const DisplayProxy proxy = makeDisplayProxy(board, QSizeF(shown), 2.0);
        QVERIFY(proxy.factor < 0.5);
        // A pixel's window holds a share of a check more of one colour than
        // the other at most; a filtered draw gives pure black and white.
        QVERIFY2(largestDistanceFromGrey(proxy.image) <= 40,
                 qPrintable(QString::number(largestDistanceFromGrey(proxy.image))));
        const QImage onScreen = shownInArea(board, shown, 2.0);
        QVERIFY2(largestDistanceFromGrey(onScreen) <= 40, qPrintable(QString::number(largestDistanceFromGrey(onScreen))));
    }

    // A preview on the reduced picture looks like its commit as the picture
    // area shows it in the same place: lengths in pixels follow the
    // reduction, and the committed picture is reduced as the preview's was.
    void previewLooksLikeItsCommit_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<double>("tolerance");
        // With the radius left in the committed picture's pixels the sharpen
        // differs by over 2 and the blur by 1.4 on this picture.
        QTest::newRow("sharpen") << QStringLiteral("sharpen") << 1.0;
        QTest::newRow("blur 9") << QStringLiteral("blur") << 1.0;
        // Fixed 3 x 3 and 7 x 7 kernels in the entry cannot follow the
        // reduction: a little further apart, still alike.
        QTest::newRow("filter tile") << QStringLiteral("filter") << 2.0;
    }
    void previewLooksLikeItsCommit() {
        QFETCH(QString, tool);
        QFETCH(double, tolerance);
        SizedEditor s(detailedPhoto(1600, 1200), QSize(1280, 1000));
        EditViewController* e = s.editor;
        QImage preview, committed;
        QSize area;
        // The picture area as the preview shows in it.
        const auto capturePreview = [&] {
            QVERIFY(e->previewProxy().isReduced());
            area = e->pictureArea()->size();
            preview = e->pictureSnapshot();
        };
        if (tool == "sharpen") {
            e->selectEditTool<AdjustTool>();
            waitStill(e);  // the panel up and the picture fitted above it
            auto* adjust = e->tool<AdjustTool>();
            adjust->selectAdjustment(AdjustSharpen);
            adjust->sliderMoved(1.0);
            waitIdle(adjust->preview()->queue());
            capturePreview();
            adjust->done();
            QTRY_COMPARE_WITH_TIMEOUT(e->document()->undoImages().size(), 2, 30000);
            committed = e->committedImage();
        } else if (tool == "blur") {
            e->selectEditTool<BlurTool>();
            auto* blur = e->tool<BlurTool>();
            blur->setRadius(9);
            waitIdle(blur->preview()->queue());
            capturePreview();
            // The blur keeps no history step of its own: the full-size blur.
            const QImage full = e->committedImage();
            committed = makeBlurFilter(9, QRectF(full.rect())).apply(full);
        } else {
            e->selectEditTool<FilterGroupTool>();
            waitStill(e);
            e->tool<FilterGroupTool>()->applyFilterTile(1, 3);
            waitIdle(e->renderQueue());
            capturePreview();
            e->tool<FilterGroupTool>()->done();
            QTRY_COMPARE_WITH_TIMEOUT(e->document()->undoImages().size(), 2, 30000);
            committed = e->committedImage();
        }
        QVERIFY(!preview.isNull() && !committed.isNull());
        const QImage shown = shownInArea(committed, area, kit::screenMetrics().scale);
        const double diff = meanChannelDifference(preview, shown);
        QVERIFY2(diff <= tolerance, qPrintable(QStringLiteral("mean difference %1").arg(diff)));
    }
};

QTEST_MAIN(EditorPreviewsTest)
#include "test_previews.moc"
