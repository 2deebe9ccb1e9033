/*
 * Turns a layout number and a window size into the preview's size, crop, cover and track cells. A
 * single constant table describes the layouts in shapes and fractions, and the functions read its
 * rows instead of branching on layout numbers. layoutGeometry works mainly from the window's
 * width; fittedLayoutGeometry then shrinks and shifts that result to suit the height. The cover
 * and track functions depend on the layout and the sizes or shot counts passed in. The last
 * functions check values read from the user defaults, so a damaged entry ends in a usable layout
 * or height.
 */
#include "camera/CameraLayouts.h"

#include "kit/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace glint::camera {
namespace {

// Saved choices are found under these exact strings; changing one makes existing settings read as
// unset.
const QString kLayoutKey = QStringLiteral("popselect");
const QString kHeightKey = QStringLiteral("MtkHeight");

// Cells run left to right, then down, and trackMarks counts in the same index order. A 120 x 90
// area with 3 columns and 2 rows gives 40 x 45 cells, the fourth at (0, 45). Sizes stay fractional
// so that neighbours meet without gaps.
QList<LayoutCell> grid(QSizeF size, int columns, int rows) {
    QList<LayoutCell> out;
    const double w = size.width() / columns, h = size.height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) out.push_back({QRectF(c * w, r * h, w, h)});
    return out;
}

}  // namespace

// A row's position is its layout number, and that number is what storeLayout saves. Inserting or
// reordering rows would turn a saved choice into another layout. The list is built on the first
// call and lives until the program ends, so references to its rows stay valid.
const QList<LayoutRow>& layoutRows() {
    using PS = PreviewShape;
    using CA = CellArrangement;
    using CK = CoverKind;
    const double t = 4.0 / 3;
    // preview, shots, cover, cells, round stills, inset, track, band w, +, band h,
    // centre shift, title y, collage size rule, icon, picked icon
    static const QList<LayoutRow> rows = {
        {PS::Full, 1, CK::None, CA::None, false, false, {}, 0, 0, 0, 0, 120, {}, "full", "full1"},
        {PS::Square, 1, CK::None, CA::None, false, false, {}, 0, 0, 0, 0, 40, {}, "1x1", "1x1-toggle"},
        {PS::ThreeByFour, 1, CK::None, CA::None, false, false, {}, 0, 0, 0, -40, 40, {}, "3x4", "3x4-toggle"},
        {PS::NineBySixteen, 1, CK::None, CA::None, false, false, {}, 0, 0, 0, 20, 40, {}, "9x16", "9x16-toggle"},
        {PS::SixteenByNine, 1, CK::None, CA::None, false, false, {}, 0, 0, 0, 0, 40, {}, "shape18", "shape18-toggle"},
        {PS::Square, 1, CK::Circle, CA::OneCircle, false, false, {}, 0, 0, 0, 0, 40, {1, 0, 1, 0}, "circleshape1",
         "circleshape1toggle"},
        {PS::ThreeByFour, 2, CK::None, CA::TwoColumns, false, false, {40, 15}, 0, 0, 0, 0, 40, {1, 0, t / 2, 0},
         "shape13", "shape13-toggle"},
        {PS::ThreeByFour, 2, CK::None, CA::TwoRows, false, false, {15, 40}, 0, 0, 0, 0, 40, {0.5, 0, t, 0}, "shape4",
         "shape4-toggle"},
        {PS::ThreeByFour, 4, CK::None, CA::TwoByTwo, false, false, {40, 53}, 0, 0, 0, 0, 40, {1, 0, t, 0}, "shape3",
         "shape3-toggle"},
        {PS::ThreeByFour, 9, CK::None, CA::ThreeByThree, false, false, {40, 53}, 0, 0, 0, 0, 40, {1, 0, t, 0},
         "shape2", "shape2-toggle"},
        {PS::ThreeByFour, 4, CK::None, CA::FourRows, false, false, {15, 60}, 0, 0, 0, 0, 40, {0.25, 0, t, 0},
         "shape1", "shape1-toggle"},
        {PS::Square, 2, CK::None, CA::TwoColumns, false, false, {40, 40}, 0, 0, 0, 0, 40, {1, 0, 0.5, 0}, "shape13",
         "shape13-toggle"},
        {PS::Square, 2, CK::None, CA::TwoRows, false, false, {15, 30}, 0, 0, 0, 0, 40, {1, -100, 2, -200}, "shape4",
         "shape4-toggle"},
        {PS::Square, 4, CK::None, CA::TwoByTwo, false, false, {40, 40}, 0, 0, 0, 0, 40, {1, 0, 1, 0}, "shape11",
         "shape11-toggle"},
        {PS::Square, 9, CK::None, CA::ThreeByThree, false, false, {40, 40}, 0, 0, 0, 0, 40, {1, 0, 1, 0}, "shape8",
         "shape8-toggle"},
        {PS::Square, 4, CK::None, CA::FourRows, false, false, {15, 60}, 0, 0, 0, 0, 40, {1.0 / 3, 0, t, 0}, "shape6",
         "shape6-toggle"},
        {PS::ThreeByFour, 2, CK::Hole, CA::TwoRows, false, false, {30, 30}, 0, 0, 0.5, 0, 40, {1, 0, 1, 0}, "shape9",
         "shape9-toggle"},
        {PS::ThreeByFour, 2, CK::Hole, CA::TwoColumns, false, false, {30, 30}, 0.5, 0, 0, 0, 40, {1, 0, t, 0},
         "shape14", "shape14-toggle"},
        {PS::ThreeByFour, 3, CK::Hole, CA::ThreeRows, false, false, {40, 40}, 0, 0, 1.0 / 3, 0, 40, {1, 0, 1, 0},
         "shape5", "shape5-toggle"},
        {PS::ThreeByFour, 3, CK::Hole, CA::ThreeColumns, false, false, {40, 40}, 1.0 / 3, 50, 0, 0, 40,
         {1, 0, 1, 0}, "shape12", "shape12-toggle"},
        {PS::ThreeByFour, 4, CK::Hole, CA::FourRows, false, false, {40, 40}, 0, 0, 0.25, 0, 40, {1, 0, 1, 0},
         "shape10", "shape10-toggle"},
        {PS::ThreeByFour, 4, CK::Hole, CA::FourColumns, false, false, {40, 40}, 1.0 / 3, 0, 0, 0, 40, {1, 0, 1, 0},
         "shape7", "shape7-toggle"},
        {PS::Square, 4, CK::Circle, CA::TwoByTwo, true, false, {40, 40}, 0, 0, 0, 0, 40, {1, 0, 1, 0},
         "circle-shape", "circle-shape-toggle"},
        {PS::Square, 2, CK::None, CA::WholeAndInset, false, true, {40, 40}, 0, 0, 0, 0, 40, {1, 0, 1, 0}, "shape19",
         "shape19-toggle"},
    };
    return rows;
}

int layoutCount() { return int(layoutRows().size()); }

// A number outside the table yields the default layout's row, so callers can read the row without
// a check of their own.
const LayoutRow& layoutRow(int layout) {
    return layoutRows()[isValidLayout(layout) ? layout : kDefaultLayout];
}

// The cells divide the given size from (0, 0), whatever its aspect. Only WholeAndInset overlaps:
// in a 40 x 40 area its round second cell is the lower right quarter, (20, 20, 20, 20).
QList<LayoutCell> cellsOf(CellArrangement cells, QSizeF size) {
    const double w = size.width(), h = size.height();
    switch (cells) {
    case CellArrangement::None: return {};
    case CellArrangement::OneCircle: return {{QRectF(0, 0, w, h), true}};
    case CellArrangement::TwoColumns: return grid(size, 2, 1);
    case CellArrangement::TwoRows: return grid(size, 1, 2);
    case CellArrangement::TwoByTwo: return grid(size, 2, 2);
    case CellArrangement::ThreeByThree: return grid(size, 3, 3);
    case CellArrangement::FourRows: return grid(size, 1, 4);
    case CellArrangement::ThreeRows: return grid(size, 1, 3);
    case CellArrangement::ThreeColumns: return grid(size, 3, 1);
    case CellArrangement::FourColumns: return grid(size, 4, 1);
    case CellArrangement::WholeAndInset:
        return {{QRectF(0, 0, w, h)}, {QRectF(w / 2, h / 2, w / 2, h / 2), true}};
    }
    return {};
}

LayoutGeometry layoutGeometry(int layout, double W, double H) {
    // Replaced before it is stored in g.layout, so later steps can look up the row by that number.
    if (!isValidLayout(layout)) layout = kDefaultLayout;
    const LayoutRow& row = layoutRow(layout);
    LayoutGeometry g;
    g.layout = layout;
    // Every shape is W wide, and only the full one takes its height from H. With W = 360 the
    // heights are 360 for the square, 480 for 3:4, 640 for 9:16 and 202.5 for 16:9.
    switch (row.preview) {
    case PreviewShape::Full: g.preview = QSizeF(W, H); break;
    case PreviewShape::Square: g.preview = QSizeF(W, W); break;
    case PreviewShape::ThreeByFour: g.preview = QSizeF(W, W * 4 / 3); break;
    case PreviewShape::NineBySixteen: g.preview = QSizeF(W, W * 16 / 9); break;
    case PreviewShape::SixteenByNine: g.preview = QSizeF(W, W * 9 * 0.0625); break;
    }
    // A strip layout's crop is a band across (or down) the middle.
    const double cw = row.bandWidth > 0 ? row.bandWidth * W + row.bandWidthPlus : g.preview.width();
    // The band's height is a fraction of the width W, not of the preview's height; 0 means no
    // band. With W = 360 and 0.5, the 360 x 480 preview gets a 360 x 180 crop starting at y = 150.
    const double ch = row.bandHeight > 0 ? row.bandHeight * W : g.preview.height();
    g.crop = QRectF((g.preview.width() - cw) / 2, (g.preview.height() - ch) / 2, cw, ch);
    g.ratio = g.crop.height() / g.crop.width();
    g.shots = row.shots;
    g.cover = row.cover;
    // The collage size rule decides this, not the number of shots: the single-shot circle layout
    // has such a rule too.
    g.isCollage = !row.collage.at(W).isEmpty();
    g.trackSize = row.track;
    g.cells = row.cells;
    // y grows downwards, so a negative shift raises the preview: -40 in a window 800 high puts the
    // centre at 360.
    g.previewCentre = QPointF(W / 2, H / 2 + row.centreShift);
    g.filterTitle = QRectF(20, row.titleY, W - 40, 40);
    return g;
}

LayoutGeometry fittedLayoutGeometry(int layout, double W, double H) {
    LayoutGeometry g = layoutGeometry(layout, W, H);
    // Written as a negated test so that NaN is caught along with zero and negative sizes; the
    // geometry is then returned unfitted.
    if (!(W > 0) || !(H > 0)) return g;
    // The full-screen layout is the window itself; the top bar lies over it.
    if (layoutRow(g.layout).preview == PreviewShape::Full) return g;
    // Every other preview sits below the top bar: one too big for the room
    // there is scaled down whole, crop included, so its ratio stays.
    const double top = H > 2 * kLayoutTopInset ? kLayoutTopInset : 0;
    // The 1.0 keeps a preview from being enlarged. A 360 x 480 preview with 400 of height left
    // below the bar gets k = 400 / 480 and becomes 300 x 400.
    const double k = std::min({1.0, W / g.preview.width(), (H - top) / g.preview.height()});
    if (k < 1) {
        g.preview *= k;
        // The crop is relative to the preview's corner, so its position must shrink along with its
        // size. The ratio needs no update, and the track size and title keep their values.
        g.crop = QRectF(g.crop.topLeft() * k, g.crop.size() * k);
    }
    const double half = g.preview.height() / 2;
    // Uses the height after scaling and keeps the preview between the bar and the window's bottom
    // edge. The inner max keeps the upper bound from falling below the lower one through rounding,
    // which std::clamp does not allow.
    g.previewCentre.setY(std::clamp(g.previewCentre.y(), top + half, std::max(top + half, H - half)));
    return g;
}

// An inset layout has no cover in the table; it gets the circle once only the last shot remains.
// With two shots that is from shotsTaken = 1 on, and the second test keeps the first shot
// uncovered even if a row had just one.
CoverKind coverFor(int layout, int shotsTaken) {
    const LayoutRow& row = layoutRow(layout);
    if (row.inset) return shotsTaken >= row.shots - 1 && shotsTaken >= 1 ? CoverKind::Circle : CoverKind::None;
    return row.cover;
}

// Under the odd-even rule the inner shape lies inside two outlines and stays clear, while the area
// around it is filled. The circle is as wide as the preview and starts at its top, so it fits
// exactly when the preview is square. With no cover or an empty preview the path is empty.
QPainterPath coverPath(CoverKind cover, QSizeF preview, QRectF crop) {
    QPainterPath path;
    if (cover == CoverKind::None || preview.isEmpty()) return path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(QPointF(0, 0), preview));
    if (cover == CoverKind::Hole)
        path.addRect(crop);
    else
        path.addEllipse(QRectF(0, 0, preview.width(), preview.width()));
    return path;
}

// Unlike layoutRow, a bad number gives no cells here instead of the default's. The row's track
// size is only tested for being empty, and the cells divide the size passed in. The single circle
// layout has a cell arrangement but no track, so it gets none.
QList<LayoutCell> trackCells(int layout, QSizeF size) {
    if (!isValidLayout(layout)) return {};
    const LayoutRow& row = layoutRow(layout);
    if (row.track.isEmpty()) return {};
    QList<LayoutCell> cells = cellsOf(row.cells, size);
    if (row.roundStills)
        for (auto& c : cells) c.round = true;
    if (row.inset && !cells.isEmpty()) {
        // The inset lives inside the first cell; its frame is the same there
        // because that cell covers the whole track.
        cells.last().insideFirst = true;
    }
    return cells;
}

// Centres the track in the root; a track larger than the root gets a negative origin and overhangs
// equally on both sides.
QRectF trackFrame(QSizeF track, QSizeF root) {
    return QRectF((root.width() - track.width()) / 2, (root.height() - track.height()) / 2, track.width(),
                  track.height());
}

// Four cells with one shot taken give Taken, Next, Open, Open. With four or more shots each cell
// is Taken and none is Next. A negative shot count leaves them all Open, and a negative cell count
// gives an empty list.
QList<CellMark> trackMarks(int cellCount, int shotsTaken) {
    QList<CellMark> marks(std::max(0, cellCount), CellMark::Open);
    if (shotsTaken < 0) return marks;
    for (int i = 0; i < marks.size(); ++i) {
        if (i < shotsTaken)
            marks[i] = CellMark::Taken;
        else if (i == shotsTaken)
            marks[i] = CellMark::Next;
    }
    return marks;
}

int layoutFromStoredValue(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull()) return kDefaultLayout;
    bool ok = false;
    qint64 n = 0;
    // Text must be a whole number once trimmed: " 7 " gives 7, while "7.0" fails and falls back to
    // the default.
    if (stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray) {
        n = stored.toString().trimmed().toLongLong(&ok);
    } else if (stored.canConvert<double>()) {
        const double d = stored.toDouble(&ok);
        // Accepts 7.0 but not 7.5. The finite and size tests come before the cast because
        // converting a double outside the range of qint64 is undefined.
        ok = ok && std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e9;
        n = ok ? qint64(d) : 0;
    }
    // The range is checked while n is still 64 bits wide; narrowed first, 4294967297 would pass as
    // layout 1.
    if (!ok || n < 0 || n >= layoutCount()) return kDefaultLayout;
    return int(n);
}

// A missing, unreadable, non-finite or non-positive height becomes that of a 3:4 preview: 480 for
// W = 360.
double previewHeightFromStoredValue(const QVariant& stored, double W) {
    bool ok = false;
    const double h = stored.isValid() ? stored.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(h) || h <= 0) return W * 4 / 3;
    return h;
}

int storedLayout() { return layoutFromStoredValue(kit::UserDefaults::value(kLayoutKey)); }

double storedPreviewHeight(double W) {
    return previewHeightFromStoredValue(kit::UserDefaults::value(kHeightKey), W);
}

// An invalid layout writes neither key, so the saved layout and height stay a pair. The height is
// stored unchecked, as previewHeightFromStoredValue tests it on reading.
void storeLayout(int layout, double previewHeight) {
    if (!isValidLayout(layout)) return;
    kit::UserDefaults::setValue(kLayoutKey, layout);
    kit::UserDefaults::setValue(kHeightKey, previewHeight);
}

}  // namespace glint::camera
