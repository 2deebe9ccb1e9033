#pragma once
// The live camera screen: the user sees themself live, graded and smoothed,
// takes a still or a collage, and edits, shares or saves it.
//
// It composes four parts along the frame road: the camera source (runner
// and capture session), the live view (pipeline, preview, filter title),
// the shot controller (stills, the collage shot list, results) and the
// panels (top bar, tool area, strips). Beside them: the layout stage (cover
// and collage track), the layout picker and the page shown while no camera
// runs.
#include "camera/CameraRunner.h"
#include "camera/LayoutPopover.h"
#include "camera/CameraState.h"
#include "kit/ViewController.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;

namespace glint::kit { class AppContext; }

namespace glint::camera {

class CameraPanels;
class LayoutStage;
class LiveView;
class PreviewSwipes;
class ShotController;

class CameraViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit CameraViewController(kit::AppContext& ctx, DeviceLister lister = systemDeviceLister(),
                                  QWidget* parent = nullptr);
    ~CameraViewController() override;

    // The parts.
    CameraRunner& source() { return *source_; }
    LiveView& live() { return *live_; }
    ShotController& shots() { return *shots_; }
    CameraPanels& panels() { return *panels_; }
    LayoutStage& stage() { return *stage_; }

    const CameraLayoutState& layoutState() const { return layout_; }
    // The layout change the picker and the load make: preview, crop, cover,
    // track; the shots of a collage in progress are dropped.
    void selectLayout(int layout);
    // Applies a layout state as given (a stand-in layout in tests).
    void applyLayoutState(const CameraLayoutState& state);
    LayoutPopover* popover() const { return popover_; }

    // The message of the page shown while no camera runs (empty: hidden).
    QString cameraProblem() const;

    // The Gallery's way in: a photo file handed on to the editor.
    void openPhotoFile(const QString& path);

public slots:
    void captureClick();
    void flashClick();
    void toggleCamera();
    void homeBackClick();
    void libAction();
    void retryCamera();
    void openLayoutPopover();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildErrorPage();
    CameraLayoutState layoutFor(int layout) const;
    void layoutPieces();
    // A result shown stays over the live stage, under the top bar.
    void keepResultOnTop();
    void showCameraState(media::CaptureState state, const QString& message);
    void cameraDidChange();
    void openEditor(const QImage& image);

    kit::AppContext& ctx_;
    std::unique_ptr<CameraRunner> source_;
    std::unique_ptr<LiveView> live_;
    ShotController* shots_ = nullptr;
    CameraPanels* panels_ = nullptr;
    LayoutStage* stage_ = nullptr;
    PreviewSwipes* swipes_ = nullptr;
    QPointer<LayoutPopover> popover_;
    CameraLayoutState layout_;
    bool appeared_ = false;

    QWidget* errorPage_ = nullptr;
    QLabel* errorIcon_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* retryButton_ = nullptr;
};

}  // namespace glint::camera
