#pragma once
// One styling tool of the text screen: its cell in the tool strip (title,
// icon, highlighted icon), the slider it shows above the strip if it has
// one, and what a tap on it and a move of its slider do. The tools live in
// one list (makeTextToolList) in strip order; TextTools runs them.
#include <QString>
#include <functional>
#include <optional>

namespace glint::text {

class TextTools;
class TextToolLabel;

// The tool's cell: its title and the bundle images of its icon, plain and
// highlighted.
struct TextToolLook {
    QString title;
    QString icon;
    QString selectedIcon;
};

struct SliderRange {
    double minimum, maximum, start;
};

class TextTool {
public:
    explicit TextTool(TextToolLook look) : look_(std::move(look)) {}
    virtual ~TextTool() = default;
    TextTool(const TextTool&) = delete;
    TextTool& operator=(const TextTool&) = delete;

    const TextToolLook& look() const { return look_; }
    // The range of the tool's slider; none for a tool without one.
    virtual std::optional<SliderRange> sliderRange() const { return std::nullopt; }
    // Whether its slider is the one shown once a text is entered.
    virtual bool showsAfterEntry() const { return false; }

    // A tap on the tool's cell.
    virtual void tap(TextTools& tools) = 0;
    // The user moved the tool's slider to `value`.
    virtual void slide(TextTools&, double) {}

private:
    TextToolLook look_;
};

struct SliderToolOptions {
    // Opening the tool (with a text) first puts the slider at this value.
    std::optional<double> valueOnOpen;
    bool showsAfterEntry = false;
};

// A tool that opens its slider; each move applies the value to the target
// text.
class SliderTool : public TextTool {
public:
    using Apply = std::function<void(TextTools& tools, double value)>;
    using Options = SliderToolOptions;
    SliderTool(TextToolLook look, SliderRange range, Apply apply, Options options = {});

    std::optional<SliderRange> sliderRange() const override { return range_; }
    bool showsAfterEntry() const override { return options_.showsAfterEntry; }
    void tap(TextTools& tools) override;
    void slide(TextTools& tools, double value) override { apply_(tools, value); }

private:
    SliderRange range_;
    Apply apply_;
    Options options_;
};

// A tool that changes the target text at once (the controls hide).
class LabelChangeTool : public TextTool {
public:
    using Change = std::function<void(TextToolLabel& label)>;
    LabelChangeTool(TextToolLook look, Change change);
    void tap(TextTools& tools) override;

private:
    Change change_;
};

}  // namespace glint::text
