// The camera's layouts: the table of all 24 (preview, crop, ratio, shots,
// collage flag, cover, track), track cells and their marks, the stored
// choice, collage sizes and cells, the collage image, and the collage in
// progress dropping shots taken for an earlier layout.
#include "camera/CameraLayouts.h"
#include "camera/CameraPanels.h"
#include "camera/Collage.h"
#include "camera/CollageView.h"
#include "imaging/ImageHelpers.h"
#include "kit/AssetCatalog.h"
#include "kit/UserDefaults.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace glint;
using namespace glint::camera;


namespace {
// The window size, in points, that the layout table and most one-off checks are worked out for.
// The expected figures below are literals for this size, so changing either number means
// recomputing them.
constexpr double W = 390, H = 844;

// An absolute tolerance lets expected values be written as decimals: 693.3333333333 differs from
// 390 * 16 / 9 by about 3e-11, far below 1e-6. The rectangle form compares position and size;
// plain sizes are compared by wrapping them in a rectangle at the origin.
bool near(double a, double b) { return std::abs(a - b) < 1e-6; }
bool near(QRectF a, QRectF b) {
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

// Width and height of the dark blob through the image's centre row and column.
QSize darkExtent(const QImage& img) {
    // Counts dark pixels rather than measuring from edge to edge, so the figures are a width and a
    // height only if a single dark shape crosses the centre lines. qGray ignores alpha, so a fully
    // transparent pixel counts as dark too.
    const int cy = img.height() / 2, cx = img.width() / 2;
    int across = 0, down = 0;
    for (int x = 0; x < img.width(); ++x) across += qGray(img.pixel(x, cy)) < 128;
    for (int y = 0; y < img.height(); ++y) down += qGray(img.pixel(cx, y)) < 128;
    return {across, down};
}
}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot named x_data fills the
// rows and x then runs once per row, fetching columns by name. config_ lives as long as the test
// object, and its directory is deleted with it.
class TestLayouts : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    // Qt calls this before the first test, and a failure here keeps the tests from running. The
    // validity check comes first because the path of a directory that could not be created is of
    // no use.
    void initTestCase() {
        QVERIFY(config_.isValid());
        // Whatever finds its configuration directory through this variable now lands in the
        // temporary one. It has to be set before the settings test below removes and writes its
        // keys.
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }

    // The layout table at W = 390, H = 844.
    void table_data() {
        // The values in a row are streamed in the order of these columns, and their types must
        // match. The crop is in preview coordinates, and the ratio is the crop's height over its
        // width: layout 16 has 195 / 390 = 0.5.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QSizeF>("preview");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("shots");
        QTest::addColumn<bool>("collage");
        QTest::addColumn<CoverKind>("cover");
        QTest::addColumn<QSizeF>("track");
        QTest::addColumn<int>("cells");
        const auto none = CoverKind::None, hole = CoverKind::Hole, circle = CoverKind::Circle;
        // A default QSizeF is -1 x -1, not 0 x 0, so layouts without a track are expected to
        // report an invalid size. A zero size would fail the comparison.
        const QSizeF tall(390, 520), square(390, 390), noTrack;
        const QRectF wholeTall(0, 0, 390, 520), wholeSquare(0, 0, 390, 390);
        // Puts the layout number in the row's name, so that a failure names the layout and one row
        // can be run by itself.
        auto row = [](int n, QSizeF preview, QRectF crop, double ratio, int shots, bool collage, CoverKind cover,
                      QSizeF track, int cells) {
            QTest::addRow("layout %d", n) << n << preview << crop << ratio << shots << collage << cover << track
                                          << cells;
        };
        row(0, {390, 844}, {0, 0, 390, 844}, 844.0 / 390, 1, false, none, noTrack, 0);
        row(1, square, wholeSquare, 1, 1, false, none, noTrack, 0);
        row(2, tall, wholeTall, 4.0 / 3, 1, false, none, noTrack, 0);
        // The two wide-screen shapes keep the full width of 390: 390 * 16 / 9 = 693.33 here, and
        // 390 * 9 / 16 = 219.375 in the next row.
        row(3, {390, 693.3333333333}, {0, 0, 390, 693.3333333333}, 16.0 / 9, 1, false, none, noTrack, 0);
        row(4, {390, 219.375}, {0, 0, 390, 219.375}, 9.0 / 16, 1, false, none, noTrack, 0);
        // One shot, yet still a collage: the round still goes through the collage path without
        // having a track. Code can't tell the two kinds apart by the number of shots.
        row(5, square, wholeSquare, 1, 1, true, circle, noTrack, 0);
        row(6, tall, wholeTall, 4.0 / 3, 2, true, none, {40, 15}, 2);
        row(7, tall, wholeTall, 4.0 / 3, 2, true, none, {15, 40}, 2);
        row(8, tall, wholeTall, 4.0 / 3, 4, true, none, {40, 53}, 4);
        row(9, tall, wholeTall, 4.0 / 3, 9, true, none, {40, 53}, 9);
        row(10, tall, wholeTall, 4.0 / 3, 4, true, none, {15, 60}, 4);
        row(11, square, wholeSquare, 1, 2, true, none, {40, 40}, 2);
        row(12, square, wholeSquare, 1, 2, true, none, {15, 30}, 2);
        row(13, square, wholeSquare, 1, 4, true, none, {40, 40}, 4);
        row(14, square, wholeSquare, 1, 9, true, none, {40, 40}, 9);
        row(15, square, wholeSquare, 1, 4, true, none, {15, 60}, 4);
        // From here to layout 21 the crop is a strip centred in the 390 x 520 preview. Even
        // layouts run across it and odd ones down it: (520 - 195) / 2 gives the top of 162.5, and
        // (390 - 195) / 2 gives the left of 97.5 in the next row.
        row(16, tall, {0, 162.5, 390, 195}, 0.5, 2, true, hole, {30, 30}, 2);
        row(17, tall, {97.5, 0, 195, 520}, 8.0 / 3, 2, true, hole, {30, 30}, 2);
        row(18, tall, {0, 195, 390, 130}, 1.0 / 3, 3, true, hole, {40, 40}, 3);
        // The strip is 180 wide, not a third of 390, and (390 - 180) / 2 = 105. Its shape of 180 x
        // 520 is therefore a little wider than the 1 x 3 cell it ends up in, which a later test
        // relies on.
        row(19, tall, {105, 0, 180, 520}, 520.0 / 180, 3, true, hole, {40, 40}, 3);
        row(20, tall, {0, 211.25, 390, 97.5}, 0.25, 4, true, hole, {40, 40}, 4);
        row(21, tall, {130, 0, 130, 520}, 4, 4, true, hole, {40, 40}, 4);
        row(22, square, wholeSquare, 1, 4, true, circle, {40, 40}, 4);
        // The cover here is that of the first shot. The second shot of this layout has a different
        // one, which coverFor gives by shot index.
        row(23, square, wholeSquare, 1, 2, true, none, {40, 40}, 2);
    }
    void table() {
        QFETCH(int, layout);
        const LayoutGeometry g = layoutGeometry(layout, W, H);
        QFETCH(QSizeF, preview);
        QFETCH(QRectF, crop);
        QFETCH(double, ratio);
        // Sizes computed from the width carry rounding, so they go through near() rather than an
        // exact comparison.
        QVERIFY2(near(QRectF(QPointF(), g.preview), QRectF(QPointF(), preview)),
                 qPrintable(QString("preview %1 x %2").arg(g.preview.width()).arg(g.preview.height())));
        QVERIFY2(near(g.crop, crop),
                 qPrintable(QString("crop %1 %2 %3 %4").arg(g.crop.x()).arg(g.crop.y()).arg(g.crop.width())
                                .arg(g.crop.height())));
        QVERIFY(std::abs(g.ratio - ratio) < 1e-9);
        QTEST(g.shots, "shots");
        QTEST(g.isCollage, "collage");
        QTEST(g.cover, "cover");
        QTEST(g.trackSize, "track");
        // For layouts 0 to 5 the track size passed in is the invalid one, and the result must be
        // an empty list rather than cells of negative size.
        QTEST(int(trackCells(layout, g.trackSize).size()), "cells");
        // Every collage layout has as many cells as shots, so a full collage fills it.
        if (layout >= 5) QCOMPARE(int(collageCells(layout, {100, 100}).size()), g.shots);
        // Only layout 0 puts the filter title lower; 2 and 3 shift the preview.
        QCOMPARE(g.filterTitle, QRectF(20, layout == 0 ? 120 : 40, 350, 40));
        // The usual centre is that of the window, 390 / 2 = 195 and 844 / 2 = 422. Layout 2 sits
        // 40 points higher, at 382, and layout 3 sits 20 lower, at 442.
        QCOMPARE(g.previewCentre, QPointF(195, layout == 2 ? 382 : layout == 3 ? 442 : 422));
    }

    // The phone sizes keep their figures exactly once fitted into the
    // window: every preview fits below the top bar there as it is.
    void fittedFiguresAtPhoneSizes_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QRectF>("frame");  // the preview in window points
        QTest::addColumn<QRectF>("crop");   // in preview points
        // Takes one frame per preview shape, plus a second one for the 3:4 shape, since layout 2
        // sits 40 points above the other 3:4 layouts: 122 against 162 at the first size. The
        // strips are the crops of layouts 16 to 21, in that order.
        auto rows = [](QSizeF window, QRectF full, QRectF square, QRectF tallUp, QRectF tall, QRectF nineBySixteen,
                       QRectF sixteenByNine, const QList<QRectF>& strips) {
            for (int layout = 0; layout < layoutCount(); ++layout) {
                QRectF frame, crop;
                switch (layoutRow(layout).preview) {
                case PreviewShape::Full: frame = full; break;
                case PreviewShape::Square: frame = square; break;
                case PreviewShape::ThreeByFour: frame = layout == 2 ? tallUp : tall; break;
                case PreviewShape::NineBySixteen: frame = nineBySixteen; break;
                case PreviewShape::SixteenByNine: frame = sixteenByNine; break;
                }
                // Outside 16 to 21 the crop is the whole preview. It starts at the origin and not
                // at the frame's corner, because crops are in preview points while frames are in
                // window points.
                crop = layout >= 16 && layout <= 21 ? strips[layout - 16] : QRectF(QPointF(), frame.size());
                QTest::addRow("%gx%g layout %d", window.width(), window.height(), layout)
                    << layout << window << frame << crop;
            }
        };
        rows({390, 844}, {0, 0, 390, 844}, {0, 227, 390, 390}, {0, 122, 390, 520}, {0, 162, 390, 520},
             {0, 95.3333333333, 390, 693.3333333333}, {0, 312.3125, 390, 219.375},
             {{0, 162.5, 390, 195}, {97.5, 0, 195, 520}, {0, 195, 390, 130}, {105, 0, 180, 520},
              {0, 211.25, 390, 97.5}, {130, 0, 130, 520}});
        // Most figures grow with the width, such as 414 * 4 / 3 = 552, but the strip of layout 19
        // does not scale in proportion: it is 188 wide, where 180 * 414 / 390 would give 191.08.
        // Its left edge is (414 - 188) / 2 = 113.
        rows({414, 896}, {0, 0, 414, 896}, {0, 241, 414, 414}, {0, 132, 414, 552}, {0, 172, 414, 552},
             {0, 100, 414, 736}, {0, 331.5625, 414, 232.875},
             {{0, 172.5, 414, 207}, {103.5, 0, 207, 552}, {0, 207, 414, 138}, {113, 0, 188, 552},
              {0, 224.25, 414, 103.5}, {138, 0, 138, 552}});
    }
    void fittedFiguresAtPhoneSizes() {
        QFETCH(int, layout);
        QFETCH(QSizeF, window);
        QFETCH(QRectF, frame);
        QFETCH(QRectF, crop);
        const LayoutGeometry g = fittedLayoutGeometry(layout, window.width(), window.height());
        // The geometry holds a size and a centre, so the frame is rebuilt from the two. At the
        // first size, layout 2 has its centre at 382 and a height of 520, which puts its top at
        // 382 - 260 = 122.
        QRectF got(QPointF(), g.preview);
        got.moveCenter(g.previewCentre);
        QVERIFY2(near(got, frame), qPrintable(QString("frame %1 %2 %3 %4").arg(got.x()).arg(got.y())
                                                  .arg(got.width()).arg(got.height())));
        QVERIFY2(near(g.crop, crop), qPrintable(QString("crop %1 %2 %3 %4").arg(g.crop.x()).arg(g.crop.y())
                                                    .arg(g.crop.width()).arg(g.crop.height())));
    }

    // Every window from a small phone to a wide desktop: a preview sits
    // below the top bar whole, at its own shape, as large as the room there
    // lets it be (never larger than its natural size); the full-screen
    // layout is the window itself, under the bar.
    void previewsStayBelowTheTopBar_data() {
        QTest::addColumn<int>("layout");
        for (int layout = 0; layout < layoutCount(); ++layout) QTest::addRow("layout %d", layout) << layout;
    }
    void previewsStayBelowTheTopBar() {
        // There is one row per layout, and the 32 widths by 15 heights are swept inside it. The
        // window's size therefore has to go into the failure messages, as the row's name doesn't
        // tell it.
        QFETCH(int, layout);
        for (int w = 360; w <= 1600; w += 40) {
            for (int h = 640; h <= 1200; h += 40) {
                const QString where = QString("%1x%2").arg(w).arg(h);
                const LayoutGeometry natural = layoutGeometry(layout, w, h);
                const LayoutGeometry g = fittedLayoutGeometry(layout, w, h);
                QRectF frame(QPointF(), g.preview);
                frame.moveCenter(g.previewCentre);
                // The full-screen layout has its own rule and skips the checks below, since
                // starting at y = 0 would fail the top inset check.
                if (layout == 0) {
                    QVERIFY2(near(frame, QRectF(0, 0, w, h)), qPrintable(where));
                    continue;
                }
                const double eps = 1e-6;
                // The sums are in floating point, so a preview that exactly touches an edge may
                // land a hair beyond it. The small allowance accepts that.
                QVERIFY2(frame.top() >= kLayoutTopInset - eps && frame.bottom() <= h + eps && frame.left() >= -eps &&
                             frame.right() <= w + eps,
                         qPrintable(QString("%1: preview %2, %3 to %4, %5").arg(where).arg(frame.left())
                                        .arg(frame.top()).arg(frame.right()).arg(frame.bottom())));
                // The same shape, its crop scaled with it.
                const double k = g.preview.width() / natural.preview.width();
                QVERIFY2(std::abs(g.preview.height() - natural.preview.height() * k) < 1e-6, qPrintable(where));
                // The crop is relative to the preview, so its corner scales by the same factor as
                // its size. Scaling the size alone would move the hole off centre in a shrunken
                // preview.
                QVERIFY2(near(g.crop, QRectF(natural.crop.topLeft() * k, natural.crop.size() * k)), qPrintable(where));
                QVERIFY2(std::abs(g.ratio - natural.ratio) < 1e-9, qPrintable(where));
                // As large as the room below the bar lets it be.
                const double room = std::min({1.0, w / natural.preview.width(),
                                              (h - kLayoutTopInset) / natural.preview.height()});
                // The expected scale is the smallest of 1, the width's share and the share of the
                // height under the bar. A natural preview twice as tall as that room must come out
                // at 0.5, and one that fits stays at 1 instead of growing.
                QVERIFY2(std::abs(k - room) < 1e-9, qPrintable(QString("%1: scaled %2, room for %3").arg(where)
                                                                   .arg(k).arg(room)));
            }
        }
    }

    // The layout button's images follow the bundle's file names, which are
    // not regular: "full1" has no highlighted form of its own, the round
    // still's is written without a hyphen, two layout pairs share a picture.
    // Every other layout's highlighted image is its image plus "-toggle".
    void layoutButtonImages_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("picked");
        for (int layout = 0; layout < layoutCount(); ++layout) {
            // The plain name is read from the layout table itself, so these rows pin how the
            // highlighted name follows from it, not the plain name. The lookup in the bundle and
            // the next test check the plain names.
            const QString icon = QLatin1String(layoutRow(layout).icon);
            QString picked = icon + "-toggle";
            if (layout == 0) picked = "full1";
            if (layout == 5) picked = "circleshape1toggle";
            QTest::addRow("layout %d", layout) << layout << icon << picked;
        }
    }
    void layoutButtonImages() {
        QFETCH(int, layout);
        QFETCH(QString, icon);
        QFETCH(QString, picked);
        QCOMPARE(QLatin1String(layoutRow(layout).pickedIcon), picked);
        // Both are pictures the bundle has.
        const kit::AssetCatalog bundled(kit::AssetCatalog::defaultBundleDir());
        QVERIFY2(!bundled.image(icon).isNull(), qPrintable(icon));
        QVERIFY2(!bundled.image(picked).isNull(), qPrintable(picked));
    }
    void layoutButtonImagesSharedByTwoLayouts() {
        QCOMPARE(QLatin1String(layoutRow(6).icon), QLatin1String(layoutRow(11).icon));
        QCOMPARE(QLatin1String(layoutRow(7).icon), QLatin1String(layoutRow(12).icon));
        // The two round layouts have similar names that are not the same. Layout 22 follows the
        // usual "-toggle" rule, while layout 5 is the exception made above, so the names can't be
        // merged.
        QCOMPARE(QLatin1String(layoutRow(5).icon), QLatin1String("circleshape1"));
        QCOMPARE(QLatin1String(layoutRow(22).icon), QLatin1String("circle-shape"));
    }

    void invalidLayoutNumbersGetTheDefaultRow() {
        // Checks the layout number the geometry reports, so a caller who passes a bad number can
        // see which layout is in effect. 24 is the first number past the end of the table.
        for (int bad : {-1, 24, 1000}) QCOMPARE(layoutGeometry(bad, W, H).layout, 2);
    }

    void layout23ShootsItsInsetThroughTheCircle() {
        // The second argument is the shot's index, counted from 0. The first shot of layout 23
        // fills the whole square and is framed without a cover; the second goes into the round
        // inset. Layout 19 keeps its hole up to its last shot, index 2.
        QCOMPARE(coverFor(23, 0), CoverKind::None);
        QCOMPARE(coverFor(23, 1), CoverKind::Circle);
        QCOMPARE(coverFor(19, 2), CoverKind::Hole);
    }

    void coverDimsAllButTheHole() {
        // The path is the dimmed area, so a point it contains is covered. The hole of layout 16
        // spans y from 162.5 to 357.5: y = 10 lies above it, 260 in its middle and 500 below it.
        const LayoutGeometry hole = layoutGeometry(16, W, H);
        const QPainterPath h = coverPath(hole.cover, hole.preview, hole.crop);
        QVERIFY(h.contains(QPointF(10, 10)));    // above the hole: dimmed
        QVERIFY(!h.contains(QPointF(195, 260)));  // in the hole: clear
        QVERIFY(h.contains(QPointF(195, 500)));
        const LayoutGeometry circle = layoutGeometry(5, W, H);
        const QPainterPath c = coverPath(circle.cover, circle.preview, circle.crop);
        // The circle filling the 390 square has its centre at (195, 195) and a radius of 195. This
        // corner point is about 269 away and is dimmed, while (195, 5) is 190 away and stays
        // clear.
        QVERIFY(c.contains(QPointF(5, 5)));  // a corner of the square
        QVERIFY(!c.contains(QPointF(195, 195)));
        QVERIFY(!c.contains(QPointF(195, 5)));  // inside the circle near its top
        QVERIFY(coverPath(CoverKind::None, {390, 520}, {}).isEmpty());
        // Drawn, the cover dims the sides of a hole as tall as the preview.
        for (int layout : {17, 19, 21, 16}) {
            const LayoutGeometry g = layoutGeometry(layout, W, H);
            QImage img(g.preview.toSize(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            p.fillPath(coverPath(g.cover, g.preview, g.crop), QColor(0, 0, 0, 128));
            p.end();
            // Black at alpha 128 over white leaves a grey of about 127, so a value under 140 means
            // the cover was painted here. The hole's centre must stay pure white, since even a
            // faint tint would show in the preview.
            QVERIFY2(qGray(img.pixel(5, 5)) < 140, qPrintable(QString("layout %1 corner").arg(layout)));
            QCOMPARE(img.pixel(g.crop.center().toPoint()), qRgb(255, 255, 255));
        }
    }

    void trackCellFrames_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<QRectF>>("frames");
        QTest::addColumn<QList<bool>>("round");
        QTest::newRow("6 two columns") << 6 << QList<QRectF>{{0, 0, 20, 15}, {20, 0, 20, 15}}
                                       << QList<bool>{false, false};
        QTest::newRow("12 two rows") << 12 << QList<QRectF>{{0, 0, 15, 15}, {0, 15, 15, 15}}
                                     << QList<bool>{false, false};
        QTest::newRow("9 three by three, row by row")
            << 9
            << QList<QRectF>{{0, 0, 40.0 / 3, 53.0 / 3},          {40.0 / 3, 0, 40.0 / 3, 53.0 / 3},
                             {80.0 / 3, 0, 40.0 / 3, 53.0 / 3},   {0, 53.0 / 3, 40.0 / 3, 53.0 / 3},
                             {40.0 / 3, 53.0 / 3, 40.0 / 3, 53.0 / 3}, {80.0 / 3, 53.0 / 3, 40.0 / 3, 53.0 / 3},
                             {0, 106.0 / 3, 40.0 / 3, 53.0 / 3},  {40.0 / 3, 106.0 / 3, 40.0 / 3, 53.0 / 3},
                             {80.0 / 3, 106.0 / 3, 40.0 / 3, 53.0 / 3}}
            << QList<bool>(9, false);
        QTest::newRow("10 four rows") << 10
                                      << QList<QRectF>{{0, 0, 15, 15}, {0, 15, 15, 15}, {0, 30, 15, 15}, {0, 45, 15, 15}}
                                      << QList<bool>(4, false);
        QTest::newRow("19 three columns")
            << 19 << QList<QRectF>{{0, 0, 40.0 / 3, 40}, {40.0 / 3, 0, 40.0 / 3, 40}, {80.0 / 3, 0, 40.0 / 3, 40}}
            << QList<bool>(3, false);
        QTest::newRow("22 round two by two")
            << 22 << QList<QRectF>{{0, 0, 20, 20}, {20, 0, 20, 20}, {0, 20, 20, 20}, {20, 20, 20, 20}}
            << QList<bool>(4, true);
        // The second cell lies on top of the lower right quarter of the first instead of beside
        // it.
        QTest::newRow("23 whole and inset") << 23 << QList<QRectF>{{0, 0, 40, 40}, {20, 20, 20, 20}}
                                            << QList<bool>{false, true};
    }
    void trackCellFrames() {
        QFETCH(int, layout);
        QFETCH(QList<QRectF>, frames);
        QFETCH(QList<bool>, round);
        // The track size comes from the layout table, so a change there shows up here as wrong
        // cell frames too.
        const QList<LayoutCell> cells = trackCells(layout, layoutGeometry(layout, W, H).trackSize);
        QCOMPARE(cells.size(), frames.size());
        for (int i = 0; i < cells.size(); ++i) {
            QVERIFY2(near(cells[i].frame, frames[i]), qPrintable(QString("cell %1").arg(500 + i)));
            QCOMPARE(cells[i].round, round[i]);
            // This flag marks a cell drawn over the first one. Of the layouts tested here, only
            // the inset of layout 23 has it.
            QCOMPARE(cells[i].insideFirst, layout == 23 && i == 1);
        }
        // The track is centred in its container: (390 - 40) / 2 = 175 and (844 - 53) / 2 = 395.5.
        QCOMPARE(trackFrame({40, 53}, {390, 844}), QRectF(175, 395.5, 40, 53));
    }

    void trackMarks_data() {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("marks");  // o open, n next, t taken
        QTest::newRow("none taken") << 4 << 0 << "noooo";
        QTest::newRow("some taken") << 4 << 2 << "ttno";
        QTest::newRow("all taken") << 4 << 4 << "tttt";
        QTest::newRow("nine of nine") << 9 << 9 << "ttttttttt";
        // A negative count matches no cell's index, so no cell is marked as next and both stay
        // open.
        QTest::newRow("negative") << 2 << -1 << "oo";
    }
    void trackMarks() {
        QFETCH(int, cells);
        QFETCH(int, taken);
        QFETCH(QString, marks);
        // Letters beyond the number of cells are ignored: with 4 cells, "noooo" is compared as
        // "nooo".
        marks = marks.left(cells);
        QString got;
        // The camera:: prefix is needed because this test method has the same name as the function
        // it tests, and inside the class the plain name would find the method.
        for (CellMark m : camera::trackMarks(cells, taken))
            got += m == CellMark::Open ? 'o' : m == CellMark::Next ? 'n' : 't';
        QCOMPARE(got, marks);
    }

    // Absent and 0 are different choices; anything that is not a layout
    // number gives the default layout.
    void storedLayoutValues_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("layout");
        QTest::newRow("absent") << QVariant() << 2;
        QTest::newRow("0 is full screen") << QVariant(0) << 0;
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << 0;
        QTest::newRow("23") << QVariant(23) << 23;
        QTest::newRow("text 17") << QVariant(QStringLiteral(" 17 ")) << 17;
        QTest::newRow("24") << QVariant(24) << 2;
        QTest::newRow("-1") << QVariant(-1) << 2;
        // 2 to the power 40 has 32 zero low bits, so cutting it down to an int would give 0, the
        // full-screen layout. The range has to be checked before the value is narrowed. Likewise
        // 2.5 is refused rather than truncated, while 9.0 is whole and is accepted.
        QTest::newRow("huge") << QVariant(qint64(1) << 40) << 2;
        QTest::newRow("fraction") << QVariant(2.5) << 2;
        QTest::newRow("text fraction") << QVariant(QStringLiteral("7.5")) << 2;
        QTest::newRow("word") << QVariant(QStringLiteral("square")) << 2;
        QTest::newRow("empty text") << QVariant(QString()) << 2;
        QTest::newRow("whole double") << QVariant(9.0) << 9;
    }
    void storedLayoutValues() {
        QFETCH(QVariant, stored);
        QTEST(layoutFromStoredValue(stored), "layout");
    }

    void storedChoiceSurvivesThroughSettings() {
        // Both keys are removed first so that the defaults can be seen: layout 2, and the height
        // of its 3:4 preview, 390 * 4 / 3 = 520.
        kit::UserDefaults::remove("popselect");
        kit::UserDefaults::remove("MtkHeight");
        QCOMPARE(storedLayout(), 2);
        QCOMPARE(storedPreviewHeight(W), 390.0 * 4 / 3);
        storeLayout(0, 844);
        QCOMPARE(storedLayout(), 0);  // full screen is kept, not read as "nothing stored"
        QCOMPARE(storedPreviewHeight(W), 844.0);
        storeLayout(3, 693.5);
        QCOMPARE(storedLayout(), 3);
        QCOMPARE(storedPreviewHeight(W), 693.5);
        // The two keys fall back separately: an unreadable layout gives layout 2, and a height of
        // 0 counts as none and gives 520 again.
        kit::UserDefaults::setValue("popselect", "garbage");
        kit::UserDefaults::setValue("MtkHeight", 0);
        QCOMPARE(storedLayout(), 2);
        QCOMPARE(storedPreviewHeight(W), 520.0);
        storeLayout(99, 10);  // not a layout: nothing written
        QCOMPARE(storedLayout(), 2);
    }

    void collageSizes_data() {
        // A collage's size follows from cells in the shape of the shots. Layout 6 has two 3:4
        // columns, each 195 x 260, which gives 390 x 260; layout 10 stacks four cells of 97.5 x
        // 130; layout 15 stacks four squares of 130.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QSizeF>("size");
        const QList<QSizeF> sizes = {{390, 390}, {390, 260}, {195, 520}, {390, 520}, {390, 520}, {97.5, 520},
                                     {390, 195}, {290, 580}, {390, 390}, {390, 390}, {130, 520}, {390, 390},
                                     {390, 520}, {390, 390}, {390, 390}, {390, 390}, {390, 390}, {390, 390},
                                     {390, 390}};
        // The list starts at layout 5, the first collage, hence the offset. Its 19 entries must
        // stay in layout order.
        for (int layout = 5; layout <= 23; ++layout) QTest::addRow("%d", layout) << layout << sizes[layout - 5];
        QTest::newRow("single photo") << 2 << QSizeF();
    }
    void collageSizes() {
        QFETCH(int, layout);
        QFETCH(QSizeF, size);
        const QSizeF got = collageSize(layout, W);
        QVERIFY2(near(QRectF(QPointF(), got), QRectF(QPointF(), size)),
                 qPrintable(QString("%1 x %2").arg(got.width()).arg(got.height())));
    }

    // The top of layout 12's frame is (844 - 580) / 2 - 50 = 82. A single photo gets no such lift:
    // 1080 x 1920 fitted to a width of 390 is 693.33 high, and (844 - 693.33) / 2 = 75.33 centres
    // it.
    void collageFramesAndCells() {
        // Layout 12: 290 x 580, centred across, 50 points above the centre.
        QCOMPARE(collageFrame(collageSize(12, W), {390, 844}), QRectF(50, 82, 290, 580));
        const QList<LayoutCell> pip = collageCells(23, {390, 390});
        QCOMPARE(pip.size(), 2);
        QCOMPARE(pip[0].frame, QRectF(0, 0, 390, 390));
        QVERIFY(!pip[0].round);
        QCOMPARE(pip[1].frame, QRectF(195, 195, 195, 195));
        QVERIFY(pip[1].round);
        const QList<LayoutCell> circle = collageCells(5, {390, 390});
        QCOMPARE(circle.size(), 1);
        QVERIFY(circle[0].round);
        // The collage's 2 x 2 of layout 22 is square: its shots are already round.
        for (const auto& c : collageCells(22, {390, 390})) QVERIFY(!c.round);
        // Layout 4 takes a single photo, so it has no collage cells.
        QVERIFY(collageCells(4, {390, 390}).isEmpty());
        // A single photo fits the container with its own aspect.
        QVERIFY(near(singlePhotoFrame({1080, 1920}, {390, 844}), QRectF(0, 75.3333333333, 390, 693.3333333333)));
    }

    void collageImagePutsEachShotInItsCell() {
        // The shots are 30 x 40, the exact shape of a cell in the 60 x 80 collage, so no cropping
        // affects the colours that are sampled.
        const QList<QImage> shots = {test::solidImage(30, 40, Qt::red), test::solidImage(30, 40, Qt::green),
                                     test::solidImage(30, 40, Qt::blue), test::solidImage(30, 40, Qt::yellow)};
        // The size is in points and the last argument is pixels per point, so the image is 120 x
        // 160 and a cell is 60 x 80 pixels. The four samples are the cells' centres, and they also
        // fix the order of the shots: row by row.
        const QImage img = renderCollage(8, shots, {60, 80}, 2);
        QCOMPARE(img.size(), QSize(120, 160));
        QCOMPARE(img.pixel(30, 40), QColor(Qt::red).rgb());
        QCOMPARE(img.pixel(90, 40), QColor(Qt::green).rgb());
        QCOMPARE(img.pixel(30, 120), QColor(Qt::blue).rgb());
        QCOMPARE(img.pixel(90, 120), QColor(Qt::yellow).rgb());
        // Picture in picture: the inset is round, the first shot shows at its corners.
        const QImage pip = renderCollage(23, {shots[0], shots[1]}, {100, 100}, 1);
        // The inset covers 50 to 100 both ways, a circle of radius 25 around (75, 75). The point
        // (52, 52) is inside its square but about 32.5 from the centre, so the first shot must
        // show there.
        QCOMPARE(pip.pixel(75, 75), QColor(Qt::green).rgb());
        QCOMPARE(pip.pixel(52, 52), QColor(Qt::red).rgb());
        QCOMPARE(pip.pixel(20, 80), QColor(Qt::red).rgb());
        // A missing shot leaves its cell empty.
        QCOMPARE(qAlpha(renderCollage(8, {shots[0]}, {60, 80}, 1).pixel(45, 60)), 0);
        // A layout that isn't a collage gives a null image, even when shots are passed in.
        QVERIFY(renderCollage(3, shots, {60, 80}, 1).isNull());
    }

    // Layout 19's shots (crop 180 x 520) go into cells of 1 x 3: they are cut
    // to fit, not squeezed.
    void layout19FillsItsCellsWithoutDistortion() {
        // The black square is centred in the shot, at (90, 260), because darkExtent looks only
        // along the centre row and column.
        QImage shot = test::solidImage(180, 520, Qt::white);
        {
            QPainter p(&shot);
            p.fillRect(QRect(30, 200, 120, 120), Qt::black);
        }
        // At scale 2 a cell is 260 x 780 pixels. Filling it takes the larger factor, 780 / 520 =
        // 1.5, so the shot becomes 270 wide and loses 10 pixels across, and the square is drawn
        // 180 x 180. Squeezing would make it about 173 x 180, well outside the tolerance of 2.
        const QSizeF size = collageSize(19, W);
        const QImage img = renderCollage(19, {shot, shot, shot}, size, 2);
        const QList<LayoutCell> cells = collageCells(19, size);
        // Cuts out the middle cell alone, turning points into pixels. In the whole image the
        // squares of the neighbouring cells would add to the count across.
        const QImage middle = img.copy(QRectF(cells[1].frame.topLeft() * 2, cells[1].frame.size() * 2).toRect());
        const QSize blob = darkExtent(middle);
        QVERIFY2(std::abs(blob.width() - blob.height()) <= 2,
                 qPrintable(QString("square drawn %1 x %2").arg(blob.width()).arg(blob.height())));
        // An image with no dark square would measure 0 x 0 and pass the comparison above, so the
        // size is checked too.
        QVERIFY(blob.height() > 150);
    }

    // What the result's Save writes for every collage layout in a window of
    // each size: opaque to its last row and column, whatever fraction of a
    // pixel the collage's size comes to at render scale 2. (Layout 5 is a
    // round picture: only its circle is looked at.)
    void savedCollageIsOpaque_data() {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<int>("layout");
        const QList<QSizeF> windows = {{390, 844}, {740, 1000}, {900, 1000}, {1000, 1000}, {1280, 1000}, {1366, 768}};
        for (const QSizeF window : windows)
            for (int layout = 5; layout < layoutCount(); ++layout)
                QTest::addRow("%gx%g layout %d", window.width(), window.height(), layout) << window << layout;
    }
    void savedCollageIsOpaque() {
        QFETCH(QSizeF, window);
        QFETCH(int, layout);
        // The result area: under the top bar, over the row of result buttons.
        const QSizeF area(window.width(), window.height() - kTopBarHeight - 82);
        const QRectF frame = resultCollageFrame(layout, area, window.width());
        // Small shots of the layout's crop, as the shutter cuts them.
        const LayoutGeometry g = layoutGeometry(layout, window.width(), window.height());
        QList<QImage> shots;
        for (int i = 0; i < g.shots; ++i) {
            // The ratio is height over width, so the shot is 60 wide and 60 * ratio high: 15 for
            // layout 20, with its ratio of 0.25. The seed differs for each shot.
            QImage shot = test::naturalImage(60, std::max(1, int(std::lround(60 * g.ratio))), unsigned(i + 1));
            // A radius of half the width, 30 here, turns a square shot into a full circle.
            if (layoutRow(layout).roundStills) shot = imaging::roundedCornerImage(shot, shot.width() / 2.0);
            shots << shot;
        }
        const CollageView view(frame, layout, shots);
        const QImage saved = view.snapshot(2);
        QVERIFY(!saved.isNull());
        // Left empty for the other layouts, so that no pixel of theirs is excused.
        std::function<bool(int, int)> outsideCircle;
        if (layout == 5) {
            outsideCircle = [&saved](int x, int y) {
                const double r = std::min(saved.width(), saved.height()) / 2.0;
                // Measures from the pixel's centre, hence the 0.5. The margin of 1.5 pixels leaves
                // out the soft rim of the circle, whose edge pixels are partly transparent: in a
                // picture 780 wide, pixels more than 388.5 from the middle are skipped.
                return std::hypot(x + 0.5 - saved.width() / 2.0, y + 0.5 - saved.height() / 2.0) > r - 1.5;
            };
        }
        // The helper returns a description of the see-through pixels, and an empty text means it
        // found none.
        const QString seeThrough = test::seeThroughPixels(saved, outsideCircle);
        QVERIFY2(seeThrough.isEmpty(),
                 qPrintable(QString("%1x%2: %3").arg(saved.width()).arg(saved.height()).arg(seeThrough)));
    }

    void shotsForAnEarlierLayoutAreDropped() {
        // A ticket is taken when a shot starts and handed back with the finished picture. begin()
        // makes earlier tickets stale, which is how a late shot is recognised.
        CollageSession s;
        s.begin(8);
        const ShotTicket before = s.ticket();
        const QImage shot = test::solidImage(4, 4, Qt::red);
        QCOMPARE(s.add(before, shot), CollageSession::Added::Added);
        // The layout changes while a shot is still being processed.
        const ShotTicket inFlight = s.ticket();
        // Starting again also discards the shot already added for layout 8, so the count below is
        // 0 both because of that and because the late shot was refused.
        s.begin(13);
        QCOMPARE(s.add(inFlight, shot), CollageSession::Added::Stale);
        QCOMPARE(s.shotsTaken(), 0);
        // Picking the same layout again also starts afresh.
        const ShotTicket again = s.ticket();
        s.begin(13);
        QCOMPARE(s.add(again, shot), CollageSession::Added::Stale);
        QCOMPARE(s.shotsNeeded(), 4);
        // Layout 13 needs four shots, so three are merely added and the fourth completes it. Had a
        // stale shot been counted, completion would come too early and this loop would fail.
        for (int i = 0; i < 3; ++i) QCOMPARE(s.add(s.ticket(), shot), CollageSession::Added::Added);
        QCOMPARE(s.add(s.ticket(), shot), CollageSession::Added::Complete);
        // Taking the shots hands them over and empties the session, so the count drops to 0.
        QCOMPARE(s.takeShots().size(), 4);
        QCOMPARE(s.shotsTaken(), 0);
        // A single-photo layout completes with every shot.
        s.begin(0);
        QCOMPARE(s.add(s.ticket(), shot), CollageSession::Added::Complete);
    }
};

// QTEST_MAIN provides an application object with gui support where the program links it, for the
// collage view and its snapshot. The moc include after it is needed because a Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(TestLayouts)
#include "test_layouts.moc"
