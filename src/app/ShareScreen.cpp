/*
 * Builds and runs the screen that saves a finished picture, shows it, and offers sharing, with an
 * optional rating card on top. Loading builds the widgets, starts the rating request when the
 * network is reachable, saves the image and sets the toast from the result. The list's answer
 * later shows or hides the card, and the answer the user picks decides whether the card's button
 * leads to the review page or to a mail. The card's place follows from rateBottomConstant_ and
 * layout_, so code that changes either must call layoutRatePopup afterwards. The stored "isRate"
 * flag links visits: it is read at load and set once the user goes on to a review or a mail.
 */
#include "app/ShareScreen.h"
#include "app/AppInfo.h"
#include "app/FadingLabel.h"
#include "app/FeedbackMail.h"
#include "app/HomeScreen.h"
#include "kit/AssetCatalog.h"
#include "kit/Reachability.h"
#include "kit/Alert.h"
#include "kit/AppContext.h"
#include "app/MoreAppsIcon.h"
#include "kit/Contract.h"
#include "kit/ImageView.h"
#include "kit/PhotoLibrary.h"
#include "kit/ShareMenu.h"
#include "kit/Toast.h"
#include "kit/UrlOpener.h"
#include "kit/UserDefaults.h"
#include "BuildConfig.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>

namespace glint::app {

namespace {
// The style sheet in buildViews spells the same colour as #43d5b8, so a change here must be made
// there too.
const QColor kAccent(0x43, 0xd5, 0xb8);
// Key of the user default that viewDidLoad reads and that requestReview and sendFeedbackMail set
// to true.
const char* const kIsRate = "isRate";

// The three answers' faces: 0 frowning, 1 level, 2 smiling.
QIcon answerFace(int mood, bool filled) {
    // Drawn at 120 pixels and scaled down by the buttons, which show the faces at 56 and later 44
    // pixels.
    QPixmap pm(120, 120);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line = filled ? QColor(0x0b, 0x1f, 0x1b) : QColor(0x9a, 0xa6, 0xb0);
    p.setPen(Qt::NoPen);
    p.setBrush(filled ? kAccent : QColor(0x2a, 0x31, 0x37));
    p.drawEllipse(QRectF(4, 4, 112, 112));
    p.setBrush(line);
    p.drawEllipse(QPointF(42, 48), 7, 8);
    p.drawEllipse(QPointF(78, 48), 7, 8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(line, 7, Qt::SolidLine, Qt::RoundCap));
    QPainterPath mouth;
    // y grows downwards, so a control point above the mouth's ends bends it into a frown: with
    // ends at 86 and control at 66 the middle lies at (86 + 2 * 66 + 86) / 4 = 76. The smile has
    // ends at 72 and control at 100, which puts its middle at 86, below the ends.
    if (mood == 0) {
        mouth.moveTo(38, 86);
        mouth.quadTo(60, 66, 82, 86);
    } else if (mood == 1) {
        mouth.moveTo(40, 80);
        mouth.lineTo(80, 80);
    } else {
        mouth.moveTo(36, 72);
        mouth.quadTo(60, 100, 84, 72);
    }
    p.drawPath(mouth);
    return QIcon(pm);
}

QIcon chevronLeft(const QColor& colour) {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(40, 12), QPointF(20, 32), QPointF(40, 52)}));
    return QIcon(pm);
}

QIcon shareGlyph(const QColor& colour) {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(22, 24), QPointF(32, 12), QPointF(42, 24)}));
    p.drawLine(QPointF(32, 12), QPointF(32, 40));
    p.drawPolyline(QPolygonF({QPointF(20, 30), QPointF(12, 30), QPointF(12, 56), QPointF(52, 56),
                              QPointF(52, 30), QPointF(44, 30)}));
    return QIcon(pm);
}

// Strict parsing keeps Qt from repairing a malformed setting. The scheme and host are tested as
// well because a relative text such as "page.html" parses as a valid URL yet cannot be opened as a
// web address. `what` only names the setting in the message.
QUrl checkedSettingUrl(const char* value, const char* what) {
    const QUrl url(QString::fromUtf8(value), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        kit::contractBreach(QStringLiteral("The %1 setting is not a valid address: \"%2\"")
                                .arg(QLatin1String(what), QString::fromUtf8(value)));
    return url;
}
}  // namespace

// The setting is checked on each call, so a bad value shows up when a review is requested and not
// at start-up.
QUrl reviewPageUrl() { return checkedSettingUrl(GLINT_REVIEW_PAGE_URL, "review page"); }

ShareScreen::ShareScreen(kit::AppContext& context, QWidget* parent)
    : kit::ViewController(parent), context_(context) {
    setObjectName("ShareScreen");
}

ShareScreen::~ShareScreen() = default;

void ShareScreen::viewDidLoad() {
    // The image must be set before the screen loads, because the save and the preview below both
    // use it.
    if (shareImage_.isNull())
        kit::contractBreach(QStringLiteral("The share screen was shown without an image (shareImage)"));
    // Must come first: the steps below use rateView_ and toast_, which are null until the views
    // are built.
    buildViews();

    // Read before fetchRatingList, which passes the value on to the rule that decides about the
    // card.
    hasRatedApp_ = kit::UserDefaults::boolean(QString::fromLatin1(kIsRate));
    rateView_->hide();

    // Without a network no client is created: ratingClient_ stays null and the card stays hidden.
    if (kit::isConnectedToNetwork(context_.service<kit::NetworkProbe>())) {
        prepareRatingPopup();
        fetchRatingList();
    }

    // Every arrival writes a new file; the toast reports what happened.
    const kit::PhotoSaveResult saved = context_.service<kit::AlbumFolder>().save(shareImage_);
    // savedPath_ is filled on success only, and saveSucceeded() tests nothing but that path.
    // keyPressEvent relies on this to tell a failure's toast from a success.
    if (saved.ok) {
        savedPath_ = saved.path;
        toast_->setText(QStringLiteral("Image saved successfully in Photos."));
    } else {
        // Said once, with the reason.
        const QString lead = QStringLiteral("The image could not be saved");
        // An error that already opens with the lead is shown as it is. Another one, say "Disk
        // full", becomes "The image could not be saved. Disk full".
        toast_->setText(saved.error.startsWith(lead) ? saved.error : lead + QStringLiteral(". ") + saved.error);
        toast_->setColours(QColor(40, 24, 26, 240), QColor(0xe5, 0x48, 0x4d), QColor(0xff, 0xe3, 0xe3));
        toast_->setCursor(Qt::PointingHandCursor);
        toast_->setToolTip(QStringLiteral("Click or press a key to close"));
    }
    shareImageView_->setImage(shareImage_);
    // A failure stays up until the user takes it away: looking off the
    // screen for a moment must not hide that nothing was saved.
    if (saved.ok) QTimer::singleShot(500, this, &ShareScreen::fadeToast);
    // Laid out again now that the toast has its text, since its height and so its position depend
    // on it.
    layoutViews();
}

void ShareScreen::viewWillAppear() {
    layoutViews();
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);  // Escape comes here
}

void ShareScreen::viewWillDisappear() {
    // Nothing plays on this screen, so there is nothing to pause.
}

void ShareScreen::buildViews() {
    topBar_ = new QWidget(this);
    // The object names are what the style sheet at the end of this method selects by; renaming one
    // here without the other loses the styling.
    topBar_->setObjectName("ShareTopBar");
    backButton_ = new QPushButton(chevronLeft(Qt::white), QStringLiteral("Back"), topBar_);
    backButton_->setObjectName("BackButton");
    backButton_->setIconSize(QSize(18, 18));
    backButton_->setCursor(Qt::PointingHandCursor);
    connect(backButton_, &QPushButton::clicked, this, &ShareScreen::backClick);
    titleLabel_ = new QLabel(QStringLiteral("Your Photo"), topBar_);
    titleLabel_->setObjectName("ShareTitle");
    titleLabel_->setAlignment(Qt::AlignCenter);
    moreButton_ = new QPushButton(topBar_);
    moreButton_->setObjectName("MoreButton");
    // moreClick opens the maker's page only for a sender with this tag.
    moreButton_->setProperty("tag", 800);
    moreButton_->setCheckable(true);
    moreButton_->setFixedSize(40, 40);
    moreButton_->setToolTip(QStringLiteral("More from the maker"));
    moreButton_->setAccessibleName(QStringLiteral("More Apps"));
    moreButton_->setCursor(Qt::PointingHandCursor);
    moreButton_->setIcon(moreAppsIcon(context_.service<kit::AssetCatalog>()));
    moreButton_->setIconSize(QSize(22, 22));
    connect(moreButton_, &QPushButton::clicked, this, [this] { moreClick(moreButton_); });

    shareImageView_ = new kit::ImageView(this);
    shareImageView_->setObjectName("shareImageView");
    shareImageView_->setContentMode(kit::ContentMode::ScaleAspectFit);

    shareButton_ = new QPushButton(shareGlyph(QColor(0x0b, 0x1f, 0x1b)), QStringLiteral("Share"), this);
    shareButton_->setObjectName("ShareButton");
    shareButton_->setIconSize(QSize(20, 20));
    shareButton_->setCursor(Qt::PointingHandCursor);
    connect(shareButton_, &QPushButton::clicked, this, &ShareScreen::shareClick);

    toast_ = new FadingLabel(this);
    toast_->setObjectName("toast");
    QFont toastFont = toast_->font();
    toastFont.setPointSizeF(11);
    toast_->setFont(toastFont);
    connect(toast_, &FadingLabel::clicked, this, &ShareScreen::dismissToast);

    buildRatePopup();

    // Set on the screen after the children exist and inherited by them, so the card's rules are
    // kept here as well and not in buildRatePopup.
    setStyleSheet(QStringLiteral(
        "#ShareScreen { background: #0f1316; }"
        "QPushButton#BackButton { color: white; background: transparent; border: none; font-size: 12pt;"
        "  padding: 6px 8px; }"
        "#ShareTitle { color: white; font-size: 13pt; font-weight: 700; }"
        "QPushButton#MoreButton { background: #1c2227; border: 1px solid #2b333a; border-radius: 20px; }"
        "QPushButton#MoreButton:checked { border-color: #43d5b8; }"
        "QPushButton#ShareButton { background: #43d5b8; color: #0b1f1b; border: none; border-radius: 26px;"
        "  font-size: 14pt; font-weight: 700; padding: 0 28px; }"
        "QPushButton#ShareButton:pressed { background: #36b79d; }"
        "#rateView { background: #171c20; border: 1px solid #2b333a; border-radius: 10px; }"
        "#rateView QLabel { background: transparent; }"
        "#instruction { color: white; font-size: 15pt; font-weight: 700; }"
        "#instruction2 { color: #aeb8c0; font-size: 11pt; }"
        "#mainInstruction { color: #c9d2d8; font-size: 11pt; }"
        "#AnswerCaption { color: #8d99a3; font-size: 9.5pt; }"
        "QPushButton#AnswerButton { background: transparent; border: none; }"
        "QPushButton#CloseRate { color: #8d99a3; background: transparent; border: none; font-size: 15pt; }"
        "QPushButton#SuggestionButton { background: #43d5b8; color: #0b1f1b; border: none; border-radius: 6px;"
        "  font-size: 12pt; font-weight: 700; }"
        "QPushButton#SuggestionButton[answered=\"true\"] { background: #555555; color: white; }"));
}

void ShareScreen::buildRatePopup() {
    rateView_ = new QWidget(this);
    rateView_->setObjectName("rateView");
    // Has Qt paint this plain widget's background from the style sheet, which the card's border
    // and rounded corners depend on.
    rateView_->setAttribute(Qt::WA_StyledBackground, true);

    closeRateButton_ = new QPushButton(QStringLiteral("\u2715"), rateView_);
    closeRateButton_->setObjectName("CloseRate");
    closeRateButton_->setAccessibleName(QStringLiteral("Close"));
    closeRateButton_->setCursor(Qt::PointingHandCursor);
    closeRateButton_->setFixedSize(36, 36);
    connect(closeRateButton_, &QPushButton::clicked, this, &ShareScreen::cancelRatingPopup);

    instructionLabel_ = new QLabel(QStringLiteral("Enjoying Glint?"), rateView_);
    instructionLabel_->setObjectName("instruction");
    instructionLabel_->setAlignment(Qt::AlignCenter);
    instructionLabel2_ = new QLabel(rateView_);
    instructionLabel2_->setObjectName("instruction2");
    instructionLabel2_->setAlignment(Qt::AlignCenter);
    instructionLabel2_->setWordWrap(true);
    mainInstruction_ = new QLabel(rateView_);
    mainInstruction_->setObjectName("mainInstruction");
    mainInstruction_->setAlignment(Qt::AlignCenter);
    mainInstruction_->setWordWrap(true);

    const QStringList captions = {QStringLiteral("Not great"), QStringLiteral("Okay"), QStringLiteral("Love it")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(rateView_);
        b->setObjectName("AnswerButton");
        // Tags 600, 601 and 602 stand for the frowning, level and smiling face. rateToolAction
        // picks the texts by them and suggestionClick the destination, so the order of the
        // captions matters.
        b->setProperty("tag", 600 + i);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        QIcon icon;
        // The Off and On pixmaps follow the button's checked state, so selecting an answer swaps
        // its face without further code.
        icon.addPixmap(answerFace(i, false).pixmap(120), QIcon::Normal, QIcon::Off);
        icon.addPixmap(answerFace(i, true).pixmap(120), QIcon::Normal, QIcon::On);
        b->setIcon(icon);
        b->setAccessibleName(captions[i]);
        connect(b, &QPushButton::clicked, this, [this, b] { rateToolAction(b); });
        answerButtons_ << b;
        auto* caption = new QLabel(captions[i], rateView_);
        caption->setObjectName("AnswerCaption");
        caption->setAlignment(Qt::AlignCenter);
        answerCaptions_ << caption;
    }

    suggestionButton_ = new QPushButton(QStringLiteral("Rate Now"), rateView_);
    suggestionButton_->setObjectName("SuggestionButton");
    suggestionButton_->setCursor(Qt::PointingHandCursor);
    connect(suggestionButton_, &QPushButton::clicked, this, &ShareScreen::suggestionClick);
    // The title spans the card's width: the close button lies above it, or
    // the title would take the clicks meant for the cross.
    closeRateButton_->raise();
}

// Gives null for a tag other than 600 to 602, and for any tag before the views are built, when the
// list is still empty.
QAbstractButton* ShareScreen::answerButton(int tag) const {
    for (QPushButton* b : answerButtons_)
        if (b->property("tag").toInt() == tag) return b;
    return nullptr;
}

// isHidden() tells whether the card itself was hidden, whatever its parent's state. A card closed
// by cancelRatingPopup is only moved below the edge, so this still returns false for it.
bool ShareScreen::isRateViewHidden() const { return !rateView_ || rateView_->isHidden(); }

QString ShareScreen::toastText() const { return toast_ ? toast_->text() : QString(); }
double ShareScreen::toastOpacity() const { return toast_ ? toast_->opacity() : 0; }

// Called half a second after loading. The toast then stays at full opacity for one more second and
// fades over three, so it is gone about 4.5 seconds after the save.
void ShareScreen::fadeToast() {
    toast_->setOpacity(1.0);
    if (toastFade_) toastFade_->stop();
    auto* fade = new QPropertyAnimation(toast_, "opacity", toast_);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(3000);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    toastFade_ = fade;
    // Faded out, it takes no clicks meant for the picture below.
    connect(fade, &QPropertyAnimation::finished, toast_, &QWidget::hide);
    // The animation may be gone before the second is over, so the timer holds a guarded pointer.
    // DeleteWhenStopped frees the animation at its end, which also clears toastFade_.
    QPointer<QPropertyAnimation> guard(fade);
    QTimer::singleShot(1000, toast_, [guard] {
        if (guard) guard->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void ShareScreen::dismissToast() {
    // Stopping an animation early does not emit finished, so the hide connected in fadeToast would
    // not run; the toast is hidden by hand below.
    if (toastFade_) toastFade_->stop();
    toast_->setOpacity(0.0);
    toast_->hide();
}

void ShareScreen::prepareRatingPopup() {
    // Fills in the text before the list arrives; the card remains hidden until the client decides
    // on Show.
    mainInstruction_->setText(
        QStringLiteral("We tried to make this app helpful and easy to use.Please select how you feel."));
    // The card's rounded corners (10) and its thin dark edge come from the style sheet.
    layoutRatePopup();
}

void ShareScreen::fetchRatingList() {
    // As a child of the screen the client goes away with it, and the request with the client.
    ratingClient_ = new RatingListClient(this);
    const RatingService& service = context_.service<RatingService>();
    ratingClient_->setTransferTimeout(service.transferTimeoutMs);
    // Connected before the fetch starts so that no answer can be missed. A decision of None would
    // match neither branch and leave the card as it is.
    connect(ratingClient_, &RatingListClient::decided, this, [this](RatingDecision decision) {
        if (decision == RatingDecision::Show) showRatingPopup();
        else if (decision == RatingDecision::Hide) hideRatingPopup();
    });
    ratingClient_->fetch(service.baseAddress, context_.service<AppInfo>().displayNameOrUnknown(), hasRatedApp_);
}

// Fades the card to a new resting place: 0 puts it 16 pixels above the bottom edge, -550 below the
// screen. The comparison with the current constant gives the direction, so from -550 to 0 it comes
// in and from 0 to -550 it goes out. An equal value counts as coming in: showing the card during
// its exit, when the constant is still 0, fades it in again in place.
void ShareScreen::animateRateView(double seconds, double bottomConstant) {
    // The card fades by itself, above the rest of the screen: coming in, it
    // takes its place and fades in; going out, it fades and then moves away.
    if (rateFade_) rateFade_->stop();
    // The card owns its effect and the effect owns the fade. Installing a new effect deletes the
    // previous one together with its animation, and rateFade_ then clears itself because it is a
    // guarded pointer.
    auto* effect = new QGraphicsOpacityEffect(rateView_);
    rateView_->setGraphicsEffect(effect);
    const bool coming = bottomConstant >= rateBottomConstant_;
    if (coming) {
        rateBottomConstant_ = bottomConstant;
        layoutRatePopup();
    }
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setStartValue(coming ? 0.0 : 1.0);
    fade->setEndValue(coming ? 1.0 : 0.0);
    fade->setDuration(int(seconds * 1000));
    rateFade_ = fade;
    // The move away waits for the end of the fade, or the card would jump off the screen while
    // still visible. A fade stopped by a later call does not emit finished, so an interrupted exit
    // never applies its position.
    connect(fade, &QPropertyAnimation::finished, this, [this, coming, bottomConstant] {
        if (!coming) {
            rateBottomConstant_ = bottomConstant;
            layoutRatePopup();
        }
        rateView_->setGraphicsEffect(nullptr);  // drawn directly again
    });
    fade->start();
}

void ShareScreen::showRatingPopup() {
    // The card was hidden at load, and a hidden widget would fade in unseen, so it is shown before
    // the animation starts.
    rateView_->show();
    rateView_->raise();
    animateRateView(1.0, 0);
}

void ShareScreen::hideRatingPopup() {
    rateView_->hide();
    // Back to the resting place below the screen without a fade, so that a later showRatingPopup
    // counts as coming in.
    rateBottomConstant_ = -550;
    layoutRatePopup();
}

void ShareScreen::cancelRatingPopup() {
    QPointer<ShareScreen> self(this);
    // Runs from the event loop once the click or key that asked for it has been handled. The
    // screen as the timer's context drops the call if the screen is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (self) self->animateRateView(0.5, -550);
    });
}

void ShareScreen::rateToolAction(QAbstractButton* sender) {
    if (!sender) return;
    // The buttons are checkable but not exclusive by themselves. A click on the selected face
    // would uncheck it, so all are cleared and the sender is checked again.
    for (QPushButton* b : answerButtons_) b->setChecked(false);
    sender->setChecked(true);
    const int tag = sender->property("tag").toInt();
    currentSelectedIndex_ = tag;

    // The faces move from 130 up to 130 - 35 = 95 and shrink from 56 to 44 pixels, which shortens
    // the card from 292 to 245 pixels. The values are fixed and not added up, so answering again
    // does not move them further.
    layout_.answerTop = -35;
    layout_.mainInstructionTop = 5;
    layout_.answerWidth = 44;
    layout_.answerHeight = 44;

    suggestionButton_->setProperty("answered", true);
    // Qt does not reevaluate a property selector when the property changes. Without this pair the
    // rule for answered="true" would not take effect.
    suggestionButton_->style()->unpolish(suggestionButton_);
    suggestionButton_->style()->polish(suggestionButton_);

    struct Texts { const char* title; const char* line; const char* button; };
    std::optional<Texts> texts;
    if (tag == 600) texts = Texts{"Need Help", "Don't worry, we are here to help you.", "ASK FOR HELP"};
    else if (tag == 601) texts = Texts{"Give Suggestion", "Or maybe, ask for new feature", "SEND"};
    else if (tag == 602) texts = Texts{"Thank You", "Please tell others about Glint in a review", "Rate Now"};
    if (texts) {
        // Height 0 makes layoutRatePopup hide the main instruction, whose room the second line now
        // takes.
        layout_.mainInstructionHeight = 0;
        mainInstruction_->setText(QString());
        instructionLabel_->setText(QString::fromUtf8(texts->title));
        instructionLabel2_->setText(QString::fromUtf8(texts->line));
        suggestionButton_->setText(QString::fromUtf8(texts->button));
    }
    layoutRatePopup();
}

void ShareScreen::suggestionClick() {
    // Without an answer, or with 602, the button reads "Rate Now" and leads to the review page;
    // 600 and 601 lead to the mail.
    if (!currentSelectedIndex_ || (*currentSelectedIndex_ != 600 && *currentSelectedIndex_ != 601)) {
        requestReview();
        return;
    }
    sendFeedbackMail();
}

void ShareScreen::requestReview() {
    if (!context_.service<kit::UrlOpener>().openUrl(reviewPageUrl()))
        kit::showToast(this, QStringLiteral("The review page could not be opened."));
    // hasRatedApp_ keeps the value read at load, so the stored flag counts from the next share
    // screen on.
    kit::UserDefaults::setValue(QString::fromLatin1(kIsRate), true);
}

void ShareScreen::sendFeedbackMail() {
    const AppInfo& app = context_.service<AppInfo>();
    const QString subject = feedbackMailSubject(app);
    const QString body = feedbackMailBody(app, DeviceInfo::current());
    const QUrl url = feedbackMailUrl(feedbackAddress(), subject, body);
    if (context_.service<kit::UrlOpener>().openUrl(url)) {
        // The mail client has the message now; the user was asked.
        kit::UserDefaults::setValue(QString::fromLatin1(kIsRate), true);
        return;
    }
    // The flag is left alone here, so the rating service may still bring the card up on a later
    // visit.
    kit::showAlert(this, subject, QStringLiteral("Please configure Your Mail.."),
                   {{QStringLiteral("Cancel"), kit::AlertAction::Style::Cancel, {}}});
}

void ShareScreen::backClick() { dismiss(true); }

void ShareScreen::keyPressEvent(QKeyEvent* event) {
    // A failure's message that is still up goes first, with any key.
    if (!saveSucceeded() && toast_ && toast_->isVisible()) {
        dismissToast();
        return;
    }
    // Escape closes the rating card when it is up, else leaves the screen.
    if (event->key() == Qt::Key_Escape) {
        // A closed card is still a visible widget, only placed below the screen, so the constant
        // is tested too. It stays 0 until the exit fade ends, and until then Escape still counts
        // the card as up.
        if (rateView_ && rateView_->isVisible() && rateBottomConstant_ == 0) cancelRatingPopup();
        else backClick();
        return;
    }
    kit::ViewController::keyPressEvent(event);
}

void ShareScreen::shareClick() {
    // savedPath_ is empty when the save failed; the image itself is passed in either case.
    kit::ShareMenu::popUp({shareImage_, savedPath_}, context_, shareButton_);
}

void ShareScreen::moreClick(QAbstractButton* sender) {
    if (!sender) return;
    // The button is checkable, so a second click would switch its highlight off; this keeps it on
    // after the first use.
    sender->setChecked(true);
    if (sender->property("tag").toInt() == 800) context_.service<kit::UrlOpener>().openUrl(makerPageUrl());
}

void ShareScreen::resizeEvent(QResizeEvent* event) {
    kit::ViewController::resizeEvent(event);
    layoutViews();
}

void ShareScreen::layoutViews() {
    // A resize can arrive before viewDidLoad has built the views; topBar_ is the first one made
    // and stands for the rest.
    if (!topBar_) return;
    const int w = width(), h = height();
    topBar_->setGeometry(0, 0, w, 64);
    backButton_->adjustSize();
    backButton_->move(10, (64 - backButton_->height()) / 2 + 4);
    titleLabel_->setGeometry(80, 8, w - 160, 56);
    moreButton_->move(w - 16 - moreButton_->width(), 16);
    const int shareH = 52;
    shareButton_->setGeometry((w - 200) / 2, h - 36 - shareH, 200, shareH);
    // The picture fills the room between the top bar and the share button. At a height of 700 the
    // button starts at 700 - 36 - 52 = 612, so the picture gets 612 - 24 - 76 = 512 pixels, from
    // 76 to 588.
    shareImageView_->setGeometry(16, 76, w - 32, shareButton_->y() - 24 - 76);
    const int toastW = std::min(w - 48, 340);
    // The width is fixed before adjustSize, because the move below needs the height that belongs
    // to it.
    toast_->setFixedWidth(toastW);
    toast_->adjustSize();
    toast_->move((w - toastW) / 2, shareButton_->y() - 20 - toast_->height());
    toast_->raise();
    rateView_->raise();  // the card stays above the toast
    layoutRatePopup();
}

void ShareScreen::layoutRatePopup() {
    if (!rateView_) return;
    // The card is at most 380 wide and keeps 12 pixels free on each side of a narrower screen.
    const int w = std::min(width() - 24, 380);
    const int pad = 20;
    closeRateButton_->move(w - closeRateButton_->width() - 8, 8);
    int y = 22;
    instructionLabel_->setGeometry(pad, y, w - 2 * pad, 28);
    y += 32;
    // Before an answer the second line is empty and the main instruction fills this space from 64
    // to 108. Afterwards the line takes 54 to 94 and ends just above the faces at 95.
    const bool hasLine2 = !instructionLabel2_->text().isEmpty();
    instructionLabel2_->setGeometry(pad, y, w - 2 * pad, hasLine2 ? 40 : 0);
    instructionLabel2_->setVisible(hasLine2);
    const int mainY = 54 + int(layout_.mainInstructionTop);
    mainInstruction_->setGeometry(pad + 8, mainY, w - 2 * pad - 16, int(layout_.mainInstructionHeight));
    mainInstruction_->setVisible(layout_.mainInstructionHeight > 0);
    // The faces sit below the instruction; once answered they move up
    // into the room the instruction leaves.
    const int faceY = 130 + int(layout_.answerTop);
    const int fw = int(layout_.answerWidth), fh = int(layout_.answerHeight);
    // Three equal columns: on a 400 pixel wide screen the card is 376 wide, a slot is (376 - 40) /
    // 3 = 112, and the faces are centred at 76, 188 and 300.
    const int slot = (w - 2 * pad) / 3;
    for (int i = 0; i < answerButtons_.size(); ++i) {
        const int cx = pad + slot * i + slot / 2;
        answerButtons_[i]->setGeometry(cx - fw / 2, faceY, fw, fh);
        answerButtons_[i]->setIconSize(QSize(fw, fh));
        answerCaptions_[i]->setGeometry(cx - slot / 2, faceY + fh + 4, slot, 18);
    }
    const int buttonY = faceY + fh + 4 + 18 + 18;
    suggestionButton_->setGeometry(pad, buttonY, w - 2 * pad, 46);
    // The height follows from the faces' place: 130 + 56 + 40 gives a button at 226 and a card of
    // 226 + 46 + 20 = 292 pixels.
    const int cardH = buttonY + 46 + pad;
    // The constant is subtracted, so a negative one pushes the card down. With -550 and a card of
    // 292 its top lies at height() + 242, well below the visible area.
    rateView_->setGeometry((width() - w) / 2, height() - 16 - cardH - int(rateBottomConstant_), w, cardH);
}

}  // namespace glint::app
