/*
 * Runs the screen on which texts are placed over a photo: it lays out the picture, tool areas,
 * sliding panels and text box, and keeps the list of texts. viewDidLoad() checks the photo,
 * installs the tools, opens the text box and stages the photo. Text from the box enters through
 * finishEditing(), which adds a sticker or updates the one being re-edited. stickers_ and labels_
 * run in parallel, and a label shares its tag with its sticker. The selected sticker is the one
 * Delete acts on, while tagValue_ names the text the tools change.
 */
#include "text/TextViewController.h"
#include "text/TextEntryBox.h"
#include "text/TextLabel.h"
#include "text/TextStage.h"
#include "kit/Alert.h"
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageContext.h"
#include "kit/Panel.h"
#include "kit/Screen.h"
#include "text/TextSelection.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace glint::text {

namespace {

constexpr double kTopBarHeight = 56;
constexpr double kToolStripHeight = 100;
constexpr double kControlsHeight = 72;
constexpr double kStagePadding = 10;
constexpr double kColorSliderPanelHeight = 90;
constexpr double kFontPanelHeight = 250;
constexpr double kAlertPanelHeight = 210;

const QColor kScreenColor(0xf2, 0xf2, 0xf5);
const QColor kInk(0x1c, 0x1c, 0x1e);

enum class Glyph { Back, Cross, Check };

QIcon glyphIcon(Glyph glyph, const QColor& color, int side) {
    QImage img = kit::makeImageContext(QSizeF(side, side), 3, false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, side / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const double s = side;
    QPainterPath path;
    switch (glyph) {
    case Glyph::Back:
        path.moveTo(s * 0.62, s * 0.2);
        path.lineTo(s * 0.32, s * 0.5);
        path.lineTo(s * 0.62, s * 0.8);
        break;
    case Glyph::Cross:
        path.moveTo(s * 0.25, s * 0.25);
        path.lineTo(s * 0.75, s * 0.75);
        path.moveTo(s * 0.75, s * 0.25);
        path.lineTo(s * 0.25, s * 0.75);
        break;
    case Glyph::Check:
        path.moveTo(s * 0.2, s * 0.52);
        path.lineTo(s * 0.42, s * 0.74);
        path.lineTo(s * 0.8, s * 0.28);
        break;
    }
    p.drawPath(path);
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

// The style goes into the look property, which the style sheet matches to pick the background. The
// fixed 44 x 44 with the sheet's radius of 22 gives a circle. As the button takes no focus, a
// click leaves the keyboard in the text box.
QToolButton* roundButton(QWidget* parent, Glyph glyph, const QString& name, const QString& tip,
                         const QString& style) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(glyphIcon(glyph, style.contains(QLatin1String("accent")) ? Qt::white : QColor(Qt::white), 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(44, 44);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    b->setProperty("look", style);
    return b;
}

// The plate behind the back button: white, rounded, with a faint shadow.
class Plate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), 5, 5);
    }
};

// A flat white band with a hairline on top (the tool strip's area).
class Band : public QWidget {
public:
    Band(QWidget* parent, bool topLine) : QWidget(parent), topLine_(topLine) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (topLine_) p.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 20));
    }

private:
    bool topLine_;
};

// The text entry overlay: a dim veil over the whole screen.
class Veil : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Alpha 190 of 255 covers about three quarters, so the photo still shows through.
        p.fillRect(rect(), QColor(12, 12, 14, 190));
    }
};

// The rules match on object names and on the look property, so those strings must agree with the
// ones set in buildViews() and roundButton().
QString screenStyle() {
    return QStringLiteral(R"(
QToolButton { border: none; border-radius: 22px; background: transparent; }
QToolButton[look="plate"] { border-radius: 5px; }
QToolButton[look="plate"]:hover { background: rgba(0,0,0,0.05); }
QToolButton[look="veil"] { background: rgba(255,255,255,0.14); }
QToolButton[look="veil"]:hover { background: rgba(255,255,255,0.24); }
QToolButton[look="accent"] { background: #4dc4c8; }
QToolButton[look="accent"]:hover { background: #62d0d3; }
QPushButton#saveButton { background: #4dc4c8; color: white; border: none; border-radius: 16px;
                         padding: 0px 22px; font-weight: 600; font-size: 15px; }
QPushButton#saveButton:hover { background: #62d0d3; }
QPushButton#saveButton:pressed { background: #3aa9ad; }
QLabel#screenTitle { color: #1c1c1e; font-size: 17px; font-weight: 600; }
QLabel#alertTitle { color: #1c1c1e; font-size: 18px; font-weight: 600; }
QLabel#alertMessage { color: #6c6c72; font-size: 14px; }
QPushButton#discardButton { background: #ff3b30; color: white; border: none; border-radius: 22px;
                            font-size: 16px; font-weight: 600; }
QPushButton#discardButton:hover { background: #ff5449; }
QPushButton#cancelButton { background: #ececf0; color: #1c1c1e; border: none; border-radius: 22px;
                           font-size: 16px; font-weight: 600; }
QPushButton#cancelButton:hover { background: #e0e0e6; }
)");
}

}  // namespace

// ---------------------------------------------------------------------------
// Arrangements

const std::array<PanelArrangementRow, 7>& TextViewController::arrangementTable() {
    using F = PanelArrangementRow::Front;
    // Each row holds the bottom constants of the colour, font and discard panels, in that order. A
    // hidden panel is moved down by at least its own height: -210 for the colour panel of 90, -250
    // for the font panel of 250 and for the discard panel of 210. handleKey() reads the constants
    // back, taking 0 as an open font or discard panel and a value above 0 as an open colour panel,
    // so new values must keep to that.
    static const std::array<PanelArrangementRow, 7> table = {{
        {PanelArrangement::AllHidden, -210, -250, -250, F::None},
        {PanelArrangement::FontPanel, -210, 0, -250, F::FontSheet},
        {PanelArrangement::FontPanelClosed, -210, -250, -250, F::FontSheet},
        {PanelArrangement::DiscardPanel, -210, -250, 0, F::DiscardSheet},
        {PanelArrangement::ColorSlider, 210, -250, -1000, F::ColorSheet},
        {PanelArrangement::StripColor, -210, -250, -1000, F::None},
        {PanelArrangement::TextCommitted, -210, -250, -250, F::Controls},
    }};
    return table;
}

const PanelArrangementRow& TextViewController::arrangementRow(PanelArrangement arrangement) {
    for (const PanelArrangementRow& row : arrangementTable())
        if (row.arrangement == arrangement) return row;
    // An arrangement without a row falls back to the first, which hides all three panels.
    return arrangementTable().front();
}

// All three panels are set on each call, so an arrangement gives the same places whatever was open
// before. Raising comes after that, because the panels and the controls area are siblings that can
// overlap.
void TextViewController::applyArrangement(PanelArrangement arrangement, double seconds) {
    const PanelArrangementRow& row = arrangementRow(arrangement);
    colorSheet_->setBottomConstant(row.colorSheetBottom, seconds);
    fontSheet_->setBottomConstant(row.fontSheetBottom, seconds);
    discardSheet_->setBottomConstant(row.discardSheetBottom, seconds);
    switch (row.front) {
    case PanelArrangementRow::Front::None: break;
    case PanelArrangementRow::Front::FontSheet: fontSheet_->raise(); break;
    case PanelArrangementRow::Front::DiscardSheet: discardSheet_->raise(); break;
    case PanelArrangementRow::Front::ColorSheet: colorSheet_->raise(); break;
    case PanelArrangementRow::Front::Controls: controlsArea_->raise(); break;
    }
    // The text box, while open, stays above every panel.
    if (isTextBoxOpen()) textView_->raise();
}

// ---------------------------------------------------------------------------
// Construction and set-up

TextViewController::TextViewController(kit::AppContext& context, QWidget* parent)
    : kit::ViewController(parent), context_(context) {
    setFocusPolicy(Qt::StrongFocus);
    buildViews();
}

TextViewController::~TextViewController() {
    // The colour slider must not outlive the screen's labels through its
    // selected label.
    forgetSelectedLabel();
    // The stickers are destroyed after this body has run, so they must not call back into a screen
    // that is already partly gone.
    for (StickerView* s : stickers_) s->setDelegate(nullptr);
}

// With a label given, clears the shared selection only when it is that label; with null, when it
// is any label of this screen. A selection made by another screen stays.
void TextViewController::forgetSelectedLabel(TextLabel* only) {
    QPointer<TextLabel>& selected = context_.service<TextSelection>().label;
    if (selected && (only ? selected == only : labels_.contains(selected.data()))) selected = nullptr;
}

bool TextViewController::isStageableImage(const QImage& image) {
    return !image.isNull() && image.width() >= 1 && image.height() >= 1;
}

// Only stores the photo; viewDidLoad() checks and stages it, so it has to be set before then.
void TextViewController::setPhoto(const QImage& image) { photo_ = image; }

double TextViewController::heightForText(const QString& text, const QString& fontName, double pointSize,
                                         double width) {
    return text::heightForText(text, fontName, pointSize, width);
}

// Makes and connects the widgets; most of their places come later from layoutViews(). Qt stacks
// later siblings above earlier ones, so the order here puts the panels over the tool areas and the
// text overlay over everything.
void TextViewController::buildViews() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kScreenColor);
    pal.setColor(QPalette::WindowText, kInk);
    setPalette(pal);
    setStyleSheet(screenStyle());

    // The picture area and its stage.
    photoArea_ = new QWidget(this);
    photoArea_->setObjectName("photoArea");
    stage_ = new TextStage(photoArea_);
    stage_->setObjectName("stage");
    // The stage and the text box are where the screen puts the keyboard focus, so both are
    // filtered for the screen's shortcuts.
    stage_->installEventFilter(this);
    connect(stage_, &TextStage::photoTapped, this, [this] { photoTapped(); });

    // Top bar: back on its plate, the title, Save.
    topBar_ = new QWidget(this);
    topBar_->setObjectName("topBar");
    backPlate_ = new Plate(topBar_);
    backPlate_->setObjectName("backPlate");
    auto* plateShadow = new QGraphicsDropShadowEffect(backPlate_);
    plateShadow->setColor(QColor(0, 0, 0, 26));
    plateShadow->setOffset(1, 1);
    plateShadow->setBlurRadius(10);
    backPlate_->setGraphicsEffect(plateShadow);
    backButton_ = new QToolButton(backPlate_);
    backButton_->setObjectName("backButton");
    backButton_->setIcon(glyphIcon(Glyph::Back, kInk, 22));
    backButton_->setIconSize(QSize(22, 22));
    backButton_->setProperty("look", "plate");
    backButton_->setCursor(Qt::PointingHandCursor);
    backButton_->setFocusPolicy(Qt::NoFocus);
    backButton_->setToolTip(tr("Back (Esc)"));
    connect(backButton_, &QToolButton::clicked, this, [this] { askToDiscard(); });
    auto* title = new QLabel(tr("Text on Photo"), topBar_);
    title->setObjectName("screenTitle");
    title->setAlignment(Qt::AlignCenter);
    saveButton_ = new QPushButton(tr("Save"), topBar_);
    saveButton_->setObjectName("saveButton");
    saveButton_->setFixedHeight(32);
    saveButton_->setCursor(Qt::PointingHandCursor);
    saveButton_->setFocusPolicy(Qt::NoFocus);
    saveButton_->setToolTip(tr("Save (Ctrl+S)"));
    connect(saveButton_, &QPushButton::clicked, this, [this] { savePhoto(); });
    auto* bar = new QHBoxLayout(topBar_);
    bar->setContentsMargins(14, 10, 14, 10);
    bar->addWidget(backPlate_);
    bar->addStretch(1);
    bar->addWidget(title);
    bar->addStretch(1);
    bar->addWidget(saveButton_);
    backPlate_->setFixedSize(36, 36);
    backButton_->setGeometry(0, 0, 36, 36);

    // Tool areas.
    controlsArea_ = new QWidget(this);
    controlsArea_->setObjectName("controlsArea");
    toolStripArea_ = new Band(this, true);
    toolStripArea_->setObjectName("toolStripArea");

    // The three sliding panels.
    colorSheet_ = new kit::Panel(this, kColorSliderPanelHeight, -210);
    colorSheet_->setObjectName("colorSheet");
    colorSheet_->setSurface(QColor(255, 255, 255, 240), 18);
    fontSheet_ = new kit::Panel(this, kFontPanelHeight, -250);
    fontSheet_->setObjectName("fontSheet");
    fontSheet_->setSurface(Qt::white, 18);
    discardSheet_ = new kit::Panel(this, kAlertPanelHeight, -250);
    discardSheet_->setObjectName("discardSheet");
    discardSheet_->setSurface(Qt::white, 18);
    {
        auto* v = new QVBoxLayout(discardSheet_);
        v->setContentsMargins(24, 22, 24, 26);
        v->setSpacing(8);
        auto* heading = new QLabel(tr("Discard this photo?"), discardSheet_);
        heading->setObjectName("alertTitle");
        heading->setAlignment(Qt::AlignCenter);
        auto* message = new QLabel(tr("The texts you wrote on it will be lost."), discardSheet_);
        message->setObjectName("alertMessage");
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        auto* discard = new QPushButton(tr("Discard"), discardSheet_);
        discard->setObjectName("discardButton");
        auto* cancel = new QPushButton(tr("Cancel"), discardSheet_);
        cancel->setObjectName("cancelButton");
        for (QPushButton* b : {discard, cancel}) {
            b->setFixedHeight(44);
            b->setCursor(Qt::PointingHandCursor);
            b->setFocusPolicy(Qt::NoFocus);
        }
        v->addWidget(heading);
        v->addWidget(message);
        v->addSpacing(10);
        v->addWidget(discard);
        v->addWidget(cancel);
        connect(discard, &QPushButton::clicked, this, [this] { discardTexts(); });
        connect(cancel, &QPushButton::clicked, this, [this] { keepTexts(); });
    }

    // Text entry overlay.
    textView_ = new Veil(this);
    textView_->setObjectName("textView");
    textView_->hide();
    textCancelButton_ = roundButton(textView_, Glyph::Cross, "textCancelButton", tr("Cancel (Esc)"), "veil");
    textDoneButton_ = roundButton(textView_, Glyph::Check, "textDoneButton", tr("Done (Ctrl+Enter)"), "accent");
    connect(textCancelButton_, &QToolButton::clicked, this, [this] { cancelEditing(); });
    connect(textDoneButton_, &QToolButton::clicked, this, [this] { finishEditing(); });
    textBox_ = new TextEntryBox(textView_);
    textBox_->setObjectName("textBox");
    textBox_->installEventFilter(this);
}

// The order matters: the first layout sizes the areas before the tools are fitted into them, and a
// refused photo returns before the tools or the text box come up. The text box then opens at once,
// ready for the first text.
void TextViewController::viewDidLoad() {
    // A size set from outside is kept. Otherwise the screen takes its parent's size, or the
    // default window size when there is no parent or the parent is empty.
    if (!testAttribute(Qt::WA_Resized)) {
        if (parentWidget() && !parentWidget()->size().isEmpty()) resize(parentWidget()->size());
        else resize(kit::defaultWindowSize().toSize());
    }
    // Called by hand, because a hidden widget gets its resize event only when it is shown.
    layoutViews();
    if (!isStageableImage(photo_)) {
        refuse();
        return;
    }
    textView_->hide();
    // The installer is optional; without one the screen runs with no styling tools.
    if (const auto& install = context_.service<TextToolsInstaller>().install) install(*this);
    setupTextBox();
    textBox_->setFocus();
    textView_->show();
    textView_->raise();
    setupImageStage();
}

void TextViewController::viewDidAppear() {
    // The keyboard goes to the text box whenever the screen shows with it open.
    if (isTextBoxOpen()) textBox_->setFocus();
    else stage_->setFocus();
}

void TextViewController::refuse() {
    // Nothing to write on: say so and leave, instead of staging an empty picture.
    refused_ = true;
    textView_->hide();
    saveButton_->setEnabled(false);
    // The alert waits for the event loop, so viewDidLoad() can return first. Both closures hold a
    // guarded pointer, since the screen may be gone by the time the alert is due or answered.
    QPointer<TextViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        kit::showAlert(self, tr("Alert"), tr("This photo cannot be opened: it has no pixels."),
                       {{tr("OK"), kit::AlertAction::Style::Default, [self] {
                             if (self) self->dismiss(false);
                         }}});
    });
}

void TextViewController::setupTextBox() {
    // A veil of 400 x 800 gives a box of 340 x 400 at (30, 100). The width stops at 0 on a veil
    // narrower than 60.
    textBox_->setGeometry(30, 100, std::max(0, textView_->width() - 60), int(textView_->height() * 0.5));
}

QRectF TextViewController::stageArea() const {
    return QRectF(photoArea_->rect()).adjusted(kStagePadding, kStagePadding, -kStagePadding,
                                                       -kStagePadding);
}

// Fits the photo's point size into the stage area and hands the result to the stage. layoutViews()
// runs again because only now is there a stage size to place; until then it gives the stage an
// empty rectangle, and addTextSticker() adds nothing.
void TextViewController::setupImageStage() {
    const QRectF fit = aspectFitRect(kit::pointSize(photo_), stageArea());
    if (fit.isEmpty() || !stage_->setPhoto(photo_, fit.size())) return;
    layoutViews();
}

// Works from the current sizes alone, so it can be called again after any change. The top bar
// takes 56 and the bottom 172 go to the controls (72) above the tool strip (100): at a height of
// 800 the photo area is 572 high. Below 228 it gets no height rather than a negative one.
void TextViewController::layoutViews() {
    const int w = width(), h = height();
    topBar_->setGeometry(0, 0, w, int(kTopBarHeight));
    toolStripArea_->setGeometry(0, h - int(kToolStripHeight), w, int(kToolStripHeight));
    controlsArea_->setGeometry(0, h - int(kToolStripHeight + kControlsHeight), w, int(kControlsHeight));
    photoArea_->setGeometry(0, int(kTopBarHeight), w,
                                     std::max(0, h - int(kTopBarHeight + kToolStripHeight + kControlsHeight)));
    textView_->setGeometry(rect());
    textCancelButton_->move(16, 16);
    textDoneButton_->move(w - 16 - textDoneButton_->width(), 16);
    setupTextBox();
    if (!stage_->stageSize().isEmpty()) {
        const QRectF fit = aspectFitRect(stage_->stageSize(), stageArea());
        if (!fit.isEmpty())
            stage_->setGeometry(QRect(int(std::lround(fit.x())), int(std::lround(fit.y())),
                                      int(std::lround(fit.width())), int(std::lround(fit.height()))));
    } else {
        stage_->setGeometry(QRect());
    }
}

void TextViewController::resizeEvent(QResizeEvent* event) {
    kit::ViewController::resizeEvent(event);
    layoutViews();
}

// ---------------------------------------------------------------------------
// Texts

TextLabel* TextViewController::labelForTag(int tag) const {
    for (TextLabel* l : labels_)
        if (l->tag() == tag) return l;
    return nullptr;
}

StickerView* TextViewController::stickerForTag(int tag) const {
    for (StickerView* s : stickers_)
        if (s->tag() == tag) return s;
    return nullptr;
}

TextLabel* TextViewController::targetLabel() const { return labelForTag(tagValue_); }

void TextViewController::setSelectedStickerView(StickerView* sticker) {
    if (sticker != selectedStickerView_.data()) {
        if (selectedStickerView_) selectedStickerView_->setShowEditingHandlers(false);
        selectedStickerView_ = sticker;
    }
    if (sticker) {
        sticker->setShowEditingHandlers(true);
        double top = 0;
        for (StickerView* s : stickers_) top = std::max(top, s->zValue());
        // Brings the sticker to the front only when another lies above it, so repeated calls
        // during a drag do not keep raising the value. With z values 1, 2 and 3, choosing the
        // first gives it 4; choosing it again leaves it at 4.
        if (sticker->zValue() < top || top == 0) sticker->setZValue(top + 1);
    }
}

// Puts a new text in the middle of the stage and makes it the target. Returns null while no photo
// is staged.
StickerView* TextViewController::addTextSticker(const QString& text) {
    if (stage_->stageSize().isEmpty()) return nullptr;
    const QString font = QStringLiteral("Rubik-Bold");
    const double stageWidth = stage_->stageSize().width();
    // A stage narrower than the margins still gets a label half its width.
    const double width = std::max(stageWidth - 2 * kLabelMargin, stageWidth / 2);
    // Measured at kMeasurePointSize but set at kTextPointSize; finishEditing() keeps the same
    // ratio for a re-edited text.
    const double height = heightForText(text, font, kMeasurePointSize, width);

    auto* label = new TextLabel;
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(font, kTextPointSize);
    label->setSize(QSizeF(width, height));
    label->setAdjustsFontSizeToFit(true);
    // The sticker gets the same tag below, which is how labelForTag() and stickerForTag() find the
    // two halves of one text.
    label->setTag(nextTag_);
    lastLabel_ = label;

    auto* sticker = new StickerView(label);
    sticker->setDelegate(this);
    const kit::AssetCatalog& assets = context_.service<kit::AssetCatalog>();
    sticker->setHandleImage(StickerView::Handle::Close, assets.requiredImage(QStringLiteral("cross-sticker")));
    sticker->setHandleImage(StickerView::Handle::Rotate, assets.requiredImage(QStringLiteral("expand-sticker")));
    sticker->setHandleSize(kHandleSize);
    sticker->setShowEditingHandlers(true);
    stage_->scene()->addItem(sticker);
    sticker->setCenter(stage_->stageRect().center());
    double top = 0;
    for (StickerView* s : stickers_) top = std::max(top, s->zValue());
    // The new sticker is not in stickers_ yet, so this is one above the highest of the others, or
    // 1 for the first text.
    sticker->setZValue(top + 1);
    sticker->setTag(nextTag_);
    connect(sticker, &StickerView::doubleClicked, this, [this](StickerView* s) { beginReediting(s); });

    stickers_.append(sticker);
    labels_.append(label);
    tagValue_ = nextTag_;
    ++nextTag_;
    // Emitted last, so listeners find the lists and the target already updated.
    emit textsChanged();
    emit targetChanged();
    return sticker;
}

// Takes the text out of both lists at the same index, which keeps them parallel, and clears the
// selection, target and re-edit that refer to it before the signals go out. A sticker not in the
// list is ignored.
void TextViewController::removeText(StickerView* sticker) {
    const int index = stickers_.indexOf(sticker);
    if (index < 0) return;
    TextLabel* label = labels_.at(index);
    stickers_.removeAt(index);
    labels_.removeAt(index);
    if (selectedStickerView_ == sticker) selectedStickerView_ = nullptr;
    if (lastLabel_ == label) lastLabel_ = nullptr;
    forgetSelectedLabel(label);
    const bool wasTarget = tagValue_ == sticker->tag();
    // 0 stands for no target; no other text is chosen in its place.
    if (wasTarget) tagValue_ = 0;
    if (reediting_ && reeditedTag_ == sticker->tag()) {
        // The text being re-edited is gone: the box closes without change.
        reediting_ = false;
        if (isTextBoxOpen()) cancelEditing();
    }
    emit textsChanged();
    if (wasTarget) emit targetChanged();
}

// Loads the sticker's text into the box and remembers its tag rather than its pointer, so
// finishEditing() can tell whether the text still exists.
void TextViewController::beginReediting(StickerView* sticker) {
    if (!sticker || !stickers_.contains(sticker)) return;
    TextLabel* label = labelForTag(sticker->tag());
    if (!label) return;
    reediting_ = true;
    reeditedTag_ = sticker->tag();
    textView_->show();
    textView_->raise();
    textBox_->setText(label->text());
    textBox_->setFocus();
    emit textBoxOpened();
}

void TextViewController::photoTapped() {
    // Only the handles go: the selection and the target stay, so the tools still act on the same
    // text.
    for (StickerView* s : stickers_) s->setShowEditingHandlers(false);
}

// ---------------------------------------------------------------------------
// Text box

QTextEdit* TextViewController::textBox() const { return textBox_; }

// isHidden() tells whether the box itself was hidden, while isVisible() would also be false until
// the screen is shown. The box opened in viewDidLoad() therefore counts as open already.
bool TextViewController::isTextBoxOpen() const { return textView_ && !textView_->isHidden(); }

void TextViewController::showTextBox() {
    // Without this, Done after a cancelled re-edit would change the old text instead of adding
    // one.
    reediting_ = false;
    textBox_->clear();
    textView_->show();
    textView_->raise();
    textBox_->setFocus();
    // Applied with the box already open, so applyArrangement() raises it above the panels again.
    applyArrangement(PanelArrangement::AllHidden, kTextBoxSeconds);
    emit textBoxOpened();
}

void TextViewController::finishEditing() {
    if (!isTextBoxOpen()) return;
    const QString text = textBox_->text();
    textBox_->clearFocus();
    if (!reediting_) {
        addTextSticker(text);
    } else {
        if (StickerView* sticker = stickerForTag(reeditedTag_)) {
            TextLabel* label = labelForTag(reeditedTag_);
            label->setText(text);
            // Measured again for the new words at the label's width, with the
            // same room to spare as a new text; centre, turn and scale stay.
            const double width = label->size().width();
            // The measuring size grows with the label's font: a label at twice kTextPointSize is
            // measured at twice kMeasurePointSize.
            const double h = heightForText(text, label->fontName(),
                                           label->pointSize() * kMeasurePointSize / kTextPointSize, width);
            // The bounds include the inset on both sides: a label of 200 x 50 with an inset of 10
            // needs 220 x 70.
            sticker->setBoundsSize(QSizeF(width + 2 * sticker->defaultInset(), h + 2 * sticker->defaultInset()));
            sticker->setShowEditingHandlers(true);
        }
        reediting_ = false;
    }
    // Emitted once the text is in place, so the tools can show the size slider; the arrangement
    // after it brings the controls area to the front.
    emit textCommitted();
    applyArrangement(PanelArrangement::TextCommitted);
    textBox_->clear();
    textView_->hide();
    stage_->setFocus();
}

// Closes the box and changes no text. The re-edit flag may stay as it was, because showTextBox()
// and beginReediting() both set it again.
void TextViewController::cancelEditing() {
    textBox_->clearFocus();
    textBox_->clear();
    textView_->hide();
    stage_->setFocus();
}

// ---------------------------------------------------------------------------
// Sticker callbacks

void TextViewController::stickerViewDidBeginMoving(StickerView* s) { setSelectedStickerView(s); }
void TextViewController::stickerViewDidChangeMoving(StickerView* s) { setSelectedStickerView(s); }
void TextViewController::stickerViewDidEndMoving(StickerView* s) { setSelectedStickerView(s); }
void TextViewController::stickerViewDidBeginRotating(StickerView* s) { setSelectedStickerView(s); }

// The point size follows the label's height: a label 80 high gets 60 points. The font name stays
// the same.
void TextViewController::stickerViewDidChangeRotating(StickerView* s) {
    setSelectedStickerView(s);
    // The letters grow and shrink with the handle.
    if (auto* label = qobject_cast<TextLabel*>(s->contentView()))
        label->setFont(label->fontName(), 0.75 * label->size().height());
}

void TextViewController::stickerViewDidEndRotating(StickerView* s) { setSelectedStickerView(s); }

void TextViewController::stickerViewDidClose(StickerView* s) {
    // A closed text leaves the lists, the selection and the target.
    removeText(s);
}

// A tap selects the sticker and makes it the tools' target, while moving and rotating only select.
// The signal goes out only when the target really changes.
void TextViewController::stickerViewDidTap(StickerView* s) {
    setSelectedStickerView(s);
    if (tagValue_ != s->tag()) {
        tagValue_ = s->tag();
        emit targetChanged();
    }
}

// ---------------------------------------------------------------------------
// Screen buttons

QImage TextViewController::saveTextPhoto() {
    // Hidden first, so that the handles do not appear in the rendered picture; they stay hidden
    // afterwards.
    for (StickerView* s : stickers_) s->setShowEditingHandlers(false);
    return stage_->renderImage(kit::screenMetrics().scale);
}

void TextViewController::savePhoto() {
    // Needed beside the disabled button, because Ctrl+S comes here without it.
    if (refused_) return;
    const QImage image = saveTextPhoto();
    if (image.isNull()) return;
    kit::ViewController* share = context_.makeShareScreen(image);
    present(share, true, [] {});
}

void TextViewController::askToDiscard() { applyArrangement(PanelArrangement::DiscardPanel); }

void TextViewController::keepTexts() { applyArrangement(PanelArrangement::AllHidden); }

void TextViewController::discardTexts() {
    // References go before the stage is cleared: the shared selection while labels_ can still tell
    // which labels belong to this screen, and the delegates so that no sticker calls back during
    // the clearing.
    forgetSelectedLabel();
    for (StickerView* s : stickers_) s->setDelegate(nullptr);
    stage_->clearStage();
    stage_->hide();
    stickers_.clear();
    labels_.clear();
    selectedStickerView_ = nullptr;
    lastLabel_ = nullptr;
    applyArrangement(PanelArrangement::AllHidden);
    emit textsChanged();
    dismiss(true);
}

// ---------------------------------------------------------------------------
// Keys

bool TextViewController::handleKey(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (isTextBoxOpen()) {
        if (e->key() == Qt::Key_Escape) {
            cancelEditing();
            return true;
        }
        if (ctrl && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            finishEditing();
            return true;
        }
        // An empty box for a new text is cancelled, so saving adds no blank text; an emptied
        // re-edit is still applied.
        if (ctrl && e->key() == Qt::Key_S) {
            // Save what is on the photo; a typed text goes on it first.
            if (!textBox_->text().isEmpty() || reediting_) finishEditing();
            else cancelEditing();
            savePhoto();
            return true;
        }
        return false;
    }
    if (ctrl && e->key() == Qt::Key_S) {
        savePhoto();
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape takes back one thing at a time: a running drag first, then the discard, font or
        // colour panel, and only with none of these does it ask to discard.
        for (StickerView* s : stickers_)
            if (s->isDragging()) {
                s->cancelActiveGesture();
                return true;
            }
        if (discardSheet_->bottomConstant() == 0) keepTexts();
        else if (fontSheet_->bottomConstant() == 0) applyArrangement(PanelArrangement::FontPanelClosed);
        else if (colorSheet_->bottomConstant() > 0) applyArrangement(PanelArrangement::AllHidden);
        else askToDiscard();
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // The selection outlives its handles, so both are checked: after a tap on the photo,
        // Delete removes nothing until the handles show again.
        if (StickerView* s = selectedStickerView(); s && s->showEditingHandlers()) {
            s->handleCloseGesture();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TextViewController::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event)) kit::ViewController::keyPressEvent(event);
}

bool TextViewController::eventFilter(QObject* watched, QEvent* event) {
    // These two widgets get their keys before the screen does, so shortcuts are taken here.
    // Returning true stops a used key from also reaching the widget.
    if (event->type() == QEvent::KeyPress && (watched == textBox_ || watched == stage_)) {
        if (handleKey(static_cast<QKeyEvent*>(event))) return true;
    }
    return kit::ViewController::eventFilter(watched, event);
}

}  // namespace glint::text
