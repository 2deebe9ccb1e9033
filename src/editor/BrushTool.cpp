// The Brush tool: its panel, pattern strip, width slider and mode buttons,
// the canvas where the mouse stamps the chosen pattern along its path or
// wipes paint away, the stroke history, and its commit.
#include "editor/BrushTool.h"
#include "editor/ToolHost.h"
#include "editor/EditorIcons.h"
#include "editor/EditorTheme.h"
#include "editor/FloatSlider.h"
#include "editor/ToolPanelParts.h"
#include "editor/TouchIndicator.h"
#include "imaging/EditorTables.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLayout>
#include <QPixmap>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <utility>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace glint::editor {

// ---------------------------------------------------------------------------
// Painting

QImage rotatedPatternImage(double degrees, const QImage& pattern) {
    if (pattern.isNull() || !std::isfinite(degrees)) return {};
    const double theta = degrees * M_PI / 180.0;
    const double w = pattern.width(), h = pattern.height();
    const double c = std::abs(std::cos(theta)), s = std::abs(std::sin(theta));
    // Whole pixels; a hair of slack so a quarter turn does not lose a row
    // to rounding.
    const int W = int(std::floor(w * c + h * s + 1e-6));
    const int H = int(std::floor(w * s + h * c + 1e-6));
    if (W <= 0 || H <= 0 || qint64(W) * H > kit::kMaxContextPixels) return {};
    QImage out(W, H, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    out.fill(Qt::transparent);
    QImage bitmap = pattern;
    bitmap.setDevicePixelRatio(1.0);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(W / 2.0, H / 2.0);
    p.rotate(-degrees);  // y points down: a negative turn is counter-clockwise on screen
    p.drawImage(QRectF(-w / 2, -h / 2, w, h), bitmap);
    return out;
}

double brushStrokeAngle(QPointF last, QPointF current) {
    const QPointF d = last - current;
    return -std::atan2(d.x(), d.y()) * 180.0 / M_PI;
}

void stampLayerInPlace(QImage& layer, const QImage& stamp, QPointF centre, double side) {
    if (layer.isNull() || stamp.isNull() || side <= 0) return;
    QPainter p(&layer);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), stamp);
}

QImage stampLayer(const QImage& layer, const QImage& stamp, QPointF centre, double side) {
    if (layer.isNull()) return {};
    QImage out = layer.copy();
    out.setDevicePixelRatio(layer.devicePixelRatio());
    stampLayerInPlace(out, stamp, centre, side);
    return out;
}

QImage eraseLayer(const QImage& layer, QPointF from, QPointF to, double width) {
    if (layer.isNull()) return {};
    QImage out = layer.copy();
    out.setDevicePixelRatio(layer.devicePixelRatio());
    eraseLayerInPlace(out, from, to, width);
    return out;
}

void eraseLayerInPlace(QImage& layer, QPointF from, QPointF to, double width) {
    if (layer.isNull() || width <= 0) return;
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (from == to)
        p.drawPoint(from);
    else
        p.drawLine(from, to);
}

QImage blankBrushLayer(const QImage& base) {
    if (base.isNull()) return {};
    QImage layer(base.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return {};
    layer.fill(Qt::transparent);
    layer.setDevicePixelRatio(base.devicePixelRatio());
    return layer;
}

namespace {

// A ring the size of the brush or eraser on screen, with a dark edge so it
// shows on light and dark photos alike.
QCursor brushCursor(double diameter, double dpr) {
    const double d = std::clamp(diameter, 6.0, 160.0);
    const int side = int(std::ceil(d)) + 4;
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(2, 2, d, d);
    p.setPen(QPen(QColor(0, 0, 0, 150), 3));
    p.drawEllipse(ring);
    p.setPen(QPen(Qt::white, 1.4));
    p.drawEllipse(ring);
    p.end();
    return QCursor(pm, side / 2, side / 2);
}

QImage patternImage(const kit::AssetCatalog& assets, int index) {
    return assets.requiredImage(imaging::tableItem(imaging::brushPatternNames(), index, "brushPatternNames"));
}

// The strip of brush patterns, the chosen one marked.
class PatternSource : public kit::StripSource {
public:
    explicit PatternSource(const BrushTool* tool) : tool_(tool) {}
    int numberOfSections() const override { return 1; }
    int numberOfItems(int) const override { return int(imaging::brushPatternNames().size()); }
    QSizeF itemSize(kit::StripIndex) const override { return {70, 70}; }
    QMarginsF sectionInsets(int) const override { return QMarginsF(5, 0, 5, 0); }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::ImageOnly;
        c.imageMode = kit::ContentMode::ScaleAspectFit;
        c.background = theme::raised();
        c.cornerRadius = 10;
        const QString name = imaging::tableItem(imaging::brushPatternNames(), index.item, "brushPatternNames");
        c.thumbnailKey = QStringLiteral("brush:") + name;
        c.loader = [assets = tool_->assets(), name] { return assets.image(name); };
        if (index.item == tool_->patternIndex()) {
            c.borderColor = theme::accent();
            c.borderWidth = 2;
        }
        return c;
    }

private:
    const BrushTool* tool_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Mouse

BrushInput::BrushInput(BrushTool* tool) : QObject(tool), tool_(tool) {}

bool BrushInput::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !tool_->isActive()) return false;
        stroking_ = true;
        tool_->beginStroke(e->position());
        return true;
    }
    case QEvent::MouseMove: {
        if (!stroking_) return false;
        tool_->drawStroke(static_cast<QMouseEvent*>(event)->position());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !stroking_) return false;
        stroking_ = false;
        tool_->endStroke();
        return true;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// The tool

BrushTool::BrushTool(ToolHost* host) : EditorTool(host) {}

BrushTool::~BrushTool() {
    // The canvas's watchers call back into this tool: they go before the
    // canvas goes with the rest of the screen.
    delete touchIndicator_.data();
    delete input_.data();
    if (patternStrip_) patternStrip_->setSource(nullptr);
}

void BrushTool::build() {
    const FullPanel f = makeFullPanel(host_->screen(), "brushView", tr("Brush"));
    panel_ = f.panel;
    connect(f.cancel, &QToolButton::clicked, this, [this] { cancel(); });
    connect(f.done, &QToolButton::clicked, this, [this] { done(); });
    if (auto* header = qobject_cast<QHBoxLayout*>(f.column->itemAt(0)->layout())) {
        auto* undo = iconButton(panel_, EditorGlyph::Undo, "brushViewUndo");
        undo->setToolTip(tr("Undo the last stroke (Ctrl+Z)"));
        auto* redo = iconButton(panel_, EditorGlyph::Redo, "brushViewRedo");
        redo->setToolTip(tr("Redo (Ctrl+Shift+Z)"));
        header->insertWidget(1, undo);
        header->insertWidget(2, redo);
        header->insertSpacing(header->count() - 1, 80);  // keeps the title centred
        connect(undo, &QToolButton::clicked, this, [this] { undoStroke(); });
        connect(redo, &QToolButton::clicked, this, [this] { redoStroke(); });
    }
    auto* controls = new QWidget(panel_);
    controls->setObjectName("brusheraserView");
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(16, 0, 24, 0);
    row->setSpacing(10);
    brushButton_ = new QToolButton(controls);
    brushButton_->setObjectName("brushButton");
    brushButton_->setText(tr("Brush"));
    brushButton_->setIcon(editorIcon(EditorGlyph::Brush, theme::text(), 18));
    eraserButton_ = new QToolButton(controls);
    eraserButton_->setObjectName("eraserButton");
    eraserButton_->setText(tr("Eraser"));
    eraserButton_->setIcon(editorIcon(EditorGlyph::Eraser, theme::text(), 18));
    for (auto* b : {brushButton_, eraserButton_}) {
        b->setCheckable(true);
        b->setProperty("mode", true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(32);
        row->addWidget(b);
    }
    brushButton_->setChecked(true);
    connect(brushButton_, &QToolButton::clicked, this, [this] { chooseBrush(); });
    connect(eraserButton_, &QToolButton::clicked, this, [this] { chooseEraser(); });
    slider_ = makeSlider(controls, "brushSlider");
    slider_->setMinimumValue(5);
    slider_->setMaximumValue(80);
    slider_->setFloatValue(brushWidth_);
    connect(slider_, &FloatSlider::floatValueChanged, this, [this](double value) { setWidth(value); });
    row->addWidget(slider_, 1);
    f.column->addWidget(controls);
    patternStrip_ = makeStrip(panel_, "brushcollection", 80);
    f.column->addWidget(patternStrip_);
    source_ = std::make_unique<PatternSource>(this);
    patternStrip_->setSource(source_.get());

    canvasView_ = new QWidget(panel_);
    canvasView_->setObjectName("brushContainerView");
    photoView_ = new kit::ImageView(canvasView_);
    photoView_->setObjectName("brushImageView");
    paintView_ = new kit::ImageView(photoView_);
    paintView_->setObjectName("frontbrushImageView");
    paintView_->setCursor(Qt::CrossCursor);
    // The indicator watches first and passes everything on to the strokes.
    input_ = new BrushInput(this);
    paintView_->installEventFilter(input_);
    touchIndicator_ = new TouchIndicatorGestureRecognizer(paintView_, [this] { return active_; }, this);

    host_->registerPanel(panel_, -1000);
}

bool BrushTool::isOpen() const { return panel_->bottomConstant() == 0; }

TouchIndicatorGestureRecognizer* BrushTool::touchIndicator() const { return touchIndicator_; }

void BrushTool::updateCursor() {
    const double layerWidth = kit::pointSize(paintView_->image()).width();
    const double onScreen = layerWidth > 0 ? paintView_->width() / layerWidth : 1.0;
    const double width = erasing_ ? eraserWidth_ : brushWidth_;
    paintView_->setCursor(brushCursor(width * onScreen, paintView_->devicePixelRatioF()));
}

bool BrushTool::open() {
    host_->putAwayFloatingControls();
    const QImage snapshot = host_->pictureSnapshot();
    if (snapshot.isNull()) return false;  // nothing to paint on: the tool does not open
    photo_ = snapshot;
    setupCanvas();
    strokes_.reset(paintView_->image());
    active_ = true;
    pattern_ = patternImage(assets(), patternIndex_);
    host_->animateForHalfSecond([this] { host_->showToolPanel(panel_, {}); });
    canvasView_->lower();
    return true;
}

void BrushTool::setupCanvas() {
    photoView_->setContentMode(kit::ContentMode::ScaleAspectFit);
    paintView_->setContentMode(kit::ContentMode::ScaleAspectFit);
    // The paint layer starts clear over the picture; erasing clears it
    // again, so the picture beneath shows through. (A copy of the picture as
    // the first layer would thicken its soft edges when the two are laid
    // over each other.)
    photoView_->setImage(photo_);
    paintView_->setImage(blankBrushLayer(photo_));
    layoutCanvas();
}

void BrushTool::relayout() {
    if (isOpen()) layoutCanvas();
}

void BrushTool::layoutCanvas() {
    if (photo_.isNull() || !paintView_->hasImage()) return;
    // The canvas sits in the panel's free area between the header and the
    // controls, fitted when the picture is larger than that area.
    QRectF area(panel_->rect());
    if (QLayout* v = panel_->layout()) {
        v->activate();
        if (v->count() > 0) area.setTop(v->itemAt(0)->geometry().bottom() + 1);
    }
    if (auto* controls = panel_->findChild<QWidget*>("brusheraserView", Qt::FindDirectChildrenOnly))
        if (controls->geometry().top() > area.top()) area.setBottom(controls->geometry().top() - 1);
    area.adjust(12, 8, -12, -12);
    // The picture's size in the editor as it is now (a resize since the
    // tool opened lays the picture out anew).
    QSizeF size = host_->pictureArea()->width() > 0 ? QSizeF(host_->pictureArea()->size()) : kit::pointSize(photo_);
    if (area.width() > 0 && area.height() > 0 && (size.width() > area.width() || size.height() > area.height())) {
        const double f = std::min(area.height() / size.height(), area.width() / size.width());
        size = QSizeF(size.width() * f, size.height() * f);
    }
    const QSize whole(std::max(1, int(size.width())), std::max(1, int(size.height())));
    const QPoint origin(int(std::lround(area.center().x() - whole.width() / 2.0)),
                        int(std::lround(area.center().y() - whole.height() / 2.0)));
    canvasView_->setGeometry(QRect(origin, whole));
    photoView_->setGeometry(QRect(QPoint(0, 0), whole));
    paintView_->setGeometry(QRect(QPoint(0, 0), whole));
    updateCursor();
}

QPointF BrushTool::layerPoint(QPointF viewPoint) const {
    const QSizeF layer = kit::pointSize(paintView_->image());
    const double w = paintView_->width();
    if (w <= 0 || layer.isEmpty()) return viewPoint;
    return viewPoint * (layer.width() / w);
}

void BrushTool::beginStroke(QPointF viewPoint) {
    if (!active_) return;
    lastPoint_ = layerPoint(viewPoint);
}

void BrushTool::drawStroke(QPointF viewPoint) {
    if (!active_) return;
    currentPoint_ = layerPoint(viewPoint);
    const QImage& layer = paintView_->image();
    // The layer of the stroke under way is this canvas's alone (the stroke
    // history holds the one before it): it is painted where it is instead of
    // copying the whole layer for every move.
    const bool ownLayer = !layer.isNull() && layer.cacheKey() != strokes_.current().cacheKey();
    if (erasing_) {
        // Every move clears a segment, however short.
        if (ownLayer) {
            QImage own = layer;
            paintView_->setImage(QImage());
            eraseLayerInPlace(own, lastPoint_, currentPoint_, eraserWidth_);
            paintView_->setImage(own);
        } else {
            const QImage erased = eraseLayer(layer, lastPoint_, currentPoint_, eraserWidth_);
            if (erased.isNull()) return;
            paintView_->setImage(erased);
        }
        lastPoint_ = currentPoint_;
        return;
    }
    // One stamp per brush width of travel.
    const QPointF d = lastPoint_ - currentPoint_;
    if (std::hypot(d.x(), d.y()) < brushWidth_) return;
    const double angle = brushStrokeAngle(lastPoint_, currentPoint_);
    lastPoint_ = currentPoint_;
    const QImage stamp = rotatedPatternImage(angle, pattern_);
    if (stamp.isNull()) return;
    if (ownLayer) {
        QImage own = layer;
        paintView_->setImage(QImage());
        stampLayerInPlace(own, stamp, currentPoint_, brushWidth_);
        paintView_->setImage(own);
        return;
    }
    const QImage painted = stampLayer(layer, stamp, currentPoint_, brushWidth_);
    if (!painted.isNull()) paintView_->setImage(painted);
}

void BrushTool::endStroke() {
    if (!active_) return;
    // A new stroke starts a new branch: the undone strokes are no longer
    // what comes next.
    strokes_.commit(paintView_->image());
}

void BrushTool::undoStroke() {
    if (strokes_.undo()) paintView_->setImage(strokes_.current());
}

void BrushTool::redoStroke() {
    if (strokes_.redo()) paintView_->setImage(strokes_.current());
}

bool BrushTool::undo() {
    if (!active_) return false;
    undoStroke();
    return true;
}

bool BrushTool::redo() {
    if (!active_) return false;
    redoStroke();
    return true;
}

void BrushTool::closeForHistoryStep() {
    // The editor puts the panel away; the strokes go with it.
    if (!active_) return;
    active_ = false;
    strokes_.clear();
    releaseCanvas();
}

void BrushTool::releaseCanvas() {
    // The photo painted on and the paint layer, each a picture-sized image,
    // go once the panel has slid out of sight (a reopened tool takes a new
    // snapshot of its own).
    QTimer::singleShot(600, this, [this] {
        if (isOpen()) return;
        photo_ = QImage();
        photoView_->setImage(QImage());
        paintView_->setImage(QImage());
    });
}

void BrushTool::selectItem(kit::Strip*, kit::StripIndex index) { selectPattern(index.item); }

void BrushTool::selectPattern(int index) {
    pattern_ = patternImage(assets(), index);
    patternIndex_ = index;
    // Only the open tool takes strokes.
    if (isOpen()) active_ = true;
    patternStrip_->reloadData();
}

void BrushTool::chooseBrush() {
    brushButton_->setChecked(true);
    eraserButton_->setChecked(false);
    slider_->setFloatValue(brushWidth_);
    erasing_ = false;
    updateCursor();
}

void BrushTool::chooseEraser() {
    eraserButton_->setChecked(true);
    brushButton_->setChecked(false);
    slider_->setFloatValue(eraserWidth_);
    erasing_ = true;
    updateCursor();
}

void BrushTool::setWidth(double value) {
    if (!active_ || !std::isfinite(value)) return;
    (erasing_ ? eraserWidth_ : brushWidth_) = int(value);
    updateCursor();
}

QImage BrushTool::canvasImage() const {
    // The photo with the paint layer over it, at the photo's own size and
    // scale: what the canvas shows, without losing resolution to its fit.
    if (photo_.isNull()) return {};
    QImage out = photo_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(photo_.devicePixelRatio());
    const QImage layer = paintView_->image();
    if (!layer.isNull()) {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), kit::pointSize(out)), layer);
    }
    return out;
}

void BrushTool::cancel() {
    active_ = false;
    strokes_.clear();
    host_->frontImageView()->setImage(host_->committedImage());
    host_->animateForHalfSecond([this] { host_->hideToolPanels(); });
    releaseCanvas();
}

void BrushTool::done() {
    if (photo_.isNull()) return;  // nothing to commit: the tool stays as it is
    // The paint layer is drawn into the photo itself, which the canvas then
    // shows alone while the panel slides away: the same picture, with one
    // picture-sized image fewer than a copy for the commit would take.
    photoView_->setImage(QImage());
    QImage painted = std::exchange(photo_, QImage());
    if (painted.format() != QImage::Format_ARGB32_Premultiplied) {
        const double ratio = painted.devicePixelRatio();
        painted = painted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(ratio);
    }
    if (const QImage layer = paintView_->image(); !layer.isNull()) {
        QPainter p(&painted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), kit::pointSize(painted)), layer);
    }
    photo_ = painted;
    photoView_->setImage(photo_);
    paintView_->setImage(QImage());
    strokes_.clear();
    active_ = false;
    host_->commitImage(painted);
    host_->showWorkingImage();
    host_->restartPreviews();
    host_->animateForHalfSecond([this] { host_->hideToolPanels(); });
    releaseCanvas();
}

}  // namespace glint::editor
