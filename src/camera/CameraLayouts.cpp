#include "camera/CameraLayouts.h"

#include "imaging/ModuleState.h"
#include "kit/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace glint::camera {
namespace {

const QString kLayoutKey = QStringLiteral("popselect");
const QString kHeightKey = QStringLiteral("MtkHeight");

CellArrangement arrangementOf(int layout) {
    switch (layout) {
    case 5: return CellArrangement::OneCircle;
    case 6: case 11: case 17: return CellArrangement::TwoColumns;
    case 7: case 12: case 16: return CellArrangement::TwoRows;
    case 8: case 13: case 22: return CellArrangement::TwoByTwo;
    case 9: case 14: return CellArrangement::ThreeByThree;
    case 10: case 15: case 20: return CellArrangement::FourRows;
    case 18: return CellArrangement::ThreeRows;
    case 19: return CellArrangement::ThreeColumns;
    case 21: return CellArrangement::FourColumns;
    case 23: return CellArrangement::WholeAndInset;
    default: return CellArrangement::None;
    }
}

QList<LayoutCell> grid(QSizeF size, int columns, int rows) {
    QList<LayoutCell> out;
    const double w = size.width() / columns, h = size.height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) out.push_back({QRectF(c * w, r * h, w, h)});
    return out;
}

}  // namespace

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
    if (!isValidLayout(layout)) layout = kDefaultLayout;
    LayoutGeometry g;
    g.layout = layout;
    const double tall = W * 4 / 3;
    const QSizeF threeByFour(W, tall), square(W, W);
    QSizeF track;
    switch (layout) {
    case 0: g.preview = QSizeF(W, H); break;
    case 1: g.preview = square; break;
    case 2: g.preview = threeByFour; break;
    case 3: g.preview = QSizeF(W, W * 16 / 9); break;
    case 4: g.preview = QSizeF(W, W * 9 * 0.0625); break;
    case 5: g.preview = square; g.cover = CoverKind::Circle; break;
    case 6: g.preview = threeByFour; g.shots = 2; track = {40, 15}; break;
    case 7: g.preview = threeByFour; g.shots = 2; track = {15, 40}; break;
    case 8: g.preview = threeByFour; g.shots = 4; track = {40, 53}; break;
    case 9: g.preview = threeByFour; g.shots = 9; track = {40, 53}; break;
    case 10: g.preview = threeByFour; g.shots = 4; track = {15, 60}; break;
    case 11: g.preview = square; g.shots = 2; track = {40, 40}; break;
    case 12: g.preview = square; g.shots = 2; track = {15, 30}; break;
    case 13: g.preview = square; g.shots = 4; track = {40, 40}; break;
    case 14: g.preview = square; g.shots = 9; track = {40, 40}; break;
    case 15: g.preview = square; g.shots = 4; track = {15, 60}; break;
    case 16: g.shots = 2; track = {30, 30}; g.crop = QRectF(0, (tall - W / 2) / 2, W, W / 2); break;
    case 17: g.shots = 2; track = {30, 30}; g.crop = QRectF(W / 4, 0, W / 2, tall); break;
    case 18: g.shots = 3; track = {40, 40}; g.crop = QRectF(0, (tall - W / 3) / 2, W, W / 3); break;
    case 19:
        g.shots = 3;
        track = {40, 40};
        g.crop = QRectF((W - (W / 3 + 50)) / 2, 0, W / 3 + 50, tall);
        break;
    case 20: g.shots = 4; track = {40, 40}; g.crop = QRectF(0, (tall - W / 4) / 2, W, W / 4); break;
    case 21: g.shots = 4; track = {40, 40}; g.crop = QRectF((W - W / 3) / 2, 0, W / 3, tall); break;
    case 22: g.preview = square; g.shots = 4; track = {40, 40}; g.cover = CoverKind::Circle; break;
    case 23: g.preview = square; g.shots = 2; track = {40, 40}; break;
    default: break;
    }
    if (layout >= 16 && layout <= 21) {
        g.preview = threeByFour;
        g.cover = CoverKind::Hole;
    } else {
        g.crop = QRectF(QPointF(0, 0), g.preview);
    }
    g.ratio = g.crop.height() / g.crop.width();
    g.isCollage = g.shots > 1 || layout == 5;
    g.trackSize = track;
    g.cells = arrangementOf(layout);

    double cy = H / 2;
    if (layout == 2) cy -= 40;
    if (layout == 3) cy += 20;
    g.previewCentre = QPointF(W / 2, cy);
    g.filterTitle = QRectF(20, layout == 0 ? 120 : 40, W - 40, 40);
    return g;
}

LayoutGeometry fittedLayoutGeometry(int layout, double W, double H) {
    LayoutGeometry g = layoutGeometry(layout, W, H);
    if (!(W > 0) || !(H > 0)) return g;
    const double k = std::min({1.0, W / g.preview.width(), H / g.preview.height()});
    if (k < 1) {
        g.preview *= k;
        g.crop = QRectF(g.crop.topLeft() * k, g.crop.size() * k);
    }
    const double half = g.preview.height() / 2;
    g.previewCentre.setY(std::clamp(g.previewCentre.y(), half, std::max(half, H - half)));
    return g;
}

LayoutGeometry layoutGeometry(int layout) {
    return layoutGeometry(layout, imaging::screenWidth(), imaging::screenHeight());
}

CoverKind coverFor(int layout, int shotsTaken) {
    if (layout == 23) return shotsTaken >= 1 ? CoverKind::Circle : CoverKind::None;
    return layoutGeometry(layout, 390, 844).cover;
}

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

QList<LayoutCell> trackCells(int layout, QSizeF size) {
    if (!isValidLayout(layout) || layout <= 5) return {};
    QList<LayoutCell> cells = cellsOf(arrangementOf(layout), size);
    if (layout == 22)
        for (auto& c : cells) c.round = true;
    if (layout == 23) {
        // The inset lives inside the first cell; its frame is the same there
        // because that cell covers the whole track.
        cells[1].insideFirst = true;
    }
    return cells;
}

QRectF trackFrame(QSizeF track, QSizeF root) {
    return QRectF((root.width() - track.width()) / 2, (root.height() - track.height()) / 2, track.width(),
                  track.height());
}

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
    if (stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray) {
        n = stored.toString().trimmed().toLongLong(&ok);
    } else if (stored.canConvert<double>()) {
        const double d = stored.toDouble(&ok);
        ok = ok && std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e9;
        n = ok ? qint64(d) : 0;
    }
    if (!ok || n < 0 || n >= kLayoutCount) return kDefaultLayout;
    return int(n);
}

double previewHeightFromStoredValue(const QVariant& stored, double W) {
    bool ok = false;
    const double h = stored.isValid() ? stored.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(h) || h <= 0) return W * 4 / 3;
    return h;
}

int storedLayout() { return layoutFromStoredValue(kit::UserDefaults::value(kLayoutKey)); }

double storedPreviewHeight() {
    return previewHeightFromStoredValue(kit::UserDefaults::value(kHeightKey), imaging::screenWidth());
}

void storeLayout(int layout, double previewHeight) {
    if (!isValidLayout(layout)) return;
    kit::UserDefaults::setValue(kLayoutKey, layout);
    kit::UserDefaults::setValue(kHeightKey, previewHeight);
}

}  // namespace glint::camera
