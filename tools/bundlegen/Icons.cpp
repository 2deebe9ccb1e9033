// Icons: the line icons of resources/icons rasterised at 96 x 96 with their
// accent-coloured selected variants, the camera's layout shapes drawn from
// the layout geometry, and the few drawn controls (colour wheel, slider
// thumb, filter-strip highlight marks).
#include "Gen.h"

#include <QConicalGradient>
#include <QCryptographicHash>
#include <QFile>
#include <QPainterPath>
#include <QSvgRenderer>

namespace bundlegen {
namespace {

// Output side in pixels for both the SVG icons and the layout shapes. layoutIcon() centres its
// drawing with it, but its 70-pixel box, pen widths and corner radii are absolute, so a new size
// here moves those shapes without scaling them.
constexpr int kIcon = 96;
// Kept as text because it is spliced into SVG source as well as parsed by QColor. The translucent
// fill in layoutIcon() repeats the same colour as separate numbers, so the two have to change
// together.
const char* kAccent = "#43d5b8";

// Returns a null image when the SVG doesn't parse, which the icon job tests with isNull() before
// saving. The drawing is fitted to the whole size x size square.
QImage renderSvg(const QByteArray& svg, int size) {
    QSvgRenderer r(svg);
    QImage img = blankImage(size, size);
    if (!r.isValid()) return {};
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p, QRectF(0, 0, size, size));
    return img;
}

// A file that can't be opened gives an empty array instead of an error. The icon job treats empty
// as failure, while svgKey() simply hashes the empty bytes.
QByteArray readSvg(const Context& ctx, const QString& name) {
    QFile f(ctx.resources + "/icons/" + name + ".svg");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fingerprint of the icon's source as 32 hex digits, so editing an SVG changes its job's key
// without a version bump. MD5 only has to tell contents apart here.
QString svgKey(const Context& ctx, const QString& name) {
    return QString::fromLatin1(QCryptographicHash::hash(readSvg(ctx, name), QCryptographicHash::Md5).toHex());
}

// Line icons and their selected variants: {asset, svg file, selected}.
struct IconSpec { QString asset, svg; bool selected; };

// The first list gives one asset per file. Each name in the second gives two that share one file:
// "fade" draws fade.svg as it stands, "fade1" draws the same file recoloured.
std::vector<IconSpec> iconSpecs() {
    std::vector<IconSpec> v;
    for (const char* n : {"crop", "editfilter", "ic_filternew", "effects", "brush", "border", "adjust", "dslr",
                          "ic_effectNew", "ic_face", "center-align", "torch", "torch-off", "flash-off",
                          "cross-sticker", "expand-sticker", "ic_more"})
        v.push_back({n, n, false});
    for (const char* n : {"fade", "lux", "brightness", "contrast", "saturation", "sharpen", "highlight", "shadow",
                          "grain", "warmth", "tint", "vignette", "ic_originalFace", "ic_faceslim", "ic_eyes",
                          "ic_jawline", "ic_nose", "ic_lips", "add", "font", "color", "expand", "spacing",
                          "line-height", "cap", "opacity"}) {
        v.push_back({n, n, false});
        v.push_back({QString(n) + "1", n, true});
    }
    return v;
}

// --- layout shapes ---------------------------------------------------------
struct Layout {
    const char* normal;
    const char* selected;
    // Above 1 the shape is taller than wide. layoutIcon() then limits the height and narrows the
    // width to match.
    double aspect;  // preview height / width
    int cols, rows; // collage grid over the whole preview (1 x 1: none)
    // Selects the drawing branch in layoutIcon(). Only Plain reads cols and rows; CircleGrid draws
    // a fixed cross whatever they hold.
    enum Kind { Plain, Circle, HoleRows, HoleCols, CircleGrid, Inset } kind;
    // Read by the two Hole kinds alone, and multiplied by the width in both. At aspect 4/3 the
    // shape is 52.5 x 70, so 1/2 gives a HoleRows band 26.25 high.
    double hole;    // hole size as a fraction of the preview's width (rows) or width (cols)
    // Number of dots drawn in the hole of the Hole kinds. The other branches don't read it.
    int shots;
};

// Initialisers are positional, so they must follow the field order of Layout. Both names in a row
// become file names, one job each, and must therefore be unique.
const Layout kLayouts[] = {
    {"full", "full1", 2.0, 1, 1, Layout::Plain, 0, 1},
    {"1x1", "1x1-toggle", 1.0, 1, 1, Layout::Plain, 0, 1},
    {"3x4", "3x4-toggle", 4.0 / 3, 1, 1, Layout::Plain, 0, 1},
    {"9x16", "9x16-toggle", 16.0 / 9, 1, 1, Layout::Plain, 0, 1},
    {"shape18", "shape18-toggle", 9.0 / 16, 1, 1, Layout::Plain, 0, 1},
    {"circleshape1", "circleshape1toggle", 1.0, 1, 1, Layout::Circle, 0, 1},
    {"shape13", "shape13-toggle", 4.0 / 3, 2, 1, Layout::Plain, 0, 2},
    {"shape4", "shape4-toggle", 4.0 / 3, 1, 2, Layout::Plain, 0, 2},
    {"shape3", "shape3-toggle", 4.0 / 3, 2, 2, Layout::Plain, 0, 4},
    {"shape2", "shape2-toggle", 4.0 / 3, 3, 3, Layout::Plain, 0, 9},
    {"shape1", "shape1-toggle", 4.0 / 3, 1, 4, Layout::Plain, 0, 4},
    {"shape11", "shape11-toggle", 1.0, 2, 2, Layout::Plain, 0, 4},
    {"shape8", "shape8-toggle", 1.0, 3, 3, Layout::Plain, 0, 9},
    {"shape6", "shape6-toggle", 1.0, 1, 4, Layout::Plain, 0, 4},
    {"shape9", "shape9-toggle", 4.0 / 3, 1, 1, Layout::HoleRows, 1.0 / 2, 2},
    {"shape14", "shape14-toggle", 4.0 / 3, 1, 1, Layout::HoleCols, 1.0 / 2, 2},
    {"shape5", "shape5-toggle", 4.0 / 3, 1, 1, Layout::HoleRows, 1.0 / 3, 3},
    {"shape12", "shape12-toggle", 4.0 / 3, 1, 1, Layout::HoleCols, 0.46, 3},
    {"shape10", "shape10-toggle", 4.0 / 3, 1, 1, Layout::HoleRows, 1.0 / 4, 4},
    {"shape7", "shape7-toggle", 4.0 / 3, 1, 1, Layout::HoleCols, 1.0 / 3, 4},
    {"circle-shape", "circle-shape-toggle", 1.0, 2, 2, Layout::CircleGrid, 0, 4},
    {"shape19", "shape19-toggle", 1.0, 1, 1, Layout::Inset, 0, 2},
};

// Fits the shape into a centred box, lays down a dark outline as shadow, then draws the shape over
// it in white or the accent. The later steps rely on this order: the shadow has to lie beneath the
// line.
QImage layoutIcon(const Layout& l, bool selected) {
    QImage img = blankImage(kIcon, kIcon);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line = selected ? QColor(kAccent) : QColor(Qt::white);
    const QColor fill = selected ? QColor(0x43, 0xd5, 0xb8, 70) : QColor(255, 255, 255, 28);
    const double box = 70;
    // Start from full width and swap to full height if that overflows. Aspect 2.0 gives h = 140,
    // so it becomes 35 x 70; aspect 9/16 gives 70 x 39.375 and stays.
    double w = box, h = box * l.aspect;
    if (h > box) { h = box; w = box / l.aspect; }
    const QRectF r((kIcon - w) / 2, (kIcon - h) / 2, w, h);
    // A soft shadow keeps white shapes visible over bright previews.
    p.setPen(QPen(QColor(0, 0, 0, 70), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // No brush is set yet, so only an outline is drawn. Its 7-pixel stroke shows 1.5 pixels on
    // either side of the 4-pixel line that follows on the same path.
    if (l.kind == Layout::Circle || l.kind == Layout::CircleGrid) p.drawEllipse(r.adjusted(2, 2, -2, -2));
    else p.drawRoundedRect(r, 6, 6);
    const QPen pen(line, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thin(line, 2.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(fill);
    switch (l.kind) {
    case Layout::Plain:
        p.drawRoundedRect(r, 6, 6);
        p.setPen(thin);
        // Starting at 1 skips the outer edge, so a single column draws nothing and three columns
        // draw lines at 1/3 and 2/3.
        for (int c = 1; c < l.cols; ++c) p.drawLine(QPointF(r.left() + r.width() * c / l.cols, r.top()), QPointF(r.left() + r.width() * c / l.cols, r.bottom()));
        for (int k = 1; k < l.rows; ++k) p.drawLine(QPointF(r.left(), r.top() + r.height() * k / l.rows), QPointF(r.right(), r.top() + r.height() * k / l.rows));
        break;
    case Layout::Circle:
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        break;
    case Layout::CircleGrid: {
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        p.setPen(thin);
        p.drawLine(QPointF(r.center().x(), r.top() + 2), QPointF(r.center().x(), r.bottom() - 2));
        p.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 2, r.center().y()));
        break;
    }
    case Layout::Inset:
        p.drawRoundedRect(r, 6, 6);
        p.setBrush(selected ? QColor(kAccent) : QColor(255, 255, 255, 200));
        // The disc is 0.32 of each side and starts 0.42 in from the far edge, leaving a 0.10 gap.
        // On a 70-pixel square that is 22.4 wide and 7 from the edges.
        p.drawEllipse(QRectF(r.right() - r.width() * 0.42, r.bottom() - r.height() * 0.42, r.width() * 0.32, r.height() * 0.32));
        break;
    case Layout::HoleRows:
    case Layout::HoleCols: {
        // The dimmed cover with its hole; dots count the shots.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 6, 6);
        QRectF hole;
        if (l.kind == Layout::HoleRows) {
            const double hh = r.width() * l.hole;
            hole = QRectF(r.left(), r.center().y() - hh / 2, r.width(), hh);
        } else {
            const double hw = r.width() * l.hole;
            hole = QRectF(r.center().x() - hw / 2, r.top(), hw, r.height());
        }
        QPainterPath cover;
        cover.addRoundedRect(r, 6, 6);
        // This h is the hole's path and hides the height h declared above.
        QPainterPath h;
        h.addRect(hole);
        p.fillPath(cover.subtracted(h), QColor(line.red(), line.green(), line.blue(), 90));
        p.setPen(thin);
        p.drawRect(hole);
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        for (int s = 0; s < l.shots; ++s) {
            // Centres of equal slots, squeezed into the middle 40% of the hole. Two shots give t =
            // 0.25 and 0.75, so the dots sit at 0.4 and 0.6 of its length.
            const double t = (s + 0.5) / l.shots;
            const QPointF c = l.kind == Layout::HoleRows
                                  ? QPointF(hole.left() + hole.width() * (0.3 + 0.4 * t), hole.center().y())
                                  : QPointF(hole.center().x(), hole.top() + hole.height() * (0.3 + 0.4 * t));
            p.drawEllipse(c, 3, 3);
        }
        break;
    }
    }
    return img;
}

// --- drawn controls ---------------------------------------------------------
QImage colorWheel() {
    const int s = 120;
    QImage img = blankImage(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QConicalGradient g(s / 2.0, s / 2.0, 90);
    // Thirteen stops for twelve steps: the last asks for a full turn of hue, the same point on the
    // colour circle as the first, so no seam shows where the sweep closes at the top.
    for (int i = 0; i <= 12; ++i) g.setColorAt(i / 12.0, hsv(i / 12.0, 0.85, 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, s - 4, s - 4));
    // White fading to nothing at the rim is laid over the hues, which turns the flat sweep into
    // saturation rising with the radius.
    QRadialGradient w(s / 2.0, s / 2.0, s / 2.0 - 2);
    w.setColorAt(0, QColor(255, 255, 255, 255));
    w.setColorAt(0.25, QColor(255, 255, 255, 200));
    w.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(w);
    p.drawEllipse(QRectF(2, 2, s - 4, s - 4));
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.setBrush(Qt::NoBrush);
    // The 3-pixel ring is centred 3.5 in, so its outer edge falls at 2, exactly on the disc's
    // edge.
    p.drawEllipse(QRectF(3.5, 3.5, s - 7, s - 7));
    return img;
}

QImage sliderThumb() {
    const int s = 64;
    QImage img = blankImage(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow's centre is 2 pixels below the middle, so more of it shows under the thumb than
    // above.
    QRadialGradient sh(s / 2.0, s / 2.0 + 2, s / 2.0);
    sh.setColorAt(0.6, QColor(0, 0, 0, 70));
    sh.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sh);
    p.drawEllipse(QRectF(0, 2, s, s - 2));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(220, 222, 226), 1.5));
    // This disc spans 8..56 by 7..55, so its centre is (32, 31). The accent dot below uses the
    // same point and has to move with it.
    p.drawEllipse(QRectF(8, 7, s - 16, s - 16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kAccent));
    p.drawEllipse(QPointF(s / 2.0, s / 2.0 - 1), 6, 6);
    return img;
}

// The filter strip's highlight mark: a check on a disc in the category's colour.
QImage selectionMark(int index) {
    // Takes a zero-based index that must not be negative, since % would then give a negative
    // subscript. Larger values wrap round the six colours.
    QImage img = blankImage(120, 120);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {{0x88, 0x79, 0xc4}, {0xc6, 0x7f, 0x7b}, {0x5d, 0x53, 0x53},
                              {0x5f, 0xaa, 0xbb}, {0xb8, 0xc9, 0xd3}, {0xd5, 0x94, 0x88}};
    QColor c = colours[index % 6];
    c.setAlpha(215);
    p.setBrush(c);
    p.setPen(QPen(QColor(255, 255, 255, 230), 4));
    p.drawEllipse(QRectF(12, 12, 96, 96));
    p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath check;
    check.moveTo(38, 62);
    check.lineTo(54, 78);
    check.lineTo(84, 46);
    // The check is an open path, and a painter with a brush would fill it as if closed, so the
    // disc's brush has to go first.
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
    return img;
}

}  // namespace

void addIconJobs(std::vector<Job>& jobs, const Context& ctx) {
    for (const IconSpec& s : iconSpecs()) {
        // Built while jobs are listed, so every SVG is read once here and again when its job runs.
        // The suffix separates the two variants of one file.
        const QString key = "icon-v1 " + svgKey(ctx, s.svg) + (s.selected ? " sel" : "");
        // The spec is captured by value because the vector from iconSpecs() is gone once the loop
        // ends, before the job may run.
        jobs.push_back({"icon", s.asset, key, {"images/" + s.asset + ".png"}, [s](const Context& c) {
                            QByteArray svg = readSvg(c, s.svg);
                            if (svg.isEmpty()) return false;
                            // A plain, case-sensitive text replacement of every occurrence. An SVG
                            // that doesn't spell its colour exactly this way comes out the same in
                            // both variants.
                            if (s.selected) svg.replace("#2b2b2b", kAccent);
                            const QImage img = renderSvg(svg, kIcon);
                            return !img.isNull() && savePng(img, imagePath(c, s.asset));
                        }});
    }
    for (const Layout& l : kLayouts) {
        for (bool sel : {false, true}) {
            const QString name = sel ? l.selected : l.normal;
            // The key is a fixed string, so edits to kLayouts or layoutIcon() leave it unchanged
            // until the version in it is raised.
            jobs.push_back({"layout", name, "layout-v2", {"images/" + name + ".png"}, [l, sel, name](const Context& c) {
                                return savePng(layoutIcon(l, sel), imagePath(c, name));
                            }});
        }
    }
    jobs.push_back({"icon", "color-wheel", "wheel-v1", {"images/color-wheel.png"},
                    [](const Context& c) { return savePng(colorWheel(), imagePath(c, "color-wheel")); }});
    jobs.push_back({"icon", "round", "round-v1", {"images/round.png"},
                    [](const Context& c) { return savePng(sliderThumb(), imagePath(c, "round")); }});
    // Asset numbers start at 1 while colour indices start at 0, hence i - 1: selection1 takes the
    // first colour.
    for (int i = 1; i <= 6; ++i) {
        const QString name = QString("selection%1").arg(i);
        jobs.push_back({"icon", name, "selection-v1", {"images/" + name + ".png"},
                        [i, name](const Context& c) { return savePng(selectionMark(i - 1), imagePath(c, name)); }});
    }
}

}  // namespace bundlegen
