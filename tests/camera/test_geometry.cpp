// The camera's pure geometry: the rotation table, mirroring per camera, the
// preview's aspect fill, the part of a frame the preview shows, and where a
// crop rectangle of the preview lies in the frame.
#include "camera/CameraGeometry.h"

#include <QtTest>

using namespace glint::camera;

Q_DECLARE_METATYPE(glint::camera::InterfaceOrientation)
Q_DECLARE_METATYPE(glint::camera::VideoOrientation)
Q_DECLARE_METATYPE(glint::camera::CameraFacing)
Q_DECLARE_METATYPE(glint::camera::Rotation)

namespace {
// -1 stands for "no rotation".
int raw(std::optional<Rotation> r) { return r ? int(*r) : -1; }
}  // namespace

class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    void rotationTable_data() {
        QTest::addColumn<InterfaceOrientation>("interface");
        QTest::addColumn<VideoOrientation>("video");
        QTest::addColumn<CameraFacing>("facing");
        QTest::addColumn<int>("expected");
        using I = InterfaceOrientation;
        using V = VideoOrientation;
        const auto U = CameraFacing::User, A = CameraFacing::Away;
        QTest::newRow("upright webcam") << I::Portrait << V::Portrait << U << 0;
        QTest::newRow("portrait, landscape-right, user-facing") << I::Portrait << V::LandscapeRight << U << 3;
        QTest::newRow("portrait, landscape-right, facing away") << I::Portrait << V::LandscapeRight << A << 1;
        QTest::newRow("portrait, landscape-left, user-facing") << I::Portrait << V::LandscapeLeft << U << 1;
        QTest::newRow("upside down, portrait") << I::PortraitUpsideDown << V::Portrait << U << 2;
        QTest::newRow("landscape-left, portrait, user-facing") << I::LandscapeLeft << V::Portrait << U << 1;
        QTest::newRow("landscape-left, portrait, facing away") << I::LandscapeLeft << V::Portrait << A << 3;
        QTest::newRow("landscape-right, upside down, user") << I::LandscapeRight << V::PortraitUpsideDown << U << 1;
        QTest::newRow("landscape-left, landscape-left") << I::LandscapeLeft << V::LandscapeLeft << A << 2;
        QTest::newRow("landscape-right, landscape-left") << I::LandscapeRight << V::LandscapeLeft << U << 0;
        QTest::newRow("unknown interface keeps the old one") << I::Unknown << V::Portrait << U << -1;
    }
    void rotationTable() {
        QFETCH(InterfaceOrientation, interface);
        QFETCH(VideoOrientation, video);
        QFETCH(CameraFacing, facing);
        QFETCH(int, expected);
        QCOMPARE(raw(previewRotation(interface, video, facing)), expected);
    }

    // A switch to another camera gets that camera's turn and mirroring,
    // not the previous camera's.
    void cameraSwitchRecomputesOrientation() {
        const auto user = orientationForCamera(CameraFacing::User, VideoOrientation::LandscapeRight);
        const auto away = orientationForCamera(CameraFacing::Away, VideoOrientation::LandscapeRight);
        QCOMPARE(int(user.rotation), int(Rotation::R270));
        QCOMPARE(int(away.rotation), int(Rotation::R90));
        QVERIFY(user.mirrored);
        QVERIFY(!away.mirrored);
        // An upright desktop webcam: mirrored, not turned.
        const auto webcam = orientationForCamera(CameraFacing::User);
        QCOMPARE(int(webcam.rotation), 0);
        QVERIFY(webcam.mirrored);
    }

    // The transform the preview paints with fills the view and mirrors.
    void frameToViewFillsAndMirrors() {
        const QSizeF view(390, 520);
        const QSize frame(1280, 720);
        const QTransform plain = frameToView(view, frame, false, Rotation::R0);
        const QTransform mirrored = frameToView(view, frame, true, Rotation::R0);
        // The frame's centre is the view's centre either way.
        QCOMPARE(plain.map(QPointF(640, 360)), QPointF(195, 260));
        QCOMPARE(mirrored.map(QPointF(640, 360)), QPointF(195, 260));
        // Height fills exactly; the left edge of the visible part (x = 370)
        // is on the left of the view, or on the right when mirrored.
        QCOMPARE(plain.map(QPointF(370, 0)), QPointF(0, 0));
        QCOMPARE(mirrored.map(QPointF(370, 720)), QPointF(390, 520));
        // A quarter turn puts the frame's top-left corner at the top right.
        const QTransform turned = frameToView(QSizeF(720, 1280), frame, false, Rotation::R90);
        QCOMPARE(turned.map(QPointF(0, 0)), QPointF(720, 0));
    }

    void visibleAndCropRects_data() {
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QRect>("expected");
        const double W = 390;
        const QSizeF threeFour(W, W * 4 / 3);
        QTest::newRow("3:4 preview of 720p: the centre 540 x 720")
            << threeFour << QSize(1280, 720) << QRectF(QPointF(), threeFour) << true << QRect(370, 0, 540, 720);
        QTest::newRow("square (circle) preview of 720p")
            << QSizeF(W, W) << QSize(1280, 720) << QRectF(0, 0, W, W) << true << QRect(280, 0, 720, 720);
        QTest::newRow("hole 1:2 across the middle")
            << threeFour << QSize(1280, 720) << QRectF(0, (W * 4 / 3 - W / 2) / 2, W, W / 2) << true
            << QRect(370, 225, 540, 270);
        // A hole in the left half of the screen lies in the right half of a
        // mirrored frame and in the left half of a plain one.
        QTest::newRow("left hole, mirrored")
            << threeFour << QSize(1280, 720) << QRectF(0, 0, W / 2, W * 4 / 3) << true << QRect(640, 0, 270, 720);
        QTest::newRow("left hole, not mirrored")
            << threeFour << QSize(1280, 720) << QRectF(0, 0, W / 2, W * 4 / 3) << false << QRect(370, 0, 270, 720);
        QTest::newRow("crop outside the view is clipped")
            << threeFour << QSize(1280, 720) << QRectF(-1000, -1000, 4000, 4000) << false << QRect(0, 0, 1280, 720);
    }
    void visibleAndCropRects() {
        QFETCH(QSizeF, view);
        QFETCH(QSize, frame);
        QFETCH(QRectF, crop);
        QFETCH(bool, mirrored);
        QFETCH(QRect, expected);
        QCOMPARE(frameRectForViewRect(crop, view, frame, mirrored, Rotation::R0), expected);
        if (crop == QRectF(QPointF(), view)) QCOMPARE(visibleFrameRect(view, frame, Rotation::R0), expected);
    }
};

QTEST_GUILESS_MAIN(GeometryTest)
#include "test_geometry.moc"
