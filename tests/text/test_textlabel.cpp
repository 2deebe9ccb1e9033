// A text label as drawn: right-to-left texts in their own order, and the
// shadow of a colour glyph cast in the shadow's colour.
#include "text/TextLabel.h"
#include "kit/FontRegistry.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>
#include <algorithm>
#include <cmath>

using namespace glint;
using namespace glint::text;

namespace {

// The label drawn into a transparent image at `scale` pixels per point,
// its box filling the image.
QImage render(const TextLabel& label, double scale = 2) {
    const QSizeF size = label.size();
    QImage img(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(scale, scale);
    p.translate(size.width() / 2, size.height() / 2);
    const_cast<TextLabel&>(label).paint(&p, nullptr, nullptr);
    return img;
}

// Columns holding any ink, as [first, last]; (-1, -1) for none.
std::pair<int, int> inkColumns(const QImage& img) {
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qAlpha(img.pixel(x, y)) > 60) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// How much the ink of `a` from column `ax` and of `b` from column `bx`
// differ over `width` columns: the mean alpha difference, 0 to 255.
double inkDifference(const QImage& a, int ax, const QImage& b, int bx, int width) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int dx = 0; dx < width; ++dx) {
            sum += std::abs(qAlpha(a.pixel(ax + dx, y)) - qAlpha(b.pixel(bx + dx, y)));
            ++n;
        }
    return n ? sum / n : 0;
}

}  // namespace

class TextLabelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kit::FontRegistry::loadBundleFonts(); }

    // A right-to-left text with a closing mark: the mark is the leftmost
    // thing drawn, as in the text box. The mark's ink is found by drawing it
    // alone, and must match the ink at the left end of the whole text.
    void rightToLeftKeepsItsOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<int>("alignment");
        QTest::newRow("Hebrew, centred") << QString::fromUtf8("שלום, עולם!") << "!" << int(Qt::AlignHCenter);
        QTest::newRow("Hebrew, left") << QString::fromUtf8("שלום, עולם!") << "!" << int(Qt::AlignLeft);
        QTest::newRow("Hebrew, right") << QString::fromUtf8("שלום, עולם!") << "!" << int(Qt::AlignRight);
        QTest::newRow("Arabic, centred") << QString::fromUtf8("مرحبا بالعالم!") << "!" << int(Qt::AlignHCenter);
        QTest::newRow("Hebrew question") << QString::fromUtf8("מה שלומך?") << "?" << int(Qt::AlignHCenter);
    }
    void rightToLeftKeepsItsOrder() {
        QFETCH(QString, text);
        QFETCH(QString, mark);
        QFETCH(int, alignment);
        auto draw = [&](const QString& t) {
            TextLabel label;
            label.setFont("Rubik-Bold", 30);
            label.setAlignment(Qt::Alignment(alignment));
            label.setText(t);
            label.setSize(QSizeF(360, 60));
            return render(label);
        };
        const QImage whole = draw(text);
        const QImage alone = draw(mark);
        const auto [wholeFirst, wholeLast] = inkColumns(whole);
        const auto [markFirst, markLast] = inkColumns(alone);
        QVERIFY(wholeFirst >= 0 && markFirst >= 0);
        const int width = markLast - markFirst + 1;
        const double atLeft = inkDifference(whole, wholeFirst, alone, markFirst, width);
        const double atRight = inkDifference(whole, wholeLast - width + 1, alone, markFirst, width);
        QVERIFY2(atLeft < atRight / 2 && atLeft < 12,
                 qPrintable(QStringLiteral("mark vs left end %1, vs right end %2").arg(atLeft).arg(atRight)));
        // Where the text sits follows the alignment, not its direction.
        const double middle = (wholeFirst + wholeLast) / 2.0;
        if (alignment == Qt::AlignLeft) QVERIFY(wholeFirst < 10);
        if (alignment == Qt::AlignRight) QVERIFY(wholeLast > whole.width() - 10);
        if (alignment == Qt::AlignHCenter) QVERIFY(std::abs(middle - whole.width() / 2.0) < 10);
    }

    // A colour glyph's shadow is the glyph's shape in the shadow's colour,
    // not copies of the glyph's own colours.
    void colourGlyphShadowIsAShadow() {
        const QString emoji = QString::fromUtf8("😀");
        QFont probe(QStringLiteral("Noto Color Emoji"));
        if (!QRawFont::fromFont(probe).supportsCharacter(emoji.toUcs4().first()))
            QSKIP("no colour emoji font (Debian: fonts-noto-color-emoji)");
        // The label's own font lacks the glyph: it falls back to the colour font.
        QFont::insertSubstitution(kit::FontRegistry::face("Rubik-Bold").family, probe.family());
        auto draw = [&](bool shadow) {
            TextLabel label;
            label.setFont("Rubik-Bold", 40);
            label.setText(emoji);
            label.setSize(QSizeF(160, 120));
            if (shadow) label.setShadow(QColor(0, 0, 0), 2, QPointF(12, 12));
            return render(label);
        };
        const QImage plain = draw(false);
        const QImage shadowed = draw(true);
        // The glyph itself is in colour.
        int coloured = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QColor c = QColor::fromRgba(plain.pixel(x, y));
                if (c.alpha() == 255 && c.hsvSaturation() > 120) ++coloured;
            }
        QVERIFY2(coloured > 200, qPrintable(QString::number(coloured)));
        // Where only the shadow lies, every pixel is grey.
        int shadowOnly = 0, colouredShadow = 0;
        for (int y = 0; y < shadowed.height(); ++y)
            for (int x = 0; x < shadowed.width(); ++x) {
                if (qAlpha(plain.pixel(x, y)) != 0) continue;
                const QRgb s = shadowed.pixel(x, y);
                if (qAlpha(s) < 40) continue;
                ++shadowOnly;
                const int r = qRed(s), g = qGreen(s), b = qBlue(s);
                if (std::max({r, g, b}) - std::min({r, g, b}) > 8) ++colouredShadow;
            }
        QVERIFY2(shadowOnly > 200, qPrintable(QString::number(shadowOnly)));
        QVERIFY2(colouredShadow == 0, qPrintable(QStringLiteral("%1 of %2 shadow pixels in colour")
                                                     .arg(colouredShadow).arg(shadowOnly)));
    }

    // The shadow of plain letters still lies at its offset, in its colour.
    void letterShadowLiesAtItsOffset() {
        auto draw = [&](bool shadow) {
            TextLabel label;
            label.setFont("Rubik-Bold", 40);
            label.setTextColor(Qt::white);
            label.setText("I");
            label.setSize(QSizeF(100, 80));
            if (shadow) label.setShadow(QColor(255, 0, 0), 0, QPointF(10, 0));
            return render(label);
        };
        const auto [plainFirst, plainLast] = inkColumns(draw(false));
        const QImage shadowed = draw(true);
        const auto [first, last] = inkColumns(shadowed);
        QCOMPARE(first, plainFirst);
        QVERIFY(std::abs(last - (plainLast + 20)) <= 1);
        const QColor far = QColor::fromRgba(shadowed.pixel(last - 2, shadowed.height() / 2));
        QVERIFY2(far.red() > 200 && far.green() < 40 && far.alpha() > 200, qPrintable(far.name(QColor::HexArgb)));
    }

    // On screen too: the label in a view that sits inside a window, drawn
    // as the window draws its children.
    void shadowOnScreenLiesAtItsOffset() {
        QWidget window;
        window.resize(320, 300);
        QGraphicsScene scene(0, 0, 200, 150);
        auto* view = new QGraphicsView(&scene, &window);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setGeometry(60, 90, 200, 150);
        view->setBackgroundBrush(Qt::black);
        auto* label = new TextLabel;
        label->setFont("Rubik-Bold", 40);
        label->setTextColor(Qt::white);
        label->setText("I");
        label->setSize(QSizeF(100, 80));
        label->setShadow(QColor(255, 0, 0), 0, QPointF(10, 0));
        label->setPos(100, 75);
        scene.addItem(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        const double ratio = shot.devicePixelRatio();
        // Within the view's black: the window around it is light.
        const QRect viewPixels(QPointF(view->pos() * ratio).toPoint(), QSizeF(view->size() * ratio).toSize());
        int whiteRight = -1, redRight = -1, redLeft = -1;
        for (int x = viewPixels.left(); x <= viewPixels.right(); ++x)
            for (int y = viewPixels.top(); y <= viewPixels.bottom(); ++y) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 200) whiteRight = x;
                if (c.red() > 200 && c.green() < 60) {
                    if (redLeft < 0) redLeft = x;
                    redRight = x;
                }
            }
        QVERIFY(whiteRight >= 0 && redRight >= 0);
        QVERIFY2(std::abs(redRight - (whiteRight + 10 * ratio)) <= 1.5 * ratio,
                 qPrintable(QStringLiteral("letter ends at %1, shadow at %2").arg(whiteRight).arg(redRight)));
        QVERIFY(redLeft > viewPixels.left() + 40 * ratio);
    }
};

QTEST_MAIN(TextLabelTest)
#include "test_textlabel.moc"
