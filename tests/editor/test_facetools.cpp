// The face tool on a real portrait: the detector's regions, the tool opening
// on a face, every reshaping item changing pixels only around its landmarks,
// sliders back at 0 and "Orignal" restoring the picture, done keeping one
// history entry and cancel none; items whose landmarks are missing do
// nothing instead of reading past the points.
#include "editor/EditViewController.h"
#include "editor/EffectsTool.h"
#include "editor/FaceTool.h"
#include "editor/FaceLandmarksDetector.h"
#include "editor/FloatSlider.h"
#include "fx/filters/FilterKinds.h"
#include "kit/Alert.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"
#include "kit/Screen.h"
#include "media/FaceLandmarks.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineF>
#include <QPainter>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace glint;
using namespace glint::editor;

namespace {

// Returns a null image when the astronaut photo does not lie beside the bundle, even if
// filtermodel3.jpg itself loads. Callers test isNull() and skip, or use a drawn picture where no
// real face is needed.
QImage portrait() {
    const QString bundle = qEnvironmentVariable("GLINT_BUNDLE_DIR");
    if (!QFile::exists(bundle + "/../bundle-sources/photos/astronaut.png")) return {};
    return QImage(bundle + "/images/filtermodel3.jpg").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Pixels (x, y) where the two images differ by more than `tolerance`.
QList<QPoint> changedPixels(const QImage& a, const QImage& b, int tolerance = 2) {
    QList<QPoint> out;
    // Both pictures go to plain ARGB32 first, so a scan line can be read as QRgb and colours are
    // compared without premultiplied alpha. Alpha itself is not compared.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    // The loops run over the size of the first picture, so the second must be at least as large.
    // Callers compare sizes before they come here.
    for (int j = 0; j < x.height(); ++j) {
        const QRgb* ra = reinterpret_cast<const QRgb*>(x.constScanLine(j));
        const QRgb* rb = reinterpret_cast<const QRgb*>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i)
            if (std::abs(qRed(ra[i]) - qRed(rb[i])) > tolerance || std::abs(qGreen(ra[i]) - qGreen(rb[i])) > tolerance ||
                std::abs(qBlue(ra[i]) - qBlue(rb[i])) > tolerance)
                out.append(QPoint(i, j));
    }
    return out;
}

// Item numbers are the rows of the tool's item strip. Row 0, "Orignal", has no slider and gives
// nullptr, so callers pass 1 to 5 and use the result unchecked.
FloatSlider* sliderOf(FaceTool* f, int item) {
    switch (item) {
    case 1: return f->faceSlider();
    case 2: return f->eyeSlider();
    case 3: return f->jawSlider();
    case 4: return f->noseSlider();
    case 5: return f->lipsSlider();
    default: return nullptr;
    }
}

// A detector whose landmarks are a fixed set, optionally cut short.
class FixedDetector : public FaceDetector {
public:
    explicit FixedDetector(int keep) : keep_(keep) {}
    FaceLandmarks detectFaceLandmarks(const QImage&) override {
        FaceLandmarks f;
        // Builds one region from at most keep_ points. With keep_ 9 the contour gets 9 of its 17
        // points and the lips 9 of 14, while the pupils stay at 1 and the nose at 5. From 17
        // upwards nothing is cut.
        const auto take = [this](int n, auto fn) {
            QList<QPointF> out;
            for (int i = 0; i < std::min(n, keep_); ++i) out << fn(i);
            return out;
        };
        // Point 8, the middle of the 17, lands at (180, 308) and serves as the chin.
        f.faceContour = take(17, [](int i) { return QPointF(100 + 10 * i, 300 + i); });
        if (f.faceContour.isEmpty()) f.faceContour << QPointF(150, 300);  // the tool opens
        f.leftPupil = take(1, [](int) { return QPointF(150, 200); });
        f.rightPupil = take(1, [](int) { return QPointF(230, 200); });
        f.outerLips = take(14, [](int i) { return QPointF(160 + 5 * i, 330); });
        f.nose = take(5, [](int i) { return QPointF(180 + 5 * i, 260); });
        // Point 3 is the nose tip, here (190, 240). It exists only when keep_ is at least 4, which
        // is what the cut-short rows further down play on.
        f.medianLine = take(10, [](int i) { return QPointF(190, 180 + 20 * i); });
        return f;
    }
    int keep_;
};

// A detector that finds the fixed face only once the test lets it, and
// notes the thread it searched on.
class HeldDetector : public FaceDetector {
public:
    // Shared by the test and the worker thread. The mutex guards entered and open; thread is
    // atomic because the test reads it without taking the lock.
    struct State {
        std::mutex mutex;
        // Serves both directions: the test waits on it for entered, the worker for open. Both wait
        // with a predicate, so a wake-up meant for the other side does no harm.
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
        std::atomic<QThread*> thread{nullptr};
        void release() {
            {
                // open is set under the mutex, so the change cannot slip in between the worker's
                // check of the predicate and its going to sleep. The block ends before the notify,
                // so a woken worker does not run into a lock still held here.
                std::lock_guard lock(mutex);
                open = true;
            }
            changed.notify_all();
        }
    };
    // Lets the search finish when the test ends early, so no worker waits forever.
    struct Release {
        std::shared_ptr<State> state;
        ~Release() { state->release(); }
    };
    // The detector goes to the tool while the test keeps its own pointer. Shared ownership keeps
    // the mutex and the condition alive until the last of them is gone.
    explicit HeldDetector(std::shared_ptr<State> state) : state_(std::move(state)) {}
    FaceLandmarks detectFaceLandmarks(const QImage& image) override {
        state_->thread = QThread::currentThread();
        std::unique_lock lock(state_->mutex);
        // Announces the search before blocking. The test can take the mutex only once wait() below
        // gives it up, and by then entered is already true.
        state_->entered = true;
        state_->changed.notify_all();
        // If release() has already run, the predicate is true at once and the search goes straight
        // through. That is how a second search, or one started late, avoids hanging.
        state_->changed.wait(lock, [this] { return state_->open; });
        return FixedDetector(100).detectFaceLandmarks(image);
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

// Qt Test runs the private slots as tests, and a slot named with _data feeds rows to its namesake.
// Throughout, a panel's bottomConstant of 0 means the tool is open and -900 that it is put away.
// Tests that need a real face skip when the landmark model or the portrait is not there; the
// others use FixedDetector or HeldDetector and run anywhere.
class FaceToolsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test row. An alert left up by an earlier row would upset the checks that
    // visibleAlerts() is empty or holds exactly one.
    void init() {
        for (auto* a : kit::Alert::visibleAlerts()) a->trigger("OK");
        test::settle();
    }

    void detectorRegionsOnThePortrait() {
        if (!media::FaceLandmarkFinder::shared().load()) QSKIP("the 68-point landmark model is not installed");
        QImage photo = portrait();
        if (photo.isNull()) QSKIP("the bundle holds a drawn stand-in, not the sample portrait");
        // At device pixel ratio 2 the points are in image points: half the pixels.
        QImage hiDpi = photo.scaled(1200, 1600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // 1200 by 1600 pixels at ratio 2 make 600 by 800 points. Those points are compared with
        // the ones of the unscaled photo below, which works because the portrait has that size.
        hiDpi.setDevicePixelRatio(2);
        FaceLandmarksDetector detector;
        const FaceLandmarks plain = detector.detectFaceLandmarks(photo);
        QCOMPARE(plain.faceContour.size(), 17);
        QCOMPARE(plain.leftPupil.size(), 1);
        QCOMPARE(plain.rightPupil.size(), 1);
        QCOMPARE(plain.nose.size(), 5);
        QCOMPARE(plain.outerLips.size(), 14);
        QCOMPARE(plain.medianLine.size(), 10);
        // The pupil sits inside its eye's outline, the median line's point 3
        // is the nose tip (between the eyes and the mouth, on the nose line),
        // lip points 3 and 10 are the mouth's top and bottom.
        const QRectF leftEye = QPolygonF(detector.lastFaceRegion(FaceRegion::LeftEye)).boundingRect();
        // lastFaceRegion counts y from the bottom edge, the landmarks from the top. The pupil is
        // therefore flipped before the test: in a picture 800 high, y 300 becomes 500.
        const double h = photo.height();
        QVERIFY(leftEye.contains(QPointF(plain.leftPupil[0].x(), h - plain.leftPupil[0].y())));
        QVERIFY(plain.medianLine[3].y() > plain.leftPupil[0].y() && plain.medianLine[3].y() < plain.outerLips[3].y());
        QVERIFY(plain.outerLips[3].y() < plain.outerLips[10].y());
        // The top and the bottom of the mouth must lie nearly above one another. Together with the
        // order check before it, this catches a lip outline that starts at the wrong point.
        QVERIFY(std::abs(plain.outerLips[3].x() - plain.outerLips[10].x()) < 20);
        QVERIFY(std::abs(plain.outerLips[0].y() - plain.outerLips[7].y()) < 25);  // the corners
        // The annotated copy: the picture's size in points, marked near the face only.
        const QImage& drawn = detector.annotatedImage();
        QCOMPARE(drawn.size(), photo.size());
        QCOMPARE(detector.faceBoxes().size(), 1);
        // The box is widened by 40 pixels on each side, because the drawn marks may reach past the
        // detected face box.
        const QRectF marked = detector.faceBoxes().first().adjusted(-40, -40, 40, 40);
        const QList<QPoint> changed = changedPixels(drawn, photo, 8);
        // Without this lower bound an annotated copy with no marks at all would pass, since the
        // loop below accepts an empty list.
        QVERIFY(changed.size() > 500);
        for (const QPoint& p : changed) QVERIFY2(marked.contains(p), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));

        // The same detector is used again on purpose: this second result must be added to the
        // first in its screen points, which is checked further down.
        const FaceLandmarks retina = detector.detectFaceLandmarks(hiDpi);
        QCOMPARE(retina.faceContour.size(), 17);
        for (int i = 0; i < 17; ++i) QVERIFY(QLineF(retina.faceContour[i], plain.faceContour[i]).length() < 6);

        // Both detections were appended to the detector's lists.
        const FaceScreenPoints screen = detector.screenPoints();
        // Two detections of 17 contour points make 34, and two of 14 lip points make 28. The first
        // entry still being the first detection's shows that new points go to the end.
        QCOMPARE(screen.faceContour.size(), 34);
        QCOMPARE(screen.outerLips.size(), 28);
        QCOMPARE(screen.faceContour.first(), plain.faceContour.first());
        // Emptied here so that the faceless picture below can be seen to add nothing.
        detector.clearScreenPoints();
        QVERIFY(detector.screenPoints().faceContour.isEmpty());

        // No face: the picture itself, nothing appended.
        const QImage flat = test::solidImage(300, 400, QColor(90, 90, 90));
        QVERIFY(!detector.detectFaceLandmarks(flat).hasFace());
        QCOMPARE(detector.annotatedImage(), flat);
        QVERIFY(detector.screenPoints().faceContour.isEmpty());
    }

    void reshapingChangesOnlyAroundTheLandmarks_data() {
        QTest::addColumn<int>("item");
        QTest::newRow("Face (pinch at the nose tip)") << 1;
        QTest::newRow("Eye (bumps on both pupils)") << 2;
        QTest::newRow("Jawline (dent above the chin)") << 3;
        QTest::newRow("Nose (bump at the nose tip)") << 4;
        QTest::newRow("Lips (fourteen bumps)") << 5;
    }
    // Opens the tool on the portrait, picks one item, moves its slider and compares the shown
    // picture with the item's base. The allowed area comes from a separate detection on that base,
    // not from the tool's own points.
    void reshapingChangesOnlyAroundTheLandmarks() {
        QFETCH(int, item);
        if (!media::FaceLandmarkFinder::shared().load()) QSKIP("the 68-point landmark model is not installed");
        const QImage photo = portrait();
        if (photo.isNull()) QSKIP("the bundle holds a drawn stand-in, not the sample portrait");
        test::EditorHost host(photo);
        auto* e = host.editor;
        auto* face = e->tool<FaceTool>();
        // The detector has to be in place before the tool is selected, because opening the tool
        // starts the search.
        face->setFaceDetector(std::make_unique<FaceLandmarksDetector>());
        e->selectEditTool<FaceTool>();
        test::waitForPreviews(e);
        QVERIFY(kit::Alert::visibleAlerts().isEmpty());
        QCOMPARE(face->panel()->bottomConstant(), 0.0);
        QCOMPARE(face->contourPoints().size(), 17);
        // A full contour of 17 points gives a slimming scale of 0.1. With a cut contour it is 0,
        // as missingLandmarksLeaveTheItemsInert checks.
        QCOMPARE(face->slimScale(), 0.1);
        // Taken before any item is touched; "Orignal" has to bring back exactly this picture at
        // the end.
        const QImage opened = face->snapshot();

        e->didSelectItem(face->itemStrip(), {0, item});

        test::waitForPreviews(e);
        QCOMPARE(face->item(), item);
        FloatSlider* slider = sliderOf(face, item);
        for (int i = 1; i <= 5; ++i) QCOMPARE(sliderOf(face, i)->isVisibleTo(e), i == item);
        QVERIFY(slider->isEnabled());
        // The maximum depends on the face found. A tiny range would leave the change below too
        // small to judge.
        QVERIFY(slider->maximumValue() > 5);
        const QImage base = face->distortionBase();
        // The base is sized to the view rather than to the photo, so the landmarks must be found
        // again on it.
        QCOMPARE(kit::pointSize(base), QSizeF(e->frontImageView()->size()));

        // The landmarks of the base picture, in its pixels.
        FaceLandmarksDetector check;
        const FaceLandmarks f = check.detectFaceLandmarks(base);
        // Landmarks are in points and the compared pixels are device pixels, so positions are
        // multiplied by the screen scale.
        const double s = kit::screenMetrics().scale;
        QList<QPointF> centres;
        switch (item) {
        case 1:
        // Face and Nose work around the same spot, the nose tip. They differ in the distortion
        // used, not in its centre.
        case 4: centres << f.medianLine[3] * s; break;
        case 2: centres << f.leftPupil[0] * s << f.rightPupil[0] * s; break;
        // The 15 is taken off after scaling, so it counts pixels, not points. At scale 2 a chin at
        // (300, 400) gives the centre (600, 785).
        case 3: centres << f.faceContour[8] * s - QPointF(0, 15); break;
        case 5: for (const QPointF& p : f.outerLips) centres << p * s; break;
        }

        slider->setValue(700);  // the user drags to 70 % of the range
        // The slider's float value is the radius of the distortion, so it also bounds how far from
        // a centre a pixel may change.
        const double radius = slider->floatValue();
        const QImage shaped = e->frontImageView()->image();
        QCOMPARE(shaped.size(), base.size());
        const QList<QPoint> changed = changedPixels(shaped, base);
        // Makes sure the item did something. With no changed pixel the loop below would have
        // nothing to reject.
        QVERIFY2(changed.size() > 50, qPrintable(QString::number(changed.size())));
        for (const QPoint& p : changed) {
            bool near = false;
            // Distance is measured from the middle of the pixel, so pixel (10, 10) counts as
            // (10.5, 10.5), with 2 pixels of slack for smoothing at the rim. Being near one centre
            // is enough, which matters for the fourteen lip points.
            for (const QPointF& c : centres) near = near || QLineF(QPointF(p) + QPointF(0.5, 0.5), c).length() <= radius + 2;
            QVERIFY2(near, qPrintable(QString("pixel %1,%2 changed, radius %3").arg(p.x()).arg(p.y()).arg(radius)));
        }

        // Back to 0: the base picture again.
        slider->setValue(0);
        // An exact match is asked for: the picture at 0 may not carry any trace of the earlier
        // distortion or of resampling.
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), base), 0);

        // "Orignal" shows the picture the tool opened with.
        slider->setValue(500);
        e->didSelectItem(face->itemStrip(), {0, 0});
        QCOMPARE(face->item(), 0);
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), opened), 0);
        for (int i = 1; i <= 5; ++i) QVERIFY(!sliderOf(face, i)->isVisibleTo(e));
        face->cancel();
    }

    // Choosing another item takes the picture as shown for its new base, so the effects add up.
    // Full eye enlargement is applied, then Lips is chosen and its base is compared with the
    // picture before the switch.
    void itemsBuildOnOneAnother() {
        if (!media::FaceLandmarkFinder::shared().load()) QSKIP("the 68-point landmark model is not installed");
        const QImage photo = portrait();
        if (photo.isNull()) QSKIP("the bundle holds a drawn stand-in, not the sample portrait");
        test::EditorHost host(photo);
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        f->setFaceDetector(std::make_unique<FaceLandmarksDetector>());
        e->selectEditTool<FaceTool>();
        test::waitForPreviews(e);
        e->didSelectItem(f->itemStrip(), {0, 2});
        test::waitForPreviews(e);
        f->eyeSlider()->setValue(1000);
        const QImage bigEyes = e->frontImageView()->image();
        // Lips start from the picture with the bigger eyes.
        e->didSelectItem(f->itemStrip(), {0, 5});
        test::waitForPreviews(e);
        // Two levels of difference are allowed here, unlike the exact checks elsewhere, because
        // the base may be prepared anew from the picture shown.
        QVERIFY(test::maxChannelDifference(f->distortionBase(), bigEyes) <= 2);
        QVERIFY(!f->eyeSlider()->isVisibleTo(e));
        f->cancel();
    }

    void doneKeepsOneEntryCancelNone_data() {
        QTest::addColumn<bool>("done");
        QTest::newRow("done") << true;
        QTest::newRow("cancel") << false;
    }
    // Done without moving a slider records nothing.
    void doneWithNothingMovedRecordsNothing() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        // 100 is more than the longest region has, so this is the complete face and every item is
        // usable.
        f->setFaceDetector(std::make_unique<FixedDetector>(100));
        // The cache key identifies the image data. If it is unchanged after done(), no new picture
        // was committed, not even one with equal pixels.
        const qint64 committed = e->committedImage().cacheKey();
        e->selectEditTool<FaceTool>();
        test::waitForPreviews(e);
        QCOMPARE(f->panel()->bottomConstant(), 0.0);
        e->didSelectItem(f->itemStrip(), {0, 2});
        test::waitForPreviews(e);
        f->done();
        // The one entry is the working picture from opening the editor. Choosing an item without
        // moving its slider must not add a second.
        QCOMPARE(e->document()->undoImages().size(), 1);
        QCOMPARE(e->committedImage().cacheKey(), committed);
        QCOMPARE(f->panel()->bottomConstant(), -900.0);
    }

    void doneKeepsOneEntryCancelNone() {
        QFETCH(bool, done);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        f->setFaceDetector(std::make_unique<FixedDetector>(100));
        const QImage before = e->committedImage();
        // Counted before the tool opens, so that done can be held to exactly one more entry and
        // cancel to none.
        const int entries = e->document()->undoImages().size();
        e->selectEditTool<FaceTool>();
        test::waitForPreviews(e);
        QCOMPARE(f->panel()->bottomConstant(), 0.0);
        e->didSelectItem(f->itemStrip(), {0, 2});
        test::waitForPreviews(e);
        f->eyeSlider()->setValue(1000);
        const QImage shaped = e->frontImageView()->image();
        // Proves that the slider changed the picture. Otherwise done and cancel would look alike
        // in the checks below.
        QVERIFY(test::maxChannelDifference(shaped, f->distortionBase()) > 0);
        // Has to be copied now, because closing the tool drops its snapshot.
        const QImage opened = f->snapshot();
        if (done) f->done();
        else f->cancel();
        QCOMPARE(f->panel()->bottomConstant(), -900.0);
        QVERIFY(e->toolStripPanel()->isVisibleTo(e));
        // Closing puts the selection back to item 1 although item 2 was in use, so the next
        // opening starts from the same state.
        QCOMPARE(f->item(), 1);
        if (done) {
            QCOMPARE(e->document()->undoImages().size(), entries + 1);
            QCOMPARE(test::maxChannelDifference(e->committedImage(), shaped), 0);
            // Undo brings back the picture from before the face tool.
            e->undo();
            QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), before), 0);
        } else {
            QCOMPARE(e->document()->undoImages().size(), entries);
            QCOMPARE(test::maxChannelDifference(e->committedImage(), before), 0);
            // Cancel is compared with the picture the tool opened on, while the committed image is
            // compared with the one from before. Both have to be free of the distortion.
            QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), opened), 0);
        }
        // Either way the tool lets go of the pictures it opened on.
        QVERIFY(f->snapshot().isNull() && f->distortionBase().isNull());
    }

    // The directions the face items rely on: a bump with a positive scale
    // enlarges what lies under it (eyes, nose, lips), a negative one dents
    // (jawline), and a pinch pulls in (the face slimming). A white disc on
    // black, centred under the distortion, shows which way it went.
    void distortionDirections_data() {
        QTest::addColumn<bool>("pinch");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("growth");  // +1 larger, -1 smaller
        QTest::newRow("eye bump enlarges") << false << 0.4 << 1;
        QTest::newRow("nose and lips bump enlarges") << false << 0.3 << 1;
        QTest::newRow("jawline dent shrinks") << false << -0.2 << -1;
        QTest::newRow("face pinch pulls in") << true << 0.1 << -1;
        QTest::newRow("strong pinch pulls in") << true << 0.8 << -1;
    }
    void distortionDirections() {
        QFETCH(bool, pinch);
        QFETCH(double, scale);
        QFETCH(int, growth);
        // Black all over, so a pixel pulled in from outside the disc counts as not white.
        QImage disc(120, 120, QImage::Format_ARGB32_Premultiplied);
        disc.fill(Qt::black);
        {
            // The painter lives in a block of its own and so has finished with the image before
            // the filter reads it.
            QPainter p(&disc);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(60, 60), 20, 20);
        }
        auto kind = fx::makeFilterKind(pinch ? fx::FilterKindId::PinchDistortion : fx::FilterKindId::BumpDistortion);
        QVERIFY(kind);
        kind->setVector(QStringLiteral("center"), {60, 60});
        // The effect reaches from 10 to 110 in a 120-pixel picture, so it holds the whole disc of
        // radius 20 and stays clear of the edges.
        kind->setScalar(QStringLiteral("radius"), 50);
        kind->setScalar(QStringLiteral("scale"), scale);
        const QImage out = kind->apply(disc);
        QCOMPARE(out.size(), disc.size());
        const auto whitePixels = [](const QImage& img) {
            int n = 0;
            // The threshold of 128 counts a smoothed edge pixel as white when it is more than
            // about half covered.
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) > 128;
            return n;
        };
        const int before = whitePixels(disc), after = whitePixels(out);
        // The disc covers about 1257 pixels (pi times 20 squared), so growth must exceed roughly
        // 1320 and shrinking must fall below roughly 1194. The 5 % margin keeps edge smoothing
        // from passing as a change of size.
        QVERIFY2(growth > 0 ? after > before * 1.05 : after < before * 0.95,
                 qPrintable(QString("%1 -> %2 white pixels").arg(before).arg(after)));
    }

    // Two faces in the photo: the tools get the largest face only, never the
    // two outlines strung together.
    void twoFacesGiveTheLargestOne() {
        if (!media::FaceLandmarkFinder::shared().load()) QSKIP("the 68-point landmark model is not installed");
        const QImage photo = portrait();
        if (photo.isNull()) QSKIP("the bundle holds a drawn stand-in, not the sample portrait");
        // Room for the photo and a copy at two thirds beside it. A photo 600 wide gives a canvas
        // 600 + 400 = 1000 wide, with the smaller face starting at x 600.
        QImage pair(photo.width() + photo.width() * 2 / 3, photo.height(), QImage::Format_ARGB32_Premultiplied);
        pair.fill(Qt::white);
        {
            QPainter p(&pair);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(photo.width(), 0, photo.width() * 2 / 3, photo.height() * 2 / 3), photo);
            p.drawImage(QPointF(0, 0), photo);
        }
        FaceLandmarksDetector detector;
        const FaceLandmarks found = detector.detectFaceLandmarks(pair);
        // With just one face found the checks below would hold without showing that a choice was
        // made, so the test skips instead.
        if (detector.faceBoxes().size() < 2) QSKIP("the smaller copy was not found as a face");
        QCOMPARE(found.faceContour.size(), 17);
        QCOMPARE(found.leftPupil.size(), 1);
        QCOMPARE(found.outerLips.size(), 14);
        const QRectF largest = detector.faceBoxes().first().adjusted(-60, -60, 60, 60);
        // The box was widened by 60, so this says that the unwidened box ends left of the photo's
        // edge. The first box is therefore the large face and not the copy.
        QVERIFY(largest.right() < photo.width() + 60);
        for (const QPointF& q : found.faceContour + found.outerLips + found.nose) QVERIFY(largest.contains(q));
    }

    void withoutTheModelTheToolSaysFaceDetectionIsUnavailable() {
        const QImage photo = portrait();
        // Declared before the host, so it is destroyed after it. The detector in the host's tool
        // keeps a pointer to this finder.
        media::FaceLandmarkFinder noModel(QDir::temp().filePath("no-such-dir/landmarks.dat"));
        test::EditorHost host(photo.isNull() ? test::naturalImage(600, 800) : photo);
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        f->setFaceDetector(std::make_unique<FaceLandmarksDetector>(&noModel));
        e->selectEditTool<FaceTool>();
        test::waitForPreviews(e);
        const auto alerts = kit::Alert::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QVERIFY2(alerts.first()->message().startsWith("Face detection is unavailable: "),
                 qPrintable(alerts.first()->message()));
        // Some reason must follow the fixed prefix; an alert that ends at the colon would tell the
        // user nothing.
        QVERIFY(alerts.first()->message().size() > QString("Face detection is unavailable: ").size());
        QCOMPARE(f->panel()->bottomConstant(), -900.0);
        QVERIFY(alerts.first()->trigger("OK"));
    }

    // The search runs off the UI thread with the busy indicator up; a search
    // overtaken by closing the tool, another tool or an undo never lands.
    void faceSearchRunsInTheBackground_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("opens");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("another tool") << "effects" << false;
        QTest::newRow("undo") << "undo" << false;
    }
    // HeldDetector keeps the worker blocked inside the search while the test interferes, so the
    // interruption comes before the result on every run and not by luck of timing.
    void faceSearchRunsInTheBackground() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, opens);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        test::settle();
        auto state = std::make_shared<HeldDetector::State>();
        // Declared after the host, so it is destroyed first. When a check fails and the test
        // returns early, the worker is set free before the host is torn down.
        const HeldDetector::Release release{state};
        f->setFaceDetector(std::make_unique<HeldDetector>(state));
        e->selectEditTool<FaceTool>();
        {
            std::unique_lock lock(state->mutex);
            // The predicate also covers a worker that got there before this wait began. The 30
            // seconds limit the test if no search ever starts.
            QVERIFY(state->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state->entered; }));
        }
        // The UI thread is back while the search runs.
        QVERIFY(e->busyIndicator() && e->busyIndicator()->isVisible());
        QCOMPARE(f->panel()->bottomConstant(), -900.0);
        if (meanwhile == "cancel") f->cancel();
        if (meanwhile == "effects") e->selectEditTool<EffectsTool>();
        if (meanwhile == "undo") e->undo();
        // From here the search can finish. In the interrupted rows its result arrives after the
        // tool was closed and has to be dropped.
        state->release();
        test::waitForPreviews(e);
        test::settle();
        QVERIFY(state->thread.load() != QThread::currentThread());
        QCOMPARE(f->panel()->bottomConstant(), opens ? 0.0 : -900.0);
        QCOMPARE(f->contourPoints().isEmpty(), !opens);
        // A dropped search must stay quiet too: neither a panel nor an alert may appear for a tool
        // the user has left.
        QVERIFY(kit::Alert::visibleAlerts().isEmpty());
        QVERIFY(!e->busyIndicator()->isVisible());
    }

    void missingLandmarksLeaveTheItemsInert_data() {
        QTest::addColumn<int>("keep");         // points kept per region
        QTest::addColumn<QString>("usable");   // items 1..5 whose slider works
        // Digit n stands for item n. One point per region is enough for the pupils, so only Eye
        // works.
        QTest::newRow("one point each") << 1 << "01000";
        // Face and Nose need median point 3, the fourth point, so three are still one short.
        QTest::newRow("three points each") << 3 << "01000";
        // Median point 3 is now there, so Face and Nose work. Lips has 9 of its 14 points and the
        // contour 9 of 17, so Lips and Jawline stay off.
        QTest::newRow("nine points each") << 9 << "11010";
        QTest::newRow("no eyes, no lips, no nose") << 0 << "00000";
    }
    void missingLandmarksLeaveTheItemsInert() {
        QFETCH(int, keep);
        QFETCH(QString, usable);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        f->setFaceDetector(std::make_unique<FixedDetector>(keep));
        e->selectEditTool<FaceTool>();
        test::waitForPreviews(e);
        QCOMPARE(f->panel()->bottomConstant(), 0.0);
        // With a full contour the range comes from the face; here it falls back to 10 and the
        // slimming scale to 0.
        QCOMPARE(f->faceSlider()->maximumValue(), 10.0);  // not a full contour
        QCOMPARE(f->slimScale(), 0.0);
        for (int item = 1; item <= 5; ++item) {
            e->didSelectItem(f->itemStrip(), {0, item});
            test::waitForPreviews(e);
            const QImage base = e->frontImageView()->image();
            FloatSlider* slider = sliderOf(f, item);
            QVERIFY(slider->isVisibleTo(e));
            QCOMPARE(slider->isEnabled(), usable[item - 1] == '1');
            // A disabled slider also has a range of 0, so setting its value cannot produce a
            // radius.
            if (!slider->isEnabled()) QCOMPARE(slider->maximumValue(), 0.0);
            // Every action, even with a value forced in, reads no missing point.
            f->faceSliderAction(20);
            f->eyeSliderAction(20);
            f->jawSliderAction(20);
            f->noseSliderAction(20);
            f->lipsSliderAction(20);
            // Compared only when no item is usable. In the other rows the forced calls include
            // items that do have their points and may rightly change the picture.
            if (keep == 0) QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), base), 0);
        }
        f->cancel();
    }
};

QTEST_MAIN(FaceToolsTest)
#include "test_facetools.moc"
