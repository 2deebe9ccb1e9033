#pragma once
// The colour slider: a thin track showing white, the hues and black. Pressing
// on the track picks the colour under the pointer; dragging off the track
// picks saturation and brightness from the pointer's place in the slider's
// parent. While the button is down a round preview bubble shows the colour,
// raised beside the pointer on the track and held still off it. The bubble
// is drawn in the slider's window, above everything, and follows the slider.
//
// The slider accepts presses in an area larger than its track (at least 44
// points, and at least 20 more than the track, in each direction), so a
// 15-point track is easy to hit. Presses outside its own rectangle reach it
// through its parent, which it watches.
#include "text/Gradient.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace glint::text {

enum class Orientation { Horizontal, Vertical };
// No press; a press dragged off the track; a press on the track.
enum class PreviewState { Inactive, ActiveFixed, Active };
// The side of the pointer on which the raised bubble sits.
enum class Side { Left, Right, Top, Bottom };
enum class Impact { Light, Medium };

// The track.
class GradientView : public QWidget {
    Q_OBJECT
public:
    explicit GradientView(Orientation orientation, QWidget* parent = nullptr);

    Orientation orientation() const { return orientation_; }
    const Gradient& gradient() const { return gradient_; }

    double saturation() const { return saturation_; }
    // The corners are rounded to half the shorter side.
    double cornerRadius() const;

    // Where along the track a point lies, 0..1 (0 for a track of no length).
    double fractionAt(QPointF pointInTrack) const;

    // The pointer's place in the slider's parent, for a press dragged off
    // the track.
    struct OffTrack {
        QPointF pos;
        QSizeF size;
    };
    // Inside: the track's colour at the point. Outside: the current hue with
    // saturation and brightness from the pointer's place in the parent (top
    // and right give 1); a grey stays grey and only its brightness changes.
    // Outside with no parent: the current colour.
    HSBColor colorForTouch(QPointF pointInTrack, bool inside, const HSBColor& current,
                           const std::optional<OffTrack>& offTrack) const;
    // Where a colour sits on the track, 0..1.
    double fractionForColor(const HSBColor& colour) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Orientation orientation_;
    const double saturation_ = 1;
    const double whiteInset_ = 0.15;
    const double blackInset_ = 0.15;
    Gradient gradient_;
};

// A bubble that shows the slider's colour. The slider places it: its centre
// in the slider's coordinates and its resting size; the bubble draws itself
// in the slider's parent so that, raised, it is not cut off by the track.
class ColorSliderPreview : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void updateColor(const QColor& colour) = 0;
    virtual void updateState(PreviewState state) = 0;

    QPointF center() const { return center_; }
    QSizeF boundsSize() const { return size_; }
    void setCenter(QPointF c);
    void setBoundsSize(QSizeF s);
    // The slider's top-left corner in this widget's parent.
    void setAnchor(QPointF sliderOrigin);

protected:
    virtual void placementChanged() {}
    QPointF anchor() const { return anchor_; }

private:
    QPointF center_;
    QSizeF size_;
    QPointF anchor_;
};

// The standard bubble: a white disc with a soft shadow and the colour inset
// by 3 points; 1.0 at rest, 1.2 held off the track, 1.6 and moved by
// `offset` on the track.
class DefaultPreviewView : public ColorSliderPreview {
    Q_OBJECT
public:
    explicit DefaultPreviewView(Side side, QWidget* parent = nullptr);

    void updateColor(const QColor& colour) override;
    void updateState(PreviewState state) override;

    Side side() const { return side_; }
    void setSide(Side side);
    QPointF offset() const { return offset_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    double scaleAmount(PreviewState state) const;

    PreviewState lastState() const { return lastState_; }
    QColor color() const { return colour_; }
    // The state's look (scale, displacement, ring) the bubble is going to;
    // the drawn look reaches it after the animation.
    double targetScale() const { return target_.scale; }
    QPointF targetDisplacement() const { return target_.shift; }
    double presentedScale() const;
    QPointF presentedDisplacement() const;
    bool showsRing() const { return ring_; }
    void finishAnimation();

signals:
    // A tactile cue (light when a held bubble is let go, medium when the
    // pointer leaves the track); desktops without a haptic device ignore it.
    void impactOccurred(glint::text::Impact impact);

protected:
    void paintEvent(QPaintEvent* event) override;
    void placementChanged() override;

private:
    struct Look {
        double scale = 1;
        QPointF shift;
    };
    void applySideOffset();
    void applyStateTransform(PreviewState state, bool animated);
    Look presented() const;
    void relocate();

    Side side_;
    double animationDuration_ = 0.15;
    double scales_[3] = {1.0, 1.2, 1.6};
    double offsetAmount_ = 50;
    QPointF offset_;
    PreviewState lastState_ = PreviewState::Inactive;
    QColor colour_ = Qt::red;
    bool ring_ = false;
    Look from_, target_;
    QPointer<QVariantAnimation> animation_;
    double progress_ = 1;
};

class ColorSlider : public QWidget {
    Q_OBJECT
public:
    // The slider takes ownership of the preview (none: no bubble).
    ColorSlider(Orientation orientation, ColorSliderPreview* preview, QWidget* parent = nullptr);
    // With a DefaultPreviewView on the given side.
    ColorSlider(Orientation orientation, Side side, QWidget* parent = nullptr);
    ~ColorSlider() override;

    Orientation orientation() const { return orientation_; }
    ColorSliderPreview* previewView() const { return preview_; }

    // The current colour, always opaque. Setting it shows it in the bubble,
    // puts the bubble at rest (without moving it) and sends valueChanged.
    QColor color() const { return internalColor_.toColor(); }
    void setColor(const QColor& colour);
    HSBColor internalColor() const { return internalColor_; }

    // The area that accepts presses, in the slider's coordinates.
    QRectF hitArea() const;
    bool hitTest(QPointF point) const;
    bool isTracking() const { return tracking_; }

    // Press tracking in the slider's coordinates; the mouse handlers call
    // these. cancelTracking ends a press without a release (Escape, the
    // slider hidden, the window deactivated).
    void beginTracking(QPointF point);
    void continueTracking(QPointF point);
    void endTracking(QPointF point);
    void cancelTracking();

signals:
    void touchDown();
    void valueChanged();
    void touchUpInside();
    void touchUpOutside();
    void touchCancel();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPreview();
    void placePreview(QPointF point);
    void adoptParent();
    void syncPreview();
    class AppWatcher;
    void watchApp(bool on);
    std::optional<GradientView::OffTrack> offTrack(QPointF point) const;

    Orientation orientation_;
    GradientView* gradientView_;
    QPointer<ColorSliderPreview> preview_;
    HSBColor internalColor_;
    QList<QPointer<QWidget>> watched_;
    bool tracking_ = false;
    bool trackingFromParent_ = false;
    AppWatcher* appWatcher_ = nullptr;
    bool previewPlaced_ = false;
};

}  // namespace glint::text

Q_DECLARE_METATYPE(glint::text::Impact)
