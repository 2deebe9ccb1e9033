/*
 * Draws the camera screen's icons, blur and small widgets with QPainter alone, so no image files
 * are needed. Icons are strokes laid out in a unit square and scaled to the pixel size asked for,
 * and the blur comes from resampling. The widgets share one pattern: a call, timer or animation
 * changes a member and asks for a repaint, and paintEvent draws from the members alone. The
 * spinner and the cover start hidden, let mouse events through, and raise themselves above their
 * siblings when shown.
 */
#include "camera/CameraWidgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace glint::camera {

namespace {

// Coordinates are fractions of the side `s`, from the top left with y downwards, and the pen
// scales along: at 48 pixels it is 3.6 wide. An unknown name matches no branch and leaves the
// picture untouched.
void drawIcon(QPainter& p, const QString& name, double s, QColor c) {
    QPen pen(c, s * 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto P = [s](double x, double y) { return QPointF(x * s, y * s); };
    if (name == QLatin1String("home") || name == QLatin1String("back")) {
        QPainterPath path;
        path.moveTo(P(0.62, 0.2));
        path.lineTo(P(0.32, 0.5));
        path.lineTo(P(0.62, 0.8));
        p.drawPath(path);
    } else if (name == QLatin1String("switch")) {
        const QRectF r(P(0.2, 0.2), P(0.8, 0.8));
        // QPainter counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The
        // two arcs cover 30 to 180 and 210 to 360 degrees, and the arrowheads sit at the ends on
        // the left and right.
        p.drawArc(r, 30 * 16, 150 * 16);
        p.drawArc(r, 210 * 16, 150 * 16);
        QPainterPath a;
        a.moveTo(P(0.16, 0.36));
        a.lineTo(P(0.24, 0.5));
        a.lineTo(P(0.34, 0.38));
        a.moveTo(P(0.84, 0.64));
        a.lineTo(P(0.76, 0.5));
        a.lineTo(P(0.66, 0.62));
        p.drawPath(a);
        p.drawEllipse(P(0.5, 0.5), s * 0.07, s * 0.07);
    } else if (name == QLatin1String("gallery")) {
        p.drawRoundedRect(QRectF(P(0.14, 0.2), P(0.86, 0.8)), s * 0.08, s * 0.08);
        QPainterPath m;
        m.moveTo(P(0.18, 0.72));
        m.lineTo(P(0.4, 0.48));
        m.lineTo(P(0.55, 0.62));
        m.lineTo(P(0.66, 0.52));
        m.lineTo(P(0.82, 0.7));
        p.drawPath(m);
        p.drawEllipse(P(0.66, 0.35), s * 0.06, s * 0.06);
    } else if (name == QLatin1String("frames")) {
        p.drawRect(QRectF(P(0.18, 0.14), P(0.82, 0.86)));
        p.drawRect(QRectF(P(0.3, 0.26), P(0.7, 0.74)));
    } else if (name == QLatin1String("glitter")) {
        // Each side is a curve with the star's centre as its control point, which pulls it inwards
        // and leaves four sharp tips at distance `r`.
        auto star = [&](double cx, double cy, double r) {
            QPainterPath st;
            st.moveTo(P(cx, cy - r));
            st.quadTo(P(cx, cy), P(cx + r, cy));
            st.quadTo(P(cx, cy), P(cx, cy + r));
            st.quadTo(P(cx, cy), P(cx - r, cy));
            st.quadTo(P(cx, cy), P(cx, cy - r));
            p.drawPath(st);
        };
        star(0.42, 0.56, 0.3);
        star(0.74, 0.26, 0.14);
    } else if (name == QLatin1String("filters")) {
        p.drawEllipse(P(0.38, 0.4), s * 0.2, s * 0.2);
        p.drawEllipse(P(0.62, 0.4), s * 0.2, s * 0.2);
        p.drawEllipse(P(0.5, 0.62), s * 0.2, s * 0.2);
    } else if (name == QLatin1String("layouts")) {
        p.drawRoundedRect(QRectF(P(0.2, 0.14), P(0.8, 0.86)), s * 0.06, s * 0.06);
        p.drawLine(P(0.5, 0.14), P(0.5, 0.86));
        p.drawLine(P(0.2, 0.5), P(0.8, 0.5));
    } else if (name == QLatin1String("edit")) {
        QPainterPath e;
        e.moveTo(P(0.2, 0.8));
        e.lineTo(P(0.26, 0.62));
        e.lineTo(P(0.66, 0.22));
        e.lineTo(P(0.78, 0.34));
        e.lineTo(P(0.38, 0.74));
        e.closeSubpath();
        p.drawPath(e);
    } else if (name == QLatin1String("share")) {
        p.drawLine(P(0.5, 0.16), P(0.5, 0.6));
        QPainterPath a;
        a.moveTo(P(0.34, 0.3));
        a.lineTo(P(0.5, 0.14));
        a.lineTo(P(0.66, 0.3));
        p.drawPath(a);
        QPainterPath b;
        b.moveTo(P(0.36, 0.44));
        b.lineTo(P(0.2, 0.44));
        b.lineTo(P(0.2, 0.86));
        b.lineTo(P(0.8, 0.86));
        b.lineTo(P(0.8, 0.44));
        b.lineTo(P(0.64, 0.44));
        p.drawPath(b);
    } else if (name == QLatin1String("save")) {
        p.drawLine(P(0.5, 0.14), P(0.5, 0.62));
        QPainterPath a;
        a.moveTo(P(0.32, 0.46));
        a.lineTo(P(0.5, 0.64));
        a.lineTo(P(0.68, 0.46));
        p.drawPath(a);
        p.drawLine(P(0.2, 0.84), P(0.8, 0.84));
    } else if (name == QLatin1String("retry")) {
        // Starts at 60 degrees and runs 300, leaving the gap at the upper right where the
        // arrowhead is drawn.
        p.drawArc(QRectF(P(0.2, 0.2), P(0.8, 0.8)), 60 * 16, 300 * 16);
        QPainterPath a;
        a.moveTo(P(0.56, 0.12));
        a.lineTo(P(0.68, 0.24));
        a.lineTo(P(0.54, 0.32));
        p.drawPath(a);
    } else if (name == QLatin1String("camera-off")) {
        p.drawRoundedRect(QRectF(P(0.12, 0.3), P(0.72, 0.78)), s * 0.06, s * 0.06);
        QPainterPath t;
        t.moveTo(P(0.72, 0.46));
        t.lineTo(P(0.9, 0.36));
        t.lineTo(P(0.9, 0.72));
        t.lineTo(P(0.72, 0.62));
        p.drawPath(t);
        p.drawLine(P(0.1, 0.12), P(0.9, 0.9));
    }
}

}  // namespace

QImage cameraIconImage(const QString& name, int pixels, QColor color) {
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before the strokes go on.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawIcon(p, name, pixels, color);
    return img;
}

QIcon cameraIcon(const QString& name, QColor color) {
    QIcon icon;
    // Each size is drawn afresh rather than scaled from one bitmap, so strokes stay sharp and in
    // proportion.
    for (int px : {24, 48, 96}) icon.addPixmap(QPixmap::fromImage(cameraIconImage(name, px, color)));
    return icon;
}

// Averaging into few pixels loses the detail, and the smooth enlargement spreads what is left: for
// 280 x 140 the steps are 20 x 10, 10 x 5 and back to 280 x 140. The result has exactly `size`,
// stretched if the aspect differs. The floor of 1 matters for sides under 14, which would
// otherwise divide to 0 and give a null image.
QImage quickBlur(const QImage& picture, QSize size) {
    if (picture.isNull() || size.isEmpty()) return {};
    const QImage small = picture.scaled(std::max(1, size.width() / 14), std::max(1, size.height() / 14),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage smaller = small.scaled(std::max(1, small.width() / 2), std::max(1, small.height() / 2),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return smaller.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

AccentSpinner::AccentSpinner(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    resize(44, 44);
    hide();
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 12 degrees every 16 ms makes a full turn in 30 ticks, about half a second; the modulo
        // keeps the angle below 360.
        angle_ = (angle_ + 12) % 360;
        update();
    });
}

void AccentSpinner::start() {
    show();
    raise();
    timer_.start();
}

void AccentSpinner::stop() {
    timer_.stop();
    hide();
}

void AccentSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double side = std::min(width(), height());
    const QPointF c(width() / 2.0, height() / 2.0);
    // Twelve spokes, fading behind the leading one.
    for (int i = 0; i < 12; ++i) {
        QColor col = accentColor();
        // Opacity climbs from 0.15 at spoke 0 to 1 at spoke 11. Positive angles turn clockwise, so
        // spoke 11 leads and the fainter ones trail it.
        col.setAlphaF(0.15 + 0.85 * (i / 11.0));
        p.save();
        // Moving the origin to the centre first makes the rotation turn about it; save and restore
        // keep one spoke's turn from adding to the next.
        p.translate(c);
        p.rotate(angle_ + i * 30);
        p.setPen(QPen(col, side * 0.09, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        p.restore();
    }
}

ShutterButton::ShutterButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(false);
}

// Only the drawing shrinks: the widget keeps its geometry, and with it the area that takes clicks.
void ShutterButton::setDrawScale(double scale) {
    scale_ = scale;
    update();
}

void ShutterButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double d = std::min(width(), height()) * scale_;
    const QPointF c(width() / 2.0, height() / 2.0);
    const double ring = d * 0.07;
    p.setPen(QPen(accentColor(), ring));
    p.setBrush(Qt::NoBrush);
    // A stroke straddles its path, so the radius is cut by half the ring to keep the outer edge at
    // d / 2. For d = 100 the ring is 7 wide and spans 43 to 50, the disc ends at 36.7, and the gap
    // between them shows what lies behind.
    p.drawEllipse(c, d / 2 - ring / 2, d / 2 - ring / 2);
    QColor disc = isDown() ? QColor(220, 239, 235) : Qt::white;
    // Tested last, so grey wins over the pressed tint.
    if (isChecked() || !isEnabled()) disc = QColor(150, 160, 158);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(c, d / 2 - ring * 1.9, d / 2 - ring * 1.9);
}

FadingCover::FadingCover(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    hide();
    fade_ = new QVariantAnimation(this);
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toDouble();
        update();
    });
    // Emitted only when the fade runs to its end; stopping it early for a new cover does not hide
    // the widget.
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        opacity_ = 0;
        hide();
    });
    hold_.setSingleShot(true);
    connect(&hold_, &QTimer::timeout, fade_, [this] { fade_->start(); });
}

// May be called while an earlier cover is still up. Both the fade and the hold are stopped first,
// since a hold left pending would start the fade again at the wrong moment.
void FadingCover::showAndFade(const QImage& picture, QColor color, double holdSeconds, double seconds) {
    fade_->stop();
    hold_.stop();
    picture_ = picture;
    color_ = color;
    // Set by hand because the animation sends no values during the hold.
    opacity_ = 1;
    // At least 1 ms, as a time under a millisecond would truncate to 0.
    fade_->setDuration(std::max(1, int(seconds * 1000)));
    show();
    raise();
    update();
    if (holdSeconds > 0) hold_.start(int(holdSeconds * 1000));
    else fade_->start();
}

void FadingCover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Applies to the picture and its veil alike, so they fade as one.
    p.setOpacity(opacity_);
    if (!picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(rect(), picture_);
        // The light style: the blurred picture under a milky veil.
        p.fillRect(rect(), QColor(255, 255, 255, 70));
    } else {
        p.fillRect(rect(), color_);
    }
}

}  // namespace glint::camera
