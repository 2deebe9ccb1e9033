#include "camera/CameraViewController.h"

#include "camera/CameraWidgets.h"
#include "camera/PreviewView.h"
#include "camera/StillProcessor.h"
#include "fx/Parallel.h"
#include "imaging/ModuleState.h"
#include "kit/Alert.h"
#include "kit/AssetCatalog.h"
#include "kit/FilePicker.h"
#include "kit/FontRegistry.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"
#include "kit/PhotoLibrary.h"
#include "kit/Screens.h"
#include "kit/ShareMenu.h"
#include "kit/Snapshot.h"
#include "kit/Toast.h"
#include "kit/UserDefaults.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <mutex>

namespace glint::camera {

namespace {
constexpr int kTopBarHeight = 56;
constexpr int kToolAreaHeight = 190;
constexpr int kShutterSize = 78;
constexpr int kShutterCentreY = 124;  // in the tool area
constexpr int kPanelHeight = 270;
constexpr int kPanelTitleHeight = 30;
constexpr const char* kRememberedCameraKey = "cameraDevice";

QToolButton* iconButton(QWidget* parent, const QString& objectName, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setIconSize(QSize(26, 26));
    b->setFixedSize(44, 44);
    b->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 22px; }"
                                    "QToolButton:hover { background: rgba(255,255,255,0.10); }"
                                    "QToolButton:pressed { background: rgba(255,255,255,0.20); }"
                                    "QToolButton:disabled { background: transparent; }"));
    return b;
}

QString subToolTitle(int tag) {
    switch (tag) {
    case kSubToolGallery: return QStringLiteral("Gallery");
    case kSubToolFrames: return QStringLiteral("Frames");
    case kSubToolGlitter: return QStringLiteral("Glitter");
    case kSubToolFilters: return QStringLiteral("Filters");
    case kSubToolLayouts: return QStringLiteral("Layouts");
    }
    return {};
}

QString subToolIcon(int tag) {
    switch (tag) {
    case kSubToolGallery: return QStringLiteral("gallery");
    case kSubToolFrames: return QStringLiteral("frames");
    case kSubToolGlitter: return QStringLiteral("glitter");
    case kSubToolFilters: return QStringLiteral("filters");
    case kSubToolLayouts: return QStringLiteral("layouts");
    }
    return {};
}

QPushButton* resultButton(QWidget* parent, const QString& icon, const QString& title) {
    auto* b = new QPushButton(cameraIcon(icon), title, parent);
    b->setObjectName(QStringLiteral("Result") + title);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(18, 18));
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #1c2328; border: none; border-radius: 21px;"
                                    " font-size: 10pt; font-weight: 600; padding: 0 6px; }"
                                    "QPushButton:hover { background: #26313a; }"
                                    "QPushButton:pressed { background: #303d47; }"));
    b->setFixedHeight(42);
    return b;
}
}  // namespace

double shutterOffsetForPanel(int tag) {
    switch (tag) {
    case kSubToolFrames:
    case kSubToolGlitter: return 42;
    case kSubToolFilters: return 48;
    }
    return 0;
}

// Carries a finished still back to the screen, or nowhere once the screen
// is gone: the screen clears `target` under the lock before it dies.
struct CameraViewController::ShotChannel {
    std::mutex lock;
    CameraViewController* target = nullptr;
};

CameraViewController::CameraViewController(DeviceLister lister, QWidget* parent)
    : kit::ViewController(parent),
      pipeline_(std::make_unique<FramePipeline>()),
      runner_(std::make_unique<CameraRunner>(std::move(lister))),
      channel_(std::make_shared<ShotChannel>()), inbox_(new kit::Inbox(this)) {
    setObjectName(QStringLiteral("CameraScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#CameraScreen { background: #000; }"));
    setFocusPolicy(Qt::StrongFocus);
    channel_->target = this;
    layoutTable_ = [](int layout, double W, double H) { return layoutStateFrom(layoutGeometry(layout, W, H)); };
    layout_ = defaultLayoutState(imaging::screenWidth(), imaging::screenHeight());
}

CameraViewController::~CameraViewController() {
    {
        std::lock_guard g(channel_->lock);
        channel_->target = nullptr;
    }
    // The camera first (no more frames), then the frame in flight.
    runner_.reset();
    pipeline_->stop();
}

// ---------------------------------------------------------------- loading

void CameraViewController::viewDidLoad() {
    preview_ = new PreviewView(this);
    preview_->setObjectName(QStringLiteral("CameraPreview"));
    overlayView_ = new kit::ImageView(preview_);
    overlayView_->setObjectName(QStringLiteral("PreviewOverlay"));
    overlayView_->setContentMode(kit::ContentMode::ScaleToFill);
    overlayView_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    overlayView_->hide();
    coverHost_ = new QWidget(preview_);
    coverHost_->setObjectName(QStringLiteral("PreviewCover"));
    coverHost_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    blurCover_ = new FadingCover(preview_);
    blurCover_->setObjectName(QStringLiteral("BlurCover"));

    filterTitle_ = new QLabel(preview_);
    filterTitle_->setObjectName(QStringLiteral("FilterTitle"));
    filterTitle_->setAlignment(Qt::AlignCenter);
    filterTitle_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    filterTitle_->setFont(kit::FontRegistry::font(QStringLiteral("Mont-HeavyDEMO"), 25));
    filterTitle_->setStyleSheet(QStringLiteral("#FilterTitle { color: white; background: transparent; }"));
    auto* titleOpacity = new QGraphicsOpacityEffect(filterTitle_);
    titleOpacity->setOpacity(1);
    filterTitle_->setGraphicsEffect(titleOpacity);
    titleDelay_ = new QTimer(this);
    titleDelay_->setSingleShot(true);
    titleDelay_->setInterval(1000);
    connect(titleDelay_, &QTimer::timeout, this, [this, titleOpacity] {
        auto* fade = new QPropertyAnimation(titleOpacity, "opacity", this);
        fade->setDuration(1000);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        titleFade_ = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });

    flash_ = new FadingCover(preview_);
    flash_->setObjectName(QStringLiteral("ShutterFlash"));
    spinner_ = new AccentSpinner(preview_);
    spinner_->setObjectName(QStringLiteral("CaptureSpinner"));
    spinner_->resize(56, 56);

    buildTopBar();
    buildToolArea();
    buildPanels();
    buildErrorPage();
    buildResultContainer();

    // Frames: capture thread -> pipeline (pool) -> preview (under its lock).
    PreviewView* view = preview_;
    pipeline_->setOutput([view](const ProcessedFrame& f) { view->setFrame(f); });
    FramePipeline* pipe = pipeline_.get();
    runner_->setFrameSink([pipe](const QImage& frame) { pipe->submit(frame); });
    connect(runner_.get(), &CameraRunner::stateChanged, this, &CameraViewController::showCameraState);
    connect(runner_.get(), &CameraRunner::cameraChanged, this, &CameraViewController::cameraDidChange);
    connect(runner_.get(), &CameraRunner::devicesChanged, this, &CameraViewController::updateSwitchButton);

    // The live filter starts on "Analog", switched off until a choice.
    imaging::setCurrentFilterName(QStringLiteral("Analog"));
    pipeline_->setLutEnabled(false);
    setFlashButtonImage(QStringLiteral("flash-off"));
    updateSwitchButton();
    applyLayout(storedLayout());
}

void CameraViewController::buildTopBar() {
    topBar_ = new QWidget(this);
    topBar_->setObjectName(QStringLiteral("CameraTopBar"));
    topBar_->setAttribute(Qt::WA_StyledBackground, true);
    topBar_->setStyleSheet(QStringLiteral(
        "#CameraTopBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(0,0,0,150),"
        " stop:1 rgba(0,0,0,0)); }"));
    homeBtn_ = iconButton(topBar_, QStringLiteral("CameraHome"), QStringLiteral("Home"));
    homeBtn_->setIcon(cameraIcon(QStringLiteral("home")));
    connect(homeBtn_, &QToolButton::clicked, this, &CameraViewController::homeBackClick);
    torchBtn_ = iconButton(topBar_, QStringLiteral("CameraTorch"), QStringLiteral("Torch"));
    connect(torchBtn_, &QToolButton::clicked, this, &CameraViewController::flashClick);
    ratioBtn_ = iconButton(topBar_, QStringLiteral("CameraLayout"), QStringLiteral("Layout"));
    ratioBtn_->setIcon(cameraIcon(QStringLiteral("layouts")));
    connect(ratioBtn_, &QToolButton::clicked, this, &CameraViewController::layoutButtonClicked);
    switchBtn_ = iconButton(topBar_, QStringLiteral("CameraSwitch"), QStringLiteral("Switch Camera"));
    switchBtn_->setIcon(cameraIcon(QStringLiteral("switch")));
    connect(switchBtn_, &QToolButton::clicked, this, &CameraViewController::toggleCamera);
}

void CameraViewController::buildToolArea() {
    toolArea_ = new QWidget(this);
    toolArea_->setObjectName(QStringLiteral("CameraToolArea"));
    // A shade under the controls keeps them readable over a tall preview.
    toolArea_->setAttribute(Qt::WA_StyledBackground, true);
    toolArea_->setStyleSheet(QStringLiteral(
        "#CameraToolArea { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(0,0,0,0),"
        " stop:0.3 rgba(0,0,0,110), stop:1 rgba(0,0,0,190)); }"));
    subTools_ = new QWidget(toolArea_);
    subTools_->setObjectName(QStringLiteral("CameraSubTools"));
    for (int tag = kSubToolGallery; tag <= kSubToolLayouts; ++tag) {
        auto* b = iconButton(subTools_, QStringLiteral("SubTool%1").arg(tag), subToolTitle(tag));
        b->setProperty("tag", tag);
        b->setIcon(cameraIcon(subToolIcon(tag)));
        connect(b, &QToolButton::clicked, this, [this, tag] { toolClicked(tag); });
        auto* l = new QLabel(subToolTitle(tag), subTools_);
        l->setObjectName(QStringLiteral("SubToolLabel%1").arg(tag + 40));
        l->setProperty("tag", tag + 40);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: #c9d3d8; font-size: 8pt; font-weight: 600; background: transparent;"));
    }
    shutter_ = new ShutterButton(toolArea_);
    shutter_->setObjectName(QStringLiteral("Shutter"));
    shutter_->setToolTip(QStringLiteral("Take Photo (Space)"));
    shutter_->setAccessibleName(QStringLiteral("Take Photo"));
    shutter_->setCheckable(true);
    shutter_->resize(kShutterSize, kShutterSize);
    connect(shutter_, &ShutterButton::clicked, this, [this] {
        // The button's own toggle is not the busy state: the shot sets it.
        shutter_->setChecked(capturing_);
        captureClick();
    });
    panelBack_ = new QPushButton(cameraIcon(QStringLiteral("back")), QStringLiteral("Back"), toolArea_);
    panelBack_->setObjectName(QStringLiteral("PanelBack"));
    panelBack_->setCursor(Qt::PointingHandCursor);
    panelBack_->setFocusPolicy(Qt::NoFocus);
    panelBack_->setIconSize(QSize(20, 20));
    panelBack_->setStyleSheet(QStringLiteral("#PanelBack { color: white; background: #1c2328; border: none;"
                                             " border-radius: 20px; font-size: 10pt; font-weight: 600; padding: 0 14px 0 8px; }"
                                             "#PanelBack:hover { background: #26313a; }"));
    panelBack_->setFixedHeight(40);
    panelBack_->hide();
    connect(panelBack_, &QPushButton::clicked, this, &CameraViewController::toolBackAction);

    toolSlide_ = new QVariantAnimation(this);
    toolSlide_->setDuration(int(kPanelSeconds * 1000));
    toolSlide_->setEasingCurve(QEasingCurve::InOutQuad);
}

void CameraViewController::buildPanels() {
    auto make = [this](int tag, const QString& title) {
        auto* panel = new kit::Panel(this, kPanelHeight, kPanelClosedConstant);
        panel->setObjectName(QStringLiteral("CameraPanel%1").arg(tag));
        panel->setSurface(QColor(18, 22, 25), 18);
        auto* label = new QLabel(title, panel);
        label->setObjectName(QStringLiteral("PanelTitle"));
        label->setStyleSheet(QStringLiteral("color: #8fa1ab; font-size: 9pt; font-weight: 700; background: transparent;"));
        label->setGeometry(18, 8, 200, kPanelTitleHeight - 8);
        auto* content = new QWidget(panel);
        content->setObjectName(QStringLiteral("PanelContent"));
        return panel;
    };
    framePanel_ = make(kSubToolFrames, QStringLiteral("FRAMES"));
    glitterPanel_ = make(kSubToolGlitter, QStringLiteral("GLITTER"));
    filterPanel_ = make(kSubToolFilters, QStringLiteral("FILTERS"));
}

void CameraViewController::buildErrorPage() {
    errorPage_ = new QWidget(this);
    errorPage_->setObjectName(QStringLiteral("CameraErrorPage"));
    errorPage_->setAttribute(Qt::WA_StyledBackground, true);
    errorPage_->setStyleSheet(QStringLiteral("#CameraErrorPage { background: #0d1114; }"));
    auto* icon = new QLabel(errorPage_);
    icon->setObjectName(QStringLiteral("ErrorIcon"));
    icon->setPixmap(QPixmap::fromImage(cameraIconImage(QStringLiteral("camera-off"), 128, QColor(143, 161, 171))));
    icon->setScaledContents(true);
    icon->resize(64, 64);
    errorText_ = new QLabel(errorPage_);
    errorText_->setObjectName(QStringLiteral("ErrorText"));
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setStyleSheet(QStringLiteral("color: #e8eef2; font-size: 12pt; background: transparent;"));
    retryBtn_ = new QPushButton(cameraIcon(QStringLiteral("retry"), QColor(10, 30, 26)), QStringLiteral("Retry"), errorPage_);
    retryBtn_->setObjectName(QStringLiteral("CameraRetry"));
    retryBtn_->setCursor(Qt::PointingHandCursor);
    retryBtn_->setFixedSize(140, 44);
    retryBtn_->setStyleSheet(QStringLiteral("#CameraRetry { color: #0a1e1a; background: #43d5b8; border: none;"
                                            " border-radius: 22px; font-size: 11pt; font-weight: 700; }"
                                            "#CameraRetry:hover { background: #5fe0c6; }"));
    connect(retryBtn_, &QPushButton::clicked, this, &CameraViewController::retryCamera);
    errorPage_->hide();
}

void CameraViewController::buildResultContainer() {
    result_ = new QWidget(this);
    result_->setObjectName(QStringLiteral("CameraResult"));
    result_->setAttribute(Qt::WA_StyledBackground, true);
    result_->setStyleSheet(QStringLiteral("#CameraResult { background: #0b0e10; }"));
    resultStage_ = new QWidget(result_);
    resultStage_->setObjectName(QStringLiteral("ResultStage"));
    resultImage_ = new kit::ImageView(resultStage_);
    resultImage_->setObjectName(QStringLiteral("ResultImage"));
    resultImage_->setContentMode(kit::ContentMode::ScaleAspectFit);
    auto* back = resultButton(result_, QStringLiteral("back"), QStringLiteral("Back"));
    auto* edit = resultButton(result_, QStringLiteral("edit"), QStringLiteral("Edit"));
    resultShareBtn_ = resultButton(result_, QStringLiteral("share"), QStringLiteral("Share"));
    auto* save = resultButton(result_, QStringLiteral("save"), QStringLiteral("Save"));
    save->setStyleSheet(save->styleSheet().replace(QStringLiteral("color: white; background: #1c2328"),
                                                   QStringLiteral("color: #0a1e1a; background: #43d5b8"))
                            .replace(QStringLiteral("#26313a"), QStringLiteral("#5fe0c6"))
                            .replace(QStringLiteral("#303d47"), QStringLiteral("#3bbfa5")));
    save->setIcon(cameraIcon(QStringLiteral("save"), QColor(10, 30, 26)));
    connect(back, &QPushButton::clicked, this, &CameraViewController::captureBack);
    connect(edit, &QPushButton::clicked, this, &CameraViewController::captureEditClick);
    connect(resultShareBtn_, &QPushButton::clicked, this, &CameraViewController::captureShareClick);
    connect(save, &QPushButton::clicked, this, &CameraViewController::captureSaveClick);
    result_->hide();
}

// ---------------------------------------------------------------- geometry

void CameraViewController::resizeEvent(QResizeEvent* event) {
    kit::ViewController::resizeEvent(event);
    if (!preview_) return;
    // The layout's geometry follows the window; the shots stay.
    const CameraLayoutState fresh = layoutTable_(layout_.layout, width(), height());
    if (fresh.previewSize != layout_.previewSize || fresh.previewCentre != layout_.previewCentre) {
        layout_ = fresh;
        placePreview();
    }
    layoutPieces();
}

void CameraViewController::placePreview() {
    if (!preview_) return;
    const QSizeF s = layout_.previewSize;
    const QRectF r(layout_.previewCentre.x() - s.width() / 2, layout_.previewCentre.y() - s.height() / 2,
                   s.width(), s.height());
    preview_->setGeometry(r.toAlignedRect());
    const QRect inside(QPoint(), preview_->size());
    overlayView_->setGeometry(inside);
    coverHost_->setGeometry(inside);
    blurCover_->setGeometry(inside);
    flash_->setGeometry(inside);
    filterTitle_->setGeometry(20, int(layout_.filterTitleY), std::max(0, inside.width() - 40), 40);
    spinner_->move((inside.width() - spinner_->width()) / 2, (inside.height() - spinner_->height()) / 2);
    pipeline_->setViewport(QSizeF(preview_->size()), orientation_);
    if (errorPage_) errorPage_->setGeometry(preview_->geometry());
}

void CameraViewController::layoutPieces() {
    const int W = width(), H = height();
    topBar_->setGeometry(0, 0, W, kTopBarHeight);
    homeBtn_->move(10, 6);
    ratioBtn_->move((W - ratioBtn_->width()) / 2, 6);
    switchBtn_->move(W - switchBtn_->width() - 10, 6);
    torchBtn_->move(W - switchBtn_->width() - torchBtn_->width() - 18, 6);

    toolArea_->setGeometry(0, H - kToolAreaHeight, W, kToolAreaHeight);
    subTools_->setGeometry(0, 4, W, 70);
    const int cells = kSubToolLayouts - kSubToolGallery + 1;
    const double cellW = std::min(78.0, (W - 24.0) / cells);
    const double left = (W - cellW * cells) / 2;
    for (QObject* o : subTools_->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        const int tag = w->property("tag").toInt();
        const int index = (tag >= 60 ? tag - 40 : tag) - kSubToolGallery;
        const int cx = int(left + cellW * (index + 0.5) + subToolOffset_);
        if (tag >= 60) w->setGeometry(cx - int(cellW / 2), 46, int(cellW), 16);
        else w->move(cx - w->width() / 2, 2);
    }
    placeToolArea(openPanel_ ? shutterOffset_ : 0, shutterScale());

    for (kit::Panel* p : {framePanel_, glitterPanel_, filterPanel_}) {
        if (auto* content = p->findChild<QWidget*>(QStringLiteral("PanelContent"), Qt::FindDirectChildrenOnly))
            content->setGeometry(0, kPanelTitleHeight, W, kPanelHeight - kPanelTitleHeight);
    }
    // The tool area lies over the panels, so the shutter stays in reach.
    for (kit::Panel* p : {framePanel_, glitterPanel_, filterPanel_}) p->raise();
    toolArea_->raise();
    topBar_->raise();
    errorPage_->setGeometry(preview_->geometry());
    errorPage_->findChild<QLabel*>(QStringLiteral("ErrorIcon"))->move((errorPage_->width() - 64) / 2,
                                                                       errorPage_->height() / 2 - 110);
    errorText_->setGeometry(24, errorPage_->height() / 2 - 36, errorPage_->width() - 48, 72);
    retryBtn_->move((errorPage_->width() - retryBtn_->width()) / 2, errorPage_->height() / 2 + 48);

    result_->setGeometry(0, kTopBarHeight, W, H - kTopBarHeight);
    const int buttonsY = result_->height() - 74;
    resultStage_->setGeometry(0, 0, W, buttonsY - 8);
    resultImage_->setGeometry(16, 8, W - 32, resultStage_->height() - 8);
    QList<QPushButton*> buttons = result_->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    const int gap = 8;
    const int bw = (W - 32 - gap * (int(buttons.size()) - 1)) / std::max<int>(1, int(buttons.size()));
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setFixedWidth(bw);
        buttons[i]->move(16 + i * (bw + gap), buttonsY + 10);
    }
    if (!result_->isHidden()) result_->raise();
}

void CameraViewController::placeToolArea(double offset, double scale) {
    const int W = width();
    const int cx = int(W / 2.0 + offset);
    shutter_->move(cx - kShutterSize / 2, kShutterCentreY - kShutterSize / 2);
    shutter_->setDrawScale(scale);
    panelBack_->adjustSize();
    panelBack_->move(18, kShutterCentreY - panelBack_->height() / 2);
}

void CameraViewController::setLayoutTable(LayoutTable table) {
    layoutTable_ = table ? std::move(table) : LayoutTable([](int layout, double W, double H) {
        return layoutStateFrom(layoutGeometry(layout, W, H));
    });
}

void CameraViewController::applyLayout(int layout) {
    const double W = width() > 0 && isViewLoaded() && testAttribute(Qt::WA_Resized) ? width() : imaging::screenWidth();
    const double H = width() > 0 && isViewLoaded() && testAttribute(Qt::WA_Resized) ? height() : imaging::screenHeight();
    applyLayoutState(layoutTable_(layout, W, H));
}

void CameraViewController::applyLayoutState(const CameraLayoutState& state) {
    layout_ = state;
    // Shots taken for the previous layout are dropped, also one in flight.
    shots_.clear();
    ++shotToken_;
    placePreview();
    if (appeared_) showCover();
}

// ---------------------------------------------------------------- life cycle

void CameraViewController::viewWillAppear() {
    appeared_ = true;
    overlayView_->setVisible(isOverlay_);
    pipeline_->start();
    runner_->appear(kit::UserDefaults::value(QString::fromLatin1(kRememberedCameraKey)).toString());
    showCover();
    setFocus(Qt::OtherFocusReason);
    emit willAppear();
}

void CameraViewController::viewDidAppear() { setFocus(Qt::OtherFocusReason); }

void CameraViewController::viewWillDisappear() {
    appeared_ = false;
    // Does not wait: the runner stops the session on its own thread.
    runner_->disappear();
}

void CameraViewController::showCover() {
    // A blurred copy of the last frame, or the light blur before any frame.
    const ProcessedFrame last = preview_->currentFrame();
    QImage picture;
    if (!last.isNull()) {
        QImage shot(preview_->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&shot);
        PreviewView::paintFrame(p, preview_->size(), last);
        p.end();
        picture = quickBlur(shot, preview_->size());
    }
    blurCover_->showAndFade(picture, QColor(226, 232, 235, 235), 0.3, 0.2);
    filterTitle_->raise();
    flash_->raise();
    spinner_->raise();
}

void CameraViewController::showCameraState(media::CaptureState state, const QString& message) {
    if (state == media::CaptureState::Running) {
        errorPage_->hide();
        shutter_->setEnabled(!capturing_);
        switchBtn_->setEnabled(true);
        updateSwitchButton();
        return;
    }
    if (media::isCaptureFailure(state)) {
        errorText_->setText(message.isEmpty() ? media::captureStateMessage(state) : message);
        errorPage_->setGeometry(preview_->geometry());
        errorPage_->show();
        errorPage_->raise();
        // Nothing to take a picture of.
        if (!capturing_) shutter_->setEnabled(false);
        toolArea_->raise();
        topBar_->raise();
        if (!result_->isHidden()) result_->raise();
        switchBtn_->setEnabled(true);
        updateSwitchButton();
    }
}

void CameraViewController::cameraDidChange(const QString& id) {
    const CameraDevice device = runner_->currentDevice();
    // Every camera gets its own turn and mirroring, recomputed on a switch.
    orientation_ = orientationForCamera(device.facing);
    pipeline_->setViewport(QSizeF(preview_->size()), orientation_);
    if (!id.isEmpty()) kit::UserDefaults::setValue(QString::fromLatin1(kRememberedCameraKey), id);
    if (device.torch) setFlashButtonImage(device.torch->isOn() ? QStringLiteral("torch") : QStringLiteral("torch-off"));
    else setFlashButtonImage(QStringLiteral("flash-off"));
    updateSwitchButton();
}

void CameraViewController::updateSwitchButton() {
    // Only worth showing with a second camera to switch to.
    switchBtn_->setVisible(runner_->devices().size() >= 2);
}

// ---------------------------------------------------------------- actions

bool CameraViewController::isLutFilter() const { return pipeline_->lutEnabled(); }
void CameraViewController::setLutFilter(bool on) { pipeline_->setLutEnabled(on); }

void CameraViewController::setOverlay(const QString& assetName) {
    if (assetName.isEmpty()) {
        isOverlay_ = false;
        overlayImage_ = QImage();
        overlayView_->hide();
        return;
    }
    const QImage image = kit::AssetCatalog::image(assetName);
    if (image.isNull()) {
        qWarning().noquote() << "No overlay image named" << assetName;
        return;
    }
    isOverlay_ = true;
    currentFrameName_ = assetName;
    overlayImage_ = image;
    overlayView_->setImage(image);
    overlayView_->show();
    overlayView_->raise();
    coverHost_->raise();
    blurCover_->raise();
    filterTitle_->raise();
}

void CameraViewController::showFilterTitle(const QString& text, bool fade) {
    filterTitle_->setText(text);
    titleDelay_->stop();
    if (titleFade_) titleFade_->stop();
    static_cast<QGraphicsOpacityEffect*>(filterTitle_->graphicsEffect())->setOpacity(1);
    filterTitle_->show();
    filterTitle_->raise();
    if (fade) titleDelay_->start();
}

void CameraViewController::setCollageComposer(CollageComposer composer) { composer_ = std::move(composer); }
void CameraViewController::setShotObserver(std::function<void(int)> observer) { shotObserver_ = std::move(observer); }
void CameraViewController::setAfterShotHook(std::function<void(int)> hook) { afterShotHook_ = std::move(hook); }

void CameraViewController::captureClick() {
    if (capturing_) return;
    // Without a camera the shutter does nothing.
    if (media::isCaptureFailure(runner_->state())) {
        shutter_->setChecked(false);
        return;
    }
    capturing_ = true;
    shutter_->setChecked(true);
    shutter_->setEnabled(false);
    spinner_->start();
    flash_->showAndFade({}, Qt::black, 0, 0.25);
    spinner_->raise();

    StillRequest request;
    request.frame = pipeline_->latest();
    request.previewBounds = QSizeF(preview_->size());
    request.cropRect = layout_.cropRect;
    request.circle = layoutStoresRoundStills(layout_.layout);
    if (isOverlay_) request.overlay = overlayImage_;
    const quint64 token = shotToken_;
    std::shared_ptr<ShotChannel> channel = channel_;
    fx::runOnPool([request, token, channel] {
        const StillResult r = makeStill(request);
        std::lock_guard g(channel->lock);
        if (CameraViewController* target = channel->target) {
            target->inbox_->post([target, token, r] { target->finishShot(token, r.ok(), r.image, r.jpeg, r.error); });
        }
    });
}

void CameraViewController::finishShot(quint64 token, bool ok, const QImage& image, const QByteArray& jpeg,
                                      const QString& reason) {
    capturing_ = false;
    spinner_->stop();
    shutter_->setChecked(false);
    shutter_->setEnabled(!media::isCaptureFailure(runner_->state()));
    if (!ok) {
        qInfo().noquote() << "Photo not taken:" << reason;
        emit shotFinished(false, reason);
        return;
    }
    if (token != shotToken_) {
        emit shotFinished(false, QStringLiteral("The layout changed while the photo was taken."));
        return;
    }
    lastShot_ = image;
    lastJpeg_ = jpeg;
    savedPath_.clear();
    shots_.append(image);
    const int taken = int(shots_.size());
    if (shotObserver_) shotObserver_(taken);
    if (afterShotHook_) afterShotHook_(taken);
    emit shotFinished(true, {});
    if (taken >= std::max(1, layout_.shotCount)) {
        showResult();
        shots_.clear();
    }
}

void CameraViewController::showResult() {
    result_->setGraphicsEffect(nullptr);  // ends a hide still fading
    if (collageView_) collageView_->deleteLater();
    collageView_ = nullptr;
    resultImage_->setImage(QImage());
    if (layout_.isCollage && composer_) {
        collageView_ = composer_(shots_, layout_, resultStage_);
        if (collageView_) collageView_->show();
    }
    resultImage_->setVisible(!collageView_);
    if (!collageView_) resultImage_->setImage(lastShot_);
    result_->show();
    result_->raise();
    emit resultShown();
}

void CameraViewController::hideResult(double seconds) {
    if (seconds <= 0) {
        result_->hide();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(result_);
    result_->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", result_);
    fade->setDuration(int(seconds * 1000));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Tied to this fade's effect: a result shown again meanwhile drops the
    // effect, and with it this hide.
    connect(fade, &QPropertyAnimation::finished, effect, [this] {
        result_->hide();
        result_->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QImage CameraViewController::resultImage() const {
    if (layout_.isCollage && collageView_) return kit::snapshotImage(collageView_);
    return lastShot_;
}

void CameraViewController::captureEditClick() {
    const QImage image = resultImage();
    if (image.isNull()) return;
    openEditor(image);
}

void CameraViewController::openEditor(const QImage& image) {
    present(kit::screens::editor(image), true);
}

void CameraViewController::captureShareClick() {
    const QImage image = resultImage();
    if (image.isNull()) return;
    kit::ShareMenu::popUp(kit::ShareItem{image, savedPath_}, resultShareBtn_);
}

void CameraViewController::captureSaveClick() {
    const QImage image = resultImage();
    if (image.isNull()) return;
    kit::PhotoSaveResult saved;
    if (!(layout_.isCollage && collageView_) && !lastJpeg_.isEmpty()) {
        // The still is stored as taken: its JPEG, not a re-encoding.
        QString error;
        const QString path = kit::writeNewFile(lastJpeg_, kit::PhotoLibrary::albumDir(),
                                               kit::PhotoLibrary::timestampedBaseName(), QStringLiteral("jpg"), &error);
        saved.ok = !path.isEmpty();
        saved.path = path;
        saved.error = error;
    } else {
        saved = kit::PhotoLibrary::saveImage(image);
    }
    if (!saved.ok) {
        // A failed save says so and keeps the result on screen.
        kit::showAlert(this, QStringLiteral("Could Not Save Photo"),
                       saved.error.isEmpty() ? QStringLiteral("The photo could not be saved.") : saved.error);
        return;
    }
    savedPath_ = saved.path;
    kit::showToast(this, QStringLiteral("Photo saved as \u201c%1\u201d.").arg(QFileInfo(saved.path).fileName()));
    hideResult(1.0);
    if (shotObserver_) shotObserver_(int(shots_.size()));
}

void CameraViewController::captureBack() {
    if (shotObserver_) shotObserver_(int(shots_.size()));
    shutter_->setChecked(false);
    hideResult(0.5);
}

void CameraViewController::homeBackClick() {
    // Home, however the screen was opened.
    if (isInNavigationStack()) popViewController(true);
    else dismiss(true);
}

void CameraViewController::libAction() {
    kit::FilePickerOptions options;
    options.title = QStringLiteral("Choose a Photo");
    options.directory = kit::PhotoLibrary::picturesDir();
    options.nameFilters = {kit::imageNameFilter()};
    QPointer<CameraViewController> self(this);
    kit::FilePicker::current().pickFilesToOpen(this, options, [self](const QStringList& paths) {
        if (!self || paths.isEmpty()) return;
        QImageReader reader(paths.first());
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            kit::showAlert(self, QStringLiteral("Could Not Open Photo"),
                           QStringLiteral("\u201c%1\u201d is not a picture Glint can open.")
                               .arg(QFileInfo(paths.first()).fileName()));
            return;
        }
        self->openEditor(image);
    });
}

void CameraViewController::retryCamera() {
    errorText_->setText(QStringLiteral("Starting the camera\u2026"));
    runner_->retry();
}

void CameraViewController::setFlashButtonImage(const QString& name) {
    torchBtn_->setProperty("imageName", name);
    const QImage image = kit::AssetCatalog::image(name);
    if (!image.isNull()) torchBtn_->setIcon(QIcon(QPixmap::fromImage(image)));
}

void CameraViewController::flashClick() {
    const CameraDevice device = runner_->currentDevice();
    if (!device.torch) {
        qInfo("Torch is not available");
        setFlashButtonImage(QStringLiteral("flash-off"));
        return;
    }
    if (!device.torch->setOn(!device.torch->isOn())) qInfo("Torch could not be used");
    // What the device says, never what was asked for.
    setFlashButtonImage(device.torch->isOn() ? QStringLiteral("torch") : QStringLiteral("torch-off"));
}

void CameraViewController::toggleCamera() {
    const QList<CameraDevice> list = runner_->devices();
    if (list.size() < 2) return;
    const QString current = runner_->currentDevice().id;
    int index = 0;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].id == current) index = i;
    const QString next = list[(index + 1) % list.size()].id;
    kit::UserDefaults::setValue(QString::fromLatin1(kRememberedCameraKey), next);
    // Not pressed again until the new camera runs.
    switchBtn_->setEnabled(false);
    runner_->switchTo(next);
}

// ---------------------------------------------------------------- panels

kit::Panel* CameraViewController::panelForTag(int tag) const {
    switch (tag) {
    case kSubToolFrames: return framePanel_;
    case kSubToolGlitter: return glitterPanel_;
    case kSubToolFilters: return filterPanel_;
    }
    return nullptr;
}

QWidget* CameraViewController::panelContent(int tag) const {
    kit::Panel* p = panelForTag(tag);
    return p ? p->findChild<QWidget*>(QStringLiteral("PanelContent"), Qt::FindDirectChildrenOnly) : nullptr;
}

QToolButton* CameraViewController::subToolButton(int tag) const {
    return subTools_ ? subTools_->findChild<QToolButton*>(QStringLiteral("SubTool%1").arg(tag)) : nullptr;
}

QLabel* CameraViewController::subToolLabel(int tag) const {
    return subTools_ ? subTools_->findChild<QLabel*>(QStringLiteral("SubToolLabel%1").arg(tag)) : nullptr;
}

void CameraViewController::toolClicked(int tag) {
    if (tag == kSubToolGallery) {
        libAction();
        return;
    }
    if (tag == kSubToolLayouts) {
        emit layoutButtonClicked();
        return;
    }
    if (!panelForTag(tag)) return;
    setPanelsOpen(tag);
}

void CameraViewController::toolBackAction() { setPanelsOpen(0); }

void CameraViewController::setPanelsOpen(int tag) {
    const double fromOffset = openPanel_ ? shutterOffset_ : 0;
    const double fromScale = shutterScale();
    openPanel_ = tag;
    shutterOffset_ = tag ? shutterOffsetForPanel(tag) : 0;
    subToolOffset_ = tag ? kSubToolOpenOffset : 0;
    for (kit::Panel* p : {framePanel_, glitterPanel_, filterPanel_})
        p->setBottomConstant(p == panelForTag(tag) ? 0 : kPanelClosedConstant, kPanelSeconds);
    const double toOffset = shutterOffset_, toScale = shutterScale();
    subToolsHidden_ = tag != 0;
    if (tag) {
        // The sub-tool row fades away as the panel comes up; Back leads out.
        subTools_->hide();
        panelBack_->show();
    } else {
        subTools_->show();
        panelBack_->hide();
    }
    toolSlide_->stop();
    toolSlide_->disconnect(this);
    toolSlide_->setStartValue(0.0);
    toolSlide_->setEndValue(1.0);
    connect(toolSlide_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& v) {
        const double t = v.toDouble();
        placeToolArea(fromOffset + (toOffset - fromOffset) * t, fromScale + (toScale - fromScale) * t);
    });
    toolSlide_->start();
    layoutPieces();
    placeToolArea(fromOffset, fromScale);
    emit panelsChanged();
}

// ---------------------------------------------------------------- keys

void CameraViewController::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        if (!event->isAutoRepeat() && result_->isHidden()) captureClick();
        return;
    case Qt::Key_Escape:
        if (!result_->isHidden()) captureBack();
        else if (openPanel_) toolBackAction();
        else homeBackClick();
        return;
    default: break;
    }
    kit::ViewController::keyPressEvent(event);
}

}  // namespace glint::camera
