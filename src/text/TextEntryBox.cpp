/*
 * Sets up a see-through plain-text editor with large, centred white text and a soft glow, and
 * paints its own hint while the document is empty. The constructor does all the styling;
 * paintEvent adds the hint over the normal painting.
 */
#include "text/TextEntryBox.h"
#include "kit/FontRegistry.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTextOption>

namespace glint::text {

TextEntryBox::TextEntryBox(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportMargins(10, 120, 10, 10);
    QFont f = kit::FontRegistry::font(QStringLiteral("Helvetica Neue"), 0);
    // Replaces the size of 0 passed to the font lookup; it is in pixels, so it does not vary with
    // the screen's DPI.
    f.setPixelSize(40);
    setFont(f);
    document()->setDefaultFont(f);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
    setStyleSheet(QStringLiteral(
        "QTextEdit { background: transparent; color: white; selection-background-color: rgba(255,255,255,0.35); }"));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    // Along with the transparent base and style sheet, this lets whatever lies behind the box show
    // through.
    viewport()->setAutoFillBackground(false);
    hint_ = tr("Type your text");
    setCursorWidth(2);
    auto* glow = new QGraphicsDropShadowEffect(this);
    glow->setColor(QColor(128, 128, 128, 102));
    glow->setOffset(0.75, 0.75);
    glow->setBlurRadius(20);
    setGraphicsEffect(glow);
    setAccessibleName(tr("Text"));
}

void TextEntryBox::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (!document()->isEmpty() || hint_.isEmpty()) return;
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(QColor(255, 255, 255, 110));
    // The document's own margin lines the hint up with where the first typed line appears.
    const double margin = document()->documentMargin();
    p.drawText(QRectF(viewport()->rect()).adjusted(margin, margin, -margin, -margin),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint_);
}

void TextEntryBox::setText(const QString& text) {
    setPlainText(text);
    QTextCursor c = textCursor();
    // setPlainText leaves the cursor at the start; moving it lets typing continue after the text.
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
}

}  // namespace glint::text
