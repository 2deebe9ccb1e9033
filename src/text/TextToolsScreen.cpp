/*
 * Joins the text tools to one text screen: it carries their requests to the screen and moves their
 * widgets into its areas. installTextTools() makes a ScreenTools as a child of the screen, and
 * textToolsOf() finds it again among those children. A tool's request passes through the
 * TextToolHost methods to the screen's labels, stickers and panels. In the other direction, the
 * screen's textCommitted signal brings up the size slider, and a resize of the controls area
 * refits the controls.
 */
#include "text/TextToolsScreen.h"
#include "kit/Panel.h"
#include "text/ColorStrip.h"
#include "kit/AppContext.h"
#include "text/ColorSliderHost.h"
#include "text/FontPanel.h"
#include "text/TextSelection.h"
#include "text/StickerView.h"
#include "text/TextLabel.h"
#include "text/TextToolHost.h"
#include "text/TextToolStrip.h"
#include "text/TextTools.h"
#include "text/TextViewController.h"
#include "text/ToolSlider.h"

#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace glint::text {
namespace {

// The tools' view of one of the screen's labels.
class LabelTarget : public TextToolLabel {
public:
    // Set by ScreenTools::label() before the adapter is handed out; the calls below need it
    // non-null.
    TextLabel* label = nullptr;

    QString text() const override { return label->text(); }
    void setText(const QString& text) override { label->setText(text); }
    QString fontName() const override { return label->fontName(); }
    double pointSize() const override { return label->pointSize(); }
    void setFont(const QString& name, double pointSize) override { label->setFont(name, pointSize); }
    void setTextColor(const QColor& colour) override { label->setTextColor(colour); }
    Qt::Alignment alignment() const override { return label->alignment(); }
    void setAlignment(Qt::Alignment alignment) override { label->setAlignment(alignment); }
    void setKern(double kern) override { label->setKern(kern); }
    void setLineSpacing(double spacing) override { label->setLineSpacing(spacing); }
    void setShadow(const QColor& colour, double radius, QPointF offset) override {
        label->setShadow(colour, radius, offset);
    }
    // The label's own opacity: the sticker's handles and outline are its
    // siblings, so they keep theirs.
    void setOpacity(double opacity) override { label->setOpacity(opacity); }
};

// Owns the tools on one screen and answers them for it; also keeps the
// tools' widgets fitted to the screen's areas.
class ScreenTools : public QObject, public TextToolHost {
public:
    explicit ScreenTools(TextViewController& screen) : QObject(&screen), screen_(screen) {
        setObjectName(QStringLiteral("textTools"));
        tools_ = new TextTools(*this, screen.context().service<TextSelection>(),
                               screen.context().service<kit::AssetCatalog>(), &screen);

        // Fills an area with one widget through a layout, so the widget follows the area's size.
        // The area must not have a layout yet.
        auto fill = [](QWidget* area, QWidget* content) {
            content->setParent(area);
            auto* layout = new QVBoxLayout(area);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(content);
        };
        fill(screen.toolStripArea(), tools_->toolStrip());
        fill(screen.fontSheet(), tools_->fontPanel());
        fill(screen.colorSheet(), tools_->colorSliderHost());
        QWidget* controls = screen.controlsArea();
        controls_ = controls;
        tools_->colorStrip()->setParent(controls);
        for (ToolSlider* s : tools_->sliders()) s->setParent(controls);
        tools_->hideControls();
        // The filter sees only later resizes, so the first fit is made by hand right after it.
        controls->installEventFilter(this);
        layoutControls();
        // Changing a widget's parent hides it in Qt, so these three are shown again; the sliders
        // and the colour strip stay hidden until they are called for.
        for (QWidget* w : {static_cast<QWidget*>(tools_->toolStrip()), static_cast<QWidget*>(tools_->fontPanel()),
                           static_cast<QWidget*>(tools_->colorSliderHost())})
            w->show();

        connect(&screen, &TextViewController::textCommitted, tools_, &TextTools::prepareForSizing);
    }

    TextTools* tools() const { return tools_; }

    bool hasTexts() const override { return screen_.hasText(); }
    int targetTag() const override { return screen_.tagValue(); }
    // Points the one shared adapter at the label. The result is good only until the next call,
    // which aims the same object at another label, or at none when the tag is unknown.
    TextToolLabel* label(int tag) override {
        target_.label = screen_.labelForTag(tag);
        return target_.label ? &target_ : nullptr;
    }
    void setStickerScale(int tag, double scale) override {
        // The sticker's scale only: its turn is a separate value.
        if (StickerView* sticker = screen_.stickerForTag(tag)) sticker->setScale(scale);
    }
    void arrangePanels(PanelArrangement arrangement) override { screen_.applyArrangement(arrangement); }
    void showTextBoxForNewText() override { screen_.showTextBox(); }
    void chooseColorSliderLabel(int tag) override {
        tools_->colorSliderHost()->setGeometry(screen_.colorSheet()->rect());
        // The colour slider takes its label from this shared selection; an unknown tag clears it.
        screen_.context().service<TextSelection>().label = screen_.labelForTag(tag);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the area's own pointer is compared: the filter also sees the
        // events the area gets while the screen around it is being destroyed.
        if (event->type() == QEvent::Resize && watched == controls_) layoutControls();
        // The event is only observed, so the area still handles its own resize.
        return false;
    }

private:
    void layoutControls() {
        const QRect area = controls_->rect();
        tools_->colorStrip()->setGeometry(area);
        // At most 360 wide, with at least 16 left free on each side. The + 1 makes up for
        // QRect::center() rounding down: an area of 400 x 72 has its centre at (199, 35), which
        // puts the slider at (20, 14) with equal space around it.
        const int w = std::min(area.width() - 32, 360);
        const QRect sliderRect(area.center().x() - w / 2 + 1, area.center().y() - 22 + 1, w, 44);
        for (ToolSlider* s : tools_->sliders()) s->setGeometry(sliderRect);
    }

    TextViewController& screen_;
    QWidget* controls_ = nullptr;
    TextTools* tools_ = nullptr;
    LabelTarget target_;
};

}  // namespace

void installTextTools(TextViewController& screen) {
    // A second call on the same screen leaves the first set in place. The screen, as parent,
    // deletes it.
    if (textToolsOf(screen)) return;
    new ScreenTools(screen);
}

TextTools* textToolsOf(const TextViewController& screen) {
    for (QObject* child : screen.children())
        if (auto* tools = dynamic_cast<ScreenTools*>(child)) return tools->tools();
    return nullptr;
}

}  // namespace glint::text
