#pragma once
// The capture screen of the text flow's "Camera": a live, mirrored preview
// of the webcam (or of the test source GLINT_CAMERA=test), a shutter button
// and Cancel. The photo taken is the newest frame as the camera sees it
// (not mirrored). When the camera cannot be opened, the screen says why.
#include "kit/ViewController.h"
#include "media/CaptureTypes.h"

#include <QFuture>
#include <QImage>
#include <memory>

class QLabel;
class QPushButton;

namespace glint::media { class CaptureSession; }
namespace glint::kit { class ImageView; }

namespace glint::app {

class CameraPickerController : public kit::ViewController {
    Q_OBJECT
public:
    explicit CameraPickerController(media::CaptureSource source = media::CaptureSource::fromEnvironment(),
                                    QWidget* parent = nullptr);
    ~CameraPickerController() override;

    media::CaptureSession* session() const { return session_.get(); }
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

private:
    // Shows the newest frame waiting in the session's mailbox.
    void showNewestFrame();
    void showState(media::CaptureState state, const QString& message);
    void layoutControls();

    std::unique_ptr<media::CaptureSession> session_;
    QFuture<void> starting_;
    kit::ImageView* preview_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* shutter_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* bar_ = nullptr;
};

}  // namespace glint::app
