#pragma once
// What the text tools need from the text screen: its texts by tag, the
// target text, the sliding panels and the text box. The screen implements
// it; tests use a small stand-in.
#include <QColor>
#include <QPointF>
#include <QString>

namespace glint::text {

// The label of one text, as the tools style it.
class TextToolLabel {
public:
    virtual ~TextToolLabel() = default;

    // Plain text. Setting it drops any letter or line spacing.
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Font by registry name, at a size in points.
    virtual QString fontName() const = 0;
    virtual double pointSize() const = 0;
    virtual void setFont(const QString& name, double pointSize) = 0;
    virtual void setTextColor(const QColor& colour) = 0;
    // Qt::AlignHCenter, Qt::AlignLeft or Qt::AlignRight.
    virtual Qt::Alignment alignment() const = 0;
    virtual void setAlignment(Qt::Alignment alignment) = 0;
    // Extra space after each letter / between lines, in points.
    virtual void setKern(double kern) = 0;
    virtual void setLineSpacing(double spacing) = 0;
    virtual void setShadow(const QColor& colour, double radius, QPointF offset) = 0;
    // Fades the letters only, not the sticker's handles or outline.
    virtual void setOpacity(double opacity) = 0;
};

// The fixed arrangements of the screen's three sliding panels (colour
// slider, font, discard), each one set of places.
enum class PanelArrangement {
    AllHidden,        // all out of view: text box opening, most tools, cancel, discard
    FontPanel,        // the font panel shown: the font tool with a text
    FontPanelClosed,  // as AllHidden, the font panel brought to the front: its done and cross
    DiscardPanel,     // the discard panel shown: back
    ColorSlider,      // the colour-slider panel shown: the colour wheel
    StripColor,       // as AllHidden, after a colour of the strip was chosen
    TextCommitted,    // as AllHidden, the controls in front: the text box's done
};

class TextToolHost {
public:
    virtual ~TextToolHost() = default;

    // Whether the screen holds any text.
    virtual bool hasTexts() const = 0;
    // The tag of the target text: the one the tools change.
    virtual int targetTag() const = 0;
    // The label of the text with this tag; null when no text has it.
    virtual TextToolLabel* label(int tag) = 0;
    // Sets the size scale of the sticker with this tag. Its turn is kept:
    // scale and turn are separate values composed into its transform.
    virtual void setStickerScale(int tag, double scale) = 0;

    virtual void arrangePanels(PanelArrangement arrangement) = 0;
    // Opens the empty text box for a new text (not a re-edit).
    virtual void showTextBoxForNewText() = 0;
    // Makes the text with this tag the one the colour slider recolours and
    // centres the slider in its panel.
    virtual void chooseColorSliderLabel(int tag) = 0;
};

}  // namespace glint::text
