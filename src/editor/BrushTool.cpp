// The Brush tool: a canvas over a snapshot of the picture where the mouse
// stamps the chosen pattern along its path or wipes paint away, with its
// own undo and redo, committed into the editor's history by Done.
#include "editor/BrushTool.h"
#include "editor/EditViewController.h"
#include "editor/FloatSlider.h"
#include "editor/TouchIndicator.h"
#include "imaging/EditorTables.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"

#include <QCursor>
#include <QLayout>
#include <QPixmap>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QTransform>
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

QImage stampLayer(const QImage& layer, const QImage& stamp, QPointF centre, double side) {
    if (layer.isNull()) return {};
    QImage out = layer.copy();
    out.setDevicePixelRatio(layer.devicePixelRatio());
    if (stamp.isNull() || side <= 0) return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), stamp);
    return out;
}

QImage eraseLayer(const QImage& layer, QPointF from, QPointF to, double width) {
    if (layer.isNull()) return {};
    QImage out = layer.copy();
    out.setDevicePixelRatio(layer.devicePixelRatio());
    if (width <= 0) return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (from == to)
        p.drawPoint(from);
    else
        p.drawLine(from, to);
    return out;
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

}  // namespace

// ---------------------------------------------------------------------------
// Mouse

BrushInput::BrushInput(EditViewController* editor) : QObject(editor), editor_(editor) {}

bool BrushInput::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !editor_->isBrushActive()) return false;
        stroking_ = true;
        editor_->beginBrushStroke(e->position());
        return true;
    }
    case QEvent::MouseMove: {
        if (!stroking_) return false;
        editor_->drawBrushStroke(static_cast<QMouseEvent*>(event)->position());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !stroking_) return false;
        stroking_ = false;
        editor_->endBrushStroke();
        return true;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// The tool

void EditViewController::updateBrushCursor() {
    const double layerWidth = kit::pointSize(frontbrushImageView_->image()).width();
    const double onScreen = layerWidth > 0 ? frontbrushImageView_->width() / layerWidth : 1.0;
    const double width = isEraseTap_ ? eraserWidth_ : brushWidth_;
    frontbrushImageView_->setCursor(brushCursor(width * onScreen, frontbrushImageView_->devicePixelRatioF()));
}

void EditViewController::installBrushInput() {
    frontbrushImageView_->setCursor(Qt::CrossCursor);
    // The indicator watches first and passes everything on to the strokes.
    brushInput_ = new BrushInput(this);
    frontbrushImageView_->installEventFilter(brushInput_);
    touchIndicator_ = new TouchIndicatorGestureRecognizer(frontbrushImageView_, [this] { return isBrushActive_; }, this);
}

void EditViewController::openBrushTool() {
    blurSliderView()->hide();
    const QImage snapshot = containerSnapshot();
    if (snapshot.isNull()) return;  // nothing to paint on: the tool does not open
    backupbrushImage_ = snapshot;
    setupBrushCanvas();
    brushStrokes_.reset(frontbrushImageView_->image());
    isBrushActive_ = true;
    patternimagesSize_ = kit::AssetCatalog::requiredImage(
        imaging::tableItem(imaging::brushPatternNames(), brushIndex_, "brushPatternNames"));
    animateForHalfSecond([](EditViewController* vc) { vc->applyPanelLayout(PanelLayout::Brush); });
    brushContainerView_->lower();
}

void EditViewController::setupBrushCanvas() {
    brushImageView_->setContentMode(kit::ContentMode::ScaleAspectFit);
    frontbrushImageView_->setContentMode(kit::ContentMode::ScaleAspectFit);
    // The paint layer starts clear over the picture; erasing clears it
    // again, so the picture beneath shows through. (A copy of the picture as
    // the first layer would thicken its soft edges when the two are laid
    // over each other.)
    brushImageView_->setImage(backupbrushImage_);
    frontbrushImageView_->setImage(blankBrushLayer(backupbrushImage_));
    layoutBrushCanvas();
}

void EditViewController::layoutBrushCanvas() {
    if (backupbrushImage_.isNull() || !frontbrushImageView_->hasImage()) return;
    // The canvas sits in the panel's free area between the header and the
    // controls, fitted when the picture is larger than that area.
    QRectF area(brushView_->rect());
    if (QLayout* v = brushView_->layout()) {
        v->activate();
        if (v->count() > 0) area.setTop(v->itemAt(0)->geometry().bottom() + 1);
    }
    if (auto* controls = brushView_->findChild<QWidget*>("brusheraserView", Qt::FindDirectChildrenOnly))
        if (controls->geometry().top() > area.top()) area.setBottom(controls->geometry().top() - 1);
    area.adjust(12, 8, -12, -12);
    QSizeF size = kit::pointSize(backupbrushImage_);
    if (area.width() > 0 && area.height() > 0 && (size.width() > area.width() || size.height() > area.height())) {
        const double f = std::min(area.height() / size.height(), area.width() / size.width());
        size = QSizeF(size.width() * f, size.height() * f);
    }
    const QSize whole(std::max(1, int(size.width())), std::max(1, int(size.height())));
    const QPoint origin(int(std::lround(area.center().x() - whole.width() / 2.0)),
                        int(std::lround(area.center().y() - whole.height() / 2.0)));
    imageFrame_ = QRectF(origin, QSizeF(whole));
    brushContainerView_->setGeometry(QRect(origin, whole));
    brushImageView_->setGeometry(QRect(QPoint(0, 0), whole));
    frontbrushImageView_->setGeometry(QRect(QPoint(0, 0), whole));
    updateBrushCursor();
}

QPointF EditViewController::brushLayerPoint(QPointF viewPoint) const {
    const QSizeF layer = kit::pointSize(frontbrushImageView_->image());
    const double w = frontbrushImageView_->width();
    if (w <= 0 || layer.isEmpty()) return viewPoint;
    return viewPoint * (layer.width() / w);
}

void EditViewController::beginBrushStroke(QPointF viewPoint) {
    if (!isBrushActive_) return;
    lastPoint_ = brushLayerPoint(viewPoint);
}

void EditViewController::drawBrushStroke(QPointF viewPoint) {
    if (!isBrushActive_) return;
    currentPoint_ = brushLayerPoint(viewPoint);
    const QImage layer = frontbrushImageView_->image();
    if (isEraseTap_) {
        // Every move clears a segment, however short.
        const QImage erased = eraseLayer(layer, lastPoint_, currentPoint_, eraserWidth_);
        if (erased.isNull()) return;
        frontbrushImageView_->setImage(erased);
        lastPoint_ = currentPoint_;
        return;
    }
    // One stamp per brush width of travel.
    const QPointF d = lastPoint_ - currentPoint_;
    if (std::hypot(d.x(), d.y()) < brushWidth_) return;
    const double angle = brushStrokeAngle(lastPoint_, currentPoint_);
    lastPoint_ = currentPoint_;
    const QImage stamp = rotatedPatternImage(angle, patternimagesSize_);
    if (stamp.isNull()) return;
    const QImage painted = stampLayer(layer, stamp, currentPoint_, brushWidth_);
    if (!painted.isNull()) frontbrushImageView_->setImage(painted);
}

void EditViewController::endBrushStroke() {
    if (!isBrushActive_) return;
    // A new stroke starts a new branch: the undone strokes are no longer
    // what comes next.
    brushStrokes_.commit(frontbrushImageView_->image());
}

void EditViewController::brushViewUndoBtn() {
    if (brushStrokes_.undo()) frontbrushImageView_->setImage(brushStrokes_.current());
}

void EditViewController::brushViewRedoBtn() {
    if (brushStrokes_.redo()) frontbrushImageView_->setImage(brushStrokes_.current());
}

void EditViewController::selectBrushPattern(int index) {
    patternimagesSize_ = kit::AssetCatalog::requiredImage(
        imaging::tableItem(imaging::brushPatternNames(), index, "brushPatternNames"));
    brushIndex_ = index;
    // Only the open tool takes strokes.
    if (brushView_->bottomConstant() == 0) isBrushActive_ = true;
    brushcollection_->reloadData();
}

void EditViewController::brushBtn() {
    brushBtn_->setChecked(true);
    eraserBtn_->setChecked(false);
    brushSlider_->setFloatValue(brushWidth_);
    isEraseTap_ = false;
    updateBrushCursor();
}

void EditViewController::eraserBtn() {
    eraserBtn_->setChecked(true);
    brushBtn_->setChecked(false);
    brushSlider_->setFloatValue(eraserWidth_);
    isEraseTap_ = true;
    updateBrushCursor();
}

void EditViewController::sliderActionBtn(double value) {
    if (!isBrushActive_ || !std::isfinite(value)) return;
    (isEraseTap_ ? eraserWidth_ : brushWidth_) = int(value);
    updateBrushCursor();
}

QImage EditViewController::brushCanvasImage() const {
    // The base with the paint layer over it, at the picture's own size and
    // scale: what the canvas shows, without losing resolution to its fit.
    if (backupbrushImage_.isNull()) return {};
    QImage out = backupbrushImage_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(backupbrushImage_.devicePixelRatio());
    const QImage layer = frontbrushImageView_->image();
    if (!layer.isNull()) {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), kit::pointSize(out)), layer);
    }
    return out;
}

void EditViewController::brushViewCnclBtn() {
    isBrushActive_ = false;
    brushStrokes_.clear();
    frontImageView_->setImage(backUpImage());
    animateForHalfSecond([](EditViewController* vc) { vc->hideToolPanels(); });
}

void EditViewController::brushViewDoneBtn() {
    const QImage painted = brushCanvasImage();
    if (painted.isNull()) return;  // nothing to commit: the tool stays as it is
    brushStrokes_.clear();
    isBrushActive_ = false;
    commitImage(painted);
    showWorkingImage();
    resetFilterPreviews();
    animateForHalfSecond([](EditViewController* vc) { vc->hideToolPanels(); });
}

}  // namespace glint::editor
