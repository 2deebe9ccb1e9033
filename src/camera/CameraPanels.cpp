/*
 * Builds the camera screen's controls as child widgets of the screen and keeps them placed,
 * stacked and animated. The constructor creates the widgets once, and place() gives them their
 * geometry for a window size. Clicks either leave as signals for the owner or go to open(), which
 * holds the state of the open panel. open() sets the new shutter offset and scale at once, then a
 * slide moves the shutter there through placeToolArea(), which also renews the tool area's mask.
 * Since both place() and the slide end in placeToolArea(), the mask follows the shutter wherever
 * it goes.
 */
#include "camera/CameraPanels.h"

#include "camera/CameraFilterStrips.h"
#include "camera/CameraWidgets.h"
#include "camera/OverlayStrips.h"
#include "kit/AssetCatalog.h"
#include "kit/Panel.h"

#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace glint::camera {
namespace {

constexpr int kToolAreaHeight = 190;
constexpr int kShutterSize = 78;
// With a 78 high shutter this spans 85 to 163 in the 190 high tool area, so it clears the sub-tool
// row, which ends at 74.
constexpr int kShutterCentreY = 124;  // in the tool area
constexpr int kPanelHeight = 270;
constexpr int kPanelTitleHeight = 30;
// In an open panel such a strip lies 30 to 118 below the panel's top. The shutter begins at 165
// (270 - 190 + 85), so it does not cover the strip.
constexpr int kOverlayStripHeight = 88;

struct SubToolEntry {
    int tag;
    const char* title;
    const char* icon;
};
// place() derives a button's column from its tag (tag - 20), not from its position here, so the
// tags must stay consecutive from kSubToolGallery on.
constexpr SubToolEntry kSubTools[] = {
    {kSubToolGallery, "Gallery", "gallery"}, {kSubToolFrames, "Frames", "frames"},
    {kSubToolGlitter, "Glitter", "glitter"}, {kSubToolFilters, "Filters", "filters"},
    {kSubToolLayouts, "Layouts", "layouts"},
};

// Without a focus policy a click leaves keyboard focus where it was, so a later Space does not
// press this button again. The fixed 44 x 44 size makes the 22 radius a full circle, and
// placeTopBar() relies on that width.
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

// Puts `child` at the top of a panel's content area, `height` tall: the
// lower part of a panel lies under the shutter row.
void fill(QWidget* content, QWidget* child, int height) {
    // Adding the child to this layout also makes `content` its parent, so a strip created without
    // a parent is owned from here on. The closing stretch takes the spare height and keeps the
    // child at the top.
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    child->setFixedHeight(height);
    box->addWidget(child);
    box->addStretch(1);
}

}  // namespace

double shutterOffsetForPanel(int tag) {
    switch (tag) {
    case kSubToolFrames:
    case kSubToolGlitter: return 42;
    case kSubToolFilters: return 48;
    }
    // Tags without a panel, and 0, leave the shutter in the middle.
    return 0;
}

// The build order matters at the end: setTorchImage() writes to the torch button, which
// buildTopBar() creates. No geometry is set for the bars or the shutter until place() runs.
CameraPanels::CameraPanels(kit::AppContext& ctx, QWidget* screen)
    : QObject(screen), screen_(screen), assets_(ctx.service<kit::AssetCatalog>()) {
    buildTopBar(screen);
    buildToolArea(screen);
    buildPanels(ctx, screen);
    setTorchImage(QStringLiteral("flash-off"));
}

CameraPanels::~CameraPanels() = default;

void CameraPanels::buildTopBar(QWidget* screen) {
    topBar_ = new QWidget(screen);
    topBar_->setObjectName(QStringLiteral("CameraTopBar"));
    topBar_->setAttribute(Qt::WA_StyledBackground, true);
    topBar_->setStyleSheet(QStringLiteral(
        "#CameraTopBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(0,0,0,150),"
        " stop:1 rgba(0,0,0,0)); }"));
    homeButton_ = iconButton(topBar_, QStringLiteral("CameraHome"), QStringLiteral("Home"));
    homeButton_->setIcon(cameraIcon(QStringLiteral("home")));
    connect(homeButton_, &QToolButton::clicked, this, &CameraPanels::homeClicked);
    torchButton_ = iconButton(topBar_, QStringLiteral("CameraTorch"), QStringLiteral("Torch"));
    connect(torchButton_, &QToolButton::clicked, this, &CameraPanels::torchClicked);
    layoutButton_ = iconButton(topBar_, QStringLiteral("CameraLayout"), QStringLiteral("Layout"));
    layoutButton_->setIcon(cameraIcon(QStringLiteral("layouts")));
    connect(layoutButton_, &QToolButton::clicked, this, &CameraPanels::layoutClicked);
    switchButton_ = iconButton(topBar_, QStringLiteral("CameraSwitch"), QStringLiteral("Switch Camera"));
    switchButton_->setIcon(cameraIcon(QStringLiteral("switch")));
    // Hidden until setSwitchShown(true); placeTopBar() reads this explicit hidden state to decide
    // where the torch goes.
    switchButton_->hide();
    connect(switchButton_, &QToolButton::clicked, this, &CameraPanels::switchClicked);
}

void CameraPanels::buildToolArea(QWidget* screen) {
    // A shade under the controls keeps them readable over a tall preview and
    // darkens the foot of an open panel alike. It lies under the tool area,
    // whose mask over an open panel only says where it takes the mouse.
    toolShade_ = new QWidget(screen);
    toolShade_->setObjectName(QStringLiteral("CameraToolShade"));
    toolShade_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    toolShade_->setAttribute(Qt::WA_StyledBackground, true);
    toolShade_->setStyleSheet(QStringLiteral(
        "#CameraToolShade { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(0,0,0,0),"
        " stop:0.3 rgba(0,0,0,110), stop:1 rgba(0,0,0,190)); }"));
    toolArea_ = new QWidget(screen);
    toolArea_->setObjectName(QStringLiteral("CameraToolArea"));
    subTools_ = new QWidget(toolArea_);
    subTools_->setObjectName(QStringLiteral("CameraSubTools"));
    for (const SubToolEntry& entry : kSubTools) {
        const int tag = entry.tag;
        const QString title = QLatin1String(entry.title);
        auto* b = iconButton(subTools_, QStringLiteral("SubTool%1").arg(tag), title);
        b->setProperty("tag", tag);
        b->setIcon(cameraIcon(QLatin1String(entry.icon)));
        // The tag is captured by value because the handler outlives the loop. Gallery and Layouts
        // have no panel and become signals; Layouts emits the same one as the top bar's layout
        // button.
        connect(b, &QToolButton::clicked, this, [this, tag] {
            if (tag == kSubToolGallery) emit galleryClicked();
            else if (tag == kSubToolLayouts) emit layoutClicked();
            else open(tag);
        });
        auto* l = new QLabel(title, subTools_);
        l->setObjectName(QStringLiteral("SubToolLabel%1").arg(tag + 40));
        // Labels carry the button's tag plus 40, which is how place() tells the two apart and
        // still puts both in one column.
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
    connect(shutter_, &ShutterButton::clicked, this, &CameraPanels::shutterClicked);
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
    connect(panelBack_, &QPushButton::clicked, this, [this] { open(0); });

    toolSlide_ = new QVariantAnimation(this);
    // The slide lasts 500 ms, the same time open() gives the panels, so shutter and panel arrive
    // together.
    toolSlide_->setDuration(int(kPanelSeconds * 1000));
    toolSlide_->setEasingCurve(QEasingCurve::InOutQuad);
}

void CameraPanels::buildPanels(kit::AppContext& ctx, QWidget* screen) {
    // The title label ends at y 30, where place() starts the content. The content widget is found
    // again by its object name, so that name must match the lookups below and in place().
    auto make = [screen](int tag, const QString& title) {
        auto* panel = new kit::Panel(screen, kPanelHeight, kPanelClosedConstant);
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
    // Only direct children are searched, so a widget of the same name deeper inside a strip is
    // never picked.
    auto content = [](kit::Panel* p) {
        return p->findChild<QWidget*>(QStringLiteral("PanelContent"), Qt::FindDirectChildrenOnly);
    };
    framePanel_ = make(kSubToolFrames, QStringLiteral("FRAMES"));
    glitterPanel_ = make(kSubToolGlitter, QStringLiteral("GLITTER"));
    filterPanel_ = make(kSubToolFilters, QStringLiteral("FILTERS"));

    filterStrips_ = new CameraFilterStrips(ctx);
    fill(content(filterPanel_), filterStrips_, CameraFilterStrips::kCategoryHeight + CameraFilterStrips::kFilterHeight);
    overlayStrips_ = new OverlayStrips(ctx, this);
    fill(content(glitterPanel_), overlayStrips_->glitterStrip(), kOverlayStripHeight);
    fill(content(framePanel_), overlayStrips_->frameStrip(), kOverlayStripHeight);
}

// Null for 0, Gallery and Layouts; open() uses this both to refuse tags and to close everything.
kit::Panel* CameraPanels::panel(int tag) const {
    switch (tag) {
    case kSubToolFrames: return framePanel_;
    case kSubToolGlitter: return glitterPanel_;
    case kSubToolFilters: return filterPanel_;
    }
    return nullptr;
}

// Currently 270, the panel being taller than the 190 tool area.
int CameraPanels::controlsReach() { return std::max(kToolAreaHeight, kPanelHeight); }

double CameraPanels::shutterScale() const { return openPanel_ ? kPanelShutterScale : 1.0; }

void CameraPanels::open(int tag) {
    // A tag without a panel changes nothing, while 0 passes and closes.
    if (tag && !panel(tag)) return;
    // The starting values must be read before openPanel_ changes, because shutterScale() depends
    // on it.
    const double fromOffset = openPanel_ ? shutterOffset_ : 0;
    const double fromScale = shutterScale();
    openPanel_ = tag;
    shutterOffset_ = tag ? shutterOffsetForPanel(tag) : 0;
    subToolOffset_ = tag ? kSubToolOpenOffset : 0;
    // For tag 0 panel() is null and matches none of the three, so all close. Otherwise the others
    // close as the chosen one opens, leaving one open at most.
    for (kit::Panel* p : {framePanel_, glitterPanel_, filterPanel_})
        p->setBottomConstant(p == panel(tag) ? 0 : kPanelClosedConstant, kPanelSeconds);
    const double toOffset = shutterOffset_, toScale = shutterScale();
    subToolsHidden_ = tag != 0;
    // The sub-tool row goes as the panel comes up; Back leads out.
    subTools_->setVisible(!tag);
    panelBack_->setVisible(tag);
    toolSlide_->stop();
    // The handler below captures this call's own start and end. Without dropping the former one,
    // each open() would add another, and they would move the shutter to different places.
    toolSlide_->disconnect(this);
    toolSlide_->setStartValue(0.0);
    toolSlide_->setEndValue(1.0);
    // Opening Filters from closed, t = 0.5 gives offset 0 + 48 x 0.5 = 24 and scale 1 - 0.2 x 0.5
    // = 0.9.
    connect(toolSlide_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& v) {
        const double t = v.toDouble();
        placeToolArea(fromOffset + (toOffset - fromOffset) * t, fromScale + (toScale - fromScale) * t);
    });
    toolSlide_->start();
    place(screen_->size());
    // place() has just put the shutter at its final position; this returns it to the start, so it
    // does not flash at the end before sliding.
    placeToolArea(fromOffset, fromScale);
}

void CameraPanels::setTorchImage(const QString& name) {
    // The name is kept even when the catalog has no such image; then the icon stays as it was, and
    // torchImage() still reports the new name.
    torchButton_->setProperty("imageName", name);
    const QImage image = assets_.image(name);
    if (!image.isNull()) torchButton_->setIcon(QIcon(QPixmap::fromImage(image)));
}

QString CameraPanels::torchImage() const { return torchButton_->property("imageName").toString(); }

void CameraPanels::setSwitchShown(bool shown) {
    switchButton_->setVisible(shown);
    // The torch's position depends on whether the switch is shown, so the bar is laid out again.
    placeTopBar();
}

void CameraPanels::setSwitchEnabled(bool enabled) { switchButton_->setEnabled(enabled); }

void CameraPanels::placeTopBar() {
    const int W = screen_->width();
    topBar_->setGeometry(0, 0, W, kTopBarHeight);
    homeButton_->move(10, 6);
    layoutButton_->move((W - layoutButton_->width()) / 2, 6);
    switchButton_->move(W - switchButton_->width() - 10, 6);
    // With one camera the torch takes the switch's place: the bar stays even.
    const int torchRight = switchButton_->isHidden() ? W - 10 : W - switchButton_->width() - 18;
    torchButton_->move(torchRight - torchButton_->width(), 6);
}

// Callers should pass the screen's own size: placeTopBar() and placeToolArea() read the width from
// the screen, not from `size`.
void CameraPanels::place(QSize size) {
    const int W = size.width(), H = size.height();
    placeTopBar();
    toolShade_->setGeometry(0, H - kToolAreaHeight, W, kToolAreaHeight);
    toolArea_->setGeometry(0, H - kToolAreaHeight, W, kToolAreaHeight);
    subTools_->setGeometry(0, 4, W, 70);
    const int cells = int(std::size(kSubTools));
    // Columns are 78 wide and shrink once W is below 414 (5 x 78 + 24). At W = 480 the row starts
    // at 45, so the first centre is 84 and the last 396, before any open offset.
    const double cellW = std::min(78.0, (W - 24.0) / cells);
    const double left = (W - cellW * cells) / 2;
    for (QObject* o : subTools_->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        const int tag = w->property("tag").toInt();
        // Button 22 and label 62 both give index 2.
        const int index = (tag >= 60 ? tag - 40 : tag) - kSubToolGallery;
        const int cx = int(left + cellW * (index + 0.5) + subToolOffset_);
        if (tag >= 60) w->setGeometry(cx - int(cellW / 2), 46, int(cellW), 16);
        else w->move(cx - w->width() / 2, 2);
    }
    // During a slide this jumps to the final values; the slide's next step puts the shutter back
    // on its path.
    placeToolArea(openPanel_ ? shutterOffset_ : 0, shutterScale());
    for (kit::Panel* p : {framePanel_, glitterPanel_, filterPanel_}) {
        if (auto* content = p->findChild<QWidget*>(QStringLiteral("PanelContent"), Qt::FindDirectChildrenOnly))
            content->setGeometry(0, kPanelTitleHeight, W, kPanelHeight - kPanelTitleHeight);
    }
    raise();
}

// Each raise() goes above the ones before, so the order of calls is the stacking order, with the
// top bar last and highest.
void CameraPanels::raise() {
    // The tool area lies over the panels, so the shutter stays in reach.
    for (kit::Panel* p : {framePanel_, glitterPanel_, filterPanel_}) p->raise();
    toolShade_->raise();
    toolArea_->raise();
    topBar_->raise();
}

void CameraPanels::raiseTopBar() { topBar_->raise(); }

void CameraPanels::placeToolArea(double offset, double scale) {
    // At width 400 with offset 48 the centre is 248, so the shutter's left edge is 209.
    const int cx = int(screen_->width() / 2.0 + offset);
    shutter_->move(cx - kShutterSize / 2, kShutterCentreY - kShutterSize / 2);
    // Only the drawing scale changes here; the widget keeps its 78 x 78 size, so the mask and the
    // centring need no correction.
    shutter_->setDrawScale(scale);
    // Back is in no layout, so it must be sized to its text before its height is used for
    // centring.
    panelBack_->adjustSize();
    panelBack_->move(18, kShutterCentreY - panelBack_->height() / 2);
    maskToolArea();
}

void CameraPanels::maskToolArea() {
    // Over an open panel only the shutter and Back take the mouse: the rest
    // of the tool area lets clicks and the wheel through to the panel.
    if (!openPanel_) {
        toolArea_->clearMask();
        return;
    }
    // Both buttons are children of the tool area, so their geometry is already in the mask's
    // coordinates. The region is a snapshot and has to be rebuilt after every move.
    QRegion region(shutter_->geometry());
    region += panelBack_->geometry();
    toolArea_->setMask(region);
}

void CameraPanels::reloadStrips() {
    // A strip that is null is skipped.
    for (kit::Strip* s : {filterStrips_->categoryStrip(), filterStrips_->filterStrip(), overlayStrips_->glitterStrip(),
                          overlayStrips_->frameStrip()})
        if (s) s->reloadData();
}

}  // namespace glint::camera
