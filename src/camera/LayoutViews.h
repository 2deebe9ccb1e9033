#pragma once
// The views a layout puts on the camera screen: the dimmed cover over the
// preview (black at 50 % with a rectangular or round hole) and the small
// collage track in the middle of the screen whose cells show the shots
// taken (teal), the next shot (red) and the rest (clear, white border).
// Both let mouse events through to the views below.
#include "camera/CameraLayouts.h"

#include <QWidget>

namespace glint::camera {

class LayoutCover : public QWidget {
    Q_OBJECT
public:
    explicit LayoutCover(QWidget* parent = nullptr);
    // The cover over a preview of the widget's size; the crop is the hole of
    // a hole cover.
    void setCover(CoverKind cover, QRectF crop);
    CoverKind cover() const { return cover_; }
    QRectF hole() const { return crop_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoverKind cover_ = CoverKind::None;
    QRectF crop_;
};

class CollageTrack : public QWidget {
    Q_OBJECT
public:
    explicit CollageTrack(QWidget* parent = nullptr);
    // Rebuilds the track's cells for the layout; the widget keeps its size.
    void setLayout(int layout);
    // Colours the cells after `shotsTaken` shots.
    void highlight(int shotsTaken);
    const QList<LayoutCell>& cells() const { return cells_; }
    const QList<CellMark>& marks() const { return marks_; }

    static QColor nextColour();   // red at 60 %
    static QColor takenColour();  // teal at 90 %

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int layout_ = -1;
    int shots_ = 0;
    QList<LayoutCell> cells_;
    QList<CellMark> marks_;
};

}  // namespace glint::camera
