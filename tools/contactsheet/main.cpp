// glint-contactsheet: renders every family of the bundle into one PNG each
// (photos, lookup tables applied to their sample photos, icons, effect strips,
// overlays, glitter and frames, brush stamps, GIF frames, fonts) so the
// bundle can be reviewed at a glance.
//   glint-contactsheet --bundle <build>/bundle --out <dir>
#include "imaging/Categories.h"
#include "kit/AssetCatalog.h"
#include "kit/FontRegistry.h"

#include <optional>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

#include <cstdio>
#include <functional>

namespace {

// One picture and its caption in a sheet. A null image is allowed: sheet() marks that cell instead
// of skipping it.
struct Cell {
    QString label;
    QImage image;
};

// Lays the cells out row by row on a grid under a title. Cell size covers the picture only; the
// caption strip and padding are added here, so eight columns of 180 give a width of 10 + 8 * 190 =
// 1530. An empty list still yields a title bar with no rows. Columns must be above zero, since it
// divides.
QImage sheet(const QString& title, const std::vector<Cell>& cells, QSize cellSize, int columns, QColor bg) {
    const int pad = 10, labelH = 18, titleH = 40;
    // Rounds up so that a part-filled last row gets its space: 25 cells in 12 columns need (25 +
    // 11) / 12 = 3 rows.
    const int rows = int((cells.size() + columns - 1) / columns);
    QImage img(pad + columns * (cellSize.width() + pad), titleH + pad + rows * (cellSize.height() + labelH + pad),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(bg);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Text colour follows the background. The mid-grey 128 used for the effect overlays is not
    // below the limit, so it gets black text.
    const bool dark = bg.lightness() < 128;
    p.setPen(dark ? Qt::white : Qt::black);
    QFont tf;
    tf.setPixelSize(22);
    tf.setBold(true);
    p.setFont(tf);
    p.drawText(QRect(pad, 0, img.width(), titleH), Qt::AlignVCenter, QString("%1 (%2)").arg(title).arg(cells.size()));
    QFont lf;
    lf.setPixelSize(11);
    p.setFont(lf);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int x = pad + int(i % columns) * (cellSize.width() + pad);
        const int y = titleH + pad + int(i / columns) * (cellSize.height() + labelH + pad);
        const QImage& im = cells[i].image;
        if (!im.isNull()) {
            // Fits the whole picture into the cell, enlarging small ones too, and centres it. A
            // 600x800 photo in a 180x260 cell becomes 180x240, drawn 10 pixels down.
            const QSize s = im.size().scaled(cellSize, Qt::KeepAspectRatio);
            p.drawImage(QRect(x + (cellSize.width() - s.width()) / 2, y + (cellSize.height() - s.height()) / 2, s.width(), s.height()), im);
        } else {
            // A loud block makes a picture that did not load stand out; the caption below still
            // names it.
            p.fillRect(QRect(x, y, cellSize.width(), cellSize.height()), QColor(255, 0, 80));
        }
        // Eliding in the middle keeps both ends of a long name, so the family and a trailing
        // number stay readable.
        p.drawText(QRect(x, y + cellSize.height(), cellSize.width(), labelH), Qt::AlignCenter,
                   p.fontMetrics().elidedText(cells[i].label, Qt::ElideMiddle, cellSize.width()));
    }
    return img;
}

// Lists the images in the bundle whose whole base name matches the pattern, without their
// extension. A name present as both png and jpg is listed twice.
QStringList imageNames(const QString& bundle, const QString& pattern) {
    // The added group anchors every alternative of the pattern at both ends and is also capture 1,
    // the bare name. Groups inside the pattern are numbered after it, so they do not disturb this.
    const QRegularExpression re("^(" + pattern + ")\\.(png|jpg)$");
    QStringList out;
    for (const QString& f : QDir(bundle + "/images").entryList(QDir::Files)) {
        const auto m = re.match(f);
        if (m.hasMatch()) out << m.captured(1);
    }
    // natural order: text, then number
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        // Splits a name at its last run of digits, so names with the same text before it compare
        // as numbers: pre_light2 comes before pre_light10. Other pairs fall back to plain string
        // order.
        static const QRegularExpression num("^(.*?)(\\d+)(\\D*)$");
        const auto ma = num.match(a), mb = num.match(b);
        if (ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1))
            return ma.captured(2).toInt() < mb.captured(2).toInt();
        return a < b;
    });
    return out;
}

// The catalogue of the bundle the sheets show, chosen once in main().
std::optional<glint::kit::AssetCatalog> bundleAssets;

// Reads through bundleAssets, so main() must have filled it before the first call.
std::vector<Cell> cellsFor(const QStringList& names) {
    std::vector<Cell> cells;
    for (const QString& n : names) cells.push_back({n, bundleAssets->image(n)});
    return cells;
}

// The lookup image applied to a photo (nearest entry of the 64-cube).
QImage graded(const QImage& photo, const QImage& lut) {
    // Plain 32-bit pixels, not premultiplied, let the loop read and write QRgb directly. The first
    // scanLine() call detaches the copy, so the caller's photo stays as it was.
    QImage out = photo.convertToFormat(QImage::Format_ARGB32);
    const QImage l = lut.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Scales 0..255 to 0..63 with rounding: 0 gives 0, 128 gives 32 and 255 gives 63.
            const int r = (qRed(row[x]) * 63 + 127) / 255, g = (qGreen(row[x]) * 63 + 127) / 255,
                      b = (qBlue(row[x]) * 63 + 127) / 255;
            // Blue picks one of 8x8 tiles, red and green the column and row inside it, so the
            // table must be at least 512x512. Blue 32 means tile column 0, tile row 4, hence the
            // pixel (r, 256 + g). Alpha comes from the table as well.
            row[x] = l.pixel((b % 8) * 64 + r, (b / 8) * 64 + g);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"bundle", "Bundle directory", "dir"});
    parser.addOption({"out", "Output directory", "dir", "contact-sheets"});
    parser.process(app);
    const QString bundle = parser.value("bundle").isEmpty() ? glint::kit::AssetCatalog::defaultBundleDir() : parser.value("bundle");
    // Has to come before any cellsFor() call or direct bundleAssets use below.
    bundleAssets.emplace(bundle);
    const QString out = parser.value("out");
    QDir().mkpath(out);
    int written = 0;
    // Counts the sheets that were really written; the exit code at the end depends on this count.
    // A failed write is reported and the remaining sheets are still made.
    auto save = [&](const QString& file, const QImage& img) {
        if (img.save(out + "/" + file)) ++written;
        else std::fprintf(stderr, "glint-contactsheet: could not write %s\n", qPrintable(file));
    };
    const QColor light(244, 244, 246), dark(34, 36, 40);

    save("photos.png", sheet("Sample photos and home backgrounds", cellsFor(imageNames(bundle, "filtermodel\\d|firstpage\\w+")), {180, 260}, 8, light));

    // Lookup tables: each category on its own sample photo, as the strip shows them.
    {
        const auto categories = glint::imaging::makeFilterCategories();
        const auto models = glint::imaging::makeFilterModelCategories(*bundleAssets);
        std::vector<Cell> cells;
        // Categories and sample photos are paired by position, stopping at the shorter list.
        for (int k = 0; k < categories.size() && k < models.size(); ++k) {
            // Shrinking first means graded() works on few pixels. The photo covers 150x200 and may
            // exceed it on one side; sheet() then fits it to the cell.
            const QImage photo = models[k].image.scaled(150, 200, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            cells.push_back({categories[k].name + ": photo", photo});
            // The "none" item needs no cell, as the ungraded photo already opens the category.
            for (const QString& n : categories[k].items)
                if (n != "none") cells.push_back({n, graded(photo, bundleAssets->image(n))});
        }
        save("luts.png", sheet("Lookup tables, each category on its sample photo", cells, {150, 200}, 18, light));
    }
    {  // Icons: the small square images that are not layout shapes or frame thumbnails
        std::vector<Cell> cells;
        const QRegularExpression skip("^(ic_frame|shape|circle|full|1x1|3x4|9x16)");
        for (const QString& n : imageNames(bundle, "[a-zA-Z_-]+1?|ic_\\w+|selection\\d")) {
            const QImage img = bundleAssets->image(n);
            // The skipped names appear on the layout and frame sheets. A null image measures 0x0,
            // passes as square and so still shows up as a marked cell.
            if (skip.match(n).hasMatch() || img.width() > 240 || img.width() != img.height()) continue;
            cells.push_back({n, img});
        }
        save("icons.png", sheet("Icons", cells, {72, 72}, 14, QColor(200, 202, 206)));
    }
    save("layouts.png", sheet("Layout shapes", cellsFor(imageNames(bundle, "shape\\d+(-toggle)?|circle-?shape1?(-?toggle)?|full1?|1x1(-toggle)?|3x4(-toggle)?|9x16(-toggle)?")), {72, 72}, 12, dark));
    // One sheet per effect family, at about the size the strip shows them.
    for (const char* family : {"light", "retro", "particle", "grain", "dust", "mask", "film", "bling"})
        save(QString("strip-%1.png").arg(family),
             sheet(QString("Effect strip: %1").arg(family), cellsFor(imageNames(bundle, QString("pre_%1\\d+").arg(family))), {120, 120}, 13, light));
    // Frames have their own sheet because their thumbnails are named ic_frame rather than pre_
    // plus the family.
    save("strip-frame.png", sheet("Effect strip: frame", cellsFor(imageNames(bundle, "ic_frame\\d+")), {120, 120}, 10, light));
    save("effect-overlays.png", sheet("Effect overlays", cellsFor(imageNames(bundle, "(light|retro|dust|film|bling)\\d+_[a-z-]+|(particle|grain|mask)_screen\\d+|frame\\d+")), {75, 100}, 25, QColor(128, 128, 128)));
    save("glitter-frames.png", sheet("Glitter and frame overlays with thumbnails", cellsFor(imageNames(bundle, "glitter\\d+|glthumb\\d+|bframe\\d+|pre_bframe\\d+")), {75, 100}, 20, dark));
    save("brushes.png", sheet("Brush stamps", cellsFor(imageNames(bundle, "\\d+")), {80, 80}, 12, QColor(250, 250, 250)));

    {  // GIFs: every frame of each, on a dark card, with the thumbnails
        std::vector<Cell> cells;
        for (const QString& f : QDir(bundle + "/gifs").entryList({"*.gif"}, QDir::Files, QDir::Name)) {
            QImageReader r(bundle + "/gifs/" + f);
            for (int k = 0; r.canRead(); ++k) {
                const int delay = r.nextImageDelay();
                const QImage frame = r.read();
                // Ends this GIF at the first frame that cannot be decoded, keeping those read so
                // far.
                if (frame.isNull()) break;
                cells.push_back({QString("%1 #%2 %3ms").arg(f.chopped(4)).arg(k).arg(delay), frame});
            }
        }
        for (const QString& n : imageNames(bundle, "[a-z]+-thumb")) cells.push_back({n, bundleAssets->image(n)});
        save("gifs.png", sheet("GIF overlays, frame by frame", cells, {110, 110}, 20, QColor(60, 64, 72)));
    }

    {  // Fonts: every name with a sample line
        // Fonts are loaded before the names and faces are queried.
        glint::kit::FontRegistry::loadBundleFonts();
        const QStringList names = glint::kit::FontRegistry::names();
        const int rowH = 54;
        QImage img(1100, 50 + rowH * names.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QFont title;
        title.setPixelSize(22);
        title.setBold(true);
        p.setFont(title);
        p.drawText(QRect(10, 0, 1000, 44), Qt::AlignVCenter, QString("Fonts (%1)").arg(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            const int y = 50 + i * rowH;
            const bool ok = glint::kit::FontRegistry::isAvailable(names[i]);
            QFont small;
            small.setPixelSize(12);
            p.setFont(small);
            p.setPen(ok ? QColor(90, 90, 90) : QColor(220, 0, 60));
            const auto face = glint::kit::FontRegistry::face(names[i]);
            // Shows the name asked for and the face it maps to; a name that is not available is
            // marked in red but still gets its sample line.
            p.drawText(QRect(10, y, 330, rowH), Qt::AlignVCenter,
                       QString("%1\n-> %2 %3%4").arg(names[i], face.family, face.style, ok ? "" : " (missing)"));
            QFont f = glint::kit::FontRegistry::font(names[i], 0);
            // Sets the final size, replacing the 0 passed to font().
            f.setPixelSize(32);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(QRect(350, y, 740, rowH), Qt::AlignVCenter, "Clarity Creative Happy 123");
        }
        save("fonts.png", img);
    }
    std::printf("glint-contactsheet: %d sheets in %s\n", written, qPrintable(out));
    // Eighteen is the number of save() calls made above, the effect family loop counting for
    // eight. Adding or removing a sheet means changing it, or a complete run reports failure.
    // Marked cells do not affect the result.
    return written == 18 ? 0 : 1;
}
