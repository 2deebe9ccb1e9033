#pragma once
// A text label drawn on the text screen's stage: plain text in one named
// font, wrapped to the label's width, with its colour, alignment, letter
// spacing (kern), line spacing, shadow and opacity. Coordinates are points;
// the label is centred on its item origin, so a sticker can turn and flip it
// about its centre.
//
// The text is laid out at a fixed reference size and scaled, so any point
// size (fractions included) measures and draws the same on screen and in a
// saved image. When the text does not fit the label at its point size it is
// drawn smaller until it does.
#include <QColor>
#include <QGraphicsObject>
#include <QPointF>
#include <QString>
#include <memory>

class QTextLayout;

namespace glint::text {

// What a sticker wraps: an item centred on its origin whose size the sticker
// sets as it grows and shrinks.
class StickerContent : public QGraphicsObject {
    Q_OBJECT
public:
    using QGraphicsObject::QGraphicsObject;
    QSizeF size() const { return size_; }
    void setSize(QSizeF size);
    // The content's rectangle in its own coordinates: centred on the origin.
    QRectF contentRect() const;
    QRectF boundingRect() const override { return contentRect(); }

protected:
    virtual void sizeChanged() {}

private:
    QSizeF size_;
};

// The height of `text` wrapped to `width` points in the named font at
// `pointSize` (the label's own measuring rule); 0 for an empty text.
double heightForText(const QString& text, const QString& fontName, double pointSize, double width);

class TextLabel : public StickerContent {
    Q_OBJECT
public:
    explicit TextLabel(QGraphicsItem* parent = nullptr);
    ~TextLabel() override;

    // The tag shared with its sticker (a running number from 1).
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Plain text. Setting it drops any letter or line spacing, as a new
    // plain text carries none.
    QString text() const { return text_; }
    void setText(const QString& text);

    // Font by registry name ("Rubik-Bold") at a size in points.
    QString fontName() const { return fontName_; }
    double pointSize() const { return pointSize_; }
    void setFont(const QString& name, double pointSize);

    QColor textColor() const { return color_; }
    void setTextColor(const QColor& color);

    // Qt::AlignHCenter, Qt::AlignLeft or Qt::AlignRight.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    // Extra space after every character, in points (0: none).
    double kern() const { return kern_; }
    void setKern(double kern);
    // Extra space between lines, in points (0: none).
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double spacing);

    // Shadow of the letters: colour, blur radius and offset in points.
    bool hasShadow() const { return shadow_; }
    QPointF shadowOffset() const { return shadowOffset_; }
    double shadowRadius() const { return shadowRadius_; }
    QColor shadowColor() const { return shadowColor_; }
    void setShadow(const QColor& color, double radius, QPointF offset);

    // The label's opacity is QGraphicsItem::opacity(): it fades the letters
    // (and their shadow) only, never the sticker's handles or outline.

    // When true (the default) a text too large for the label is drawn at a
    // smaller size until it fits.
    void setAdjustsFontSizeToFit(bool on);

    // The size the text is actually drawn at in the current label size.
    double drawnPointSize() const;
    // The height the text needs at the given width and point size.
    double measuredHeight(double width, double pointSize) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void changed();

protected:
    void sizeChanged() override;

private:
    void invalidate();
    const QTextLayout* layoutFor(double pointSize, double* height) const;
    // The shadow under the letters of `layout`, drawn at 1/k of reference size.
    void drawShadow(QPainter* painter, const QTextLayout& layout, double k) const;

    int tag_ = 0;
    QString text_;
    QString fontName_ = QStringLiteral("Rubik-Bold");
    double pointSize_ = 17;
    QColor color_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    double kern_ = 0;
    double lineSpacing_ = 0;
    bool shadow_ = false;
    QPointF shadowOffset_;
    double shadowRadius_ = 0;
    QColor shadowColor_ = Qt::black;
    bool shrinkToFit_ = true;

    struct Cache;
    mutable std::unique_ptr<Cache> cache_;
};

}  // namespace glint::text
