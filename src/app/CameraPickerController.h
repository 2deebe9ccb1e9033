#pragma once
// The capture screen of the text flow's "Camera": a live, mirrored preview
// of the webcam (or of the test source GLINT_CAMERA=test), a shutter button
// and Cancel (Escape cancels too). The photo taken is the newest frame as
// the camera sees it (not mirrored). When the camera cannot be opened, the
// screen says why. The camera runs through the camera screen's own camera
// source: started, stopped and torn down on its control thread.
#include "camera/CameraRunner.h"
#include "kit/ViewController.h"
#include "media/FrameMailbox.h"

#include <QImage>
#include <memory>

class QLabel;
class QPushButton;

namespace glint::kit {
class ImageView;
class Inbox;
}

namespace glint::app {

class CameraPickerController : public kit::ViewController {
    Q_OBJECT
public:
    explicit CameraPickerController(camera::DeviceLister lister = camera::systemDeviceLister(),
                                    QWidget* parent = nullptr);
    ~CameraPickerController() override;

    camera::CameraRunner& source() { return *source_; }
    // The message shown instead of the preview (empty while it runs).
    QString statusText() const;
    bool canTakePhoto() const;

public slots:
    void takePhoto();
    void cancel();

signals:
    void didTakePhoto(const QImage& image);
    void didCancel();

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the newest frame waiting in the mailbox.
    void showNewestFrame();
    void showState(media::CaptureState state, const QString& message);
    void layoutControls();

    // Frames from the capture thread wait here; the inbox tells the UI
    // thread once per empty-to-full change.
    std::shared_ptr<media::FrameMailbox<QImage>> frames_;
    kit::Inbox* inbox_;
    std::unique_ptr<camera::CameraRunner> source_;
    QImage lastFrame_;
    kit::ImageView* preview_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* shutter_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* bar_ = nullptr;
};

}  // namespace glint::app
