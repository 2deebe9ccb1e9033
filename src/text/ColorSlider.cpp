/*
 * Draws a colour track with a preview bubble and turns presses and drags into a colour.
 * ColorSlider owns the interaction: a press reaches it directly or through an event filter on its
 * parent, then beginTracking(), continueTracking() and endTracking() or cancelTracking() update
 * internalColor_, the bubble and the signals. GradientView paints the track and converts between
 * points and colours. The bubble lives in the top-level window, so syncPreview() has to give it
 * the slider's origin and visibility whenever the slider or an ancestor moves, resizes or appears.
 */
#include "text/ColorSlider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace glint::text {
namespace {

// NaN and infinity become 0 here, because std::clamp would pass a NaN straight through.
double unitClamp(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// a / b clamped to 0..1; 0 when there is no length to divide by.
double fraction(double a, double b) { return b > 0 ? unitClamp(a / b) : 0.0; }

}  // namespace

// ---------------------------------------------------------------- GradientView

GradientView::GradientView(Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation), gradient_(makeTrackGradient(saturation_, whiteInset_, blackInset_)) {
    // Presses go past the track to the ColorSlider underneath, which does the tracking.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

double GradientView::cornerRadius() const {
    return std::min(width(), height()) * 0.5;
}

// The clamp gives points in the margin the colour of the nearest end: on a vertical track 200
// high, y = 50 gives 0.25 and y = -10 gives 0.
double GradientView::fractionAt(QPointF p) const {
    return orientation_ == Orientation::Vertical ? fraction(p.y(), height())
                                                 : fraction(p.x(), width());
}

HSBColor GradientView::colorForTouch(QPointF pointInTrack, bool inside, const HSBColor& current,
                                     const std::optional<OffTrack>& offTrack) const {
    // On the track the position alone decides, and the current colour is ignored.
    if (inside) return gradient_.color(fractionAt(pointInTrack));
    if (!offTrack) return current;
    // Off the track the hue stays and the position in the parent sets the rest. In a 400 x 200
    // parent the point (100, 50) gives fx 0.25 and fy 0.75, since fy counts from the bottom. A
    // vertical slider then takes saturation 0.25 and brightness 0.75, a horizontal one the
    // reverse.
    const double fx = fraction(offTrack->pos.x(), offTrack->size.width());
    const double fy = 1 - fraction(offTrack->pos.y(), offTrack->size.height());
    const bool vertical = orientation_ == Orientation::Vertical;
    if (current.saturation != 0)
        return vertical ? HSBColor{current.hue, fx, fy} : HSBColor{current.hue, fy, fx};
    // A grey stays grey: only its brightness changes, along the slider's own direction.
    return HSBColor{current.hue, 0, vertical ? fy : fx};
}

double GradientView::fractionForColor(const HSBColor& c) const {
    // Greys have no hue to place them, so the light ones go to the middle of the white end and the
    // others to the middle of the black end.
    if (c.saturation == 0) return c.brightness > 0.5 ? whiteInset_ * 0.5 : 1 - blackInset_ * 0.5;
    // Hue runs backwards between the two insets. With both insets at 0.1, a hue of 0.25 lands at
    // 0.1 + 0.75 * 0.8 = 0.7.
    return whiteInset_ + (1 - c.hue) * (1 - blackInset_ - whiteInset_);
}

void GradientView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool vertical = orientation_ == Orientation::Vertical;
    QLinearGradient fill(vertical ? QPointF(r.center().x(), r.top()) : QPointF(r.left(), r.center().y()),
                         vertical ? QPointF(r.center().x(), r.bottom())
                                  : QPointF(r.right(), r.center().y()));
    const auto& colours = gradient_.colors();
    const auto& stops = gradient_.locations();
    // Colours and stops are parallel lists, matched by index.
    for (size_t i = 0; i < colours.size(); ++i) fill.setColorAt(unitClamp(stops[i]), colours[i].toColor());
    const double radius = cornerRadius();
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.setClipPath(shape);
    p.fillPath(shape, fill);
    // A white rim of 2 points inside the edge.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so a path 1 inside the edge keeps the 2-wide line within the
    // widget. The radius shrinks by the same 1 to keep the corners concentric.
    const QRectF rim = r.adjusted(1, 1, -1, -1);
    const double rimRadius = std::max(0.0, radius - 1);
    p.drawRoundedRect(rim, rimRadius, rimRadius);
}

// ---------------------------------------------------------- ColorSliderPreview

void ColorSliderPreview::setCenter(QPointF c) {
    // The centre is in the slider's coordinates; the anchor set below moves it into those of the
    // bubble's parent.
    center_ = c;
    placementChanged();
}

void ColorSliderPreview::setBoundsSize(QSizeF s) {
    size_ = s;
    placementChanged();
}

void ColorSliderPreview::setAnchor(QPointF sliderOrigin) {
    anchor_ = sliderOrigin;
    placementChanged();
}

// ---------------------------------------------------------- DefaultPreviewView

namespace {
constexpr double kShadowMargin = 8;  // room around the disc for its shadow
}

DefaultPreviewView::DefaultPreviewView(Side side, QWidget* parent)
    : ColorSliderPreview(parent), side_(side) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    applySideOffset();
    relocate();
}

void DefaultPreviewView::setSide(Side side) {
    // The new offset is picked up when the bubble next becomes Active, as applyStateTransform()
    // copies it into the target then.
    side_ = side;
    applySideOffset();
}

double DefaultPreviewView::scaleAmount(PreviewState state) const { return scales_[int(state)]; }

void DefaultPreviewView::applySideOffset() {
    switch (side_) {
    case Side::Left: offset_ = QPointF(-offsetAmount_, 0); break;
    case Side::Right: offset_ = QPointF(offsetAmount_, 0); break;
    case Side::Top: offset_ = QPointF(0, -offsetAmount_); break;
    case Side::Bottom: offset_ = QPointF(0, offsetAmount_); break;
    }
}

void DefaultPreviewView::updateColor(const QColor& colour) {
    colour_ = colour;
    update();
}

void DefaultPreviewView::updateState(PreviewState state) {
    // lastState_ is written last because the checks below compare it with the new state. Going
    // straight from Active to Inactive gives no impact, and neither does repeating a state.
    applyStateTransform(state, true);
    if (lastState_ == PreviewState::ActiveFixed && state == PreviewState::Inactive)
        emit impactOccurred(Impact::Light);
    else if (lastState_ == PreviewState::Active && state == PreviewState::ActiveFixed)
        emit impactOccurred(Impact::Medium);
    lastState_ = state;
}

void DefaultPreviewView::applyStateTransform(PreviewState state, bool animated) {
    ring_ = state != PreviewState::Inactive;
    // Must come before the target and progress_ change, as presented() is computed from all of
    // them. Interrupted halfway from scale 1 to 2, the new animation starts at 1.5.
    from_ = presented();  // start from what is on screen now
    target_.scale = scaleAmount(state);
    target_.shift = state == PreviewState::Active ? offset_ : QPointF();
    // The old animation would otherwise go on writing progress_ alongside the new one.
    if (animation_) animation_->stop();
    if (!animated || animationDuration_ <= 0) {
        progress_ = 1;
        relocate();
        return;
    }
    progress_ = 0;
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // The duration is kept in seconds and Qt wants milliseconds: 0.25 becomes 250.
    anim->setDuration(int(std::lround(animationDuration_ * 1000)));
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        relocate();
    });
    animation_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    relocate();
}

void DefaultPreviewView::finishAnimation() {
    // Stopping leaves the value where it was, so the end position is set by hand.
    if (animation_) animation_->stop();
    progress_ = 1;
    relocate();
}

DefaultPreviewView::Look DefaultPreviewView::presented() const {
    const double t = std::clamp(progress_, 0.0, 1.0);
    // Mixes start and target linearly: t = 0 gives from_, t = 1 gives target_.
    return Look{from_.scale + (target_.scale - from_.scale) * t, from_.shift + (target_.shift - from_.shift) * t};
}

double DefaultPreviewView::presentedScale() const { return presented().scale; }
QPointF DefaultPreviewView::presentedDisplacement() const { return presented().shift; }

void DefaultPreviewView::placementChanged() { relocate(); }

void DefaultPreviewView::relocate() {
    const Look look = presented();
    // The widget itself follows the scaled disc, since painting is cut off at its edges. A 40 x 25
    // disc at scale 1 needs 56 x 41 with the margin on both sides.
    const QSizeF drawn = boundsSize() * look.scale;
    const QPointF c = anchor() + center() + look.shift;
    const QRectF area(c.x() - drawn.width() / 2 - kShadowMargin, c.y() - drawn.height() / 2 - kShadowMargin,
                      drawn.width() + 2 * kShadowMargin, drawn.height() + 2 * kShadowMargin);
    // Rounds outwards to whole pixels, so no part of the area is lost.
    setGeometry(area.toAlignedRect());
    update();
}

void DefaultPreviewView::paintEvent(QPaintEvent*) {
    const QSizeF s = boundsSize();
    if (s.isEmpty()) return;
    const Look look = presented();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The widget sits on whole pixels; the disc's centre is placed exactly.
    const QPointF c = anchor() + center() + look.shift - QPointF(pos());
    p.translate(c);
    p.scale(look.scale, look.scale);
    // Centred on the origin, so the scale above grows the disc about its middle.
    const QRectF disc(-s.width() / 2, -s.height() / 2, s.width(), s.height());
    const double radius = std::min(s.width(), s.height()) / 2;
    p.setPen(Qt::NoPen);
    // Soft shadow below and right of the disc (black, 20 %, offset 2, blur 3).
    for (int i = 3; i >= 1; --i) {
        // The alphas are 15, 20 and 25 from the outermost layer to the innermost. Where all three
        // overlap they build up to about 22 %, and the edge fades out.
        p.setBrush(QColor(0, 0, 0, 20 - 5 * i + 10));
        p.drawRoundedRect(disc.translated(2, 2).adjusted(-i, -i, i, i), radius + i, radius + i);
    }
    p.setBrush(Qt::white);
    p.drawRoundedRect(disc, radius, radius);
    const QRectF inner = disc.adjusted(3, 3, -3, -3);
    // The coloured part is 6 smaller than the disc each way; a disc no larger than that stays
    // plain white.
    if (inner.isEmpty()) return;
    const double innerRadius = std::min(inner.width(), inner.height()) / 2;
    p.setBrush(colour_);
    if (ring_) p.setPen(QPen(QColor(0, 0, 0, 26), 1));
    // With the ring on, the half-pixel inset keeps the 1-wide outline inside the coloured area.
    p.drawRoundedRect(ring_ ? inner.adjusted(0.5, 0.5, -0.5, -0.5) : inner, innerRadius, innerRadius);
}

// ----------------------------------------------------------------- ColorSlider

ColorSlider::ColorSlider(Orientation orientation, ColorSliderPreview* preview, QWidget* parent)
    : QWidget(parent),
      orientation_(orientation),
      gradientView_(new GradientView(orientation, this)),
      preview_(preview) {
    // Starts at hue 0 with the track's saturation and full brightness, a value the bubble can show
    // before any press.
    internalColor_ = HSBColor{0, gradientView_->saturation(), 1};
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    if (preview_) {
        preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
        preview_->updateColor(internalColor_.toColor());
    }
    adoptParent();
}

ColorSlider::ColorSlider(Orientation orientation, Side side, QWidget* parent)
    : ColorSlider(orientation, new DefaultPreviewView(side), parent) {}

ColorSlider::~ColorSlider() {
    watchApp(false);
    // The bubble may live in the parent; it belongs to the slider all the same.
    delete preview_.data();
}

// Runs on construction and after a change of parent. The old filters are removed first, so
// ancestors that no longer hold the slider stop reporting to it.
void ColorSlider::adoptParent() {
    // The bubble lives in the top-level window so that, raised above the
    // pointer, it is not cut off by the panels around the slider. It follows
    // the slider as the slider or any of its ancestors moves.
    for (const QPointer<QWidget>& w : watched_)
        if (w) w->removeEventFilter(this);
    watched_.clear();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.push_back(w);
        // Coordinates in the window do not change when the window itself moves, so nothing above
        // it needs watching.
        if (w->isWindow()) break;
    }
    if (!preview_) return;
    // A slider without a parent is its own window and holds the bubble as its child.
    QWidget* host = isWindow() ? this : window();
    // setParent() hides a widget, so syncPreview() has to follow to show it again.
    if (preview_->parentWidget() != host) preview_->setParent(host);
    syncPreview();
}

void ColorSlider::syncPreview() {
    if (!preview_) return;
    QWidget* host = preview_->parentWidget();
    // The slider's origin in the host's coordinates, or zero when the bubble is the slider's own
    // child and already shares them.
    preview_->setAnchor(host == this || !host ? QPointF() : QPointF(mapTo(host, QPoint(0, 0))));
    // In a visible window the slider must be visible itself, so a hidden page hides its bubble
    // too. Before the window is shown, it is enough that the slider would appear with it.
    const bool shown = host == this || (host && isVisibleTo(host) && (!host->isVisible() || isVisible()));
    preview_->setVisible(shown);
    if (shown) preview_->raise();
}

void ColorSlider::setColor(const QColor& colour) {
    internalColor_ = HSBColor::fromColor(colour);
    if (preview_) {
        preview_->updateColor(internalColor_.toColor());
        preview_->updateState(PreviewState::Inactive);
    }
    // Sent for colours set by code as well, so a slot on valueChanged that calls setColor() would
    // call itself again.
    emit valueChanged();
}

QRectF ColorSlider::hitArea() const {
    const double w = width(), h = height();
    // Each side gets a margin of at least 10, and more if the area would otherwise be under 44. A
    // width of 20 gives dw = -24 and an area 44 wide; a width of 100 gives -20 and 120.
    const double dw = std::min(w - 44, -20.0);
    const double dh = std::min(h - 44, -20.0);
    return QRectF(0, 0, w, h).adjusted(dw / 2, dh / 2, -dw / 2, -dh / 2);
}

bool ColorSlider::hitTest(QPointF point) const { return hitArea().contains(point); }

std::optional<GradientView::OffTrack> ColorSlider::offTrack(QPointF point) const {
    // Without a parent there is nothing to measure against, and colorForTouch() keeps the current
    // colour.
    if (!parentWidget()) return std::nullopt;
    return GradientView::OffTrack{mapToParent(point), QSizeF(parentWidget()->size())};
}

void ColorSlider::placePreview(QPointF q) {
    if (!preview_) return;
    // Only the coordinate along the track follows the point, clamped to its ends: on a track 200
    // high, y = 230 puts the bubble at 200. The other one stays on the centre line.
    if (orientation_ == Orientation::Vertical)
        preview_->setCenter(QPointF(width() / 2.0, std::clamp(q.y(), 0.0, double(height()))));
    else
        preview_->setCenter(QPointF(std::clamp(q.x(), 0.0, double(width())), height() / 2.0));
    preview_->raise();
}

void ColorSlider::layoutPreview() {
    gradientView_->setGeometry(rect());
    if (!preview_) return;
    const bool vertical = orientation_ == Orientation::Vertical;
    const double mid = vertical ? width() / 2.0 : height() / 2.0;
    const double across = vertical ? preview_->center().x() : preview_->center().y();
    // Placed on the track's centre line once; later layouts keep its place
    // along the track unless the track's thickness moved the line.
    if (!previewPlaced_ || across != mid) {
        previewPlaced_ = true;
        // Hue 0, which the starting colour has, goes to the start of the track without asking
        // fractionForColor().
        if (internalColor_.hue == 0) {
            placePreview(QPointF(0, 0));
        } else {
            const double f = gradientView_->fractionForColor(internalColor_);
            // Both coordinates are filled in; placePreview() uses the one along the track.
            placePreview(QPointF(f * width(), f * height()));
        }
    }
    preview_->setBoundsSize(vertical ? QSizeF(width() + 10, 25) : QSizeF(25, height() + 10));
}

void ColorSlider::beginTracking(QPointF point) {
    tracking_ = true;
    // Watching starts with the press, so that Escape or a loss of focus can end it from here on.
    watchApp(true);
    internalColor_ = gradientView_->gradient().color(gradientView_->fractionAt(point));
    if (preview_) {
        preview_->updateColor(internalColor_.toColor());
        placePreview(point);
        preview_->updateState(PreviewState::Active);
    }
    emit touchDown();
    emit valueChanged();
}

void ColorSlider::continueTracking(QPointF point) {
    // A press may have been cancelled while the button is still down; the moves that follow are
    // then ignored.
    if (!tracking_) return;
    const bool inside = hitTest(point);
    // The previous colour goes in as well, because off the track its hue is carried on.
    internalColor_ = gradientView_->colorForTouch(point, inside, internalColor_, offTrack(point));
    if (preview_) {
        preview_->updateColor(internalColor_.toColor());
        if (inside) placePreview(point);
        else preview_->updateState(PreviewState::ActiveFixed);
    }
    emit valueChanged();
}

void ColorSlider::endTracking(QPointF point) {
    if (!tracking_) return;
    // The state is cleared before any signal goes out, so a slot that hides or disables the slider
    // does not cause a touchCancel as well.
    tracking_ = false;
    trackingFromParent_ = false;
    watchApp(false);
    const bool inside = hitTest(point);
    // The release point can still change the colour, and no valueChanged follows; the touchUp
    // signals are the moment to read the final value.
    internalColor_ = gradientView_->colorForTouch(point, inside, internalColor_, offTrack(point));
    if (preview_) {
        preview_->updateColor(internalColor_.toColor());
        preview_->updateState(PreviewState::Inactive);
    }
    emit inside ? touchUpInside() : touchUpOutside();
}

void ColorSlider::cancelTracking() {
    // Hiding, disabling, Escape and loss of focus can all lead here for one press, and this check
    // lets touchCancel go out once. The colour keeps its last tracked value.
    if (!tracking_) return;
    tracking_ = false;
    trackingFromParent_ = false;
    watchApp(false);
    // A cancelled press puts the bubble back at rest rather than leaving it
    // raised over the track.
    if (preview_) preview_->updateState(PreviewState::Inactive);
    emit touchCancel();
}

void ColorSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPreview();
}

void ColorSlider::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    syncPreview();
}

void ColorSlider::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncPreview();
}

void ColorSlider::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    cancelTracking();
    // A bubble in another parent does not disappear with the slider, so it is hidden by hand.
    if (preview_ && preview_->parentWidget() != this) preview_->hide();
}

void ColorSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A disabled widget gets no mouse events, so the release that would end the press might never
    // arrive.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) cancelTracking();
}

bool ColorSlider::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) adoptParent();
    return QWidget::event(event);
}

void ColorSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    // Records which route the press came by; its moves and release are then handled on that route
    // alone.
    trackingFromParent_ = false;
    beginTracking(event->position());
}

void ColorSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_ || trackingFromParent_) return QWidget::mouseMoveEvent(event);
    event->accept();
    continueTracking(event->position());
}

void ColorSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !tracking_ || trackingFromParent_)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    endTracking(event->position());
}

bool ColorSlider::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // False lets the ancestor handle its own event as usual.
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) {
        syncPreview();
        return false;
    }
    if (type == QEvent::ParentChange) {
        // An ancestor moved to another parent: the window may be another one.
        QMetaObject::invokeMethod(this, [this] { adoptParent(); }, Qt::QueuedConnection);
        return false;
    }
    // Every ancestor up to the window is filtered, but mapFromParent() and the margin apply to the
    // direct parent.
    if (watched != parentWidget()) return false;
    // Presses in the margin around the track arrive at the parent.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPointF point = mapFromParent(me->position());
    // Taking the press here keeps it from the parent. Qt goes on sending the moves and the release
    // to the parent, so they are caught below.
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && !tracking_ && isVisible() &&
        isEnabled() && hitTest(point)) {
        trackingFromParent_ = true;
        beginTracking(point);
        return true;
    }
    // Mouse events that do not belong to a press taken from the margin go on to the parent
    // untouched.
    if (!trackingFromParent_) return false;
    if (type == QEvent::MouseMove) {
        continueTracking(point);
        return true;
    }
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        endTracking(point);
        return true;
    }
    return false;
}

// Watches the whole application while a press is tracked: Escape, or the
// window or application losing the focus, cancels the press.
class ColorSlider::AppWatcher : public QObject {
public:
    // Being a child of the slider, it cannot outlive the pointer it keeps. A filter on qApp sees
    // the events of all objects in the main thread, whichever has the focus.
    explicit AppWatcher(ColorSlider* slider) : QObject(slider), slider_(slider) {
        qApp->installEventFilter(this);
    }
    ~AppWatcher() override {
        // qApp is null once the application object is gone.
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                slider_->cancelTracking();  // deletes this watcher later
                // Swallowed, so the same Escape does not also close a dialog around the slider.
                return true;
            }
            break;
        case QEvent::WindowDeactivate:
            // Other windows losing activation pass through here too; the slider's own is the one
            // that counts.
            if (watched == slider_->window()) slider_->cancelTracking();
            break;
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive) slider_->cancelTracking();
            break;
        default: break;
        }
        return false;
    }

private:
    ColorSlider* slider_;
};

void ColorSlider::watchApp(bool on) {
    // At most one watcher exists at a time, so repeated calls with the same value do nothing.
    if (on && !appWatcher_) appWatcher_ = new AppWatcher(this);
    if (!on && appWatcher_) {
        // Not deleted at once: this may run inside the watcher's own filter.
        qApp->removeEventFilter(appWatcher_);
        appWatcher_->deleteLater();
        // Cleared at once, so a press that starts before the deferred deletion gets a fresh
        // watcher.
        appWatcher_ = nullptr;
    }
}

}  // namespace glint::text
