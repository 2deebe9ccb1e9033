#pragma once
// The live camera screen: the user sees themself live, graded and smoothed,
// takes a still, and edits, shares or saves it.
//
// Pieces (each a member with an accessor, so layouts, collages and strips
// plug in): the preview with its overlay image, crop and cover; the filter
// title; the top bar (home, torch, layout, switch camera); the bottom tool
// area with the shutter and the sub-tool row; three sliding panels (frames,
// glitter, filters); the result container; the no-camera page.
//
// Threads: the capture session runs on the runner's control thread, frames
// go through the pipeline on the worker pool, the still is made on the
// pool; everything the screen shows changes on the UI thread only.
#include "camera/CameraRunner.h"
#include "camera/CameraState.h"
#include "camera/FramePipeline.h"
#include "kit/Inbox.h"
#include "kit/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;
class QToolButton;
class QVariantAnimation;

namespace glint::kit {
class ImageView;
class Panel;
}

namespace glint::camera {

class AccentSpinner;
class FadingCover;
class PreviewView;
class ShutterButton;

// Sub-tool tags: the buttons 20 to 24, their labels 60 to 64.
enum SubTool { kSubToolGallery = 20, kSubToolFrames = 21, kSubToolGlitter = 22, kSubToolFilters = 23,
               kSubToolLayouts = 24 };

// Panels: open at bottom 0, closed at -280; the shutter moves aside by 42
// (frames, glitter) or 48 (filters) and shrinks to 80 %.
inline constexpr double kPanelClosedConstant = -280;
inline constexpr double kPanelSeconds = 0.5;
inline constexpr double kPanelShutterScale = 0.8;
inline constexpr double kSubToolOpenOffset = 42;
double shutterOffsetForPanel(int tag);

class CameraViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit CameraViewController(DeviceLister lister = systemDeviceLister(), QWidget* parent = nullptr);
    ~CameraViewController() override;

    // ---- State the screen reads ----
    const CameraLayoutState& layoutState() const { return layout_; }
    // Applies a layout: preview size and place, crop, shots (the shots of
    // a collage in progress are dropped).
    void applyLayoutState(const CameraLayoutState& state);
    // The table that turns a layout number into its state for a screen of
    // W x H points (by default the layout table's rows); applyLayout uses it.
    using LayoutTable = std::function<CameraLayoutState(int layout, double W, double H)>;
    void setLayoutTable(LayoutTable table);
    void applyLayout(int layout);
    // The overlay over the preview and in every still ("" / false: none).
    bool isOverlay() const { return isOverlay_; }
    QString currentFrameName() const { return currentFrameName_; }
    void setOverlay(const QString& assetName);  // empty: no overlay (the name is kept)
    // The live lookup grade (the name is the module-wide current filter name).
    bool isLutFilter() const;
    void setLutFilter(bool on);
    // The filter title over the preview: shown, then faded (1 s delay, 1 s).
    void showFilterTitle(const QString& text, bool fade = true);

    // ---- Pieces ----
    PreviewView* previewView() const { return preview_; }
    kit::ImageView* overlayView() const { return overlayView_; }
    QWidget* coverHost() const { return coverHost_; }  // over the preview, under the title
    QLabel* filterTitleLabel() const { return filterTitle_; }
    QWidget* topBar() const { return topBar_; }
    QWidget* toolArea() const { return toolArea_; }
    ShutterButton* shutterButton() const { return shutter_; }
    QToolButton* torchButton() const { return torchBtn_; }
    QToolButton* switchCameraButton() const { return switchBtn_; }
    QToolButton* layoutButton() const { return ratioBtn_; }
    QToolButton* homeButton() const { return homeBtn_; }
    QToolButton* subToolButton(int tag) const;
    QLabel* subToolLabel(int tag) const;
    QPushButton* panelBackButton() const { return panelBack_; }
    kit::Panel* framePanel() const { return framePanel_; }
    kit::Panel* glitterPanel() const { return glitterPanel_; }
    kit::Panel* filterPanel() const { return filterPanel_; }
    kit::Panel* panelForTag(int tag) const;
    // Where a panel's strips go (below its title row).
    QWidget* panelContent(int tag) const;
    QWidget* resultContainer() const { return result_; }
    kit::ImageView* resultImageView() const { return resultImage_; }
    QWidget* errorPage() const { return errorPage_; }
    QLabel* errorMessageLabel() const { return errorText_; }
    AccentSpinner* spinner() const { return spinner_; }
    FadingCover* blurCover() const { return blurCover_; }
    FadingCover* shutterFlash() const { return flash_; }
    CameraRunner* runner() const { return runner_.get(); }
    FramePipeline* pipeline() const { return pipeline_.get(); }

    // ---- Results ----
    // Composes the collage of a multi-shot layout inside `parent` (the
    // result container) and returns its view; the result image is that
    // view's snapshot. Without one, the last shot is the result.
    using CollageComposer = std::function<QWidget*(const QList<QImage>& shots, const CameraLayoutState& layout,
                                                   QWidget* parent)>;
    void setCollageComposer(CollageComposer composer);
    // Called after every stored shot (the collage track follows it).
    void setShotObserver(std::function<void(int shotsTaken)> observer);
    QList<QImage> shots() const { return shots_; }
    // The picture the result actions use (null when none).
    QImage resultImage() const;
    QByteArray lastJpeg() const { return lastJpeg_; }
    bool isCapturing() const { return capturing_; }
    // Panel model values (set at once; the slide follows on screen).
    int openPanelTag() const { return openPanel_; }
    double shutterOffset() const { return shutterOffset_; }
    double shutterScale() const { return openPanel_ ? kPanelShutterScale : 1.0; }
    double subToolOffset() const { return subToolOffset_; }
    bool subToolsHidden() const { return subToolsHidden_; }
    QWidget* resultStage() const { return resultStage_; }
    // Lets the layout engine change the preview after a shot (layout 23).
    void setAfterShotHook(std::function<void(int shotsTaken)> hook);

public slots:
    void captureClick();
    void toolClicked(int tag);
    void toolBackAction();
    void flashClick();
    void toggleCamera();
    void captureEditClick();
    void captureShareClick();
    void captureSaveClick();
    void captureBack();
    void homeBackClick();
    void libAction();
    void retryCamera();

signals:
    // A shot ended: stored (true) or dropped (false) with the reason.
    void shotFinished(bool stored, const QString& reason);
    void resultShown();
    void layoutButtonClicked();
    void panelsChanged();
    // The screen is about to be shown (every appearance).
    void willAppear();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildTopBar();
    void buildToolArea();
    void buildPanels();
    void buildResultContainer();
    void buildErrorPage();
    void layoutPieces();
    void placePreview();
    void showCameraState(media::CaptureState state, const QString& message);
    void cameraDidChange(const QString& id);
    void updateSwitchButton();
    void setFlashButtonImage(const QString& name);
    void showCover();
    void finishShot(quint64 token, bool ok, const QImage& image, const QByteArray& jpeg, const QString& reason);
    void showResult();
    void hideResult(double seconds);
    void openEditor(const QImage& image);
    void setPanelsOpen(int tag);
    void placeToolArea(double offset, double scale);

    CameraLayoutState layout_;
    bool isOverlay_ = false;
    QString currentFrameName_;
    QImage overlayImage_;

    std::unique_ptr<FramePipeline> pipeline_;
    std::unique_ptr<CameraRunner> runner_;
    FrameOrientation orientation_;

    PreviewView* preview_ = nullptr;
    kit::ImageView* overlayView_ = nullptr;
    QWidget* coverHost_ = nullptr;
    QLabel* filterTitle_ = nullptr;
    QPointer<QPropertyAnimation> titleFade_;
    QTimer* titleDelay_ = nullptr;
    QWidget* topBar_ = nullptr;
    QToolButton* homeBtn_ = nullptr;
    QToolButton* torchBtn_ = nullptr;
    QToolButton* ratioBtn_ = nullptr;
    QToolButton* switchBtn_ = nullptr;
    QWidget* toolArea_ = nullptr;
    ShutterButton* shutter_ = nullptr;
    QWidget* subTools_ = nullptr;
    QPushButton* panelBack_ = nullptr;
    kit::Panel* framePanel_ = nullptr;
    kit::Panel* glitterPanel_ = nullptr;
    kit::Panel* filterPanel_ = nullptr;
    QWidget* result_ = nullptr;
    kit::ImageView* resultImage_ = nullptr;
    QPointer<QWidget> collageView_;
    QWidget* errorPage_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* retryBtn_ = nullptr;
    AccentSpinner* spinner_ = nullptr;
    FadingCover* blurCover_ = nullptr;
    FadingCover* flash_ = nullptr;

    int openPanel_ = 0;          // tag of the open panel, 0: none
    double shutterOffset_ = 0;   // horizontal offset of the shutter
    double subToolOffset_ = 0;
    QVariantAnimation* toolSlide_ = nullptr;

    bool appeared_ = false;
    bool subToolsHidden_ = false;
    LayoutTable layoutTable_;
    QWidget* resultStage_ = nullptr;
    QPushButton* resultShareBtn_ = nullptr;
    struct ShotChannel;
    std::shared_ptr<ShotChannel> channel_;
    // Finished shots come back through it from the pool.
    kit::Inbox* inbox_;
    bool capturing_ = false;
    quint64 shotToken_ = 0;      // bumps with every layout change: stale shots are dropped
    QList<QImage> shots_;
    QImage lastShot_;
    QByteArray lastJpeg_;
    QString savedPath_;
    CollageComposer composer_;
    std::function<void(int)> shotObserver_;
    std::function<void(int)> afterShotHook_;
};

}  // namespace glint::camera
