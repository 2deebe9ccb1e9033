// Editor set-up: the working image, the picture area's fit, aspect fitting,
// lookup captions, and photos the editor must refuse or shrink.
#include "camera/CameraPanels.h"
#include "camera/Collage.h"
#include "editor/EditViewController.h"
#include "editor/FloatSlider.h"
#include "kit/Panel.h"
#include "editor/AdjustTool.h"
#include "kit/AppContext.h"
#include "editor/FilterGroupTool.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorScreens.h"
#include "editor/PictureView.h"
#include "kit/Alert.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/Snapshot.h"
#include "kit/ViewController.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QtTest>

using namespace glint;
using namespace glint::editor;

// Checks how the editor takes a picture in and hands it back, by comparing real controllers and
// free functions with worked-out sizes, positions and pixels. Slots ending in _data fill a table,
// and the slot of the same name runs once per row, reading its columns with QFETCH. The sizing and
// fitting functions are tested alone first; later slots open a whole editor through EditorHost and
// look at its committed image, history, picture area and panels. Layout settles over several event
// passes, so those slots call settle or a QTRY macro before reading geometry. The save slots share
// one context, whose share screen hook each row sets before opening the editor and clears once the
// picture has arrived.
class EditorSetupTest : public QObject {
    Q_OBJECT
    kit::AppContext saveContext_;  // one for every save below: its catalogue loads once
private slots:
    void workingImageSize_data() {
        QTest::addColumn<QSizeF>("received");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("expected");
        // For a 390-point width a landscape picture takes the height its upright twin would have:
        // 390 x 4/3 = 520, then 520 x 4/3 = 693.33 wide. A portrait takes the 390 as its width
        // instead.
        QTest::newRow("landscape 4:3 by its height") << QSizeF(4000, 3000) << 2.0 << QSizeF(693.3333, 520);
        QTest::newRow("portrait by its width") << QSizeF(3000, 4000) << 2.0 << QSizeF(390, 520);
        QTest::newRow("square counts as portrait") << QSizeF(1000, 1000) << 2.0 << QSizeF(390, 390);
        // The size in points does not depend on the scale until the budget is reached: 693.33 x 3
        // = 2080 pixels is well within it, so this row expects the same points as the first.
        QTest::newRow("12 MP photo at scale 3 unchanged") << QSizeF(4032, 3024) << 3.0 << QSizeF(693.3333, 520);
        QTest::newRow("small photo grows") << QSizeF(300, 400) << 2.0 << QSizeF(390, 520);
        // 5:1 panorama: 2600 x 520 points would be 5200 pixels wide at scale 2.
        QTest::newRow("wide panorama shrunk to the budget") << QSizeF(5000, 1000) << 2.0 << QSizeF(2048, 409.6);
        // At 390 points wide this strip would be 78000 points tall. The height is cut to 1365.33
        // points, which is 4096 pixels at scale 3, and the width follows by the same ratio of 200
        // to 6.83 points, about 20 pixels.
        QTest::newRow("tall strip shrunk to the budget") << QSizeF(100, 20000) << 3.0 << QSizeF(6.826667, 1365.3333);
    }
    void workingImageSize() {
        QFETCH(QSizeF, received);
        QFETCH(double, scale);
        QFETCH(QSizeF, expected);
        // 390 is the width in points that each expected size in the table was worked out for;
        // changing it means recomputing the rows.
        const QSizeF got = glint::editor::workingImageSize(received, 390, scale);
        QVERIFY2(std::abs(got.width() - expected.width()) < 0.01 && std::abs(got.height() - expected.height()) < 0.01,
                 qPrintable(QString("%1 x %2").arg(got.width()).arg(got.height())));
        // The budget counts pixels while the function returns points, hence the multiplication.
        // Half a pixel is allowed for rounding: 1365.3333 x 3 lands next to 4096, not exactly on
        // it.
        QVERIFY(got.width() * scale <= kWorkingImageMaxPixels + 0.5);
        QVERIFY(got.height() * scale <= kWorkingImageMaxPixels + 0.5);
    }

    void containerFit_data() {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("portrait working image") << QSizeF(390, 520) << QRectF(0, 162, 390, 520);
        // The fit takes the smaller of the two ratios and centres the rest: 390 / 693.33 = 0.5625
        // gives a height of 292.5, and (844 - 292.5) / 2 = 275.75 is the top edge.
        QTest::newRow("landscape working image") << QSizeF(693.3333, 520) << QRectF(0, 275.75, 390, 292.5);
        QTest::newRow("square") << QSizeF(390, 390) << QRectF(0, 227, 390, 390);
        // Here the height decides: 844 / 1000 = 0.844 makes the width 84.4, leaving (390 - 84.4) /
        // 2 = 152.8 on each side.
        QTest::newRow("taller than the screen") << QSizeF(100, 1000) << QRectF(152.8, 0, 84.4, 844);
    }
    void containerFit() {
        QFETCH(QSizeF, image);
        QFETCH(QRectF, expected);
        const QRectF got = containerFitRect(image, QSizeF(390, 844));
        QVERIFY2(std::abs(got.x() - expected.x()) < 0.01 && std::abs(got.y() - expected.y()) < 0.01 &&
                     std::abs(got.width() - expected.width()) < 0.01 &&
                     std::abs(got.height() - expected.height()) < 0.01,
                 qPrintable(QString("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    void aspectFitCentresTheImage() {
        // The 2:1 picture becomes 100 x 50 points in a 100 x 100 canvas, so at scale 2 the red
        // fills pixel rows 50 to 149. Rows 10 and 190 sampled below lie well inside the clear
        // bands, away from any smoothed edge.
        const QImage red = test::solidImage(200, 100, Qt::red);
        const QImage fitted = aspectFitImage(red, QSizeF(100, 100), 2);
        QCOMPARE(fitted.size(), QSize(200, 200));
        QCOMPARE(fitted.devicePixelRatio(), 2.0);
        QCOMPARE(qAlpha(fitted.pixel(100, 10)), 0);    // band above
        QCOMPARE(qAlpha(fitted.pixel(100, 190)), 0);   // band below
        QCOMPARE(fitted.pixelColor(100, 100), QColor(Qt::red));
        // A null picture still gives a canvas of the requested size, 50 x 40 points at scale 2,
        // fully transparent. Callers can rely on the size of the result without testing the input
        // first.
        const QImage blank = aspectFitImage(QImage(), QSizeF(50, 40), 2);
        QCOMPARE(blank.size(), QSize(100, 80));
        QCOMPARE(qAlpha(blank.pixel(50, 40)), 0);
    }

    // A picture fitted to its own size, scale and format is what drawing it
    // gives, without a second copy; anything else is drawn anew.
    void aspectFitOfItsOwnSize_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("shared");
        QTest::newRow("same size and scale") << QSizeF(60, 40) << 2.0 << int(QImage::Format_ARGB32_Premultiplied) << true;
        // The fitted result would also be 120 x 80 pixels, but it must carry a pixel ratio of 1
        // where the picture has 2. Matching pixel counts are therefore not enough to share the
        // data.
        QTest::newRow("same pixels, other scale") << QSizeF(120, 80) << 1.0 << int(QImage::Format_ARGB32_Premultiplied) << false;
        QTest::newRow("one point wider") << QSizeF(61, 40) << 2.0 << int(QImage::Format_ARGB32_Premultiplied) << false;
        // RGB32 has no alpha channel, so handing the picture back as it is would change the format
        // of the result even though its size and scale agree.
        QTest::newRow("opaque format") << QSizeF(60, 40) << 2.0 << int(QImage::Format_RGB32) << false;
    }
    void aspectFitOfItsOwnSize() {
        QFETCH(QSizeF, size);
        QFETCH(double, scale);
        QFETCH(int, format);
        QFETCH(bool, shared);
        // Half-transparent, varied pixels, at scale 2 like a snapshot.
        QImage picture = test::naturalImage(120, 80).convertToFormat(QImage::Format_ARGB32);
        // Alpha is set while the picture is in plain ARGB32, where it leaves the colour channels
        // alone. The pattern varies from pixel to pixel, so a shift or a resample by even one
        // pixel would show in the comparison.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                QColor c = picture.pixelColor(x, y);
                c.setAlpha((x * 7 + y * 3) % 256);
                picture.setPixelColor(x, y, c);
            }
        picture = picture.convertToFormat(QImage::Format(format));
        // Makes the 120 x 80 pixels measure 60 x 40 points, the size the first row asks for. It
        // has to come before the fit, which works in points.
        picture.setDevicePixelRatio(2);
        const QImage fitted = aspectFitImage(picture, size, scale);
        // Equal addresses mean both images share one buffer. constBits is needed here, since bits
        // would detach a shared image and make the addresses differ.
        QCOMPARE(fitted.constBits() == picture.constBits(), shared);
        // Drawn as the fit draws any picture.
        QImage drawn = kit::makeImageContext(size, scale, false);
        {
            // Reference drawing of the same fit. In the row one point wider, s = min(40 / 40, 61 /
            // 60) = 1, so the picture keeps its size and moves half a point right, one pixel at
            // scale 2. The inner scope ends the painter before the result is read.
            const QSizeF isz = kit::pointSize(picture);
            const double s = std::min(size.height() / isz.height(), size.width() / isz.width());
            QPainter p(&drawn);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF((size.width() - isz.width() * s) / 2, (size.height() - isz.height() * s) / 2,
                               isz.width() * s, isz.height() * s),
                        picture, QRectF(picture.rect()));
        }
        QCOMPARE(fitted.size(), drawn.size());
        // Checked on its own because comparing two QImages looks at size, format and pixels but
        // not at the device pixel ratio.
        QCOMPARE(fitted.devicePixelRatio(), drawn.devicePixelRatio());
        QCOMPARE(fitted.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
    }

    void lookupCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("upper case word") << "OLD 01" << "Old 01";
        QTest::newRow("hyphenated") << "Lo-Fi" << "Lo-Fi";
        QTest::newRow("ampersand") << "B&W 01" << "B&W 01";
        QTest::newRow("lower case") << "none" << "None";
        QTest::newRow("mixed words") << "cine STILL" << "Cine Still";
        // A letter after a digit starts a word just as one after a space or hyphen does, so "3d"
        // becomes "3D". The row above shows the other half of the rule: letters inside a word are
        // lowered, "STILL" to "Still".
        QTest::newRow("letter after digit") << "3d look" << "3D Look";
    }
    void lookupCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(capitalizedLookupName(name), shown);
    }

    void setUpMakesTheWorkingImageAndFirstEntry() {
        const QImage photo = test::naturalImage(800, 600);
        test::EditorHost host(photo);
        auto* e = host.editor;
        QVERIFY(!e->refusedImage());
        const QSizeF pts = kit::pointSize(e->committedImage());
        // The tolerance is half a point because the image holds whole pixels, so 693.33 points
        // cannot be met exactly.
        QVERIFY(std::abs(pts.width() - 693.333) < 0.5 && std::abs(pts.height() - 520) < 0.5);
        QCOMPARE(e->document()->undoImages().size(), 1);
        // Equal cache keys show that the first history entry shares the committed image's data and
        // is not a second copy of it. The front view and the filter sample are held to the same
        // below.
        QCOMPARE(e->document()->undoImages().first().cacheKey(), e->committedImage().cacheKey());
        QCOMPARE(e->document()->allImages().size(), 1);
        QVERIFY(e->document()->redoImages().isEmpty());
        QCOMPARE(e->frontImageView()->image().cacheKey(), e->committedImage().cacheKey());
        // The appearance pointed the filter previews at the working image.
        QCOMPARE(host.context.service<glint::imaging::CatalogueImages>().sampleImage().cacheKey(), e->committedImage().cacheKey());
        // The thumbnail source keeps its own portrait size of 600 x 800 points, although the photo
        // handed in is landscape.
        QCOMPARE(kit::pointSize(host.context.service<glint::imaging::CatalogueImages>().thumbnailSource()), QSizeF(600, 800));
        QCOMPARE(e->tool<FilterGroupTool>()->filters().size(), size_t(91));
        QVERIFY(!e->tool<FilterGroupTool>()->selectedFilter());
        // The picture area fits the working image on the next pass.
        test::settle();
        // The expected place is the landscape case of containerFit, top 275.75 and height 292.5.
        // Widget geometry is in whole points, so either may round by up to one.
        const QRect fit = e->pictureArea()->geometry();
        QVERIFY2(fit.x() == 0 && fit.width() == 390 && std::abs(fit.y() - 276) <= 1 && std::abs(fit.height() - 292) <= 1,
                 qPrintable(QString("%1 %2 %3 %4").arg(fit.x()).arg(fit.y()).arg(fit.width()).arg(fit.height())));
        // The busy indicator exists once set-up is over, and is not showing.
        QVERIFY(e->busyIndicator());
        QVERIFY(!e->busyIndicator()->isVisible());
    }

    // Opened in a window of each size and saved at once, a picture from the
    // camera (a 3:4 still, a layout-7 collage as that window's camera saves
    // it) or a landscape photo is written opaque to its edges.
    void savedPictureIsOpaque_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("picture");
        const QList<QSize> windows = {{390, 844}, {740, 1000}, {900, 1000}, {1000, 1000}, {1280, 1000}, {1366, 768}};
        for (const QSize window : windows)
            QTest::addRow("%dx%d 3:4 still", window.width(), window.height()) << window << QString("3:4 still");
        for (const QSize window : {QSize(390, 844), QSize(1280, 1000), QSize(1366, 768)})
            QTest::addRow("%dx%d layout 7 collage", window.width(), window.height())
                << window << QString("layout 7 collage");
        QTest::newRow("390x844 4:3 photo") << QSize(390, 844) << QString("4:3 photo");
    }
    void savedPictureIsOpaque() {
        QFETCH(QSize, window);
        QFETCH(QString, picture);
        QImage received;
        if (picture == "3:4 still") {
            received = test::naturalImage(360, 480);
        } else if (picture == "4:3 photo") {
            received = test::naturalImage(800, 600);
        } else {
            // The camera's result area in that window: under its top bar, over its buttons.
            const QSizeF area(window.width(), window.height() - camera::kTopBarHeight - 82);
            // The collage gets its size from the window under test, so its proportions differ from
            // row to row and seldom match whole pixels, which is where a clear edge could appear.
            const QSizeF size = camera::resultCollageFrame(7, area, window.width()).size();
            received = camera::renderCollage(7, {test::naturalImage(360, 480, 1), test::naturalImage(360, 480, 2)},
                                             size, 2);
        }
        QImage saved;
        // Stands in for the share screen and keeps the image Save passes on. An empty controller
        // is returned since the hook has to supply a screen.
        saveContext_.screens().shareScreen = [&saved](const QImage& image) {
            saved = image;
            return new kit::ViewController;
        };
        test::EditorHost host(received, &saveContext_, window);
        auto* e = host.editor;
        QCOMPARE(e->size(), window);
        auto* save = e->findChild<QPushButton*>("saveButton");
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        // The picture may arrive some event passes after the click, so the test waits for it and
        // does not read it at once.
        QTRY_VERIFY_WITH_TIMEOUT(!saved.isNull(), 10000);
        // The context outlives this slot, while the hook refers to the local variable saved.
        // Clearing it keeps a later row or slot from writing to a variable that is gone.
        saveContext_.screens().shareScreen = {};
        const QString seeThrough = test::seeThroughPixels(saved);
        QVERIFY2(seeThrough.isEmpty(),
                 qPrintable(QString("%1x%2: %3").arg(saved.width()).arg(saved.height()).arg(seeThrough)));
    }

    // The picture area captured as a commit (at a scale with a fraction, in a
    // wide window with a panel up) or a save takes it: the picture covers
    // every pixel of the capture, in full.
    void pictureAreaCaptureIsOpaque_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<double>("scale");
        // At pixel ratio 2 the picture is 769 x 2048 points. Fitted to a width of 315 it would be
        // 838.9 points tall, about a point short of 840, so a strict aspect fit would leave a thin
        // uncovered edge.
        QTest::newRow("collage in a narrower area") << QSize(1538, 4096) << QSize(315, 840) << 2.0;
        QTest::newRow("photo in a shorter area") << QSize(1387, 1040) << QSize(390, 293) << 2.0;
        QTest::newRow("commit, whole pixels") << QSize(3414, 2560) << QSize(944, 708) << 2.0 * 1120 / 944;
        // Scaling by 2 x 840 / 736 makes the height exactly 1680 pixels but the width about
        // 2239.24, so the last column is only partly covered unless the capture handles the
        // fraction.
        QTest::newRow("commit, a fraction across") << QSize(3414, 2560) << QSize(981, 736) << 2.0 * 840 / 736;
    }
    void pictureAreaCaptureIsOpaque() {
        QFETCH(QSize, picture);
        QFETCH(QSize, area);
        QFETCH(double, scale);
        QImage image = test::naturalImage(picture.width(), picture.height());
        image.setDevicePixelRatio(2);
        // In its area, as the editor holds it.
        QWidget holder;
        holder.resize(area);
        // The holder owns the view and deletes it on leaving the slot. The capture is taken of the
        // holder, so any strip the view leaves unpainted counts too.
        auto* view = new PictureView(&holder);
        view->resize(area);
        view->setImage(image);
        const QImage captured = kit::snapshotImage(&holder, scale);
        const QString seeThrough = test::seeThroughPixels(captured);
        QVERIFY2(seeThrough.isEmpty(),
                 qPrintable(QString("%1x%2: %3").arg(captured.width()).arg(captured.height()).arg(seeThrough)));
    }

    void emptyImageIsRefused() {
        // Handed no picture, the editor does not open: it says so and leaves.
        test::EditorHost host{QImage()};
        auto* e = host.editor;
        QVERIFY(e->refusedImage());
        QVERIFY(e->committedImage().isNull());
        QVERIFY(e->document()->undoImages().isEmpty());
        test::settle();
        QCOMPARE(kit::Alert::visibleAlerts().size(), 1);
        QCOMPARE(kit::Alert::visibleAlerts().first()->message(), QString("This photo cannot be opened."));
        // With no picture, choosing a tool and undoing must both do nothing: the panel's bottom
        // constant still reads -1000 afterwards, so it has not been opened.
        e->selectEditTool<FilterGroupTool>();
        e->undo();
        QCOMPARE(e->tool<FilterGroupTool>()->panel()->bottomConstant(), -1000.0);
        // Visible alerts are kept for the whole program, not per editor, so this one is dismissed
        // before the slot goes on and other slots count theirs.
        kit::Alert::visibleAlerts().first()->trigger("OK");
        test::settle();

        // A zero-size image is not taken either.
        kit::AppContext context;
        EditViewController direct(context);
        // Qt makes a null image when either side is zero, whatever the other side and format, so
        // the controller is left with no received image.
        direct.setReceivedImage(QImage(0, 10, QImage::Format_ARGB32_Premultiplied));
        QVERIFY(direct.receivedImage().isNull());
    }

    // In a wide window the strips sit centred at their content's width, the
    // slider is capped, and the picture stays clear of the open panel; a
    // phone-sized window keeps its full-width strips.
    void wideWindowCentresStripsAndKeepsThePictureClear_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("wide");
        QTest::newRow("390x844") << QSize(390, 844) << false;
        QTest::newRow("1280x1000") << QSize(1280, 1000) << true;
    }
    void wideWindowCentresStripsAndKeepsThePictureClear() {
        QFETCH(QSize, window);
        QFETCH(bool, wide);
        test::EditorHost host(test::naturalImage(600, 800));
        // The editor opens at its default size and is resized afterwards, so the layout must
        // follow a change of window and not just the size it started with.
        host.window->resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        QTRY_COMPARE(host.editor->size(), window);
        test::settle();
        auto* e = host.editor;
        // QRect::center rounds down to a whole point: for a width of 390 it gives 194, and the
        // added half makes 194.5 against a true middle of 195. The checks below therefore allow a
        // difference of one.
        const auto centreX = [e](QWidget* w) { return w->mapTo(e, w->rect().center()).x() + 0.5; };
        kit::Strip* tools = e->toolStrip();
        if (wide) {
            QVERIFY(tools->width() < window.width());
            QVERIFY(qAbs(centreX(tools) - window.width() / 2.0) <= 1);
        } else {
            QCOMPARE(tools->width(), window.width());
        }
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<AdjustTool>();
        adjust->selectAdjustment(AdjustBrightness);
        test::settle();
        // The panel has to stop before its top edge means anything, and the settle after it lets
        // the picture's deferred fit run against the final position.
        QTRY_VERIFY(!adjust->panel()->isSliding());
        test::settle();
        QWidget* slider = adjust->slider();
        QVERIFY(slider->width() <= 480);
        // The slider fills the window less 48 points until it reaches the cap of 480: at least 341
        // of 342 in the 390 window, and 479 to 480 in the 1280 one.
        QVERIFY(slider->width() >= std::min(480, window.width() - 48) - 1);
        QVERIFY(qAbs(centreX(slider) - window.width() / 2.0) <= 1);
        QVERIFY(qAbs(centreX(adjust->strip()) - window.width() / 2.0) <= 1);
        const QRect picture = e->pictureArea()->geometry();
        const int panelTop = adjust->panel()->geometry().top();
        // The wide case reads the geometry again on each try, since the picture may still be
        // moving up. QRect's bottom is the last row inside it, so being less than panelTop means
        // not one row is shared.
        if (wide) QTRY_VERIFY2(e->pictureArea()->geometry().bottom() < panelTop,
                               qPrintable(QStringLiteral("picture ends at %1, panel starts at %2")
                                              .arg(e->pictureArea()->geometry().bottom()).arg(panelTop)));
        else QCOMPARE(picture.bottom() >= panelTop, true);  // the phone layout: the panel lies over it
    }

    void hugePanoramaStaysInBudget() {
        // A 40:1 picture would be 20800 x 520 points by the landscape rule. Cut to 4096 pixels
        // wide, its height is about 102.4 pixels, and rounding that to 102 gives a ratio of 40.16,
        // hence the tolerance of 0.5 below.
        const QImage panorama = test::solidImage(24000, 600, QColor(30, 120, 200));
        test::EditorHost host(panorama);
        auto* e = host.editor;
        QVERIFY(!e->refusedImage());
        QVERIFY(e->committedImage().width() <= kWorkingImageMaxPixels);
        QVERIFY(e->committedImage().height() <= kWorkingImageMaxPixels);
        // Aspect ratio kept.
        QVERIFY(std::abs(double(e->committedImage().width()) / e->committedImage().height() - 40.0) < 0.5);
        // An undo past the first entry shows the photo at the working size.
        const QImage working = e->committedImage();
        // The history holds one entry at this point, so this undo steps past it. The image shown
        // must match the working one in both pixels and points, or the picture would change size
        // on screen.
        e->undo();
        const QImage shown = e->frontImageView()->image();
        QVERIFY(shown.width() <= kWorkingImageMaxPixels);
        QCOMPARE(shown.size(), working.size());
        QCOMPARE(kit::pointSize(shown), kit::pointSize(working));
        // The committed image must be the very one on show, so that the next edit starts from what
        // the user sees.
        QCOMPARE(e->committedImage().cacheKey(), shown.cacheKey());
    }
};

// The macro creates the application object before the test object, which the context held as a
// member depends on. The moc include after it is needed because a Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(EditorSetupTest)
#include "test_setup.moc"
