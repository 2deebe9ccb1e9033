#pragma once
// The live view of the camera screen: the frame pipeline and the preview it
// feeds, the overlay over the preview, the cover views a layout puts there,
// the filter title, the blur that hides a change, the shutter flash and the
// spinner of a shot in progress.
//
// Threads: frames arrive on the capture thread (frameSink), are processed on
// the compute pool and handed to the preview under its lock; everything else
// changes on the UI thread.
#include "camera/CameraGeometry.h"
#include "camera/CameraRunner.h"
#include "camera/CameraState.h"
#include "camera/FramePipeline.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

class QLabel;
class QPropertyAnimation;
class QTimer;

namespace glint::kit {
class AppContext;
class ImageView;
}

namespace glint::camera {

class AccentSpinner;
class FadingCover;
class PreviewView;

class LiveView : public QObject {
    Q_OBJECT
public:
    // The views go into `screen`.
    LiveView(kit::AppContext& ctx, QWidget* screen);
    ~LiveView() override;  // waits for the frame in flight

    PreviewView* preview() const { return preview_; }
    // Over the preview, under the title: where a layout's cover goes.
    QWidget* coverHost() const { return coverHost_; }
    FramePipeline& pipeline() { return *pipeline_; }
    // Where the camera source hands its frames (capture thread).
    CameraRunner::FrameSink frameSink();

    // Takes and gives up frames (appearing, disappearing).
    void start();
    void stop();
    // Sizes and places the preview and its views for a layout.
    void place(const CameraLayoutState& layout);
    void setOrientation(FrameOrientation orientation);

    // The overlay over the preview and in every still.
    bool isOverlay() const { return isOverlay_; }
    QString overlayName() const { return overlayName_; }  // kept when the overlay goes
    QImage overlayImage() const { return isOverlay_ ? overlayImage_ : QImage(); }
    void setOverlay(const QString& assetName);  // empty: none

    // The filter title over the preview: shown, then faded (1 s delay, 1 s).
    void showFilterTitle(const QString& text, bool fade = true);
    // A blurred copy of the last frame fading out (hides a change).
    void showCover();
    // The flash and the spinner of a shot in progress.
    void shotStarted();
    void shotEnded();
    bool isShotSpinning() const;

private:
    kit::AssetCatalog assets_;
    std::unique_ptr<FramePipeline> pipeline_;
    FrameOrientation orientation_;
    bool isOverlay_ = false;
    QString overlayName_;
    QImage overlayImage_;
    double titleY_ = 40;

    PreviewView* preview_ = nullptr;
    kit::ImageView* overlayView_ = nullptr;
    QWidget* coverHost_ = nullptr;
    FadingCover* blurCover_ = nullptr;
    QLabel* filterTitle_ = nullptr;
    QTimer* titleDelay_ = nullptr;
    QPointer<QPropertyAnimation> titleFade_;
    FadingCover* flash_ = nullptr;
    AccentSpinner* spinner_ = nullptr;
};

}  // namespace glint::camera
