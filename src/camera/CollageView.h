#pragma once
// A composed collage: the shots of one layout, each in its cell (see
// Collage.h). Its snapshot is what the result actions save, share and edit.
#include "camera/Collage.h"

#include <QWidget>

namespace glint::camera {

class CollageView : public QWidget {
    Q_OBJECT
public:
    CollageView(QRectF frame, int layout, QList<QImage> shots, QWidget* parent = nullptr);

    int layoutNumber() const { return layout_; }
    // Moves the view; the collage keeps the frame's exact size.
    void setFrame(QRectF frame);
    const QList<QImage>& shots() const { return shots_; }
    // The collage drawn at `scale` pixels per point (the main screen's
    // scale by default), at the view's size.
    QImage snapshot(double scale = 0) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF size_;  // the collage's size in points, kept exact for the snapshot
    int layout_;
    QList<QImage> shots_;
};

}  // namespace glint::camera
