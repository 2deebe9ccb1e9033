#pragma once
// The camera's 24 layouts as pure geometry: for each layout number the
// preview's size, the crop rectangle every shot is cut to, the number of
// shots, the dimmed cover with its hole, the small collage track with its
// cells, where the filter title sits and where the preview is centred.
// Everything is in points of a W x H window (the window as it is now), so
// the screen, the capture and the tests share one table.
//
//   0-4   one photo: full screen, 1:1, 3:4, 9:16, 16:9
//   5     one photo in a circle
//   6-15  collages of 2, 4 or 9 shots in a 3:4 or square preview
//   16-21 strips of 2-4 shots, each taken through a hole in a dimmed preview
//   22    2 x 2 shots taken through a circle
//   23    picture in picture: a full shot and a small round inset
#include <QList>
#include <QMetaType>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>

namespace glint::camera {

constexpr int kDefaultLayout = 2;

// The dimmed cover over the preview: none, a rectangular hole equal to the
// crop, or a circular hole the width of the square preview.
enum class CoverKind { None, Hole, Circle };

// How a layout's track (and its collage) is divided into cells.
enum class CellArrangement {
    None,
    OneCircle,      // 5: the whole view, round
    TwoColumns,     // 6, 11, 17
    TwoRows,        // 7, 12, 16
    TwoByTwo,       // 8, 13, 22
    ThreeByThree,   // 9, 14
    FourRows,       // 10, 15, 20
    ThreeRows,      // 18
    ThreeColumns,   // 19
    FourColumns,    // 21
    WholeAndInset,  // 23: the whole view, then a round inset in its lower-right quarter
};

// The preview's shape before it is fitted into the window.
enum class PreviewShape { Full, Square, ThreeByFour, NineBySixteen, SixteenByNine };

// A size that grows with the window's width W: (wk W + wc) x (hk W + hc).
struct WidthRule {
    double wk = 0, wc = 0, hk = 0, hc = 0;
    bool isNone() const { return wk == 0 && wc == 0 && hk == 0 && hc == 0; }
    QSizeF at(double W) const { return isNone() ? QSizeF() : QSizeF(wk * W + wc, hk * W + hc); }
};

// One layout, whole: everything the screen, the track, the collage and the
// layout button need. Adding a layout is adding one row to the table.
struct LayoutRow {
    PreviewShape preview = PreviewShape::ThreeByFour;
    int shots = 1;
    CoverKind cover = CoverKind::None;
    CellArrangement cells = CellArrangement::None;
    bool roundStills = false;  // every still is cut round (its track cells are round too)
    bool inset = false;        // the last shot is an inset taken through the circle
    QSizeF track;              // the collage track; empty: none
    // The crop band of a strip layout, as fractions of W plus points; 0: the
    // preview's whole width (height).
    double bandWidth = 0, bandWidthPlus = 0, bandHeight = 0;
    double centreShift = 0;    // the preview's centre below the window's centre
    double titleY = 40;        // the filter title's top in the preview
    WidthRule collage;         // the collage's size; empty for a single photo
    const char* icon = "";     // the layout button's image
    const char* pickedIcon = "";  // ... highlighted in the picker
};

// The table, by layout number.
const QList<LayoutRow>& layoutRows();
int layoutCount();
inline bool isValidLayout(int layout) { return layout >= 0 && layout < layoutCount(); }
// The row of a layout (the default layout's for an invalid number).
const LayoutRow& layoutRow(int layout);

struct LayoutGeometry {
    int layout = kDefaultLayout;
    QSizeF preview;        // the preview's size (origin 0, 0 before centring)
    QRectF crop;           // in preview coordinates; every shot is cut to it
    double ratio = 4.0 / 3;  // crop height / crop width
    int shots = 1;
    bool isCollage = false;  // the result is composed (true for 5 with its one shot)
    CoverKind cover = CoverKind::None;  // when the layout is applied (23 gets its circle later)
    QSizeF trackSize;      // empty: the layout has no track
    CellArrangement cells = CellArrangement::None;  // of the track and the collage
    QPointF previewCentre; // in window coordinates
    QRectF filterTitle;    // the filter-title label's frame
};

// The layout's row. W and H are the window's size in points; an invalid
// layout number gives the row of the default layout.
LayoutGeometry layoutGeometry(int layout, double W, double H);
// The row for a window of any size: every preview but the full-screen one
// sits below the window's top bar (in a window taller than two bars); one
// that would not fit there is scaled down whole, crop included, so its
// ratio stays.
inline constexpr double kLayoutTopInset = 56;
LayoutGeometry fittedLayoutGeometry(int layout, double W, double H);

// The cover while `shotsTaken` shots of the current collage are in: an
// inset layout shoots its inset through the circle.
CoverKind coverFor(int layout, int shotsTaken);

// The dimmed part of the cover: the preview's rectangle less the hole
// (none: empty path; hole: the crop; circle: the circle of the preview's
// width at its top).
QPainterPath coverPath(CoverKind cover, QSizeF preview, QRectF crop);

// One cell of a track or a collage, in its owner's coordinates.
struct LayoutCell {
    QRectF frame;
    bool round = false;      // drawn as the circle inscribed in its frame
    bool insideFirst = false;  // nested in cell 0 (layout 23's inset)
};

// The cells of an arrangement over a view of `size`, in shot order (the
// plain table: no cell is round except the arrangements that say so).
QList<LayoutCell> cellsOf(CellArrangement cells, QSizeF size);

// The track's cells, in the order of its tags (500, 501, ...), for a track
// of `size`. Layout 22's cells are round; layout 23's inset is round and
// nested in its first cell. (A layout with round stills has round cells; an
// inset layout's inset is round and nested in its first cell.)
QList<LayoutCell> trackCells(int layout, QSizeF size);

// The track's frame: centred in the root view.
QRectF trackFrame(QSizeF track, QSizeF root);

// How each track cell is coloured after `shotsTaken` shots: the shots taken
// teal, the next one red, the rest open; after the last shot all are teal.
enum class CellMark { Open, Next, Taken };
QList<CellMark> trackMarks(int cellCount, int shotsTaken);

// ---- the stored choice ------------------------------------------------------

// The layout a stored "popselect" value means: absent gives the default
// layout (2); a whole number 0-23 (0 included: the full-screen layout) is
// that layout; anything else (out of range, fractional, text) gives 2.
int layoutFromStoredValue(const QVariant& stored);
// "MtkHeight": a positive number is the preview height; absent, zero or
// unreadable gives W x 4/3.
double previewHeightFromStoredValue(const QVariant& stored, double W);

// Reads and writes the user defaults "popselect" and "MtkHeight" (the
// preview height in a window W points wide).
int storedLayout();
double storedPreviewHeight(double W);
void storeLayout(int layout, double previewHeight);

}  // namespace glint::camera

Q_DECLARE_METATYPE(glint::camera::CoverKind)
