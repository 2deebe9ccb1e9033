// Face landmarks on a real portrait (the astronaut sample photo of the
// bundle): one face, 68 points in the face's area in the right arrangement,
// the same points whatever the picture's size; nothing on faceless pictures;
// a missing or broken model file means "no face", never a stop.
#include "media/FaceLandmarks.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace glint;
using media::DetectedFace;
using media::FaceLandmarkFinder;

namespace {

// The sample portrait, or a null image when the bundle had to draw a
// stand-in because the photos could not be fetched.
QImage portrait() {
    const QString bundle = qEnvironmentVariable("GLINT_BUNDLE_DIR");
    if (!QFile::exists(bundle + "/../bundle-sources/photos/astronaut.png")) return {};
    return QImage(bundle + "/images/filtermodel3.jpg").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Where the astronaut's face is in the 600 x 800 sample (generously).
const QRectF kFaceArea(150, 60, 300, 330);

QPointF mean(const QList<QPointF>& p, int first, int last) {
    QPointF s;
    for (int i = first; i <= last; ++i) s += p[i];
    return s / double(last - first + 1);
}

}  // namespace

class FaceLandmarksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!FaceLandmarkFinder::shared().load())
            QSKIP("the 68-point landmark model is not installed");
    }

    void findsTheFaceOnThePortrait_data() {
        QTest::addColumn<double>("factor");
        QTest::newRow("as bundled (600 x 800)") << 1.0;
        QTest::newRow("780 x 1040, searched reduced") << 1.3;
        QTest::newRow("1560 x 2080, searched reduced") << 2.6;
        QTest::newRow("300 x 400") << 0.5;
    }
    void findsTheFaceOnThePortrait() {
        QFETCH(double, factor);
        const QImage photo = portrait();
        if (photo.isNull()) QSKIP("the bundle holds a drawn stand-in, not the sample portrait");
        const QImage image = factor == 1.0 ? photo
                                           : photo.scaled(qRound(600 * factor), qRound(800 * factor),
                                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QList<DetectedFace> faces = FaceLandmarkFinder::shared().find(image);
        // One face: the name badge on the suit is no face.
        QCOMPARE(faces.size(), 1);
        QVERIFY(faces.first().confidence >= FaceLandmarkFinder::kMinimumConfidence);
        const QList<QPointF> p = faces.first().points;
        QCOMPARE(p.size(), FaceLandmarkFinder::kPointCount);

        // Every point inside the face's area, in the picture's own pixels.
        const QRectF area(kFaceArea.topLeft() * factor, kFaceArea.size() * factor);
        for (int i = 0; i < p.size(); ++i)
            QVERIFY2(area.contains(p[i]), qPrintable(QString("point %1 at %2,%3").arg(i).arg(p[i].x()).arg(p[i].y())));
        QVERIFY(area.contains(faces.first().box.center()));

        // The layout: eyes above the nose tip above the mouth above the chin,
        // the picture's left eye on the left, the jaw running left to right.
        const QPointF leftEye = mean(p, 36, 41), rightEye = mean(p, 42, 47);
        QVERIFY(leftEye.x() < rightEye.x());
        QVERIFY(std::max(leftEye.y(), rightEye.y()) < p[30].y());
        QVERIFY(p[30].y() < p[51].y());
        QVERIFY(p[57].y() < p[8].y());
        QVERIFY(p[0].x() < p[8].x() && p[8].x() < p[16].x());
        QVERIFY(p[48].x() < p[54].x());
        // A face spans a sensible share of its box.
        const double eyeGap = QLineF(leftEye, rightEye).length();
        QVERIFY(eyeGap > 0.25 * faces.first().box.width() && eyeGap < 0.7 * faces.first().box.width());
    }

    void pointsScaleWithThePicture() {
        const QImage photo = portrait();
        if (photo.isNull()) QSKIP("the bundle holds a drawn stand-in, not the sample portrait");
        QImage big = photo.scaled(1560, 2080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A high-density picture is still measured in its pixels.
        big.setDevicePixelRatio(2);
        const auto small = FaceLandmarkFinder::shared().find(photo);
        const auto large = FaceLandmarkFinder::shared().find(big);
        QCOMPARE(small.size(), 1);
        QCOMPARE(large.size(), 1);
        // The large picture is searched at 600 x 800 too: its points are the
        // small picture's, scaled (within a few pixels of the large one).
        for (int i = 0; i < FaceLandmarkFinder::kPointCount; ++i)
            QVERIFY2(QLineF(small[0].points[i] * 2.6, large[0].points[i]).length() < 8.0,
                     qPrintable(QString("point %1").arg(i)));
    }

    void noFaceWhereThereIsNone_data() {
        QTest::addColumn<QImage>("image");
        QTest::newRow("flat grey") << test::solidImage(640, 480, QColor(128, 128, 128));
        QTest::newRow("texture without a face") << test::naturalImage(600, 800);
        QTest::newRow("transparent") << test::solidImage(300, 300, Qt::transparent);
        QTest::newRow("one pixel") << test::solidImage(1, 1, Qt::white);
        QTest::newRow("null") << QImage();
        QTest::newRow("very wide strip") << test::solidImage(4000, 3, Qt::black);
    }
    void noFaceWhereThereIsNone() {
        QFETCH(QImage, image);
        QVERIFY(FaceLandmarkFinder::shared().find(image).isEmpty());
    }

    void unusableModelMeansNoFace_data() {
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::addColumn<QString>("errorMentions");
        QTest::newRow("missing file") << QByteArray() << "missing";
        QTest::newRow("not a model") << QByteArray("this is not a landmark model\n") << "could not be read";
        QTest::newRow("empty file") << QByteArray("", 0) << "could not be read";
    }
    void unusableModelMeansNoFace() {
        QFETCH(QByteArray, content);
        QFETCH(QString, errorMentions);
        QTemporaryDir dir;
        const QString path = dir.filePath("model.dat");
        if (QTest::currentDataTag() != QByteArray("missing file")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        FaceLandmarkFinder finder(path);
        QVERIFY(!finder.load());
        QVERIFY2(finder.loadError().contains(path), qPrintable(finder.loadError()));
        QVERIFY2(finder.loadError().contains(errorMentions), qPrintable(finder.loadError()));
        const QImage photo = portrait();
        QVERIFY(finder.find(photo.isNull() ? test::naturalImage(300, 400) : photo).isEmpty());
        // Asking again neither re-reads nor changes the answer.
        QVERIFY(!finder.load());
    }

    // The read ahead of first use, as a task for a worker thread: it holds
    // what it reads into, so it runs safely after its finder is gone (the
    // program ending while the model is read), and a read given up leaves
    // the model untried for the next load().
    void readTaskOutlivesItsFinder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("model.dat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a landmark model\n");
        f.close();
        auto finder = std::make_unique<FaceLandmarkFinder>(path);
        const std::function<void()> read = finder->loadTask({});
        finder.reset();
        read();  // writes the reason it failed into its own state
    }
    void readGivenUpLeavesTheModelUntried() {
        FaceLandmarkFinder finder(FaceLandmarkFinder::defaultModelPath());
        int blocks = 0;
        finder.loadTask([&] { return ++blocks > 2; })();
        QCOMPARE(blocks, 3);  // two blocks of the file read, then no more
        QVERIFY2(finder.loadError().isEmpty(), qPrintable(finder.loadError()));
        // Not marked as tried: the next read starts again from the top.
        int again = 0;
        finder.loadTask([&] { return ++again > 1; })();
        QCOMPARE(again, 2);
    }
};

QTEST_MAIN(FaceLandmarksTest)
#include "test_facelandmarks.moc"
