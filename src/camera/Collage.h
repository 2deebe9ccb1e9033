#pragma once
// Collages: the size of each layout's collage, its cells, the collage drawn
// into an image, and the collage in progress (the shots taken so far for
// the current layout). Pure code, no widgets.
#include "camera/CameraLayouts.h"

#include <QImage>
#include <QList>
#include <QPainter>

namespace glint::camera {

// The collage's size for a layout (5-23) on a screen W points wide; an
// empty size for the single-photo layouts 0-4.
QSizeF collageSize(int layout, double W);

// The collage's frame in its container: centred across, 50 points above
// the container's vertical centre.
QRectF collageFrame(QSizeF collage, QSizeF container);

// The collage's frame in the result area: the table's size for a screen W
// points wide (no wider than the area), made smaller when the area is too
// short for it, placed as collageFrame places it but never above the area.
QRectF resultCollageFrame(int layout, QSizeF area, double W);

// The single photo's frame (layouts 0-4): the largest rectangle of the
// photo's aspect that fits centred in the container.
QRectF singlePhotoFrame(QSizeF photo, QSizeF container);

// The cells of a collage of `size`, in shot order. Layout 5 is one round
// cell; layout 23's second cell is the round inset, drawn over the first.
QList<LayoutCell> collageCells(int layout, QSizeF size);

// Draws the collage into (0, 0, size): each shot fills its cell, centred and
// cut rather than stretched, round cells clipped to their circle. A cell
// without a shot stays empty.
void paintCollage(QPainter& p, int layout, const QList<QImage>& shots, QSizeF size);

// The collage as an image of `size` points at `scale` pixels per point
// (transparent where no cell is); null for a layout without cells.
QImage renderCollage(int layout, const QList<QImage>& shots, QSizeF size, double scale);

// Which layout (and which application of it) a shot was taken for. The
// shutter takes a ticket when it fires; the shot is added with it when its
// processing ends, possibly after the layout changed.
struct ShotTicket {
    int layout = -1;
    quint64 epoch = 0;
};

// The shots of the collage in progress.
class CollageSession {
public:
    enum class Added { Stale, Added, Complete };

    // Starts the layout afresh (also when it is the current one): the shots
    // taken so far are dropped, as are shots still being processed. The
    // layout's row gives the shots needed unless `shotsNeeded` does.
    void begin(int layout, int shotsNeeded = 0);

    ShotTicket ticket() const { return {layout_, epoch_}; }
    // Adds a finished shot. A shot whose ticket is not the current one was
    // taken for an earlier layout and is dropped (Stale). Complete means
    // the layout has all its shots: take them with takeShots().
    Added add(const ShotTicket& ticket, const QImage& shot);
    // The shots (in order) and a fresh start of the same layout.
    QList<QImage> takeShots();

    int layout() const { return layout_; }
    int shotsNeeded() const { return needed_; }
    int shotsTaken() const { return int(shots_.size()); }
    const QList<QImage>& shots() const { return shots_; }

private:
    int layout_ = kDefaultLayout;
    int needed_ = 1;
    quint64 epoch_ = 0;
    QList<QImage> shots_;
};

}  // namespace glint::camera
