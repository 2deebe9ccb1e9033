#include "app/ShareScreen.h"
#include "app/AppInfo.h"
#include "app/FadingLabel.h"
#include "app/FeedbackMail.h"
#include "app/HomeScreen.h"
#include "kit/Reachability.h"
#include "kit/Alert.h"
#include "kit/AppContext.h"
#include "app/MoreAppsIcon.h"
#include "kit/AssetCatalog.h"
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
const QColor kAccent(0x43, 0xd5, 0xb8);
const QColor kDarkGray(0x55, 0x55, 0x55);
const char* const kIsRate = "isRate";

// The three answers' faces: 0 frowning, 1 level, 2 smiling.
QIcon answerFace(int mood, bool filled) {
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

QUrl checkedSettingUrl(const char* value, const char* what) {
    const QUrl url(QString::fromUtf8(value), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        kit::contractBreach(QStringLiteral("The %1 setting is not a valid address: \"%2\"")
                                .arg(QLatin1String(what), QString::fromUtf8(value)));
    return url;
}
}  // namespace

QUrl reviewPageUrl() { return checkedSettingUrl(GLINT_REVIEW_PAGE_URL, "review page"); }

ShareScreen::ShareScreen(kit::AppContext& context, QWidget* parent)
    : kit::ViewController(parent), context_(context) {
    setObjectName("ShareScreen");
}

ShareScreen::~ShareScreen() = default;

void ShareScreen::viewDidLoad() {
    if (shareImage_.isNull())
        kit::contractBreach(QStringLiteral("The share screen was shown without an image (shareImage)"));
    buildViews();

    hasRatedApp_ = kit::UserDefaults::boolean(QString::fromLatin1(kIsRate));
    rateView_->hide();

    if (kit::isConnectedToNetwork(context_.service<kit::NetworkProbe>())) {
        prepareRatingPopup();
        fetchRatingList();
    }

    // Every arrival writes a new file; the toast reports what happened.
    const kit::PhotoSaveResult saved = context_.service<kit::AlbumFolder>().save(shareImage_);
    if (saved.ok) {
        savedPath_ = saved.path;
        toastLbl_->setText(QStringLiteral("Image saved successfully in Photos."));
    } else {
        // Said once, with the reason.
        const QString lead = QStringLiteral("The image could not be saved");
        toastLbl_->setText(saved.error.startsWith(lead) ? saved.error : lead + QStringLiteral(". ") + saved.error);
        toastLbl_->setColours(QColor(40, 24, 26, 240), QColor(0xe5, 0x48, 0x4d), QColor(0xff, 0xe3, 0xe3));
        toastLbl_->setCursor(Qt::PointingHandCursor);
        toastLbl_->setToolTip(QStringLiteral("Click or press a key to close"));
    }
    shareImageView_->setImage(shareImage_);
    // A failure stays up until the user takes it away: looking off the
    // screen for a moment must not hide that nothing was saved.
    if (saved.ok) QTimer::singleShot(500, this, &ShareScreen::fadeToast);
    layoutViews();
}

void ShareScreen::viewWillAppear() {
    moreBtnHorizontalConstraint_ = 0;
    layoutViews();
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);  // Escape comes here
}

void ShareScreen::viewWillDisappear() {
    // Nothing plays on this screen, so there is nothing to pause.
}

void ShareScreen::buildViews() {
    topBar_ = new QWidget(this);
    topBar_->setObjectName("ShareTopBar");
    backBtn_ = new QPushButton(chevronLeft(Qt::white), QStringLiteral("Back"), topBar_);
    backBtn_->setObjectName("BackButton");
    backBtn_->setIconSize(QSize(18, 18));
    backBtn_->setCursor(Qt::PointingHandCursor);
    connect(backBtn_, &QPushButton::clicked, this, &ShareScreen::backClick);
    titleLbl_ = new QLabel(QStringLiteral("Your Photo"), topBar_);
    titleLbl_->setObjectName("ShareTitle");
    titleLbl_->setAlignment(Qt::AlignCenter);
    moreBtn_ = new QPushButton(topBar_);
    moreBtn_->setObjectName("MoreButton");
    moreBtn_->setProperty("tag", 800);
    moreBtn_->setCheckable(true);
    moreBtn_->setFixedSize(40, 40);
    moreBtn_->setToolTip(QStringLiteral("More from the maker"));
    moreBtn_->setAccessibleName(QStringLiteral("More Apps"));
    moreBtn_->setCursor(Qt::PointingHandCursor);
    moreBtn_->setIcon(moreAppsIcon(context_.service<kit::AssetCatalog>()));
    moreBtn_->setIconSize(QSize(22, 22));
    connect(moreBtn_, &QPushButton::clicked, this, [this] { moreClick(moreBtn_); });

    shareImageView_ = new kit::ImageView(this);
    shareImageView_->setObjectName("shareImageView");
    shareImageView_->setContentMode(kit::ContentMode::ScaleAspectFit);

    shareBtn_ = new QPushButton(shareGlyph(QColor(0x0b, 0x1f, 0x1b)), QStringLiteral("Share"), this);
    shareBtn_->setObjectName("ShareButton");
    shareBtn_->setIconSize(QSize(20, 20));
    shareBtn_->setCursor(Qt::PointingHandCursor);
    connect(shareBtn_, &QPushButton::clicked, this, &ShareScreen::shareClick);

    toastLbl_ = new FadingLabel(this);
    toastLbl_->setObjectName("toastLbl");
    QFont toastFont = toastLbl_->font();
    toastFont.setPointSizeF(11);
    toastLbl_->setFont(toastFont);
    connect(toastLbl_, &FadingLabel::clicked, this, &ShareScreen::dismissToast);

    buildRatePopup();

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
        "#instructionLbl { color: white; font-size: 15pt; font-weight: 700; }"
        "#instructionLbl2 { color: #aeb8c0; font-size: 11pt; }"
        "#mainInstruction { color: #c9d2d8; font-size: 11pt; }"
        "#AnswerCaption { color: #8d99a3; font-size: 9.5pt; }"
        "QPushButton#AnswerButton { background: transparent; border: none; }"
        "QPushButton#CloseRate { color: #8d99a3; background: transparent; border: none; font-size: 15pt; }"
        "QPushButton#suggestionBtn { background: #43d5b8; color: #0b1f1b; border: none; border-radius: 6px;"
        "  font-size: 12pt; font-weight: 700; }"
        "QPushButton#suggestionBtn[answered=\"true\"] { background: #555555; color: white; }"));
}

void ShareScreen::buildRatePopup() {
    rateView_ = new QWidget(this);
    rateView_->setObjectName("rateView");
    rateView_->setAttribute(Qt::WA_StyledBackground, true);

    closeRateBtn_ = new QPushButton(QStringLiteral("\u2715"), rateView_);
    closeRateBtn_->setObjectName("CloseRate");
    closeRateBtn_->setAccessibleName(QStringLiteral("Close"));
    closeRateBtn_->setCursor(Qt::PointingHandCursor);
    closeRateBtn_->setFixedSize(36, 36);
    connect(closeRateBtn_, &QPushButton::clicked, this, &ShareScreen::cancelRatingPopup);

    instructionLbl_ = new QLabel(QStringLiteral("Enjoying Glint?"), rateView_);
    instructionLbl_->setObjectName("instructionLbl");
    instructionLbl_->setAlignment(Qt::AlignCenter);
    instructionLbl2_ = new QLabel(rateView_);
    instructionLbl2_->setObjectName("instructionLbl2");
    instructionLbl2_->setAlignment(Qt::AlignCenter);
    instructionLbl2_->setWordWrap(true);
    mainInstruction_ = new QLabel(rateView_);
    mainInstruction_->setObjectName("mainInstruction");
    mainInstruction_->setAlignment(Qt::AlignCenter);
    mainInstruction_->setWordWrap(true);

    const QStringList captions = {QStringLiteral("Not great"), QStringLiteral("Okay"), QStringLiteral("Love it")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(rateView_);
        b->setObjectName("AnswerButton");
        b->setProperty("tag", 600 + i);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        QIcon icon;
        icon.addPixmap(answerFace(i, false).pixmap(120), QIcon::Normal, QIcon::Off);
        icon.addPixmap(answerFace(i, true).pixmap(120), QIcon::Normal, QIcon::On);
        b->setIcon(icon);
        b->setAccessibleName(captions[i]);
        connect(b, &QPushButton::clicked, this, [this, b] { rateToolAction(b); });
        answerBtns_ << b;
        auto* caption = new QLabel(captions[i], rateView_);
        caption->setObjectName("AnswerCaption");
        caption->setAlignment(Qt::AlignCenter);
        answerCaptions_ << caption;
    }

    suggestionBtn_ = new QPushButton(QStringLiteral("Rate Now"), rateView_);
    suggestionBtn_->setObjectName("suggestionBtn");
    suggestionBtn_->setCursor(Qt::PointingHandCursor);
    connect(suggestionBtn_, &QPushButton::clicked, this, &ShareScreen::suggestionClick);
    // The title spans the card's width: the close button lies above it, or
    // the title would take the clicks meant for the cross.
    closeRateBtn_->raise();
}

QAbstractButton* ShareScreen::answerButton(int tag) const {
    for (QPushButton* b : answerBtns_)
        if (b->property("tag").toInt() == tag) return b;
    return nullptr;
}

bool ShareScreen::isRateViewHidden() const { return !rateView_ || rateView_->isHidden(); }

QString ShareScreen::toastText() const { return toastLbl_ ? toastLbl_->text() : QString(); }
double ShareScreen::toastOpacity() const { return toastLbl_ ? toastLbl_->opacity() : 0; }

void ShareScreen::fadeToast() {
    toastLbl_->setOpacity(1.0);
    if (toastFade_) toastFade_->stop();
    auto* fade = new QPropertyAnimation(toastLbl_, "opacity", toastLbl_);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(3000);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    toastFade_ = fade;
    // Faded out, it takes no clicks meant for the picture below.
    connect(fade, &QPropertyAnimation::finished, toastLbl_, &QWidget::hide);
    QPointer<QPropertyAnimation> guard(fade);
    QTimer::singleShot(1000, toastLbl_, [guard] {
        if (guard) guard->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void ShareScreen::dismissToast() {
    if (toastFade_) toastFade_->stop();
    toastLbl_->setOpacity(0.0);
    toastLbl_->hide();
}

void ShareScreen::prepareRatingPopup() {
    mainInstruction_->setText(
        QStringLiteral("We tried to make this app helpful and easy to use.Please select how you feel."));
    // The card's rounded corners (10) and its thin dark edge come from the style sheet.
    layoutRatePopup();
}

void ShareScreen::fetchRatingList() {
    ratingClient_ = new RatingListClient(this);
    const RatingService& service = context_.service<RatingService>();
    ratingClient_->setTransferTimeout(service.transferTimeoutMs);
    connect(ratingClient_, &RatingListClient::decided, this, [this](RatingDecision decision) {
        if (decision == RatingDecision::Show) showRatingPopup();
        else if (decision == RatingDecision::Hide) hideRatingPopup();
    });
    ratingClient_->fetch(service.baseAddress, context_.service<AppInfo>().displayNameOrUnknown(), hasRatedApp_);
}

void ShareScreen::animateRateView(double seconds, double bottomConstant) {
    // The card fades by itself, above the rest of the screen: coming in, it
    // takes its place and fades in; going out, it fades and then moves away.
    if (rateFade_) rateFade_->stop();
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
    rateView_->show();
    rateView_->raise();
    animateRateView(1.0, 0);
}

void ShareScreen::hideRatingPopup() {
    rateView_->hide();
    rateBottomConstant_ = -550;
    layoutRatePopup();
}

void ShareScreen::cancelRatingPopup() {
    QPointer<ShareScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->animateRateView(0.5, -550);
    });
}

void ShareScreen::rateToolAction(QAbstractButton* sender) {
    if (!sender) return;
    for (QPushButton* b : answerBtns_) b->setChecked(false);
    sender->setChecked(true);
    const int tag = sender->property("tag").toInt();
    currentSelectedIndex_ = tag;

    layout_.goodBtnVertical = -35;
    layout_.mainInstrucVertical = 5;
    layout_.goodBtnWidth = 44;
    layout_.goodBtnHeight = 44;

    suggestionBtn_->setProperty("answered", true);
    suggestionBtn_->style()->unpolish(suggestionBtn_);
    suggestionBtn_->style()->polish(suggestionBtn_);

    struct Texts { const char* title; const char* line; const char* button; };
    std::optional<Texts> texts;
    if (tag == 600) texts = Texts{"Need Help", "Don't worry, we are here to help you.", "ASK FOR HELP"};
    else if (tag == 601) texts = Texts{"Give Suggestion", "Or maybe, ask for new feature", "SEND"};
    else if (tag == 602) texts = Texts{"Thank You", "Please tell others about Glint in a review", "Rate Now"};
    if (texts) {
        layout_.mainInstrucHeight = 0;
        mainInstruction_->setText(QString());
        instructionLbl_->setText(QString::fromUtf8(texts->title));
        instructionLbl2_->setText(QString::fromUtf8(texts->line));
        suggestionBtn_->setText(QString::fromUtf8(texts->button));
    }
    layoutRatePopup();
}

void ShareScreen::suggestionClick() {
    if (!currentSelectedIndex_ || (*currentSelectedIndex_ != 600 && *currentSelectedIndex_ != 601)) {
        requestReview();
        return;
    }
    sendFeedbackMail();
}

void ShareScreen::requestReview() {
    if (!context_.service<kit::UrlOpener>().openUrl(reviewPageUrl()))
        kit::showToast(this, QStringLiteral("The review page could not be opened."));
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
    kit::showAlert(this, subject, QStringLiteral("Please configure Your Mail.."),
                   {{QStringLiteral("Cancel"), kit::AlertAction::Style::Cancel, {}}});
}

void ShareScreen::backClick() { dismiss(true); }

void ShareScreen::keyPressEvent(QKeyEvent* event) {
    // A failure's message that is still up goes first, with any key.
    if (!saveSucceeded() && toastLbl_ && toastLbl_->isVisible()) {
        dismissToast();
        return;
    }
    // Escape closes the rating card when it is up, else leaves the screen.
    if (event->key() == Qt::Key_Escape) {
        if (rateView_ && rateView_->isVisible() && rateBottomConstant_ == 0) cancelRatingPopup();
        else backClick();
        return;
    }
    kit::ViewController::keyPressEvent(event);
}

void ShareScreen::shareClick() {
    kit::ShareMenu::popUp({shareImage_, savedPath_}, context_, shareBtn_);
}

void ShareScreen::moreClick(QAbstractButton* sender) {
    if (!sender) return;
    sender->setChecked(true);
    if (sender->property("tag").toInt() == 800) context_.service<kit::UrlOpener>().openUrl(makerPageUrl());
}

void ShareScreen::resizeEvent(QResizeEvent* event) {
    kit::ViewController::resizeEvent(event);
    layoutViews();
}

void ShareScreen::layoutViews() {
    if (!topBar_) return;
    const int w = width(), h = height();
    topBar_->setGeometry(0, 0, w, 64);
    backBtn_->adjustSize();
    backBtn_->move(10, (64 - backBtn_->height()) / 2 + 4);
    titleLbl_->setGeometry(80, 8, w - 160, 56);
    moreBtn_->move(w - 16 - moreBtn_->width() + int(moreBtnHorizontalConstraint_), 16);
    const int shareH = 52;
    shareBtn_->setGeometry((w - 200) / 2, h - 36 - shareH, 200, shareH);
    shareImageView_->setGeometry(16, 76, w - 32, shareBtn_->y() - 24 - 76);
    const int toastW = std::min(w - 48, 340);
    toastLbl_->setFixedWidth(toastW);
    toastLbl_->adjustSize();
    toastLbl_->move((w - toastW) / 2, shareBtn_->y() - 20 - toastLbl_->height());
    toastLbl_->raise();
    rateView_->raise();  // the card stays above the toast
    layoutRatePopup();
}

void ShareScreen::layoutRatePopup() {
    if (!rateView_) return;
    const int w = std::min(width() - 24, 380);
    const int pad = 20;
    closeRateBtn_->move(w - closeRateBtn_->width() - 8, 8);
    int y = 22;
    instructionLbl_->setGeometry(pad, y, w - 2 * pad, 28);
    y += 32;
    const bool hasLine2 = !instructionLbl2_->text().isEmpty();
    instructionLbl2_->setGeometry(pad, y, w - 2 * pad, hasLine2 ? 40 : 0);
    instructionLbl2_->setVisible(hasLine2);
    const int mainY = 54 + int(layout_.mainInstrucVertical);
    mainInstruction_->setGeometry(pad + 8, mainY, w - 2 * pad - 16, int(layout_.mainInstrucHeight));
    mainInstruction_->setVisible(layout_.mainInstrucHeight > 0);
    // The faces sit below the instruction; once answered they move up
    // into the room the instruction leaves.
    const int faceY = 130 + int(layout_.goodBtnVertical);
    const int fw = int(layout_.goodBtnWidth), fh = int(layout_.goodBtnHeight);
    const int slot = (w - 2 * pad) / 3;
    for (int i = 0; i < answerBtns_.size(); ++i) {
        const int cx = pad + slot * i + slot / 2;
        answerBtns_[i]->setGeometry(cx - fw / 2, faceY, fw, fh);
        answerBtns_[i]->setIconSize(QSize(fw, fh));
        answerCaptions_[i]->setGeometry(cx - slot / 2, faceY + fh + 4, slot, 18);
    }
    const int buttonY = faceY + fh + 4 + 18 + 18;
    suggestionBtn_->setGeometry(pad, buttonY, w - 2 * pad, 46);
    const int cardH = buttonY + 46 + pad;
    rateView_->setGeometry((width() - w) / 2, height() - 16 - cardH - int(rateBottomConstant_), w, cardH);
}

}  // namespace glint::app
