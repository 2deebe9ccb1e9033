// The Border tool: the photo on a square coloured background, moved, scaled
// and turned by the user; done renders the square into the committed picture.
#include "editor/BorderTool.h"
#include "editor/ToolHost.h"
#include "editor/EditorTheme.h"
#include "editor/FloatSlider.h"
#include "editor/ToolPanelParts.h"
#include "imaging/ColorHex.h"
#include "imaging/EditorTables.h"
#include "imaging/TextTables.h"
#include "kit/Panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <QGestureEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace glint::editor {

// ---------------------------------------------------------------------------
// The photo view

BorderPhotoView::BorderPhotoView(QWidget* parent) : kit::ImageView(parent) {
    // The same aspect-fit mode is used by photoRect(), so the fitted rectangle and the view's own
    // mode agree.
    setContentMode(kit::ContentMode::ScaleAspectFit);
    setCursor(Qt::OpenHandCursor);
    // Touch events have to be accepted and the pinch gesture grabbed before Qt delivers the
    // QEvent::Gesture that event() handles.
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
}

QRectF BorderPhotoView::photoRect() const {
    return kit::imageRectForContentMode(imagePointSize(), QSizeF(size()), kit::ContentMode::ScaleAspectFit);
}

// Qt applies the last call to a point first: the view's centre moves to the origin, then the photo
// is scaled, turned and put back with the offset. In a 400 by 400 view at scale 0.8, no turn and
// offset (10, 0), the corner (0, 0) becomes (-200, -200), then (-160, -160), then (50, 40). The
// offset sits outside the scale and the turn, so a drag of 10 points moves the photo 10 points at
// any size or angle.
QTransform BorderPhotoView::photoTransform() const {
    const QPointF c(width() / 2.0, height() / 2.0);
    QTransform t;
    t.translate(c.x() + offset_.x(), c.y() + offset_.y());
    t.rotate(rotation_);
    t.scale(scale_, scale_);
    t.translate(-c.x(), -c.y());
    return t;
}

void BorderPhotoView::pan(QPointF delta) {
    if (delta.isNull()) return;
    offset_ += delta;
    update();
    emit placementChanged();
}

// Factors multiply, so a zero or negative one would collapse or flip the photo and is dropped. The
// limits are applied in setScaleFactor().
void BorderPhotoView::pinch(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    setScaleFactor(scale_ * factor);
}

void BorderPhotoView::rotate(double degrees) {
    if (!std::isfinite(degrees) || degrees == 0) return;
    // The remainder keeps the angle between -180 and 180 however long the user turns: 170 plus 15
    // gives 185, stored as -175, which is the same position.
    rotation_ = std::remainder(rotation_ + degrees, 360.0);
    update();
    emit placementChanged();
}

void BorderPhotoView::setScaleFactor(double scale) {
    if (!std::isfinite(scale)) return;
    // Out-of-range sizes stop at the limit instead of being refused: 3.9 times 1.1 is 4.29 and
    // becomes 4.0. The signal goes out even when the size did not change.
    scale_ = std::clamp(scale, kMinimumScale, kMaximumScale);
    update();
    emit placementChanged();
}

void BorderPhotoView::recentre() {
    offset_ = QPointF();
    update();
    emit placementChanged();
}

void BorderPhotoView::paintEvent(QPaintEvent*) {
    if (!hasImage()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // The true argument combines this transform with the one already on the painter instead of
    // replacing it.
    p.setTransform(photoTransform(), true);
    p.drawImage(photoRect(), image());
}

void BorderPhotoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return kit::ImageView::mousePressEvent(event);
    dragging_ = true;
    lastDrag_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void BorderPhotoView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return kit::ImageView::mouseMoveEvent(event);
    const QPointF now = event->position();
    pan(now - lastDrag_);
    // Each move pans by the distance since the previous one, so the last position must advance
    // every time or the photo would run ahead of the mouse.
    lastDrag_ = now;
}

void BorderPhotoView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return kit::ImageView::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

void BorderPhotoView::wheelEvent(QWheelEvent* event) {
    const QPoint d = event->angleDelta();
    // Some platforms report the wheel as horizontal while Alt is held, so x stands in when y is
    // zero. One notch is 120: it turns by 120 / 8 = 15 degrees or scales by 1.1, and a notch back
    // scales by 1 / 1.1, which restores the size unless a limit was hit.
    const int steps = d.y() != 0 ? d.y() : d.x();
    if (steps == 0) return;
    if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))
        rotate(steps / 8.0);  // 15 degrees a notch
    else
        pinch(std::pow(1.1, steps / 120.0));
    event->accept();
}

bool BorderPhotoView::event(QEvent* e) {
    if (e->type() == QEvent::Gesture) {
        auto* ge = static_cast<QGestureEvent*>(e);
        if (auto* pinchGesture = static_cast<QPinchGesture*>(ge->gesture(Qt::PinchGesture))) {
            const auto flags = pinchGesture->changeFlags();
            // The gesture's scaleFactor is the change since its last update, so it can be
            // multiplied in directly, while the turn and the shift are taken as differences from
            // the last values.
            if (flags & QPinchGesture::ScaleFactorChanged) pinch(pinchGesture->scaleFactor());
            if (flags & QPinchGesture::RotationAngleChanged)
                rotate(pinchGesture->rotationAngle() - pinchGesture->lastRotationAngle());
            // The flag test binds tighter than the logical and. The update that starts a pinch
            // does not pan.
            if (flags & QPinchGesture::CenterPointChanged && pinchGesture->state() != Qt::GestureStarted)
                pan(pinchGesture->centerPoint() - pinchGesture->lastCenterPoint());
            ge->accept(pinchGesture);
            return true;
        }
    }
    if (e->type() == QEvent::NativeGesture) {
        auto* ne = static_cast<QNativeGestureEvent*>(e);
        if (ne->gestureType() == Qt::ZoomNativeGesture) {
            // A trackpad zoom arrives as an increment: 0.05 becomes the factor 1.05. An increment
            // of -1 or less gives no positive factor, and pinch() ignores it.
            pinch(1.0 + ne->value());
            return true;
        }
        if (ne->gestureType() == Qt::RotateNativeGesture) {
            rotate(ne->value());
            return true;
        }
    }
    return kit::ImageView::event(e);
}

// ---------------------------------------------------------------------------
// The tool

namespace {

// Lightness runs from 0 to 255: black has 0 and gets the text colour, while pure red has about 127
// and keeps its own.
QColor readable(QColor c) {
    // A selection ring in a colour too dark to see on the dark panel is drawn white.
    return c.lightness() < 60 ? theme::text() : c;
}

// The strip of palette colours, the chosen one ringed.
class BorderColorSource : public kit::StripSource {
public:
    explicit BorderColorSource(const BorderTool* tool) : tool_(tool) {}
    int numberOfSections() const override { return 1; }
    int numberOfItems(int) const override { return int(imaging::textColorPalette().size()); }
    QSizeF itemSize(kit::StripIndex) const override { return {50, 50}; }
    kit::StripCell cell(kit::StripIndex index) const override {
        const QColor col = imaging::colorFromHexString(
            imaging::tableItem(imaging::textColorPalette(), index.item, "textColorPalette"), 1.0);
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::Swatch;
        c.fill = col;
        c.borderWidth = 2;
        // The ring is decided when the strip asks for the cell, so a new choice shows only after
        // the strip reloads.
        c.borderColor = index.item == tool_->colorIndex() ? readable(col) : QColor(Qt::transparent);
        return c;
    }

private:
    const BorderTool* tool_;
};

}  // namespace

BorderTool::BorderTool(ToolHost* host) : EditorTool(host) {}

BorderTool::~BorderTool() {
    // The strip lives in the panel but its source dies with this tool, so the strip must let go of
    // it first. The strip is null if build() never ran.
    if (colorStrip_) colorStrip_->setSource(nullptr);
}

void BorderTool::build() {
    const FullPanel f = makeFullPanel(host_->screen(), "colorView", tr("Border"));
    panel_ = f.panel;
    connect(f.cancel, &QToolButton::clicked, this, [this] { cancel(); });
    connect(f.done, &QToolButton::clicked, this, [this] { done(); });
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(12);
    sizeRow_ = row;
    auto* caption = new QLabel(tr("Size"), panel_);
    sizeCaption_ = caption;
    caption->setObjectName("sliderCaption");
    scaleSlider_ = makeSlider(panel_, "borderScaleSlider");
    // One range for the slider, the wheel and the pinch.
    scaleSlider_->setMinimumValue(BorderPhotoView::kMinimumScale);
    scaleSlider_->setMaximumValue(BorderPhotoView::kMaximumScale);
    // The range and value are set before the connection below, because setPhotoScale() uses
    // photoView_, which does not exist yet.
    scaleSlider_->setFloatValue(BorderPhotoView::kInitialScale);
    connect(scaleSlider_, &FloatSlider::floatValueChanged, this, [this](double v) { setPhotoScale(v); });
    row->addWidget(caption);
    row->addWidget(scaleSlider_, 1);
    f.column->addLayout(row);
    colorStrip_ = makeStrip(panel_, "colorCollection", 60);
    f.column->addWidget(colorStrip_);
    // The square is not added to the panel's column; placeSquare() gives it its geometry.
    containerView_ = new QWidget(panel_);
    containerView_->setObjectName("colorContainerView");
    // The background colour is the palette's Window colour, which Qt paints here only with
    // auto-fill on.
    containerView_->setAutoFillBackground(true);
    photoView_ = new BorderPhotoView(containerView_);
    photoView_->setObjectName("colorImageView");
    // A pinch or the wheel moves the size slider along.
    connect(photoView_, &BorderPhotoView::placementChanged, scaleSlider_,
            [this] { scaleSlider_->setFloatValue(photoView_->scale()); });
    source_ = std::make_unique<BorderColorSource>(this);
    colorStrip_->setSource(source_.get());
    host_->registerPanel(panel_, -1000);
}

void BorderTool::relayout() {
    // Nothing is built yet; this also protects isOpen() below, which needs the panel.
    if (!sizeRow_) return;
    // In a wide window the slider stops at its widest and sits centred; the
    // caption comes along, so the pair is centred together.
    const int width = host_->screen()->width();
    int side = 24;
    if (width >= theme::kWideWindowWidth) {
        const int pair = sizeCaption_->sizeHint().width() + sizeRow_->spacing() + theme::kSliderMaxWidth;
        // If the pair takes 500 points in a window of 1200, each side gets 350. The margin never
        // drops below 24.
        side = std::max(side, (width - pair) / 2);
    }
    sizeRow_->setContentsMargins(side, 0, side, 0);
    // An open square follows the window.
    if (isOpen()) placeSquare();
}

bool BorderTool::open() {
    host_->putAwayFloatingControls();
    placeSquare();
    // Until a colour is chosen the square is a slightly see-through light grey; afterwards the
    // palette set by chooseColor() stays from one opening to the next.
    if (!colored_) {
        QPalette pal = containerView_->palette();
        pal.setColor(QPalette::Window, QColor::fromRgbF(0.95f, 0.95f, 0.95f, 0.9f));
        containerView_->setPalette(pal);
    }
    photoView_->setContentMode(kit::ContentMode::ScaleAspectFit);
    photoView_->setImage(host_->frontImageView()->image());
    // The photo comes back to the middle of the square with the size and
    // turn it was given last time (it starts at 0.8 of the square).
    photoView_->recentre();
    scaleSlider_->setFloatValue(photoView_->scale());
    host_->animateForHalfSecond([this] { host_->showToolPanel(panel_, {}); });
    return true;
}

void BorderTool::placeSquare() {
    // The square is as wide as the screen, 150 points down, unless that
    // would run into the size slider and colours below it (a wide or short
    // window): then it is the largest square that fits above them, centred.
    constexpr int kTop = 150;
    const int width = host_->screen()->width();
    int bottom = host_->screen()->height();
    if (QLayout* column = panel_->layout()) {
        // The column must be laid out now, since relayout() may just have changed the margins and
        // the geometries read below would be out of date.
        column->activate();
        // Item 0 is the header above the square, so it is skipped. Spacers and items without
        // height do not limit the square either; the topmost of the rest does.
        for (int i = 1; i < column->count(); ++i) {
            const QRect g = column->itemAt(i)->geometry();
            if (!column->itemAt(i)->spacerItem() && g.height() > 0) bottom = std::min(bottom, g.top());
        }
    }
    // With a width of 1000 and controls starting at 600, the side is 600 - 8 - 150 = 442 and the
    // left edge 279. With a width of 400 the side is 400 and the left edge 0. In a very short
    // window the side stays at least 1.
    const int side = std::max(1, std::min(width, bottom - 8 - kTop));
    containerView_->setGeometry((width - side) / 2, kTop, side, side);
    photoView_->setGeometry(QRect(QPoint(0, 0), containerView_->size()));
}

void BorderTool::done() {
    host_->commitView(containerView_, [this] { host_->hideToolPanels(); });
}

// Nothing is committed, but the colour, size and turn remain in the widgets for the next opening.
void BorderTool::cancel() {
    host_->animateForHalfSecond([this] { host_->hideToolPanels(); });
}

// The panel counts as open when its bottom constant is 0. The panel must already be built.
bool BorderTool::isOpen() const { return panel_->bottomConstant() == 0; }

void BorderTool::selectItem(kit::Strip*, kit::StripIndex index) { chooseColor(index.item); }

void BorderTool::setPhotoScale(double value) { photoView_->setScaleFactor(value); }

void BorderTool::chooseColor(int index) {
    // The index is stored before the reload below, because the cells read it to place the ring.
    colorIndex_ = index;
    QPalette pal = containerView_->palette();
    pal.setColor(QPalette::Window, imaging::colorFromHexString(
                                       imaging::tableItem(imaging::textColorPalette(), index, "textColorPalette"), 1.0));
    containerView_->setPalette(pal);
    // From now on open() leaves the background alone.
    colored_ = true;
    containerView_->update();
    colorStrip_->reloadData();
}

}  // namespace glint::editor
