/*
 * Routes taps on tools, fonts and colours to the target text and decides which slider or strip is
 * visible. selectTool() hands control to the tool's tap(), which calls back into the helpers here;
 * a slider move goes to the same tool's slide(). The tool list and sliders_ run in parallel by
 * index. The font panel works as a small transaction: openFontPanel() saves the state,
 * selectFont() changes it, and fontDone() keeps it or fontCross() restores it.
 */
#include "text/TextTools.h"
#include "imaging/TextTables.h"
#include "kit/AssetCatalog.h"
#include "text/ColorSliderHost.h"
#include "text/ColorStrip.h"
#include "text/FontPanel.h"
#include "text/TextToolStrip.h"
#include "text/ToolSlider.h"

#include <QWidget>

namespace glint::text {

TextTools::TextTools(TextToolHost& host, TextSelection& selection, const kit::AssetCatalog& assets,
                     QWidget* widgetParent)
    : QObject(widgetParent),
      host_(host),
      tools_(makeTextToolList()),
      toolStrip_(new TextToolStrip(tools_, assets, widgetParent)),
      fontPanel_(new FontPanel(widgetParent)),
      colorStrip_(new ColorStrip(assets, widgetParent)),
      colorSliderHost_(new ColorSliderHost(selection, widgetParent)) {
    const QImage thumb = assets.requiredImage(QStringLiteral("round"));
    for (const auto& tool : tools_) {
        const std::optional<SliderRange> range = tool->sliderRange();
        if (!range) {
            // The null entry keeps the later sliders at their tools' indices.
            sliders_.push_back(nullptr);
            continue;
        }
        auto* s = new ToolSlider(widgetParent);
        s->hide();
        s->setThumbImage(thumb);
        s->setRange(range->minimum, range->maximum);
        s->setValue(range->start);
        TextTool* t = tool.get();
        // Connected after the range and start value are set, so the set-up does not reach the tool
        // as a move. The raw pointer stays valid because tools_ owns the tool and is not changed
        // after construction.
        connect(s, &ToolSlider::valueChanged, this, [this, t](double v) { t->slide(*this, v); });
        sliders_.push_back(s);
    }
    colorStrip_->hide();

    connect(toolStrip_, &TextToolStrip::toolTapped, this, &TextTools::selectTool);
    connect(fontPanel_->list(), &FontList::fontTapped, this, &TextTools::selectFont);
    connect(fontPanel_, &FontPanel::doneClicked, this, &TextTools::fontDone);
    connect(fontPanel_, &FontPanel::crossClicked, this, &TextTools::fontCross);
    connect(colorStrip_, &ColorStrip::buttonTapped, this, &TextTools::selectPaletteColor);
}

TextTools::~TextTools() = default;

ToolSlider* TextTools::slider(int index) const {
    return index >= 0 && index < int(sliders_.size()) ? sliders_[size_t(index)] : nullptr;
}

// Matches by address, so only a tool held in tools_ finds its slider.
ToolSlider* TextTools::sliderOf(const TextTool& tool) const {
    for (size_t i = 0; i < tools_.size(); ++i)
        if (tools_[i].get() == &tool) return sliders_[i];
    return nullptr;
}

QList<ToolSlider*> TextTools::sliders() const {
    QList<ToolSlider*> all;
    for (ToolSlider* s : sliders_)
        if (s) all << s;
    return all;
}

TextToolLabel* TextTools::target() { return host_.label(host_.targetTag()); }

void TextTools::hideSliders() {
    for (ToolSlider* s : sliders()) s->hide();
}

void TextTools::hideControls() {
    hideSliders();
    colorStrip_->hide();
}

void TextTools::showSlider(ToolSlider* slider) {
    colorStrip_->hide();
    for (ToolSlider* s : sliders())
        if (s != slider) s->hide();
    if (!host_.hasTexts()) return;
    slider->show();
    slider->raise();
    host_.arrangePanels(PanelArrangement::AllHidden);
}

void TextTools::prepareForSizing() {
    hideControls();
    for (size_t i = 0; i < tools_.size(); ++i)
        if (tools_[i]->showsAfterEntry() && sliders_[i]) {
            sliders_[i]->show();
            sliders_[i]->raise();
        }
}

void TextTools::selectTool(int index) {
    if (index < 0 || index >= int(tools_.size())) return;
    highlightedTool_ = index;
    toolStrip_->scrollToItem({0, index}, true, true);
    tools_[size_t(index)]->tap(*this);
    toolStrip_->setHighlighted(index);
}

void TextTools::openFontPanel() {
    fontBackupIndex_ = fontCurrentIndex_;
    fontBackup_ = {};
    // The list's choice is saved even without a target, so the cross can restore it; valid then
    // stays false and no label is touched.
    fontBackup_.listSelection = fontPanel_->list()->selectedItems();
    if (TextToolLabel* l = target())
        fontBackup_ = FontBackup{host_.targetTag(), l->fontName(), l->pointSize(), true, fontBackup_.listSelection};
    host_.arrangePanels(PanelArrangement::FontPanel);
}

void TextTools::selectFont(int index) {
    const QStringList& names = imaging::textFontNames();
    if (index < 0 || index >= names.size()) return;
    // The pick is remembered and shown in the list even when there is no label to take the font.
    fontCurrentIndex_ = index;
    FontList* list = fontPanel_->list();
    list->selectItem({0, index}, true, true);
    if (TextToolLabel* l = target()) l->setFont(names[index], kFontPointSize);
}

void TextTools::fontDone() { host_.arrangePanels(PanelArrangement::FontPanelClosed); }

void TextTools::fontCross() {
    // Puts back the font the text had when the panel opened (its name and
    // size), and the list's choice with it.
    if (fontBackup_.valid) {
        // Found by the saved tag, not the current target, so a text chosen meanwhile keeps its own
        // font. A text removed meanwhile gives null and is skipped.
        if (TextToolLabel* l = host_.label(fontBackup_.tag)) l->setFont(fontBackup_.name, fontBackup_.pointSize);
    }
    // A second cross finds no backup and leaves the font alone.
    fontBackup_.valid = false;
    fontCurrentIndex_ = fontBackupIndex_;
    FontList* list = fontPanel_->list();
    if (fontBackup_.listSelection.isEmpty()) list->deselectAll();
    else list->selectItem(fontBackup_.listSelection.first(), true, true);
    host_.arrangePanels(PanelArrangement::FontPanelClosed);
}

void TextTools::selectPaletteColor(int index) {
    if (index < 0 || index >= colorStrip_->count()) return;
    // The strip has highlighted the button and centred it.
    if (!host_.hasTexts()) return;
    const int tag = host_.targetTag();
    TextToolLabel* l = host_.label(tag);
    // Checked before any panel moves, so a tap without a target leaves the panels where they are.
    if (!l) return;
    // Button 0 opens the colour slider on this text; the others apply their own colour at once.
    if (index == 0) {
        host_.arrangePanels(PanelArrangement::ColorSlider);
        host_.chooseColorSliderLabel(tag);
    } else {
        host_.arrangePanels(PanelArrangement::StripColor);
        l->setTextColor(colorStrip_->buttonColor(index));
    }
}

}  // namespace glint::text
