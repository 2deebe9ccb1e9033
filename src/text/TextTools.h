#pragma once
// The text screen's styling tools at work: the tool strip built from the
// tool list, the font panel's list, a slider for each tool that has one, the
// colour strip and the colour slider's host. A tap on a cell runs its tool;
// the tools reach the target text through TextToolHost, which the screen
// answers, and place nothing themselves: the screen moves the widgets into
// its panels.
#include "kit/Strip.h"
#include "text/TextTool.h"
#include "text/TextToolHost.h"
#include "text/TextToolList.h"

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace glint::kit { class AssetCatalog; }

namespace glint::text {

class ColorSliderHost;
class ColorStrip;
class FontPanel;
class TextToolStrip;
class ToolSlider;
struct TextSelection;

class TextTools : public QObject {
    Q_OBJECT
public:
    // The widgets are made as children of `widgetParent`. The colour slider
    // recolours the label in `selection`.
    TextTools(TextToolHost& host, TextSelection& selection, const kit::AssetCatalog& assets, QWidget* widgetParent);
    ~TextTools() override;

    const TextToolList& tools() const { return tools_; }
    TextToolStrip* toolStrip() const { return toolStrip_; }
    FontPanel* fontPanel() const { return fontPanel_; }
    ColorStrip* colorStrip() const { return colorStrip_; }
    ColorSliderHost* colorSliderHost() const { return colorSliderHost_; }
    // The slider of the tool at `index` in the strip, or of `tool`; none for
    // a tool without one.
    ToolSlider* slider(int index) const;
    ToolSlider* sliderOf(const TextTool& tool) const;
    // Every tool's slider, in strip order.
    QList<ToolSlider*> sliders() const;

    // The highlighted tool of the strip (0 at start).
    int highlightedTool() const { return highlightedTool_; }
    // The font picked last in the list, and its copy taken when the panel opened.
    int currentFontIndex() const { return fontCurrentIndex_; }
    int fontBackupIndex() const { return fontBackupIndex_; }

    // A tap on a tool, a font, a colour button; the font panel's buttons.
    void selectTool(int index);
    void selectFont(int index);
    void selectPaletteColor(int index);
    void fontDone();
    void fontCross();

    // After a text is entered: the slider of the tool that shows after
    // entry (the size) shows, the other sliders and the colour strip hide.
    void prepareForSizing();
    // Hides every slider and the colour strip.
    void hideControls();

    // ---- For the tools ----------------------------------------------------
    TextToolHost& host() { return host_; }
    // The target text's label, or none.
    TextToolLabel* target();
    void hideSliders();
    // Shows `slider` alone, in front, when there is a text; the other
    // sliders and the colour strip hide either way.
    void showSlider(ToolSlider* slider);
    // Opens the font panel on the target text, keeping what the cross puts back.
    void openFontPanel();

    static constexpr double kFontPointSize = 30;

private:
    TextToolHost& host_;
    TextToolList tools_;
    TextToolStrip* toolStrip_;
    FontPanel* fontPanel_;
    ColorStrip* colorStrip_;
    ColorSliderHost* colorSliderHost_;
    // One per tool, null for a tool without a slider.
    std::vector<ToolSlider*> sliders_;
    int highlightedTool_ = 0;
    int fontCurrentIndex_ = 0;
    int fontBackupIndex_ = 0;
    // The font the target had when the font panel opened, and whose it was.
    struct FontBackup {
        int tag = 0;
        QString name;
        double pointSize = 0;
        bool valid = false;
        QList<kit::StripIndex> listSelection;
    } fontBackup_;
};

}  // namespace glint::text
