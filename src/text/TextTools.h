#pragma once
// The text screen's ten styling tools: the tool strip, the font panel's
// list, the five sliders, the colour strip and the colour slider's host, and
// what each does to the target text. The screen places the widgets and
// answers through TextToolHost.
#include "kit/Strip.h"
#include "text/TextToolHost.h"

#include <QObject>
#include <QString>
#include <array>

class QWidget;

namespace glint::text {

class ColorStrip;
class DemoView;
class FontPanel;
class TextToolStrip;
class ToolSlider;

enum class TextTool { Add = 0, Font, Color, Size, Shadow, Spacing, LineUp, Cap, Align, Opacity };
enum class TextSlider { Size = 0, Shadow, LetterSpacing, LineSpacing, Opacity };

// Case toggle: upper case becomes lower case, anything else upper case.
QString toggledCase(const QString& text);
// Alignment step: centred, left, right, centred again; others unchanged.
Qt::Alignment steppedAlignment(Qt::Alignment alignment);

class TextTools : public QObject {
    Q_OBJECT
public:
    // The widgets are made as children of `widgetParent`; the screen moves
    // them into its panels.
    TextTools(TextToolHost& host, QWidget* widgetParent);
    ~TextTools() override;

    TextToolStrip* toolStrip() const { return toolStrip_; }
    FontPanel* fontPanel() const { return fontPanel_; }
    ColorStrip* colorStrip() const { return colorStrip_; }
    DemoView* demoView() const { return demoView_; }
    ToolSlider* slider(TextSlider which) const { return sliders_[size_t(which)]; }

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

    // After a text is entered: the size slider shows, the other sliders and
    // the colour strip hide.
    void prepareForSizing();
    // Hides the five sliders and the colour strip.
    void hideControls();

    static constexpr double kFontPointSize = 30;
    static constexpr double kShadowRadius = 2;

private:
    void setupSliders();
    void showOnly(TextSlider which);
    void onSlider(TextSlider which, double value);
    TextToolLabel* target();

    TextToolHost& host_;
    TextToolStrip* toolStrip_;
    FontPanel* fontPanel_;
    ColorStrip* colorStrip_;
    DemoView* demoView_;
    std::array<ToolSlider*, 5> sliders_{};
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
