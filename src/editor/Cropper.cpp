/*
 * Lets the user drag a frame over a picture and cuts the picture to it. The frame is kept in
 * picture points, while painting and the mouse work in canvas coordinates; displayScale and the
 * rectangles built on it convert between the two. The canvas passes presses, moves and releases to
 * the screen, which works out each new frame from the one the drag began with and asks for a
 * repaint. Confirming hands the frame to the delegate as a crop state, or as none when nothing
 * would be cut, and cropImage turns such a state into pixels.
 */
#include "editor/Cropper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace glint::editor {

// ---------------------------------------------------------------------------
// Cutting

QImage cropImage(const QImage& source, const CropState& state) {
    if (source.isNull()) return {};
    const QRectF r = state.rect();
    // A NaN would pass through the clamps below, and casting it to int is undefined, so such
    // frames are refused here.
    if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height()) || r.width() <= 0 || r.height() <= 0)
        return {};
    // The state is in points and the copy needs pixels, hence the scaling by the picture's ratio.
    const double dpr = source.devicePixelRatio() > 0 ? source.devicePixelRatio() : 1.0;
    // Whole pixels: the edges round to the nearest pixel boundary.
    const double x0 = std::clamp(std::round(r.left() * dpr), 0.0, double(source.width()));
    const double y0 = std::clamp(std::round(r.top() * dpr), 0.0, double(source.height()));
    const double x1 = std::clamp(std::round(r.right() * dpr), 0.0, double(source.width()));
    const double y1 = std::clamp(std::round(r.bottom() * dpr), 0.0, double(source.height()));
    // The size comes from the rounded edges, not from a rounded width: at ratio 2, points 10.3 to
    // 20.4 become pixels 21 to 41, so the cut is 20 wide.
    const QRect pixels(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    // A sliver can round away: at ratio 1, edges 0.2 and 0.4 both land on 0. The caller then gets
    // a null image.
    if (pixels.isEmpty()) return {};

    QImage out = source.copy(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With the ratio at 1 the mask below is painted pixel for pixel; the real ratio goes back on
    // at the end.
    out.setDevicePixelRatio(1.0);
    if (state.isCircular()) {
        QImage round(out.size(), QImage::Format_ARGB32_Premultiplied);
        round.fill(Qt::transparent);
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The cut picture serves as the brush, so the ellipse takes its pixels with a smooth edge
        // and leaves the corners transparent. A frame that is not square gives an ellipse, not a
        // circle.
        p.setBrush(QBrush(out));
        p.drawEllipse(QRectF(0, 0, out.width(), out.height()));
        p.end();
        out = round;
    }
    // Keeps the cut at the source's scale, so its size in points matches the frame's.
    out.setDevicePixelRatio(dpr);
    return out;
}

// ---------------------------------------------------------------------------
// The painting surface

namespace {

const QColor kBackground(0x0b, 0x0b, 0x0d);
// Free space around the picture on the canvas; grips are drawn, and can be grabbed, slightly
// outside a frame that fills the picture.
constexpr double kMargin = 22;
// How far the pointer may be from a corner or an edge, on either side of the line, in canvas units
// and so the same at any picture scale.
constexpr double kCornerGrab = 24;
constexpr double kEdgeGrab = 16;

// The rules match object names and the `aspect` property, so renaming either in buildViews loses
// the styling.
QString cropperStyleSheet() {
    return QStringLiteral(R"(
QLabel#cropTitle { color: #f2f2f4; font-size: 15px; font-weight: 600; }
QWidget#cropBar { background: #161619; }
QToolButton[aspect="true"] { background: transparent; color: #9a9aa1; border: none; border-radius: 14px;
                             padding: 4px 12px; font-size: 12px; }
QToolButton[aspect="true"]:hover { color: #f2f2f4; }
QToolButton[aspect="true"]:checked { background: rgba(67,213,184,0.18); color: #43d5b8; }
QPushButton#cropCancel, QPushButton#cropReset { background: transparent; color: #f2f2f4; border: none;
                                                font-size: 14px; padding: 6px 12px; }
QPushButton#cropReset { color: #9a9aa1; }
QPushButton#cropCancel:hover, QPushButton#cropReset:hover { color: #ffffff; }
QPushButton#cropDone { background: #43d5b8; color: #0b1f1a; border: none; border-radius: 16px;
                       padding: 0px 22px; font-weight: 600; font-size: 14px; }
QPushButton#cropDone:hover { background: #5fe0c6; }
)");
}

}  // namespace

// The surface that shows the picture and frame. It keeps no crop of its own: each paint reads the
// owner's geometry afresh, and the only thing cached is the scaled picture.
class CropCanvas : public QWidget {
public:
    explicit CropCanvas(Cropper* owner) : QWidget(owner), owner_(owner) {
        setObjectName("cropCanvas");
        // Moves must arrive with no button held too, or the cursor would not change on hover.
        setMouseTracking(true);
        // Qt no longer clears the background, so paintEvent has to fill the whole widget before it
        // can return early.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Drops the scaled copy; the next paint makes a new one.
    void resizeEvent(QResizeEvent*) override { picture_ = QPixmap(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kBackground);
        const QRectF img = owner_->imageRectInCanvas();
        if (img.isEmpty()) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        drawPicture(p, img);

        const QRectF crop = owner_->cropRectInCanvas();
        QPainterPath outside;
        outside.addRect(img);
        QPainterPath kept;
        if (owner_->isCircular())
            kept.addEllipse(crop);
        else
            kept.addRect(crop);
        // Subtracting the kept shape from the picture's rectangle dims only what will be cut away,
        // not the margin around it.
        p.fillPath(outside.subtracted(kept), QColor(0, 0, 0, 150));

        // Thirds while the frame moves.
        if (owner_->isDragging()) {
            p.setPen(QPen(QColor(255, 255, 255, 110), 1));
            for (int i = 1; i < 3; ++i) {
                const double x = crop.left() + crop.width() * i / 3.0;
                const double y = crop.top() + crop.height() * i / 3.0;
                p.drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
                p.drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
            }
        }

        // The frame.
        p.setBrush(Qt::NoBrush);
        // The circle's bounding square stays faintly visible, since the corner grips sit on it and
        // not on the circle.
        if (owner_->isCircular()) {
            p.setPen(QPen(QColor(255, 255, 255, 90), 1));
            p.drawRect(crop);
            p.setPen(QPen(Qt::white, 1.5));
            p.drawEllipse(crop);
        } else {
            p.setPen(QPen(QColor(255, 255, 255, 230), 1.5));
            p.drawRect(crop);
        }

        // Corner grips: short thick L shapes hugging the frame's corners,
        // and bars at the edges' middles.
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // At most a third of either side, so the grips never meet: a frame 30 wide gets arms of 10
        // with 10 between them.
        const double len = std::min({18.0, crop.width() / 3, crop.height() / 3});
        const double o = 1.5;
        // Pushed out by 1.5 so that the thick grips lie around the frame's line instead of
        // covering the picture inside it.
        const QRectF g = crop.adjusted(-o, -o, o, o);
        // dx and dy are the signs that point the two arms inward along the sides from the given
        // corner.
        const auto corner = [&](QPointF c, double dx, double dy) {
            QPainterPath path;
            path.moveTo(c + QPointF(dx * len, 0));
            path.lineTo(c);
            path.lineTo(c + QPointF(0, dy * len));
            p.drawPath(path);
        };
        corner(g.topLeft(), 1, 1);
        corner(g.topRight(), -1, 1);
        corner(g.bottomLeft(), 1, -1);
        corner(g.bottomRight(), -1, -1);
        // Bars appear only where they fit between the corner grips: with full arms of 18, both
        // sides must exceed 74. A circular frame has none, though hitTest reports its edges all
        // the same.
        if (!owner_->isCircular() && crop.width() > 3 * len + 20 && crop.height() > 3 * len + 20) {
            const double half = len / 2;
            const QPointF c = crop.center();
            p.drawLine(QPointF(c.x() - half, g.top()), QPointF(c.x() + half, g.top()));
            p.drawLine(QPointF(c.x() - half, g.bottom()), QPointF(c.x() + half, g.bottom()));
            p.drawLine(QPointF(g.left(), c.y() - half), QPointF(g.left(), c.y() + half));
            p.drawLine(QPointF(g.right(), c.y() - half), QPointF(g.right(), c.y() + half));
        }

        if (owner_->isDragging()) drawSizeBadge(p, crop);
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        owner_->pressAt(e->position());
        // Comes after pressAt, so the cursor already reflects the part just grabbed.
        updateCursor(e->position());
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // No repaint is requested here because dragTo ends in changed(), which updates the canvas.
        if (owner_->isDragging())
            owner_->dragTo(e->position());
        updateCursor(e->position());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        owner_->release();
        updateCursor(e->position());
        update();
    }

private:
    void drawPicture(QPainter& p, const QRectF& img) {
        // The picture is scaled for the screen once per size, not per paint.
        const double dpr = devicePixelRatioF();
        // The size in device pixels, so the copy is sharp on dense screens: 300.4 units at ratio 2
        // give 601 pixels. At least 1 each way, as a zero size would scale to a null image.
        const QSize want(std::max(1, int(std::lround(img.width() * dpr))),
                         std::max(1, int(std::lround(img.height() * dpr))));
        if (picture_.isNull() || picture_.size() != want) {
            picture_ = QPixmap::fromImage(
                owner_->sourceImage().scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            picture_.setDevicePixelRatio(dpr);
        }
        // The source rectangle is in the pixmap's own pixels, whatever its device ratio, so it
        // spans the full pixel size.
        p.drawPixmap(img, picture_, QRectF(QPointF(0, 0), QSizeF(picture_.size())));
    }

    void drawSizeBadge(QPainter& p, const QRectF& crop) {
        const double dpr = owner_->sourceImage().devicePixelRatio();
        const QRectF r = owner_->cropRect();
        // Shown in the picture's pixels, not points: a width of 100.2 points at ratio 2 reads 200.
        const QString text = QStringLiteral("%1 \u00d7 %2").arg(std::lround(r.width() * dpr)).arg(std::lround(r.height() * dpr));
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        const QFontMetricsF fm(f);
        const QSizeF size(fm.horizontalAdvance(text) + 20, 24);
        QRectF badge(QPointF(crop.center().x() - size.width() / 2, crop.top() - size.height() - 8), size);
        // Near the canvas's top there is no room above the frame, so the badge moves just inside
        // it.
        if (badge.top() < 4) badge.moveTop(crop.top() + 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 22, 220));
        p.drawRoundedRect(badge, 12, 12);
        p.setPen(QColor(0xf2, 0xf2, 0xf4));
        p.drawText(badge, Qt::AlignCenter, text);
    }

    void updateCursor(QPointF at) {
        using D = Cropper::Drag;
        // During a drag the grabbed part decides, because a frame held back by its limits can fall
        // behind the pointer; otherwise it is whatever lies under the pointer.
        switch (owner_->isDragging() ? owner_->drag_ : owner_->hitTest(at)) {
        case D::TopLeft:
        case D::BottomRight: setCursor(Qt::SizeFDiagCursor); break;
        case D::TopRight:
        case D::BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
        case D::Left:
        case D::Right: setCursor(Qt::SizeHorCursor); break;
        case D::Top:
        case D::Bottom: setCursor(Qt::SizeVerCursor); break;
        case D::Move: setCursor(owner_->isDragging() ? Qt::ClosedHandCursor : Qt::OpenHandCursor); break;
        case D::None: unsetCursor(); break;
        }
    }

    // Also the parent widget, so it outlives the canvas.
    Cropper* owner_;
    // The picture at its on-screen size in device pixels; null until the next paint has to make
    // it.
    QPixmap picture_;
};

// ---------------------------------------------------------------------------
// The screen

Cropper::Cropper(const QImage& source, std::optional<CropState> initial, bool circular, QWidget* parent)
    : kit::ViewController(parent), source_(source), circular_(circular) {
    setObjectName("Cropper");
    // Converts once up front and sets the ratio again afterwards, since all the point sizes below
    // depend on it.
    if (!source_.isNull() && source_.format() != QImage::Format_ARGB32_Premultiplied) {
        const double dpr = source_.devicePixelRatio();
        source_ = source_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        source_.setDevicePixelRatio(dpr);
    }
    const double dpr = source_.devicePixelRatio() > 0 ? source_.devicePixelRatio() : 1.0;
    // The picture in points, with its origin at zero: 3000 pixels at ratio 2 are 1500 points. The
    // frame must stay within it.
    bounds_ = QRectF(0, 0, source_.width() / dpr, source_.height() / dpr);
    crop_ = bounds_;
    // Has to precede the first frame, because both setCropRect and resetCrop shape it by this
    // ratio.
    if (circular_) aspect_ = 1;
    buildViews();
    if (initial)
        setCropRect(initial->rect());
    else
        resetCrop();
}

Cropper::~Cropper() = default;

QWidget* Cropper::canvas() const { return canvas_; }

void Cropper::buildViews() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setStyleSheet(cropperStyleSheet());

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* title = new QLabel(circular_ ? tr("Crop to a circle") : tr("Crop"), this);
    title->setObjectName("cropTitle");
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(52);
    v->addWidget(title);

    canvas_ = new CropCanvas(this);
    v->addWidget(canvas_, 1);

    bar_ = new QWidget(this);
    bar_->setObjectName("cropBar");
    bar_->setAttribute(Qt::WA_StyledBackground, true);
    auto* bv = new QVBoxLayout(bar_);
    bv->setContentsMargins(14, 12, 14, 18);
    bv->setSpacing(10);

    aspectRow_ = new QWidget(bar_);
    auto* ar = new QHBoxLayout(aspectRow_);
    ar->setContentsMargins(0, 0, 0, 0);
    ar->setSpacing(6);
    ar->addStretch(1);
    // Width over height; 0 stands for a free frame.
    const std::pair<QString, double> ratios[] = {
        {tr("Free"), 0}, {tr("Square"), 1}, {QStringLiteral("4:3"), 4.0 / 3}, {QStringLiteral("3:4"), 3.0 / 4},
        {QStringLiteral("16:9"), 16.0 / 9}};
    for (const auto& [label, ratio] : ratios) {
        auto* b = new QToolButton(aspectRow_);
        b->setText(label);
        b->setObjectName(QStringLiteral("aspect ") + label);
        // Set before the button is first shown: a style sheet does not restyle a widget when a
        // property changes later.
        b->setProperty("aspect", true);
        b->setProperty("ratio", ratio);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(28);
        // The click has already toggled the button, so clicking the chosen one would untick it;
        // selectAspectButton ticks it again. The ratio is copied under its own name because C++17
        // lambdas cannot capture a structured binding.
        connect(b, &QToolButton::clicked, this, [this, b, ratio = ratio] {
            selectAspectButton(b);
            setAspectRatio(ratio);
        });
        aspectButtons_ << b;
        ar->addWidget(b);
    }
    ar->addStretch(1);
    if (!aspectButtons_.isEmpty()) aspectButtons_.first()->setChecked(true);
    // A circle is locked to ratio 1, so there is nothing to choose.
    aspectRow_->setVisible(!circular_);
    bv->addWidget(aspectRow_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    cancelButton_ = new QPushButton(tr("Cancel"), bar_);
    cancelButton_->setObjectName("cropCancel");
    resetButton_ = new QPushButton(tr("Reset"), bar_);
    resetButton_->setObjectName("cropReset");
    doneButton_ = new QPushButton(tr("Done"), bar_);
    doneButton_->setObjectName("cropDone");
    doneButton_->setFixedHeight(32);
    for (auto* b : {cancelButton_, resetButton_, doneButton_}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
    }
    actions->addWidget(cancelButton_);
    actions->addStretch(1);
    actions->addWidget(resetButton_);
    actions->addStretch(1);
    actions->addWidget(doneButton_);
    bv->addLayout(actions);
    v->addWidget(bar_);

    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(doneButton_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(resetButton_, &QPushButton::clicked, this, [this] {
        selectAspectButton(aspectButtons_.value(0));
        // Set directly instead of through setAspectRatio, which for a free ratio would leave the
        // frame as it is. A circle keeps its ratio of 1.
        aspect_ = circular_ ? 1 : 0;
        resetCrop();
    });

    const auto shortcut = [this](const QKeySequence& keys, std::function<void()> action) {
        auto* s = new QShortcut(keys, this);
        // The keys work wherever the focus is within the window.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(action));
    };
    // Return and the keypad's Enter are different keys to Qt, so each needs its own shortcut.
    shortcut(QKeySequence(Qt::Key_Return), [this] { confirm(); });
    shortcut(QKeySequence(Qt::Key_Enter), [this] { confirm(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { cancel(); });
}

void Cropper::selectAspectButton(QToolButton* button) {
    // A null button unticks them all. setChecked does not emit clicked, so this cannot set off the
    // handlers again.
    for (auto* b : aspectButtons_) b->setChecked(b == button);
}

// ---- Geometry ---------------------------------------------------------------

double Cropper::displayScale() const {
    // Never zero, since toImage divides by it.
    if (bounds_.isEmpty() || !canvas_) return 1;
    // The floor of 1 keeps the scale positive while the canvas is smaller than its margins.
    const double w = std::max(1.0, canvas_->width() - 2 * kMargin);
    const double h = std::max(1.0, canvas_->height() - 2 * kMargin);
    // The tighter side decides, and small pictures are enlarged as well. A canvas of 844 by 644
    // leaves 800 by 600, so a picture of 1600 by 900 gets min(0.5, 0.67) = 0.5.
    return std::min(w / bounds_.width(), h / bounds_.height());
}

QRectF Cropper::imageRectInCanvas() const {
    if (bounds_.isEmpty() || !canvas_) return {};
    const double s = displayScale();
    const QSizeF size(bounds_.width() * s, bounds_.height() * s);
    // Centred on the canvas: at scale 0.5 that 1600 by 900 picture covers 800 by 450 from (22,
    // 97).
    return QRectF(QPointF((canvas_->width() - size.width()) / 2, (canvas_->height() - size.height()) / 2), size);
}

QRectF Cropper::cropRectInCanvas() const {
    const QRectF img = imageRectInCanvas();
    const double s = displayScale();
    return QRectF(img.topLeft() + crop_.topLeft() * s, crop_.size() * s);
}

QPointF Cropper::toImage(QPointF canvasPoint) const {
    const QRectF img = imageRectInCanvas();
    const double s = displayScale();
    // The inverse of the mapping in cropRectInCanvas. It is not clamped, so a pointer off the
    // picture gives a point outside bounds_, and the drag code applies the limits.
    return (canvasPoint - img.topLeft()) / s;
}

// Hides the widget's own minimumSize: this is the smallest frame a drag may leave, in picture
// points, not a layout size.
QSizeF Cropper::minimumSize() const {
    // The frame never shrinks below a comfortable grip on screen; on a tiny
    // picture, never beyond the picture.
    const double side = std::min({kMinimumSidePoints / std::max(displayScale(), 1e-6), bounds_.width(),
                                  bounds_.height()});
    if (aspect_ <= 0) return {side, side};
    // The shorter side gets the minimum and the ratio sets the longer: a side of 60 gives 80 by 60
    // at 4:3 and 60 by 80 at 3:4.
    QSizeF s = aspect_ >= 1 ? QSizeF(side * aspect_, side) : QSizeF(side, side / aspect_);
    // Where the longer side would leave the picture, the size shrinks to fit and still keeps the
    // ratio.
    if (s.width() > bounds_.width()) s = QSizeF(bounds_.width(), bounds_.width() / aspect_);
    if (s.height() > bounds_.height()) s = QSizeF(bounds_.height() * aspect_, bounds_.height());
    return s;
}

void Cropper::setCropRect(const QRectF& rect) {
    if (bounds_.isEmpty()) return;
    // Normalizing first lets a rectangle with negative width or height count as the area it spans.
    // One that misses the picture falls back to the whole of it.
    QRectF r = rect.normalized().intersected(bounds_);
    if (r.isEmpty()) r = bounds_;
    if (aspect_ > 0) {
        // Largest frame of the ratio inside the asked one, same centre.
        QSizeF s = r.size();
        if (s.width() / s.height() > aspect_)
            s.setWidth(s.height() * aspect_);
        else
            s.setHeight(s.width() / aspect_);
        r = QRectF(QPointF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2), s);
    }
    // A frame set in code needs only to cover a pixel; the grip minimum is
    // for dragging.
    const double pixel = 1.0 / (source_.devicePixelRatio() > 0 ? source_.devicePixelRatio() : 1.0);
    // One pixel measured in points, for example 0.5 at ratio 2.
    const QSizeF m(pixel, pixel);
    if (r.width() < m.width() || r.height() < m.height()) {
        const QPointF c = r.center();
        r.setSize(QSizeF(std::max(r.width(), m.width()), std::max(r.height(), m.height())));
        // Grows about the centre, which may push the frame over the picture's edge; the slide
        // below brings it back.
        r.moveCenter(c);
    }
    // Slide back inside the picture.
    r.moveLeft(std::clamp(r.left(), bounds_.left(), std::max(bounds_.left(), bounds_.right() - r.width())));
    // The inner max keeps the upper limit from dropping below the lower one, which std::clamp
    // requires.
    r.moveTop(std::clamp(r.top(), bounds_.top(), std::max(bounds_.top(), bounds_.bottom() - r.height())));
    crop_ = r.intersected(bounds_);
    changed();
}

void Cropper::setAspectRatio(double ratio) {
    if (circular_) ratio = 1;  // a round cut is always square
    // Zero, negative and non-finite ratios all mean a free frame.
    aspect_ = ratio > 0 && std::isfinite(ratio) ? ratio : 0;
    // Choosing a ratio discards the present frame for the largest one of that shape; going free
    // keeps the frame and only lifts the constraint.
    if (aspect_ > 0) {
        resetCrop();
    } else {
        changed();
    }
}

void Cropper::resetCrop() {
    if (aspect_ <= 0) {
        crop_ = bounds_;
        changed();
        return;
    }
    QSizeF s = bounds_.size();
    // Cuts down whichever side is too long for the ratio. A 400 by 300 picture at ratio 1 gives a
    // 300 by 300 frame at (50, 0).
    if (s.width() / s.height() > aspect_)
        s.setWidth(s.height() * aspect_);
    else
        s.setHeight(s.width() / aspect_);
    crop_ = QRectF(QPointF((bounds_.width() - s.width()) / 2, (bounds_.height() - s.height()) / 2), s);
    changed();
}

std::optional<CropState> Cropper::cropState() const {
    if (bounds_.isEmpty()) return std::nullopt;
    const double tolerance = 0.5;
    // Every edge must be within half a point of the picture's, so small dragging leftovers still
    // count as the whole picture.
    const bool whole = std::abs(crop_.left() - bounds_.left()) < tolerance &&
                       std::abs(crop_.top() - bounds_.top()) < tolerance &&
                       std::abs(crop_.right() - bounds_.right()) < tolerance &&
                       std::abs(crop_.bottom() - bounds_.bottom()) < tolerance;
    // None tells the delegate that there is nothing to cut. A circle is reported even at full
    // size, because its corners still have to go.
    if (whole && !circular_) return std::nullopt;
    return CropState(crop_, circular_);
}

void Cropper::changed() {
    if (canvas_) canvas_->update();
}

// ---- Dragging -----------------------------------------------------------------

Cropper::Drag Cropper::hitTest(QPointF p) const {
    const QRectF c = cropRectInCanvas();
    if (c.isEmpty()) return Drag::None;
    const auto near = [](double a, double b, double tol) { return std::abs(a - b) <= tol; };
    const bool l = near(p.x(), c.left(), kCornerGrab), r = near(p.x(), c.right(), kCornerGrab);
    const bool t = near(p.y(), c.top(), kCornerGrab), b = near(p.y(), c.bottom(), kCornerGrab);
    // Corners go before edges because their zones overlap. On a frame so small that opposite
    // corners overlap as well, top and left win.
    if (t && l) return Drag::TopLeft;
    if (t && r) return Drag::TopRight;
    if (b && l) return Drag::BottomLeft;
    if (b && r) return Drag::BottomRight;
    // An edge can be grabbed only along its own length, not on its extension past the corners.
    const bool spanX = p.x() > c.left() && p.x() < c.right();
    const bool spanY = p.y() > c.top() && p.y() < c.bottom();
    if (spanY && near(p.x(), c.left(), kEdgeGrab)) return Drag::Left;
    if (spanY && near(p.x(), c.right(), kEdgeGrab)) return Drag::Right;
    if (spanX && near(p.y(), c.top(), kEdgeGrab)) return Drag::Top;
    if (spanX && near(p.y(), c.bottom(), kEdgeGrab)) return Drag::Bottom;
    // Tested last, so moving takes the inside that no grip has claimed.
    if (c.contains(p)) return Drag::Move;
    return Drag::None;
}

void Cropper::pressAt(QPointF canvasPoint) {
    drag_ = hitTest(canvasPoint);
    dragStart_ = toImage(canvasPoint);
    // dragTo starts from this copy each time, so limits met on the way leave no trace: bringing
    // the pointer back brings the frame back.
    cropAtDragStart_ = crop_;
    changed();
}

void Cropper::dragTo(QPointF canvasPoint) {
    if (drag_ == Drag::None) return;
    const QPointF p = toImage(canvasPoint);
    if (drag_ == Drag::Move) {
        QRectF r = cropAtDragStart_.translated(p - dragStart_);
        // Each axis is held separately and the size is kept, so a frame pressed against one side
        // still slides along it.
        r.moveLeft(std::clamp(r.left(), bounds_.left(), bounds_.right() - r.width()));
        r.moveTop(std::clamp(r.top(), bounds_.top(), bounds_.bottom() - r.height()));
        crop_ = r;
    } else {
        // The grabbed edge or corner follows the pointer's travel, so a grab
        // a few points off the line does not jump.
        const QPointF delta = p - dragStart_;
        // Pulling an edge past its opposite makes this rectangle's size negative for now; fitted
        // turns that into the minimum size.
        QRectF r = cropAtDragStart_;
        switch (drag_) {
        case Drag::Left: r.setLeft(r.left() + delta.x()); break;
        case Drag::Right: r.setRight(r.right() + delta.x()); break;
        case Drag::Top: r.setTop(r.top() + delta.y()); break;
        case Drag::Bottom: r.setBottom(r.bottom() + delta.y()); break;
        case Drag::TopLeft: r.setTopLeft(r.topLeft() + delta); break;
        case Drag::TopRight: r.setTopRight(r.topRight() + delta); break;
        case Drag::BottomLeft: r.setBottomLeft(r.bottomLeft() + delta); break;
        case Drag::BottomRight: r.setBottomRight(r.bottomRight() + delta); break;
        default: break;
        }
        crop_ = fitted(r, drag_);
    }
    changed();
}

void Cropper::release() {
    // The frame stays as the drag left it, and the next press starts from there.
    drag_ = Drag::None;
    changed();
}

QRectF Cropper::fitted(QRectF r, Drag d) const {
    // The sides that are not dragged are read from the starting frame, so they hold still however
    // far the pointer goes.
    const QRectF s = cropAtDragStart_;
    const QSizeF m = minimumSize();
    const bool movesLeft = d == Drag::Left || d == Drag::TopLeft || d == Drag::BottomLeft;
    const bool movesRight = d == Drag::Right || d == Drag::TopRight || d == Drag::BottomRight;
    const bool movesTop = d == Drag::Top || d == Drag::TopLeft || d == Drag::TopRight;
    const bool movesBottom = d == Drag::Bottom || d == Drag::BottomLeft || d == Drag::BottomRight;
    const bool corner = (movesLeft || movesRight) && (movesTop || movesBottom);

    // The fixed side(s) and the room towards the moving ones.
    const double anchorX = movesLeft ? s.right() : s.left();
    const double anchorY = movesTop ? s.bottom() : s.top();
    const double roomX = movesLeft ? anchorX - bounds_.left() : bounds_.right() - anchorX;
    const double roomY = movesTop ? anchorY - bounds_.top() : bounds_.bottom() - anchorY;
    // Measured from the fixed side, and negative once the pointer has crossed it: with the right
    // side fixed at 100 and the left pulled to 130, w is -30.
    double w = movesLeft ? anchorX - r.left() : movesRight ? r.right() - anchorX : s.width();
    double h = movesTop ? anchorY - r.top() : movesBottom ? r.bottom() - anchorY : s.height();

    if (aspect_ <= 0) {
        // If the room is less than the minimum, the minimum becomes the upper limit too, which
        // keeps the clamp's range valid.
        w = std::clamp(w, m.width(), std::max(m.width(), roomX));
        h = std::clamp(h, m.height(), std::max(m.height(), roomY));
        // An edge drag leaves the other dimension alone, even where setCropRect had made it
        // smaller than the dragging minimum.
        if (!(movesLeft || movesRight)) w = s.width();
        if (!(movesTop || movesBottom)) h = s.height();
    } else {
        // An edge drags the other side along about the centre line; a
        // corner follows whichever side the pointer pulls further.
        double maxW = roomX, maxH = roomY;
        // The height grows equally both ways from the centre line, so the nearer picture edge
        // limits it: a centre at 100 in a picture 500 high allows 200.
        if (!corner && (movesLeft || movesRight))
            maxH = 2 * std::min(s.center().y() - bounds_.top(), bounds_.bottom() - s.center().y());
        if (!corner && (movesTop || movesBottom))
            maxW = 2 * std::min(s.center().x() - bounds_.left(), bounds_.right() - s.center().x());
        if (corner) {
            // At ratio 1, a pull to 120 by 80 is wider than the ratio, so the width leads and the
            // result is 120 by 120. The floor under h avoids dividing by zero or by a negative
            // height.
            if (w / std::max(h, 1e-9) > aspect_)
                h = w / aspect_;
            else
                w = h * aspect_;
        } else if (movesLeft || movesRight) {
            h = w / aspect_;
        } else {
            w = h * aspect_;
        }
        // Both sides are replaced together, as the minimum size already has the ratio.
        if (w < m.width() || h < m.height()) {
            w = m.width();
            h = m.height();
        }
        // The picture's limits come after the minimum and so win over it. Each cap recomputes the
        // other side to hold the ratio, and the second can only shrink w, so the first still
        // holds.
        if (w > maxW) {
            w = maxW;
            h = w / aspect_;
        }
        if (h > maxH) {
            h = maxH;
            w = h * aspect_;
        }
    }

    QRectF out;
    if (movesLeft || movesRight) {
        // setLeft moves only the left edge and so changes the width, which is why the width is set
        // after it.
        out.setLeft(movesLeft ? anchorX - w : anchorX);
        out.setWidth(w);
    } else {
        out.setLeft(s.center().x() - w / 2);
        out.setWidth(w);
    }
    if (movesTop || movesBottom) {
        out.setTop(movesTop ? anchorY - h : anchorY);
        out.setHeight(h);
    } else {
        // With a free ratio h is the starting height, so this gives the old top again; with a
        // fixed ratio the frame spreads about the centre line.
        out.setTop(s.center().y() - h / 2);
        out.setHeight(h);
    }
    // Trims any excess that rounding in the sums above leaves beyond the picture.
    return out.intersected(bounds_);
}

// ---- Outcome ------------------------------------------------------------------

void Cropper::confirm() {
    // Only the first outcome counts. The flag is set before the delegate is called, so a second
    // key press or a call from inside the callback does nothing.
    if (finished_) return;
    finished_ = true;
    // A delegate that is told of the confirmation has to dismiss the screen itself, as CropTool
    // does after taking the source picture; without one the screen closes on its own.
    if (delegate_)
        delegate_->cropperDidConfirm(this, cropState());
    else
        dismiss(true);
}

void Cropper::cancel() {
    if (finished_) return;
    finished_ = true;
    // Unlike confirming, cancelling closes the screen here in either case, so the delegate need
    // only drop its reference.
    if (delegate_) delegate_->cropperDidCancel(this);
    dismiss(true);
}

}  // namespace glint::editor
