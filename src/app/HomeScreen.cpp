/*
 * Builds the start screen and leads from a choice of flow, editor or text, through a choice of
 * photo source to the screen that opens the picture. An entry tap records the flow in
 * textOnPhotoSelected_ and shows the sheet; the source then reports through a delegate callback,
 * and the callbacks that carry a usable picture meet in openImageScreen. That method and
 * openCamera both read the flag, so it must be set before a source opens, and it keeps its value
 * until the next entry tap.
 */
#include "app/HomeScreen.h"
#include "kit/Alert.h"
#include "app/MoreAppsIcon.h"
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "kit/ImageView.h"
#include "kit/AppContext.h"
#include "kit/Screen.h"
#include "kit/UrlOpener.h"
#include "BuildConfig.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace glint::app {

namespace {
const QColor kAccent(0x43, 0xd5, 0xb8);

// An entry button's leading glyph, drawn so the screen needs no extra asset.
QIcon entryGlyph(int tag, const QColor& colour) {
    // The coordinates below lie on this 96 by 96 grid; makeEntryButton asks the icon for 40 by 40,
    // which scales the drawing down.
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Every tag other than 200 gets the "T" glyph.
    if (tag == 200) {
        // A photo with a sparkle: the editor.
        p.drawRoundedRect(QRectF(12, 20, 64, 56), 10, 10);
        p.drawEllipse(QPointF(32, 40), 6, 6);
        p.drawPolyline(QPolygonF({QPointF(16, 70), QPointF(38, 52), QPointF(52, 62), QPointF(74, 46)}));
        p.setBrush(colour);
        QPainterPath star;
        // Four curves join the tips around (80, 18); their control points lie close to that
        // centre, which pulls the sides inward into a star.
        star.moveTo(80, 6);
        star.quadTo(82, 16, 92, 18);
        star.quadTo(82, 20, 80, 30);
        star.quadTo(78, 20, 68, 18);
        star.quadTo(78, 16, 80, 6);
        p.drawPath(star);
    } else {
        // A "T" over a frame: text on a photo.
        p.drawRoundedRect(QRectF(12, 14, 72, 68), 10, 10);
        QPen bold(colour, 9, Qt::SolidLine, Qt::RoundCap);
        p.setPen(bold);
        p.drawLine(QPointF(30, 32), QPointF(66, 32));
        p.drawLine(QPointF(48, 32), QPointF(48, 66));
    }
    return QIcon(pm);
}
}  // namespace

QUrl makerPageUrl() {
    const QUrl url(QString::fromUtf8(GLINT_MAKER_PAGE_URL), QUrl::StrictMode);
    // Strict parsing alone accepts relative addresses: "page" is valid but has neither scheme nor
    // host, so both are tested as well.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        kit::contractBreach(QStringLiteral("The maker's page setting is not a valid address: \"%1\"")
                                .arg(QString::fromUtf8(GLINT_MAKER_PAGE_URL)));
    return url;
}

HomeScreen::HomeScreen(kit::AppContext& context, QWidget* parent) : PhotoSources(context, parent) {
    setObjectName("HomeScreen");
}

// The limit is inclusive: a height of 812 gives firstpageX and 811 gives firstpagebg.
QString HomeScreen::backgroundAssetName(double viewHeight) {
    return viewHeight >= 812.0 ? QStringLiteral("firstpageX") : QStringLiteral("firstpagebg");
}

// entries_ must exist before this is called, as it becomes the button's parent. The caller still
// has to add the button to the layout.
QPushButton* HomeScreen::makeEntryButton(int tag, const QString& title, const QString& subtitle,
                                              bool primary) {
    auto* b = new QPushButton(entries_);
    b->setObjectName(primary ? "EntryPrimary" : "EntrySecondary");
    // The click handler reads this property back to learn which entry was tapped.
    b->setProperty("tag", tag);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(84);
    // The visible words are child labels, so the button has no text of its own for a screen reader
    // to use.
    b->setAccessibleName(title);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(16);
    auto* glyph = new QLabel(b);
    glyph->setPixmap(entryGlyph(tag, primary ? QColor(0x0b, 0x1f, 0x1b) : kAccent).pixmap(40, 40));
    glyph->setFixedSize(40, 40);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, b);
    titleLabel->setObjectName("EntryTitle");
    auto* subtitleLabel = new QLabel(subtitle, b);
    subtitleLabel->setObjectName("EntrySubtitle");
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addWidget(glyph);
    row->addLayout(texts, 1);
    // Mouse events skip the labels and reach the button beneath, so its whole face acts as one
    // target.
    for (QLabel* l : {glyph, titleLabel, subtitleLabel}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(b, &QPushButton::clicked, this, [this, b] { entryAction(b); });
    return b;
}

void HomeScreen::viewDidLoad() {
    // The sources report here; the multi-photo picker has no delegate.
    setFileMediaPickerDelegate(this);
    setImageVideoPickerDelegate(this);
    setPlaygroundProcessDelegate(this);

    background_ = new kit::ImageView(this);
    background_->setObjectName("Background");
    background_->setContentMode(kit::ContentMode::ScaleAspectFill);
    // The screen fills its window; the window already has its size here,
    // while the views inside it are laid out only when it first shows.
    backgroundName_ = backgroundAssetName(kit::currentWindowSize(this).height());
    background_->setImage(context().service<kit::AssetCatalog>().image(backgroundName_));

    header_ = new QWidget(this);
    header_->setObjectName("HomeHeader");
    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(4);
    auto* wordmark = new QLabel(QStringLiteral("Glint"), header_);
    wordmark->setObjectName("Wordmark");
    auto* tagline = new QLabel(QStringLiteral("Retouch a photo or write on it."), header_);
    tagline->setObjectName("Tagline");
    headerLayout->addWidget(wordmark);
    headerLayout->addWidget(tagline);

    entries_ = new QWidget(this);
    entries_->setObjectName("HomeEntries");
    auto* entryLayout = new QVBoxLayout(entries_);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(14);
    editorButton_ = makeEntryButton(200, QStringLiteral("Photo Editor"),
                                 QStringLiteral("Filters, effects, retouching"), true);
    textButton_ = makeEntryButton(201, QStringLiteral("Text on Photo"),
                               QStringLiteral("Styled words over your picture"), false);
    entryLayout->addWidget(editorButton_);
    entryLayout->addWidget(textButton_);

    moreAppsButton_ = new QPushButton(this);
    moreAppsButton_->setObjectName("MoreAppsButton");
    moreAppsButton_->setProperty("tag", 800);
    moreAppsButton_->setToolTip(QStringLiteral("More from the maker"));
    moreAppsButton_->setAccessibleName(QStringLiteral("More Apps"));
    moreAppsButton_->setCursor(Qt::PointingHandCursor);
    moreAppsButton_->setFixedSize(44, 44);
    connect(moreAppsButton_, &QPushButton::clicked, this, &HomeScreen::moreAppsAction);

    // The rules match object names, so the names set above and in makeEntryButton belong to the
    // styling: renaming one silently drops its look.
    setStyleSheet(QStringLiteral(
        "#HomeScreen { background: qlineargradient(x1:0, y1:0, x2:0.6, y2:1, stop:0 #16323a, stop:1 #0b0f13); }"
        "#Wordmark { color: white; font-size: 34pt; font-weight: 800; letter-spacing: 1px; }"
        "#Tagline { color: rgba(255,255,255,200); font-size: 12pt; }"
        "QPushButton#EntryPrimary, QPushButton#EntrySecondary { border-radius: 20px; }"
        "#EntryTitle { font-size: 14pt; font-weight: 700; background: transparent; }"
        "#EntrySubtitle { font-size: 10.5pt; background: transparent; }"
        "#EntryPrimary #EntryTitle { color: #0b1f1b; }"
        "#EntryPrimary #EntrySubtitle { color: rgba(11,31,27,170); }"
        "#EntrySecondary #EntryTitle { color: white; }"
        "#EntrySecondary #EntrySubtitle { color: rgba(255,255,255,170); }"
        "QPushButton#EntryPrimary { background: #43d5b8; border: none; }"
        "QPushButton#EntryPrimary:pressed { background: #36b79d; }"
        "QPushButton#EntrySecondary { background: rgba(12,16,20,190);"
        "  border: 1.5px solid rgba(67,213,184,200); }"
        "QPushButton#EntrySecondary:pressed { background: rgba(67,213,184,60); }"
        "QPushButton#MoreAppsButton { background: rgba(12,16,20,150); border: 1px solid rgba(255,255,255,60);"
        "  border-radius: 22px; }"
        "QPushButton#MoreAppsButton:pressed { background: rgba(67,213,184,120); }"));
    // Comes last because layoutViews tests only background_ for null and then uses the header, the
    // entries and the More Apps button.
    layoutViews();
}

void HomeScreen::viewWillAppear() {
    // There is no navigation bar to hide on this desktop; the stack shows
    // screens full-window.
    moreAppsButton_->setIcon(moreAppsIcon(context().service<kit::AssetCatalog>()));
    moreAppsButton_->setIconSize(QSize(24, 24));
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    PhotoSources::resizeEvent(event);
    layoutViews();
}

void HomeScreen::layoutViews() {
    // A resize may arrive before viewDidLoad has made the views; there is nothing to place yet.
    if (!background_) return;
    // The background suits the window's height as it is now (once the
    // screen has been given its size).
    if (const QString name = backgroundAssetName(height());
        testAttribute(Qt::WA_Resized) && name != backgroundName_) {
        // Reached only when the height has crossed the limit, so resizing on one side of it does
        // not ask the catalogue for the picture again.
        backgroundName_ = name;
        background_->setImage(context().service<kit::AssetCatalog>().image(backgroundName_));
    }
    background_->setGeometry(rect());
    const int margin = 24;
    // The column is at most 420 wide and centred: a 1000-wide window gives w = 420 and x = 290, a
    // 360-wide one gives w = 312 and x = 24.
    const int w = std::min(width() - 2 * margin, 420);
    const int x = (width() - w) / 2;
    // The right edge stays 18 pixels inside the window: at a width of 400 the 44-pixel button
    // starts at 338 and ends at 382.
    moreAppsButton_->move(width() - margin + 6 - moreAppsButton_->width(), 28);
    header_->setGeometry(x, 72, w, header_->sizeHint().height());
    const int entriesHeight = entries_->sizeHint().height();
    // Measured up from the bottom with a gap of 56: a size hint of 182 (two 84-pixel buttons and
    // 14 between) in a 700-high window gives y = 462.
    entries_->setGeometry(x, height() - entriesHeight - 56, w, entriesHeight);
    // An open sheet covers the whole screen, so it is given the new size along with the other
    // views.
    if (sheet_) sheet_->setGeometry(rect());
}

// Gives null for a tag that belongs to neither entry.
QAbstractButton* HomeScreen::entryButton(int tag) const {
    if (tag == 200) return editorButton_;
    if (tag == 201) return textButton_;
    return nullptr;
}

void HomeScreen::entryAction(QAbstractButton* sender) {
    // A null sender, or one without the property, yields 0, which the overload below ignores.
    entryAction(sender ? sender->property("tag").toInt() : 0);
}

// The flag is stored before the sheet appears because the sheet's actions depend on it. An unknown
// tag leaves it unchanged and shows no sheet.
void HomeScreen::entryAction(int tag) {
    if (tag == 200) textOnPhotoSelected_ = false;
    else if (tag == 201) textOnPhotoSelected_ = true;
    else return;
    showPhotoSourceSheet();
}

void HomeScreen::showPhotoSourceSheet() {
    // A sheet still standing is closed before sheet_ is pointed at the new one, so two do not pile
    // up.
    if (sheet_) sheet_->close();
    using Style = kit::AlertAction::Style;
    // The guarded pointer turns null when the screen is destroyed, so an action that runs after
    // that does nothing instead of calling into a dead object.
    QPointer<HomeScreen> self(this);
    auto run = [self](void (HomeScreen::*method)()) {
        return [self, method] { if (self) (self.data()->*method)(); };
    };
    // Cancel carries the Destructive style, so this sheet has no Cancel-style action. By the
    // sheet's own rule, Escape or a click outside then just closes it, without running the closure
    // of that button.
    sheet_ = new ActionSheet(this, QStringLiteral("Requires Photo"), QStringLiteral("What would you like to do?"),
                             {{QStringLiteral("Image Playground"), Style::Default, run(&HomeScreen::openImagePlayground)},
                              {QStringLiteral("Load From Files"), Style::Default, run(&HomeScreen::openFilesPicker)},
                              {QStringLiteral("Gallery"), Style::Default, run(&HomeScreen::openLibraryPicker)},
                              {QStringLiteral("Camera"), Style::Default, run(&HomeScreen::openCamera)},
                              {QStringLiteral("Cancel"), Style::Destructive, [] { qInfo("Delete button tapped"); }}});
    sheet_->setTintColor(kAccent.darker(135));
    sheet_->present();
}

void HomeScreen::openImagePlayground() {
    // Only where the platform offers an image generator; otherwise the
    // entry closes the sheet and does nothing.
    presentImageGenerator();
}

void HomeScreen::openFilesPicker() { presentDocumentPicker(/*multiple=*/false); }

void HomeScreen::openCamera() {
    // The editor flow takes the context's camera screen, pushed when this screen is in a
    // navigation stack and presented otherwise; the text flow uses the capture picker instead.
    if (!textOnPhotoSelected_) {
        kit::ViewController* camera = context().makeCamera();
        if (isInNavigationStack()) pushViewController(camera, true);
        else present(camera, true);
        return;
    }
    openCameraPicker();
}

void HomeScreen::openImageScreen(const QImage& image) {
    // A picture with no pixels never reaches the editor or the text screen.
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        kit::showAlert(this, QStringLiteral("Could Not Open Photo"),
                       QStringLiteral("The picture is empty."));
        return;
    }
    // The flag still holds the choice made at the entry tap, however long the picking took.
    present(textOnPhotoSelected_ ? context().makeTextScreen(image) : context().makeEditor(image), true);
}

void HomeScreen::didPickImage(const QImage& image) { openImageScreen(image); }

// Neither flow takes a video, so picking one changes nothing here.
void HomeScreen::didPickVideo(const QUrl&) {}

void HomeScreen::didCancelPicking() {
    // Takes down the capture screen when it is the one presented.
    if (presentedViewController()) dismiss(true);
}

void HomeScreen::didReceivePlaygroundImage(const QImage& image) {
    // Dismissed first because openImageScreen presents from this same screen, which may still have
    // the generator on it.
    if (presentedViewController()) dismiss(true);
    openImageScreen(image);
}

void HomeScreen::didCancelPlayground() {
    if (presentedViewController()) dismiss(true);
}

// Opens one picture at most. Items that are not images are skipped, and the first image ends the
// loop even if its thumbnail is null: a video, image A and image B open A, or nothing when A has
// no thumbnail.
void HomeScreen::didPickFiles(const QList<MediaItem>& items) {
    for (const MediaItem& item : items) {
        if (item.type != MediaType::image) continue;
        if (!item.thumbnail.isNull()) openImageScreen(item.thumbnail);
        return;
    }
}

void HomeScreen::didCancelFilePicking() {}

// The address is parsed and checked anew on each tap, not when the screen loads.
void HomeScreen::moreAppsAction() { context().service<kit::UrlOpener>().openUrl(makerPageUrl()); }

}  // namespace glint::app
