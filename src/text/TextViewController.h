#pragma once
// The text-on-photo screen. It receives one photo (`photo()`), fits
// it on a zoomable stage and lets the user write texts on it as stickers:
// type a text in the text box, then move, turn, resize, flip, re-edit
// (double click) and close it. Save renders the stage with every text (no
// handles) at the screen scale and hands it to the share screen; back offers
// to discard everything.
//
// For the styling tools this screen exposes: the target text (the one the
// tools act on: the text added last or clicked last), the selected sticker
// (the one whose handles show), the areas the tool strip, sliders and colour
// strip live in, and the three sliding panels with their fixed arrangements.
// The tools are added by the context's TextToolsInstaller when the screen
// loads.
#include "kit/ViewController.h"
#include "text/StickerView.h"
#include "text/TextLabel.h"
#include "text/TextToolHost.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <array>
#include <functional>

class QPushButton;
class QTextEdit;
class QToolButton;
class QLabel;

namespace glint::kit {
class AppContext;
class Panel;
}

namespace glint::text {

class TextStage;
class TextEntryBox;

// One row of the arrangement table: the three bottom constants and the view
// brought to the front.
struct PanelArrangementRow {
    enum class Front { None, FontSheet, DiscardSheet, ColorSheet, Controls };
    PanelArrangement arrangement;
    double colorSheetBottom;
    double fontSheetBottom;
    double discardSheetBottom;
    Front front;
};

class TextViewController;

// A text service of the app context: adds the styling tools to each text
// screen as it loads. The text screens' registration sets it; a context
// without it gives screens without tools.
struct TextToolsInstaller {
    std::function<void(TextViewController&)> install;
};

class TextViewController : public kit::ViewController, public StickerViewDelegate {
    Q_OBJECT
public:
    // Panel slide durations, in seconds.
    static constexpr double kPanelSeconds = 0.5;
    static constexpr double kTextBoxSeconds = 0.1;
    // Text metrics: measured at 40 points, drawn at 35 in "Rubik-Bold".
    static constexpr double kMeasurePointSize = 40;
    static constexpr double kTextPointSize = 35;
    static constexpr double kLabelMargin = 60;  // each side of a new label
    static constexpr int kHandleSize = 30;

    // Save hands its image to the context's share screen; the colour
    // slider's label is the context's TextSelection.
    explicit TextViewController(kit::AppContext& context, QWidget* parent = nullptr);
    ~TextViewController() override;

    kit::AppContext& context() const { return context_; }

    // The photo; set before the screen loads. A photo with no pixels is
    // refused: the screen then says so and closes instead of opening.
    QImage photo() const { return photo_; }
    void setPhoto(const QImage& image);
    bool refusedImage() const { return refused_; }
    // True when the image can be staged (not null, at least 1 x 1).
    static bool isStageableImage(const QImage& image);

    // ---- Texts --------------------------------------------------------
    // Every open text, in creation order (closed texts leave both lists).
    const QList<StickerView*>& stickers() const { return stickers_; }
    const QList<TextLabel*>& labels() const { return labels_; }
    bool hasText() const { return !stickers_.isEmpty(); }
    // The label added last (none before the first text or once it closed).
    TextLabel* lastLabel() const { return lastLabel_.data(); }
    // The tag of the target text.
    int tagValue() const { return tagValue_; }
    // The target text's label and sticker, or none.
    TextLabel* targetLabel() const;
    TextLabel* labelForTag(int tag) const;
    StickerView* stickerForTag(int tag) const;
    // The selected sticker (handles shown); setting it hides the previous
    // one's handles and shows the new one's, in front.
    StickerView* selectedStickerView() const { return selectedStickerView_.data(); }
    void setSelectedStickerView(StickerView* sticker);

    // Adds a text as the user's done does: measured, centred, handles shown,
    // and made the target. Returns its sticker.
    StickerView* addTextSticker(const QString& text);
    // Re-edits a text (as a double click does): opens the box with its text.
    void beginReediting(StickerView* sticker);
    // The text's wrapped height in a font, as new labels are measured.
    static double heightForText(const QString& text, const QString& fontName, double pointSize, double width);

    // ---- Text box -----------------------------------------------------
    QWidget* textView() const { return textView_; }
    QTextEdit* textBox() const;
    bool isTextBoxOpen() const;
    bool isReediting() const { return reediting_; }
    int reeditedTag() const { return reeditedTag_; }
    void showTextBox();       // opens the empty box for a new text
    void finishEditing();  // commits the box
    void cancelEditing();  // closes the box without change

    // ---- Stage ----------------------------------------------------------
    QWidget* photoArea() const { return photoArea_; }
    TextStage* stage() const { return stage_; }  // the composed picture
    // Hides every text's handles (a click on the photo).
    void photoTapped();

    // ---- Panels and tool areas ------------------------------------------
    kit::Panel* colorSheet() const { return colorSheet_; }
    kit::Panel* fontSheet() const { return fontSheet_; }
    kit::Panel* discardSheet() const { return discardSheet_; }
    // Where the tool strip goes (bottom of the screen).
    QWidget* toolStripArea() const { return toolStripArea_; }
    // Where the five sliders and the colour strip go (above the tool strip).
    QWidget* controlsArea() const { return controlsArea_; }
    static const std::array<PanelArrangementRow, 7>& arrangementTable();
    static const PanelArrangementRow& arrangementRow(PanelArrangement arrangement);
    void applyArrangement(PanelArrangement arrangement, double seconds = kPanelSeconds);

    // ---- Screen buttons -------------------------------------------------
    void savePhoto();  // Save: hands the stage on to the share screen
    // The stage as Save hands it on: every text, no handles, screen scale.
    QImage saveTextPhoto();
    void askToDiscard();  // back: slides up the discard panel
    void keepTexts();     // the panel's Cancel: hides it again
    void discardTexts();  // the panel's Discard: drops every text and leaves
    QPushButton* saveButton() const { return saveButton_; }

    // StickerViewDelegate
    void stickerViewDidBeginMoving(StickerView* sticker) override;
    void stickerViewDidChangeMoving(StickerView* sticker) override;
    void stickerViewDidEndMoving(StickerView* sticker) override;
    void stickerViewDidBeginRotating(StickerView* sticker) override;
    void stickerViewDidChangeRotating(StickerView* sticker) override;
    void stickerViewDidEndRotating(StickerView* sticker) override;
    void stickerViewDidClose(StickerView* sticker) override;
    void stickerViewDidTap(StickerView* sticker) override;

signals:
    // The text box committed a text (new or re-edited): the tools show
    // their sizing control.
    void textCommitted();
    // The target text changed (a new text, a click, a close).
    void targetChanged();
    // A text was added or closed.
    void textsChanged();
    // The text box opened.
    void textBoxOpened();

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViews();
    void setupTextBox();
    void setupImageStage();
    void layoutViews();
    QRectF stageArea() const;
    bool handleKey(QKeyEvent* event);
    void removeText(StickerView* sticker);
    void refuse();
    // Clears the context's selected label when it is `only`, or (with none
    // given) when it is any of this screen's labels.
    void forgetSelectedLabel(TextLabel* only = nullptr);

    kit::AppContext& context_;
    QImage photo_;
    bool refused_ = false;

    // Views.
    QWidget* topBar_ = nullptr;
    QWidget* backPlate_ = nullptr;
    QToolButton* backButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QWidget* photoArea_ = nullptr;
    TextStage* stage_ = nullptr;
    QWidget* controlsArea_ = nullptr;
    QWidget* toolStripArea_ = nullptr;
    kit::Panel* colorSheet_ = nullptr;
    kit::Panel* fontSheet_ = nullptr;
    kit::Panel* discardSheet_ = nullptr;
    QWidget* textView_ = nullptr;
    TextEntryBox* textBox_ = nullptr;
    QToolButton* textDoneButton_ = nullptr;
    QToolButton* textCancelButton_ = nullptr;

    // Texts.
    QList<StickerView*> stickers_;
    QList<TextLabel*> labels_;
    QPointer<TextLabel> lastLabel_;
    QPointer<StickerView> selectedStickerView_;
    int tagValue_ = 0;
    int nextTag_ = 1;
    bool reediting_ = false;
    int reeditedTag_ = 0;
};

}  // namespace glint::text
