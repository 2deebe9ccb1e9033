/*
 * Builds the text screen's tools and gives each one its behaviour on a tap and, for slider tools,
 * on a slider move. A tap arrives through tap() with a TextTools, which the tool uses to hide or
 * show controls and to reach the host and the target label. The shared tool kinds take small
 * functions, while tools with a flow of their own get a class. Tools that change a text look up
 * the target when they act, so they need no text state of their own.
 */
#include "text/TextToolList.h"
#include "text/ColorStrip.h"
#include "text/TextToolHost.h"
#include "text/TextTools.h"
#include "text/ToolSlider.h"

namespace glint::text {

// Mixed text goes to upper case first: "Abc" gives "ABC", then "abc", then "ABC", so the mix does
// not come back. Text without letters, such as "123", comes out the same.
QString toggledCase(const QString& text) {
    const QString upper = text.toUpper();
    return text == upper ? text.toLower() : upper;
}

// The horizontal bits are stepped apart from the rest, so a vertical flag survives: left with
// vertical centre becomes right with vertical centre. Justified text matches no step and returns
// as it came.
Qt::Alignment steppedAlignment(Qt::Alignment alignment) {
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment rest = alignment & ~Qt::AlignHorizontal_Mask;
    if (h == Qt::AlignHCenter) return rest | Qt::AlignLeft;
    if (h == Qt::AlignLeft) return rest | Qt::AlignRight;
    if (h == Qt::AlignRight) return rest | Qt::AlignHCenter;
    return alignment;
}

// ---------------------------------------------------------------------------
// Tool kinds

SliderTool::SliderTool(TextToolLook look, SliderRange range, Apply apply, Options options)
    : TextTool(std::move(look)), range_(range), apply_(std::move(apply)), options_(options) {}

// A tool with valueOnOpen puts its slider back to that value at each opening with a text, before
// it shows; the others reopen where the slider was left.
void SliderTool::tap(TextTools& tools) {
    ToolSlider* slider = tools.sliderOf(*this);
    if (options_.valueOnOpen && tools.host().hasTexts()) slider->setValue(*options_.valueOnOpen);
    tools.showSlider(slider);
}

LabelChangeTool::LabelChangeTool(TextToolLook look, Change change)
    : TextTool(std::move(look)), change_(std::move(change)) {}

// Open controls hide even without a text, but the panels move only with one. A missing target
// skips the change alone.
void LabelChangeTool::tap(TextTools& tools) {
    tools.hideControls();
    if (!tools.host().hasTexts()) return;
    if (TextToolLabel* l = tools.target()) change_(*l);
    tools.host().arrangePanels(PanelArrangement::AllHidden);
}

namespace {

// Opens the text box for a new text.
class AddTool : public TextTool {
public:
    using TextTool::TextTool;
    void tap(TextTools& tools) override {
        tools.hideControls();
        tools.host().showTextBoxForNewText();
    }
};

// Opens the font panel on the target text.
class FontTool : public TextTool {
public:
    using TextTool::TextTool;
    void tap(TextTools& tools) override {
        tools.hideControls();
        if (tools.host().hasTexts()) tools.openFontPanel();
    }
};

// Shows the colour strip.
class ColorTool : public TextTool {
public:
    using TextTool::TextTool;
    void tap(TextTools& tools) override {
        // Only the sliders hide here, since the strip's own visibility is set just below.
        tools.hideSliders();
        const bool texts = tools.host().hasTexts();
        tools.colorStrip()->setVisible(texts);
        if (!texts) return;
        tools.colorStrip()->raise();
        tools.host().arrangePanels(PanelArrangement::AllHidden);
    }
};

// A slider move on the target text's label, when there is one.
SliderTool::Apply onLabel(std::function<void(TextToolLabel&, double)> f) {
    // The target is looked up at each move, not when the tool is built, so the slider follows a
    // change of target.
    return [f = std::move(f)](TextTools& tools, double v) {
        if (TextToolLabel* l = tools.target()) f(*l, v);
    };
}

constexpr double kShadowRadius = 2;

}  // namespace

// A tool's position here is also its index in the strip and among the sliders of TextTools.
TextToolList makeTextToolList() {
    TextToolList list;
    list.push_back(std::make_unique<AddTool>(TextToolLook{"Add", "add", "add1"}));
    list.push_back(std::make_unique<FontTool>(TextToolLook{"Font", "font", "font1"}));
    list.push_back(std::make_unique<ColorTool>(TextToolLook{"Color", "color", "color1"}));
    // The sticker's scale, not the font: its turn is kept apart.
    list.push_back(std::make_unique<SliderTool>(
        TextToolLook{"Size", "expand", "expand1"}, SliderRange{0.4, 2.5, 1.0},
        [](TextTools& tools, double v) { tools.host().setStickerScale(tools.host().targetTag(), v); },
        SliderTool::Options{.valueOnOpen = std::nullopt, .showsAfterEntry = true}));
    // From 0, straight under the letters.
    list.push_back(std::make_unique<SliderTool>(
        TextToolLook{"Shadow", "shadow", "shadow1"}, SliderRange{-5, 5, 0},
        onLabel([](TextToolLabel& l, double v) { l.setShadow(Qt::black, kShadowRadius, QPointF(v, v)); })));
    // Each spacing starts again from the plain text: the other one goes.
    list.push_back(std::make_unique<SliderTool>(TextToolLook{"Spacing", "spacing", "spacing1"},
                                                SliderRange{0, 10, 0}, onLabel([](TextToolLabel& l, double v) {
                                                    // Setting the text to itself clears the other
                                                    // spacing, so it must come before setKern(). With
                                                    // line spacing 4 set, a move to 2 leaves letter
                                                    // spacing 2 and no line spacing.
                                                    l.setText(l.text());
                                                    l.setKern(v);
                                                })));
    list.push_back(std::make_unique<SliderTool>(TextToolLook{"Line up", "line-height", "line-height1"},
                                                SliderRange{0, 10, 0}, onLabel([](TextToolLabel& l, double v) {
                                                    l.setText(l.text());
                                                    l.setLineSpacing(v);
                                                    // Line spacing also centres the text, replacing what
                                                    // the alignment tool chose.
                                                    l.setAlignment(Qt::AlignHCenter);
                                                })));
    list.push_back(std::make_unique<LabelChangeTool>(TextToolLook{"Cap", "cap", "cap1"},
                                                     [](TextToolLabel& l) { l.setText(toggledCase(l.text())); }));
    // The alignment tool has no highlighted icon of its own.
    list.push_back(std::make_unique<LabelChangeTool>(
        TextToolLook{"Align", "center-align", "center-align"},
        [](TextToolLabel& l) { l.setAlignment(steppedAlignment(l.alignment())); }));
    // Opening it shows the slider at 1; the text keeps its opacity.
    list.push_back(std::make_unique<SliderTool>(TextToolLook{"Opacity", "opacity", "opacity1"},
                                                SliderRange{0.2, 1, 1},
                                                onLabel([](TextToolLabel& l, double v) { l.setOpacity(v); }),
                                                SliderTool::Options{.valueOnOpen = 1.0, .showsAfterEntry = false}));
    return list;
}

}  // namespace glint::text
