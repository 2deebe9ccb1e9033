/*
 * Draws the font cells as pictures and lays them out in a panel under a title bar with two
 * buttons. FontList is its own source for the strip: asked for a cell, it picks the word colour
 * from the selection state and returns a cached picture, calling renderFontCell when none fits.
 * Taps leave through the list's fontTapped signal, while the cross and done buttons leave through
 * the panel's own signals. The panel applies no font itself; that is left to whoever receives the
 * signals.
 */
#include "text/FontPanel.h"
#include "imaging/EditorTables.h"
#include "imaging/ModuleState.h"
#include "imaging/TextTables.h"
#include "kit/FontRegistry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <cmath>

namespace glint::text {
namespace {

constexpr double kCellWidth = 110;
constexpr double kCellHeight = 80;
constexpr double kBarHeight = 44;
constexpr double kListHeight = 96;

enum class Glyph { Cross, Check };

QIcon glyphIcon(Glyph glyph, const QColor& colour) {
    // At least two pixels per point keeps the strokes smooth; with the ratio set on the image, the
    // drawing below stays in a 24 x 24 space.
    const double scale = std::max(2.0, imaging::screenScale());
    QImage img(QSize(24, 24) * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (glyph == Glyph::Cross) {
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    } else {
        p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 7)}));
    }
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

}  // namespace

QFont fontCellFont(const QString& name, double pointSize) {
    QFont f = kit::FontRegistry::font(name, 0);
    // Points are the screen's logical pixels.
    f.setPixelSize(std::max(1, int(std::lround(pointSize))));
    return f;
}

QImage renderFontCell(int index, const QColor& wordColor, double scale) {
    // The two tables run in parallel: one index gives both the font and its sample word.
    const QString& name = imaging::tableItem(imaging::textFontNames(), index, "textFontNames");
    const QString& word = imaging::tableItem(imaging::textFontSamples(), index, "textFontSamples");
    // Rounded up so a fractional scale cuts nothing off: at 1.25 the width of 137.5 becomes 138
    // pixels.
    QImage img(QSize(int(std::ceil(kCellWidth * scale)), int(std::ceil(kCellHeight * scale))),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    const QRectF cell(0, 0, kCellWidth, kCellHeight);
    // The word's card: rounded by 10, clipping its contents.
    const QRectF card = cell.adjusted(3, 3, -3, -3);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 10, 10);
    p.fillPath(cardPath, QColor(246, 246, 248));

    const QFont font = fontCellFont(name, 30);
    const QFontMetricsF fm(font);
    const double advance = fm.horizontalAdvance(word);
    // The card is 104 wide, which leaves 94 for the word. An advance of 188 gives a fit of 0.5; an
    // empty word has advance 0 and keeps 1, so nothing is divided by zero.
    const double room = card.width() - 10;
    // A word wider than its card is drawn smaller, as a label shrinks to fit.
    const double fit = advance > room ? room / advance : 1.0;
    const double lineHeight = fm.ascent() + fm.descent();
    // Centres the shrunken line in a band 36 high that starts at y 11, leaving the lower part of
    // the card to the reflection. With ascent 28, descent 8 and fit 1 the baseline is 39; with fit
    // 0.5 it is 34.
    const double baseline = card.top() + 8 + fm.ascent() * fit + (kCellHeight * 0.55 - 8 - lineHeight * fit) / 2;

    auto drawWord = [&](QPainter& q, const QColor& c) {
        q.save();
        // The origin moves to the baseline's middle before scaling, so a shrunken word stays
        // centred and on its baseline.
        q.translate(cell.center().x(), baseline);
        q.scale(fit, fit);
        q.setFont(font);
        q.setPen(c);
        q.drawText(QPointF(-advance / 2, 0), word);
        q.restore();
    };

    p.save();
    p.setClipPath(cardPath);
    // The reflection: the word mirrored below its baseline at alpha 0.1, with
    // a soft dark shadow offset (4, 4) at half strength.
    p.save();
    // Together with the flip this maps y to 2 * baseline + 2 - y: a baseline of 39 lands on 41,
    // and a point at 20 lands on 60.
    p.translate(0, 2 * baseline + 2);
    p.scale(1, -1);
    p.setOpacity(0.1 * 0.5);
    // The y axis is flipped here, so -4 moves the shadow down on the screen. It is drawn first to
    // lie beneath the mirrored word.
    p.translate(4, -4);
    drawWord(p, Qt::black);
    p.translate(-4, 4);
    p.setOpacity(0.1);
    drawWord(p, wordColor);
    // Brings back the upright axes and full opacity but keeps the card's clip for the real word.
    p.restore();
    drawWord(p, wordColor);
    p.restore();
    p.end();
    return img;
}

// ----------------------------------------------------------------- FontList

FontList::FontList(QWidget* parent) : kit::Strip(parent) {
    setItemSpacing(6);
    setSource(this);
    connect(this, &kit::Strip::itemTapped, this, [this](kit::StripIndex i) { emit fontTapped(i.item); });
}

int FontList::numberOfItems(int) const { return int(imaging::textFontNames().size()); }

QSizeF FontList::itemSize(kit::StripIndex) const { return QSizeF(kCellWidth, kCellHeight); }

QColor FontList::wordColor(int index) const {
    return isItemSelected({0, index}) ? selectedColor() : deselectedColor();
}

kit::StripCell FontList::cell(kit::StripIndex index) const {
    const QColor colour = wordColor(index.item);
    const double scale = std::max(1.0, devicePixelRatioF());
    // The index fills the high 32 bits and the colour the low 32, so item 3 in teal is
    // 0x3FF4DC4C8. A cell that gains or loses the choice finds its other picture without
    // overwriting the first.
    const quint64 key = (quint64(index.item) << 32) | colour.rgba();
    auto it = images_.constFind(key);
    // The scale is not part of the key, so a picture made for another pixel ratio is drawn again
    // and replaced.
    if (it == images_.constEnd() || it->devicePixelRatio() != scale)
        it = images_.insert(key, renderFontCell(index.item, colour, scale));
    kit::StripCell c;
    c.layout = kit::StripCell::Layout::ImageOnly;
    c.image = *it;
    c.imageMode = kit::ContentMode::ScaleToFill;
    return c;
}

// ---------------------------------------------------------------- FontPanel

FontPanel::FontPanel(QWidget* parent) : QWidget(parent), list_(new FontList(this)) {
    setAttribute(Qt::WA_StyledBackground, false);
    auto makeButton = [this](Glyph glyph, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setIcon(glyphIcon(glyph, QColor(40, 40, 40)));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(40, 40);
        return b;
    };
    cross_ = makeButton(Glyph::Cross, tr("Put the font back"));
    done_ = makeButton(Glyph::Check, tr("Done"));
    connect(cross_, &QToolButton::clicked, this, &FontPanel::crossClicked);
    connect(done_, &QToolButton::clicked, this, &FontPanel::doneClicked);
}

void FontPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Buttons 40 high at y 2 sit centred in the 44-point bar.
    cross_->move(8, 2);
    done_->move(width() - 8 - done_->width(), 2);
    // One row of cells under the bar, with a line of help below when there
    // is room for it.
    list_->setGeometry(0, int(kBarHeight) + 8, width(), int(kListHeight));
}

void FontPanel::paintEvent(QPaintEvent*) {
    // The panel it sits in draws the white surface.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title = font();
    title.setPixelSize(15);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(0, 0, width(), kBarHeight), Qt::AlignCenter, tr("Font"));
    p.setPen(QPen(QColor(0, 0, 0, 20), 1));
    // The half-point shift lets the one-point line fill the bar's last row instead of straddling
    // two.
    p.drawLine(QPointF(16, kBarHeight - 0.5), QPointF(width() - 16, kBarHeight - 0.5));
    // The help line starts at 154, so it appears from a panel height of 174.
    const double helpTop = kBarHeight + 8 + kListHeight + 6;
    if (height() - helpTop >= 20) {
        QFont help = font();
        help.setPixelSize(13);
        p.setFont(help);
        p.setPen(QColor(120, 120, 128));
        p.drawText(QRectF(16, helpTop, width() - 32, 22), Qt::AlignCenter,
                   tr("Tap a font to try it on the text"));
    }
}

}  // namespace glint::text
