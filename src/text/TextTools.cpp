#include "text/TextTools.h"
#include "imaging/TextTables.h"
#include "kit/AssetCatalog.h"
#include "text/ColorStrip.h"
#include "text/DemoView.h"
#include "text/FontPanel.h"
#include "text/TextToolStrip.h"
#include "text/ToolSlider.h"

#include <QWidget>

namespace glint::text {
namespace {

struct SliderRange {
    double minimum, maximum, start;
};

// Size: the sticker's scale; the spacings start at none; the shadow at 0
// (straight under the letters); opacity at fully opaque.
constexpr SliderRange kRanges[] = {
    {0.4, 2.5, 1.0},  // Size
    {-5, 5, 0},       // Shadow
    {0, 10, 0},       // LetterSpacing
    {0, 10, 0},       // LineSpacing
    {0.2, 1, 1},      // Opacity
};

}  // namespace

QString toggledCase(const QString& text) {
    const QString upper = text.toUpper();
    return text == upper ? text.toLower() : upper;
}

Qt::Alignment steppedAlignment(Qt::Alignment alignment) {
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment rest = alignment & ~Qt::AlignHorizontal_Mask;
    if (h == Qt::AlignHCenter) return rest | Qt::AlignLeft;
    if (h == Qt::AlignLeft) return rest | Qt::AlignRight;
    if (h == Qt::AlignRight) return rest | Qt::AlignHCenter;
    return alignment;
}

TextTools::TextTools(TextToolHost& host, QWidget* widgetParent)
    : QObject(widgetParent),
      host_(host),
      toolStrip_(new TextToolStrip(widgetParent)),
      fontPanel_(new FontPanel(widgetParent)),
      colorStrip_(new ColorStrip(widgetParent)),
      demoView_(new DemoView(widgetParent)) {
    for (auto& s : sliders_) s = new ToolSlider(widgetParent);
    setupSliders();
    colorStrip_->hide();

    connect(toolStrip_, &TextToolStrip::toolTapped, this, &TextTools::selectTool);
    connect(fontPanel_->list(), &FontList::fontTapped, this, &TextTools::selectFont);
    connect(fontPanel_, &FontPanel::doneClicked, this, &TextTools::fontDone);
    connect(fontPanel_, &FontPanel::crossClicked, this, &TextTools::fontCross);
    connect(colorStrip_, &ColorStrip::buttonTapped, this, &TextTools::selectPaletteColor);
}

TextTools::~TextTools() = default;

void TextTools::setupSliders() {
    const QImage thumb = kit::AssetCatalog::requiredImage(QStringLiteral("round"));
    for (size_t i = 0; i < sliders_.size(); ++i) {
        ToolSlider* s = sliders_[i];
        s->hide();
        s->setThumbImage(thumb);
        s->setRange(kRanges[i].minimum, kRanges[i].maximum);
        s->setValue(kRanges[i].start);
        const auto which = TextSlider(i);
        connect(s, &ToolSlider::valueChanged, this, [this, which](double v) { onSlider(which, v); });
    }
}

TextToolLabel* TextTools::target() { return host_.label(host_.targetTag()); }

void TextTools::hideControls() {
    for (ToolSlider* s : sliders_) s->hide();
    colorStrip_->hide();
}

void TextTools::showOnly(TextSlider which) {
    colorStrip_->hide();
    for (size_t i = 0; i < sliders_.size(); ++i)
        if (TextSlider(i) != which) sliders_[i]->hide();
}

void TextTools::prepareForSizing() {
    hideControls();
    slider(TextSlider::Size)->show();
    slider(TextSlider::Size)->raise();
}

void TextTools::selectTool(int index) {
    if (index < 0 || index >= int(imaging::textToolIcons().size())) return;
    highlightedTool_ = index;
    toolStrip_->scrollToItem({0, index}, true, true);

    const bool texts = host_.hasTexts();
    auto showSlider = [&](TextSlider which) {
        showOnly(which);
        if (!texts) return;
        slider(which)->show();
        slider(which)->raise();
        host_.arrangePanels(ToolArrangement::AllHidden);
    };
    switch (TextTool(index)) {
    case TextTool::Add:
        hideControls();
        host_.showTextBoxForNewText();
        break;
    case TextTool::Font:
        hideControls();
        if (texts) {
            fontBackupIndex_ = fontCurrentIndex_;
            fontBackup_ = {};
            fontBackup_.listSelection = fontPanel_->list()->selectedItems();
            if (TextToolLabel* l = target())
                fontBackup_ = FontBackup{host_.targetTag(), l->fontName(), l->pointSize(), true,
                                         fontBackup_.listSelection};
            host_.arrangePanels(ToolArrangement::FontPanel);
        }
        break;
    case TextTool::Color:
        for (ToolSlider* s : sliders_) s->hide();
        colorStrip_->setVisible(texts);
        if (texts) {
            colorStrip_->raise();
            host_.arrangePanels(ToolArrangement::AllHidden);
        }
        break;
    case TextTool::Size: showSlider(TextSlider::Size); break;
    case TextTool::Shadow: showSlider(TextSlider::Shadow); break;
    case TextTool::Spacing: showSlider(TextSlider::LetterSpacing); break;
    case TextTool::LineUp: showSlider(TextSlider::LineSpacing); break;
    case TextTool::Cap:
        hideControls();
        if (texts) {
            if (TextToolLabel* l = target()) l->setText(toggledCase(l->text()));
            host_.arrangePanels(ToolArrangement::AllHidden);
        }
        break;
    case TextTool::Align:
        hideControls();
        if (texts) {
            if (TextToolLabel* l = target()) l->setAlignment(steppedAlignment(l->alignment()));
            host_.arrangePanels(ToolArrangement::AllHidden);
        }
        break;
    case TextTool::Opacity:
        // Opening the tool shows the slider at 1; the text keeps its opacity.
        if (texts) slider(TextSlider::Opacity)->setValue(1);
        showSlider(TextSlider::Opacity);
        break;
    }
    toolStrip_->setHighlighted(index);
}

void TextTools::onSlider(TextSlider which, double v) {
    const int tag = host_.targetTag();
    if (which == TextSlider::Size) {
        host_.setStickerScale(tag, v);
        return;
    }
    TextToolLabel* l = host_.label(tag);
    if (!l) return;
    switch (which) {
    case TextSlider::Opacity: l->setOpacity(v); break;
    case TextSlider::Shadow: l->setShadow(Qt::black, kShadowRadius, QPointF(v, v)); break;
    case TextSlider::LetterSpacing:
        // Starts again from the plain text: any line spacing goes.
        l->setText(l->text());
        l->setKern(v);
        break;
    case TextSlider::LineSpacing:
        // Starts again from the plain text: any letter spacing goes.
        l->setText(l->text());
        l->setLineSpacing(v);
        l->setAlignment(Qt::AlignHCenter);
        break;
    case TextSlider::Size: break;
    }
}

void TextTools::selectFont(int index) {
    const QStringList& names = imaging::textFontNames();
    if (index < 0 || index >= names.size()) return;
    fontCurrentIndex_ = index;
    FontList* list = fontPanel_->list();
    list->selectItem({0, index}, true, true);
    if (TextToolLabel* l = target()) l->setFont(names[index], kFontPointSize);
}

void TextTools::fontDone() { host_.arrangePanels(ToolArrangement::FontPanelClosed); }

void TextTools::fontCross() {
    // Puts back the font the text had when the panel opened (its name and
    // size), and the list's choice with it.
    if (fontBackup_.valid) {
        if (TextToolLabel* l = host_.label(fontBackup_.tag)) l->setFont(fontBackup_.name, fontBackup_.pointSize);
    }
    fontBackup_.valid = false;
    fontCurrentIndex_ = fontBackupIndex_;
    FontList* list = fontPanel_->list();
    if (fontBackup_.listSelection.isEmpty()) list->deselectAll();
    else list->selectItem(fontBackup_.listSelection.first(), true, true);
    host_.arrangePanels(ToolArrangement::FontPanelClosed);
}

void TextTools::selectPaletteColor(int index) {
    if (index < 0 || index >= colorStrip_->count()) return;
    // The strip has highlighted the button and centred it.
    if (!host_.hasTexts()) return;
    const int tag = host_.targetTag();
    TextToolLabel* l = host_.label(tag);
    if (!l) return;
    if (index == 0) {
        host_.arrangePanels(ToolArrangement::ColorSlider);
        host_.chooseColorSliderLabel(tag);
    } else {
        host_.arrangePanels(ToolArrangement::StripColor);
        l->setTextColor(colorStrip_->buttonColor(index));
    }
}

}  // namespace glint::text
