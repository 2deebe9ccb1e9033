/*
 * Paints the two overlays from state that their setters keep. The cover stores a kind and a crop
 * and fills the path made from them. The track derives its cells from the layout and its own size,
 * and its marks from the cell count and the shots taken, so a change to either input rebuilds what
 * depends on it before the next paint.
 */
#include "camera/LayoutViews.h"

#include <QPainter>
#include <QPainterPath>

namespace glint::camera {

LayoutCover::LayoutCover(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("layoutCover"));
}

void LayoutCover::setCover(CoverKind cover, QRectF crop) {
    cover_ = cover;
    crop_ = crop;
    setVisible(cover != CoverKind::None);
    update();
}

void LayoutCover::paintEvent(QPaintEvent*) {
    if (cover_ == CoverKind::None) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(coverPath(cover_, size(), crop_), QColor(0, 0, 0, 128));
}

CollageTrack::CollageTrack(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("collageTrack"));
}

QColor CollageTrack::nextColour() { return QColor::fromRgbF(1, 0, 0, 0.6); }
QColor CollageTrack::takenColour() { return QColor::fromRgbF(48 / 255.0, 176 / 255.0, 199 / 255.0, 0.9); }

void CollageTrack::setLayout(int layout) {
    layout_ = layout;
    cells_ = trackCells(layout, size());
    // A new layout starts with no shots marked; a caller with shots already taken calls
    // highlight() afterwards.
    highlight(0);
}

void CollageTrack::highlight(int shotsTaken) {
    shots_ = shotsTaken;
    marks_ = trackMarks(int(cells_.size()), shotsTaken);
    update();
}

// Unlike setLayout(), this keeps the shot count, so the progress shown survives a resize.
void CollageTrack::resizeEvent(QResizeEvent*) {
    cells_ = trackCells(layout_, size());
    marks_ = trackMarks(int(cells_.size()), shots_);
}

void CollageTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Dark grey behind the cells, clear behind round cells and an inset.
    const LayoutRow& row = layoutRow(layout_);
    if (!row.roundStills && !row.inset) p.fillRect(rect(), QColor::fromRgbF(0.33, 0.33, 0.33, 0.4));
    for (int i = 0; i < cells_.size(); ++i) {
        const LayoutCell& c = cells_[i];
        // The half-pixel inset keeps the one-pixel border inside its cell: a cell 40 wide gets a
        // 39 wide path, whose stroke covers 40.
        const QRectF r = c.frame.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        if (c.round)
            path.addEllipse(r);
        else
            path.addRect(r);
        // A cell without a mark counts as open, which gets the border and no fill.
        const CellMark m = i < marks_.size() ? marks_[i] : CellMark::Open;
        if (m == CellMark::Next) p.fillPath(path, nextColour());
        if (m == CellMark::Taken) p.fillPath(path, takenColour());
        // The border is drawn after the fill so that the colour does not cover its inner half.
        p.setPen(QPen(Qt::white, 1));
        p.drawPath(path);
    }
}

}  // namespace glint::camera
