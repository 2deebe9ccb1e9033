// The text screen's fonts as a person sees them: every letter a European user
// types is drawn by the font itself or by the fallback chosen for its style,
// never by the system's default face, and no two fonts of the list look alike.
#include "imaging/TextTables.h"
#include "kit/FontRegistry.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>

using namespace glint;

namespace {

// The letters of Latin-1 Supplement and all of Latin Extended-A.
QString europeanLetters() {
    QString s;
    for (char16_t c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7) s += QChar(c);  // not × and ÷
    for (char16_t c = 0x100; c <= 0x17F; ++c) s += QChar(c);
    return s;
}

// A family several foundries provide is reported as "Family [Foundry]".
QString bareFamily(QString family) { return family.remove(QRegularExpression(" \\[[^]]*\\]$")); }

struct Drawn {
    QString family;
    bool missing = false;  // drawn as the empty box
};

// Which face draws the letter in the font, as laid out for the screen.
Drawn drawnBy(const QFont& font, QChar letter) {
    QTextLayout layout(QString(letter), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Drawn d;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        d.family = bareFamily(run.rawFont().familyName());
        for (quint32 g : run.glyphIndexes()) d.missing = d.missing || g == 0;
    }
    return d;
}

// The mean stroke width of a few letters in pixels at 96 px: twice the inked
// area over the length of the ink's edge.
double strokeWidth(QFont font) {
    font.setPixelSize(96);
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("aenosHEO"));
    const QRectF box = path.boundingRect();
    QImage img(box.size().toSize() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(4 - box.left(), 4 - box.top());
    p.fillPath(path, Qt::black);
    p.end();
    auto inked = [&img](int x, int y) {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qAlpha(img.pixel(x, y)) >= 128;
    };
    qint64 area = 0, edge = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (inked(x, y)) {
                ++area;
                edge += !inked(x - 1, y) || !inked(x + 1, y) || !inked(x, y - 1) || !inked(x, y + 1);
            }
    return edge ? 2.0 * double(area) / double(edge) : 0.0;
}

// The same request with only one of its families.
QFont onlyFamily(QFont font, const QString& family) {
    font.setFamilies({family});
    return font;
}

// The letters of a sample label ("Happy Summer Days"), each drawn at 64 px in
// black with its inked box centred in a cell of its own: comparing letter by
// letter keeps a slightly wider face from shifting the rest of the label.
std::vector<QImage> sampleLetters(const QString& name) {
    QFont font = kit::FontRegistry::font(name, 0);
    font.setPixelSize(64);
    std::vector<QImage> cells;
    for (const QChar letter : QStringLiteral("HapySumerD")) {
        QPainterPath path;
        path.addText(0, 0, font, QString(letter));
        QImage cell(112, 112, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::transparent);
        QPainter p(&cell);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(QPointF(56, 56) - path.boundingRect().center());
        p.fillPath(path, Qt::black);
        p.end();
        cells.push_back(cell);
    }
    return cells;
}

// The share of inked pixels (alpha of at least half) that only one of two
// drawings inks, averaged over the letters: 0 for the same drawing, 1 for
// letters that never overlap.
double inkDifference(const std::vector<QImage>& a, const std::vector<QImage>& b) {
    double sum = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        qint64 either = 0, one = 0;
        for (int y = 0; y < a[k].height(); ++y) {
            const QRgb* pa = reinterpret_cast<const QRgb*>(a[k].constScanLine(y));
            const QRgb* pb = reinterpret_cast<const QRgb*>(b[k].constScanLine(y));
            for (int x = 0; x < a[k].width(); ++x) {
                const bool ia = qAlpha(pa[x]) >= 128, ib = qAlpha(pb[x]) >= 128;
                either += ia || ib;
                one += ia != ib;
            }
        }
        sum += either ? double(one) / double(either) : 0.0;
    }
    return sum / double(a.size());
}

}  // namespace

class TestTextFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kit::FontRegistry::loadBundleFonts(); }

    void everyLetterDrawsFromTheFaceOrItsFallback_data() {
        QTest::addColumn<QString>("name");
        for (const QString& n : imaging::textFontNames()) QTest::newRow(qPrintable(n)) << n;
    }
    void everyLetterDrawsFromTheFaceOrItsFallback() {
        QFETCH(QString, name);
        const kit::FontFace face = kit::FontRegistry::face(name);
        for (const QString& family : face.fallbacks)
            QVERIFY2(QFontDatabase::hasFamily(family), qPrintable("fallback not installed: " + family));
        const QStringList allowed = QStringList{face.family} + face.fallbacks;
        const QFont font = kit::FontRegistry::font(name, 40);
        QStringList wrong, used;
        for (const QChar letter : europeanLetters()) {
            const Drawn d = drawnBy(font, letter);
            if (d.missing || !allowed.contains(d.family))
                wrong << QString("%1 by %2%3").arg(letter).arg(d.family, d.missing ? " (empty box)" : "");
            else if (d.family != face.family && !used.contains(d.family))
                used << d.family;
        }
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QString("%1 (%2, falls back to %3) draws %4 of %5 letters elsewhere: %6")
                                .arg(name, face.family, face.fallbacks.join(", "))
                                .arg(wrong.size())
                                .arg(europeanLetters().size())
                                .arg(wrong.join(", "))));

        // A fallback that draws letters has a like stroke: within 5:3 either
        // way. The system's default sans drew two to four times as thick as
        // the hairline scripts and about half as thick as the heavy display
        // faces.
        const double own = strokeWidth(onlyFamily(font, face.family));
        for (const QString& family : used) {
            const double ratio = strokeWidth(onlyFamily(font, family)) / own;
            QVERIFY2(ratio >= 0.6 && ratio <= 1.0 / 0.6,
                     qPrintable(QString("%1 (%2) draws letters in %3, whose stroke is %4 times as wide")
                                    .arg(name, face.family, family)
                                    .arg(ratio, 0, 'f', 2)));
        }
    }

    // Two fonts of the list drawing the same label must look different to a
    // person choosing between them. Two cuts of one design (a bold script and
    // its redesigned bold italic) differed in 2 % of their letters' ink; the
    // closest distinct faces of the list (two black grotesques) differ in 14 %,
    // a weight or a slant of one family in 18 % or more. 8 % leaves room on
    // both sides; hinting and smoothing move the figures by well under 1 %.
    void everyPairOfFontsLooksDifferent() {
        const QStringList names = imaging::textFontNames();
        std::vector<std::vector<QImage>> letters;
        for (const QString& n : names) letters.push_back(sampleLetters(n));
        QStringList alike;
        double closest = 1;
        QString closestPair;
        for (int i = 0; i < names.size(); ++i)
            for (int j = i + 1; j < names.size(); ++j) {
                const double d = inkDifference(letters[size_t(i)], letters[size_t(j)]);
                if (d < closest) {
                    closest = d;
                    closestPair = names[i] + " and " + names[j];
                }
                if (d < 0.08) alike << QString("%1 and %2 (%3 %)").arg(names[i], names[j]).arg(100 * d, 0, 'f', 1);
            }
        qInfo("closest fonts: %s, %.1f %% of the ink differs", qPrintable(closestPair), 100 * closest);
        QVERIFY2(alike.isEmpty(), qPrintable("fonts that look alike: " + alike.join(", ")));
    }
};

QTEST_MAIN(TestTextFonts)
#include "test_textfonts.moc"
