// The share screen: a new file on every arrival, a toast that tells the
// truth, the share menu, the rating popup's answers and what its action
// button does (review page or feedback mail), and "isRate".
#include "app/AppInfo.h"
#include "app/ShareScreen.h"
#include "app/RatingList.h"
#include "kit/Alert.h"
#include "kit/Contract.h"
#include "kit/FilePicker.h"
#include "kit/ImageView.h"
#include "kit/PhotoLibrary.h"
#include "kit/ShareMenu.h"
#include "kit/Toast.h"
#include "kit/UrlOpener.h"
#include "kit/UserDefaults.h"
#include "app/support/AppTestSupport.h"
#include "support/TestSupport.h"
#include "BuildConfig.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <QApplication>
#include <QDirIterator>

#include <algorithm>

#include <sys/fsuid.h>
#include <unistd.h>

using namespace glint;

namespace {
// While it lives, this thread's file calls run as an unprivileged user who
// owns everything under `root`, so that folder permissions hold for a test
// run as root as well. Nothing changes for anyone else.
class UnprivilegedFiles {
public:
    // For root, everything under `root` is first handed to the unprivileged user and only then are
    // the thread's file ids switched, because leaving file user id 0 also takes away the right to
    // change owners. If one chown fails the constructor returns with the ids untouched, so holds()
    // is false for root and the caller's check stops the test. For an ordinary user it does
    // nothing.
    explicit UnprivilegedFiles(const QString& root) {
        if (::geteuid() != 0) return;
        const uid_t nobody = 65534;
        // The walk finishes before the first change of owner. Hidden entries are included, and
        // lchown changes a link itself rather than its target, so nothing outside `root` gets a
        // new owner.
        QStringList paths{root};
        for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            paths << it.next();
        for (const QString& path : paths)
            if (::lchown(QFile::encodeName(path).constData(), nobody, nobody) != 0) return;
        ::setfsgid(nobody);
        ::setfsuid(nobody);
        // setfsuid reports no error; it returns the id in force before the call. The invalid id -1
        // changes nothing, so this second call just reads back whether the switch took effect.
        active_ = ::setfsuid(uid_t(-1)) == int(nobody);
    }
    // Puts the thread back to root's file ids at the end of the scope. For an ordinary user the
    // kernel refuses both calls and the ids stay as they are.
    ~UnprivilegedFiles() {
        ::setfsuid(0);
        ::setfsgid(0);
    }
    // A copy's destructor would give root's rights back while the first object is still in scope.
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;
    // True when the calls run as the unprivileged user (always for a user
    // who is not root).
    bool holds() const { return active_ || ::geteuid() != 0; }

private:
    // Set once the kernel has confirmed the switch. It stays false for an ordinary user, for whom
    // holds() goes by the effective user id instead.
    bool active_ = false;
};

// The window's content area in global coordinates, without its frame, so it can be compared with
// the geometry of a pop-up menu, which is global too.
QRect inWindowOf(const QWidget& window) { return {window.mapToGlobal(QPoint(0, 0)), window.size()}; }

// A navigator with a bare controller at its root, from which share screens are presented. It keeps
// a reference to the context, which must outlive it; two stages in one test share that context, so
// a service changed between them affects the later arrival.
struct Stage {
    kit::AppContext& context;
    kit::Navigator nav;
    kit::ViewController* home = new kit::ViewController;
    // The window gets a size but is not shown. Tests that need exposure, real clicks or keys call
    // nav.show() themselves.
    explicit Stage(kit::AppContext& context) : context(context) {
        nav.resize(390, 844);
        nav.setRoot(home, true);
    }
    // The image must be set before present(), since loading the screen without one is a contract
    // breach. Callers read saveSucceeded() as soon as this returns, so they rely on the save being
    // over by then.
    app::ShareScreen* arrive(const QImage& image) {
        auto* share = new app::ShareScreen(context);
        share->setShareImage(image);
        home->present(share);
        return share;
    }
};
}  // namespace

// The user folders are made once for the run, while the context and its URL opener are new for
// each test function and data row. Files saved in the album therefore stay there from one test to
// the next, but a replaced service or a redirected album goes with its context.
class ShareScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedUserFolders> folders_;
    // Shared with the context, so a test can set the result the screen will get and afterwards
    // read which URLs were opened.
    std::shared_ptr<kit::RecordingUrlOpener> opener_;
    std::unique_ptr<kit::AppContext> context_;

private slots:
    void initTestCase() {
        folders_ = std::make_unique<test::IsolatedUserFolders>();
    }
    // Runs before each test function and each data row. The fixed name, version and build give the
    // title "Glint 2.0 Build 41" that actionButton() expects. "isRate" is removed by hand because
    // the defaults are reached statically and do not go away with the context.
    void init() {
        context_ = std::make_unique<kit::AppContext>();
        test::setNetworkReachable(*context_, false);
        context_->service<app::RatingService>().baseAddress.clear();
        context_->provide(std::make_shared<app::AppInfo>(app::AppInfo{QString("Glint"), QString("2.0"), QString("41")}));
        opener_ = std::make_shared<kit::RecordingUrlOpener>(true);
        context_->provide<kit::UrlOpener>(opener_);
        kit::UserDefaults::remove("isRate");
    }
    // Runs after a failed test as well. An alert left open, such as the one in the row without a
    // mail client, would otherwise be counted by a later row that expects exactly one.
    void cleanup() {
        for (auto* a : kit::Alert::visibleAlerts()) a->close();
    }

    // Presents the same image twice and expects two files. The count of two covers the whole
    // album, which nothing here empties, so this test has to stay ahead of the others that save
    // there; Qt Test runs the slots in the order they are declared.
    void everyArrivalSavesANewFile() {
        Stage stage(*context_);
        const QImage image = test::naturalImage(90, 120);
        auto* first = stage.arrive(image);
        QVERIFY(first->saveSucceeded());
        QCOMPARE(first->toastText(), QString("Image saved successfully in Photos."));
        QCOMPARE(QFileInfo(first->savedPath()).absolutePath(), folders_->albumDir());
        QImage onDisk(first->savedPath());
        QCOMPARE(onDisk.size(), image.size());
        // The loaded file may come back in another pixel format, so it is converted before
        // comparing. A difference of 0 means the save must be lossless.
        QCOMPARE(test::maxChannelDifference(onDisk.convertToFormat(image.format()), image), 0);
        QCOMPARE(first->shareImageView()->image().size(), image.size());
        first->dismiss(false);
        auto* second = stage.arrive(image);
        QVERIFY(second->saveSucceeded());
        QVERIFY(second->savedPath() != first->savedPath());
        QCOMPARE(QDir(folders_->albumDir()).entryList(QDir::Files).size(), 2);
    }

    // Two ways to make the album folder impossible to create: its parent is a regular file, or its
    // parent is a folder without write permission.
    void aFailedSaveIsReported_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("album path is a file") << "file";
        QTest::newRow("read-only pictures folder") << "readonly";
    }
    void aFailedSaveIsReported() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString album;
        if (kind == "file") {
            // Opening for writing creates a regular file named "Pictures", so no "Glint" folder
            // can be made beneath it. The file stays on disk after `blocker` goes out of scope.
            QFile blocker(QDir(dir.path()).filePath("Pictures"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            album = QDir(dir.path()).filePath("Pictures/Glint");
        } else {
            QDir().mkpath(QDir(dir.path()).filePath("Pictures"));
            // Read and enter, but no write: the folder can be listed, yet a "Glint" folder cannot
            // be created in it.
            QFile::setPermissions(QDir(dir.path()).filePath("Pictures"), QFile::ReadOwner | QFile::ExeOwner);
            album = QDir(dir.path()).filePath("Pictures/Glint");
        }
        // Has to come before arrive(), because the screen saves while it is being presented.
        context_->service<kit::AlbumFolder>().dir = album;
        Stage stage(*context_);
        app::ShareScreen* share = nullptr;
        {
            // Root may write into a read-only folder; the save runs as a user
            // who may not.
            UnprivilegedFiles asUser(dir.path());
            // Without this check, a root run whose switch failed would write into the read-only
            // folder, and the test would blame the share screen for a save that succeeded.
            QVERIFY(asUser.holds());
            share = stage.arrive(test::naturalImage(40, 40));
        }
        QVERIFY(!share->saveSucceeded());
        QVERIFY(!share->toastText().contains("successfully"));
        QVERIFY(share->toastText().startsWith("The image could not be saved"));
        // Said once, with the system's reason.
        QCOMPARE(share->toastText().count("could not be saved"), 1);
        // Qt gives this text for a device that has recorded no error, so finding it would mean the
        // toast names no real reason.
        QVERIFY2(!share->toastText().contains("Unknown error"), qPrintable(share->toastText()));
        // The image is still shown and can still be shared.
        QCOMPARE(share->shareImageView()->image().size(), QSize(40, 40));
        // Write permission is given back so that the temporary folder can delete its contents when
        // it goes out of scope.
        QFile::setPermissions(QDir(dir.path()).filePath("Pictures"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A failed save's message stays up after a success's would have faded,
    // until the user clicks it or presses a key.
    void aFailedSaveStaysUntilDismissed() {
        // A success on a stage of its own, just before the failure: once its
        // message is gone, the failure's is still there.
        Stage passing(*context_);
        // This arrival must come before the album is redirected below, or it would fail too and
        // there would be no passing message to time against.
        auto* saved = passing.arrive(test::naturalImage(40, 40));
        QVERIFY(saved->saveSucceeded());

        QTemporaryDir dir;
        QFile blocker(QDir(dir.path()).filePath("Pictures"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        context_->service<kit::AlbumFolder>().dir = QDir(dir.path()).filePath("Pictures/Glint");
        Stage stage(*context_);
        stage.nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage.nav));
        // The key press below goes to the window rather than to the label, so the window is made
        // active first.
        stage.nav.activateWindow();

        auto* share = stage.arrive(test::naturalImage(40, 40));
        QVERIFY(!share->saveSucceeded());
        auto* toast = share->findChild<QLabel*>("toast");
        QVERIFY(toast);
        // The earlier success serves as the clock: its fade began first, so once it has reached
        // 0.0 a failure message that faded in the same way would already be going. The failure's
        // must still be at exactly 1.0.
        QTRY_COMPARE_WITH_TIMEOUT(saved->toastOpacity(), 0.0, 30000);
        QCOMPARE(share->toastOpacity(), 1.0);
        QVERIFY(toast->isVisible());
        QTest::keyClick(stage.nav.windowHandle(), Qt::Key_Space);
        QTRY_VERIFY(!toast->isVisible());
        QCOMPARE(stage.nav.top(), share);  // the key only took the message away
        share->dismiss(false);

        // The album still points below the blocking file, so this arrival fails as well and gives
        // a second message, to be dismissed with the mouse this time.
        share = stage.arrive(test::naturalImage(40, 40));
        toast = share->findChild<QLabel*>("toast");
        QTRY_VERIFY(toast->isVisible());
        // mouseClick() delivers straight to the widget it is given, even when another covers it.
        // This checks that the toast really is the topmost widget at its centre, where a user
        // would click.
        QCOMPARE(toast, toast->window()->childAt(toast->mapTo(toast->window(), toast->rect().center())));
        QTest::mouseClick(toast, Qt::LeftButton, {}, toast->rect().center());
        QTRY_VERIFY(!toast->isVisible());
        QCOMPARE(stage.nav.top(), share);
    }

    // The share menu opens inside the window, clear of the Share button.
    void theShareMenuStaysInsideTheWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("390x844") << QSize(390, 844);
        QTest::newRow("1280x1000") << QSize(1280, 1000);
    }
    void theShareMenuStaysInsideTheWindow() {
        QFETCH(QSize, window);
        Stage stage(*context_);
        stage.nav.resize(window);
        // At the screen's corner the whole window fits on the desktop, which the check on the
        // screen's geometry below confirms.
        stage.nav.move(0, 0);
        stage.nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage.nav));
        auto* share = stage.arrive(test::naturalImage(40, 40));
        QPushButton* button = share->shareButton();
        QTRY_VERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QMenu* menu = nullptr;
        // The assignment inside the macro is repeated on each try, so `menu` stays null until the
        // active pop-up is a QMenu.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        // A precondition rather than the result: if the window reached past the screen, the menu's
        // place could come from the screen's edge instead of the window's. The large offscreen
        // desktop set up in main() makes this hold for both sizes.
        QVERIFY(menu->screen()->geometry().contains(inWindowOf(stage.nav)));
        const QRect inWindow = inWindowOf(stage.nav);
        const QRect shareRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(inWindow.contains(menu->geometry()),
                 qPrintable(QString("menu %1,%2 %3x%4 outside the window")
                                .arg(menu->x()).arg(menu->y()).arg(menu->width()).arg(menu->height())));
        QVERIFY2(!menu->geometry().intersects(shareRect),
                 qPrintable(QString("menu bottom %1, Share button top %2").arg(menu->geometry().bottom()).arg(shareRect.top())));
        menu->close();
    }

    // The guard turns a contract breach into an exception for the length of this scope. The view
    // is loaded directly, without a navigator, so the exception reaches the macro from the call
    // itself.
    void missingImageIsAContractBreach() {
        kit::ScopedThrowingContract guard;
        app::ShareScreen share(*context_);
        QVERIFY_THROWS_EXCEPTION(kit::ContractBreach, share.loadViewIfNeeded());
    }

    void toastFadesOut() {
        // A success's toast arrives fully visible, then fades out, never
        // brighter again, and leaves the picture's clicks alone.
        Stage stage(*context_);
        stage.nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage.nav));
        auto* share = stage.arrive(test::naturalImage(20, 20));
        auto* toast = share->findChild<QLabel*>("toast");
        QVERIFY(toast);
        QCOMPARE(share->toastOpacity(), 1.0);
        QTRY_VERIFY(toast->isVisible());
        // Holds each new opacity as it is noticed, beginning with the 1.0 checked above. Polling
        // may miss steps, so the test relies on their order and not on how many there are.
        QList<double> seen{1.0};
        QVERIFY(QTest::qWaitFor(
            [&] {
                const double opacity = share->toastOpacity();
                if (opacity != seen.last()) seen << opacity;
                return opacity == 0.0;
            },
            30000));
        // Read backwards, the values must not fall, which means that in time they never rose. 1.0,
        // 0.6, 0.0 passes; 1.0, 0.6, 0.8, 0.0 fails, because backwards 0.8 is followed by 0.6.
        QVERIFY(std::is_sorted(seen.rbegin(), seen.rend()));
        QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), 30000);
    }

    // Drives the menu's actions through perform(), without opening it. The recording opener and
    // the scripted picker stand in for the desktop, so the test can check what would have been
    // opened and where the copy went.
    void shareMenuActions() {
        Stage stage(*context_);
        const QImage image = test::naturalImage(32, 24);
        auto* share = stage.arrive(image);
        kit::ShareMenu menu({image, share->savedPath()}, *context_, share);
        QStringList titles;
        for (QAction* a : menu.actions()) titles << a->text();
        QCOMPARE(titles, QStringList({"Copy Image", "Save As...", "Open in Viewer", "Show in Folder"}));

        kit::ShareOutcome outcome;
        // The outcome is read on the next line with no wait, so the copy has to call back before
        // perform() returns.
        menu.perform(kit::ShareAction::CopyImage, [&](const kit::ShareOutcome& o) { outcome = o; });
        QVERIFY(outcome.ok);
        QCOMPARE(QGuiApplication::clipboard()->image().size(), image.size());

        menu.perform(kit::ShareAction::OpenInViewer);
        menu.perform(kit::ShareAction::ShowInFolder);
        // The opener keeps the order of the calls: the viewer gets the saved file itself, the file
        // manager the album folder that holds it.
        QCOMPARE(opener_->opened.size(), 2);
        QCOMPARE(opener_->opened[0], QUrl::fromLocalFile(share->savedPath()));
        QCOMPARE(opener_->opened[1], QUrl::fromLocalFile(folders_->albumDir()));

        auto picker = std::make_shared<kit::ScriptedFilePicker>();
        QTemporaryDir dir;
        const QString target = QDir(dir.path()).filePath("copy.jpg");
        picker->answers << QStringList{target};
        // The picker is provided after the menu was built, so the test also depends on the menu
        // asking the context for it when "Save As..." runs.
        context_->provide<kit::FilePicker>(picker);
        bool saved = false;
        menu.perform(kit::ShareAction::SaveAs, [&](const kit::ShareOutcome& o) { saved = o.ok; });
        // "Save As..." may finish later, so this waits, unlike the copy above. `saved` is captured
        // by reference and has to live until then.
        QTRY_VERIFY(saved);
        // The target is a JPEG, which is lossy, so the size is compared and not the pixels.
        QCOMPARE(QImage(target).size(), image.size());
    }

    // A "Save As..." that fails says so until the user takes the message
    // away, as the screen's own failed save does; a success passes.
    void aFailedSaveAsStaysUntilDismissed() {
        Stage stage(*context_);
        stage.nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage.nav));
        stage.nav.activateWindow();
        auto* share = stage.arrive(test::naturalImage(32, 24));
        kit::ShareMenu menu({test::naturalImage(32, 24), share->savedPath()}, *context_, share);
        auto picker = std::make_shared<kit::ScriptedFilePicker>();
        QTemporaryDir dir;
        // The folder in this path does not exist, so writing the copy fails although the picker
        // gave an answer.
        picker->answers << QStringList{QDir(dir.path()).filePath("no such folder/copy.png")};
        context_->provide<kit::FilePicker>(picker);
        // Empty until the callback has run, which keeps "no answer yet" apart from "answered with
        // a failure".
        std::optional<bool> ok;
        menu.perform(kit::ShareAction::SaveAs, [&](const kit::ShareOutcome& o) { ok = o.ok; });
        QTRY_VERIFY(ok.has_value());
        QVERIFY(!*ok);
        // A guarded pointer, because a toast label can be deleted while the test still refers to
        // it. The name searched for is "Toast"; the screen's own label is called "toast", and Qt's
        // name search tells the two apart by case.
        QPointer<QLabel> toast;
        for (auto* label : share->window()->findChildren<QLabel*>("Toast"))
            if (label->isVisible()) toast = label;
        QVERIFY(toast);
        // A passing message shown after it goes by itself; this one stays.
        kit::showToast(share, QStringLiteral("passing"));
        QPointer<QLabel> passing;
        for (auto* label : share->window()->findChildren<QLabel*>("Toast"))
            if (label->text() == QStringLiteral("passing")) passing = label;
        QVERIFY(passing);
        // The guarded pointer turns null when the label is destroyed, so this waits for the
        // passing message to be deleted and not just hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!passing, 30000);
        QVERIFY(toast && toast->isVisible());
        QTest::keyClick(stage.nav.windowHandle(), Qt::Key_Space);
        // Either deleting or hiding the label counts as taking the message away.
        QTRY_VERIFY(!toast || !toast->isVisible());
        QCOMPARE(stage.nav.top(), share);
    }

    // With no saved path the folder action must be disabled, while the viewer action still has to
    // produce a file of its own to open.
    void withoutASavedFileThereIsNoFolderToShow() {
        kit::ShareMenu menu({test::naturalImage(8, 8), QString()}, *context_, nullptr);
        QVERIFY(!menu.action(kit::ShareAction::ShowInFolder)->isEnabled());
        // The viewer still gets a file: a copy in the temporary folder.
        menu.perform(kit::ShareAction::OpenInViewer);
        QCOMPARE(opener_->opened.size(), 1);
        const QString copy = opener_->opened[0].toLocalFile();
        QVERIFY(QFile::exists(copy));
        // Not under a fixed name in the shared folder: in a folder of this
        // run that only the user may enter.
        const QFileInfo folder(QFileInfo(copy).absolutePath());
        QVERIFY(folder.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
        // Masks out the read and enter bits of group and others and expects none to be left: a
        // folder with mode 0700 passes, one with 0750 does not.
        QCOMPARE(folder.permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup),
                 QFile::Permissions());
    }

    void answersChangeThePopup_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("button");
        QTest::newRow("600") << 600 << "Need Help" << "Don't worry, we are here to help you." << "ASK FOR HELP";
        QTest::newRow("601") << 601 << "Give Suggestion" << "Or maybe, ask for new feature" << "SEND";
        QTest::newRow("602") << 602 << "Thank You" << "Please tell others about Glint in a review" << "Rate Now";
    }
    void answersChangeThePopup() {
        QFETCH(int, tag);
        QFETCH(QString, title);
        QFETCH(QString, line);
        QFETCH(QString, button);
        Stage stage(*context_);
        auto* share = stage.arrive(test::naturalImage(20, 20));
        share->showRatingPopup();
        // Help is chosen first in each row, so 601 and 602 must replace an earlier answer's texts
        // and check mark. In the row for 600 the same button is chosen twice and must stay
        // selected instead of toggling off.
        share->rateToolAction(share->answerButton(600));
        share->rateToolAction(share->answerButton(tag));
        QCOMPARE(share->currentSelectedIndex(), std::optional<int>(tag));
        for (int t : {600, 601, 602}) QCOMPARE(share->answerButton(t)->isChecked(), t == tag);
        QCOMPARE(share->instructionLabel()->text(), title);
        QCOMPARE(share->instructionLabel2()->text(), line);
        QCOMPARE(share->suggestionButton()->text(), button);
        // The main instruction is emptied once an answer is given, which goes with the height of
        // 0.0 expected for it below. The layout is expected to be the same for all three answers.
        QVERIFY(share->mainInstructionLabel()->text().isEmpty());
        const auto layout = share->popupLayout();
        QCOMPARE(layout.answerTop, -35.0);
        QCOMPARE(layout.mainInstructionTop, 5.0);
        QCOMPARE(layout.answerWidth, 44.0);
        QCOMPARE(layout.answerHeight, 44.0);
        QCOMPARE(layout.mainInstructionHeight, 0.0);
    }

    // The card is drawn above everything while it fades in and after the
    // window changes size, and a click on the cross's centre closes it.
    void thePopupIsOnTopAndItsCrossCloses() {
        Stage stage(*context_);
        stage.nav.show();
        auto* share = stage.arrive(test::naturalImage(20, 20));
        QWidget* card = share->rateView();
        // Qt paints sibling widgets in the order of the child list, so those after the card are
        // drawn over it. Lists the visible ones that overlap the card, by object name or else
        // class name, so that a failure shows what covers it; an empty list means the card is on
        // top.
        auto coveringSiblings = [&] {
            QStringList over;
            const QObjectList& kids = share->children();
            for (qsizetype i = kids.indexOf(card) + 1; i < kids.size(); ++i) {
                auto* w = qobject_cast<QWidget*>(kids[i]);
                if (w && w->isVisible() && w->geometry().intersects(card->geometry()))
                    over << (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
            }
            return over;
        };
        share->showRatingPopup();
        QTest::qWait(100);  // mid fade
        QCOMPARE(coveringSiblings(), QStringList());
        // A new height forces a new layout, which could change the stacking. The wait that follows
        // also lets the fade finish before the second check.
        share->window()->resize(share->window()->width(), share->window()->height() + 40);
        QTest::qWait(1200);
        QCOMPARE(coveringSiblings(), QStringList());

        QPushButton* cross = share->closeRateButton();
        const QPoint centre = cross->geometry().center();
        // childAt() takes card coordinates and returns the topmost child there, so a label lying
        // over the cross would be found instead and fail the comparison. The click then goes to
        // the widget that was hit.
        QWidget* hit = card->childAt(centre);
        QCOMPARE(hit, cross);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(card, centre));
        // The card's bottom constant is 0.0 while it is up and -550.0 once it has moved away.
        QTRY_COMPARE(share->rateBottomConstant(), -550.0);
    }

    // Escape, sent to the window as a key press would be: first it closes
    // the rating card, then it leaves the screen.
    void escapeClosesTheCardThenTheScreen() {
        Stage stage(*context_);
        stage.nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage.nav));
        stage.nav.activateWindow();
        auto* share = stage.arrive(test::naturalImage(20, 20));
        share->showRatingPopup();
        QTest::keyClick(stage.nav.windowHandle(), Qt::Key_Escape);
        // The second Escape must wait until the card is gone. The check of the top screen in
        // between shows that the first one was used up by the card.
        QTRY_COMPARE(share->rateBottomConstant(), -550.0);
        QCOMPARE(stage.nav.top(), share);
        QTest::keyClick(stage.nav.windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(stage.nav.top(), stage.home);
    }

    // The constant is 0.0 as soon as the popup is shown, but moving away is awaited. Cancelling
    // must leave "isRate" unset, so dismissing the card does not count as rating.
    void cancellingMovesThePopupAway() {
        Stage stage(*context_);
        auto* share = stage.arrive(test::naturalImage(20, 20));
        share->showRatingPopup();
        QCOMPARE(share->rateBottomConstant(), 0.0);
        share->cancelRatingPopup();
        QTRY_COMPARE(share->rateBottomConstant(), -550.0);
        QVERIFY(!share->isRateViewHidden());  // moved out of sight, not hidden
        QVERIFY(!kit::UserDefaults::boolean("isRate"));
    }

    // The last answer decides: 600 then 602 opens the review page, 602 then 601 a mail, and no
    // answer at all the review page. `rated` is false in the one row where the mail cannot be
    // handed over.
    void actionButton_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("mailClient");
        QTest::addColumn<QString>("opens");  // "review", "mail" or ""
        QTest::addColumn<bool>("rated");
        QTest::newRow("no answer: review") << QList<int>{} << true << "review" << true;
        QTest::newRow("thank you: review") << QList<int>{602} << true << "review" << true;
        QTest::newRow("help then thank you: review") << QList<int>{600, 602} << true << "review" << true;
        QTest::newRow("help: mail") << QList<int>{600} << true << "mail" << true;
        QTest::newRow("suggestion: mail") << QList<int>{602, 601} << true << "mail" << true;
        QTest::newRow("help without a mail client") << QList<int>{600} << false << "" << false;
    }
    void actionButton() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, mailClient);
        QFETCH(QString, opens);
        QFETCH(bool, rated);
        // The result the opener reports for this row. With false, the feedback mail is refused,
        // the alert appears and "isRate" stays unset.
        opener_->result = mailClient;
        Stage stage(*context_);
        auto* share = stage.arrive(test::naturalImage(20, 20));
        share->showRatingPopup();
        for (int tag : answers) share->rateToolAction(share->answerButton(tag));
        share->suggestionClick();
        QCOMPARE(kit::UserDefaults::boolean("isRate"), rated);
        if (opens == "review") {
            QCOMPARE(opener_->opened, QList<QUrl>{QUrl(GLINT_REVIEW_PAGE_URL)});
        } else if (opens == "mail") {
            QCOMPARE(opener_->opened.size(), 1);
            const QUrl mail = opener_->opened.first();
            QCOMPARE(mail.scheme(), QString("mailto"));
            QCOMPARE(mail.path(), QString(GLINT_FEEDBACK_ADDRESS));
            // The subject is compared in its encoded form: "Glint 2.0 Build 41" becomes
            // "Glint%202.0%20Build%2041", with each space written as %20.
            QVERIFY(mail.toEncoded().contains("subject=Glint%202.0%20Build%2041"));
        } else {
            // The mail could not be handed over: the alert says so.
            const auto alerts = kit::Alert::visibleAlerts();
            QCOMPARE(alerts.size(), 1);
            QCOMPARE(alerts[0]->title(), QString("Glint 2.0 Build 41"));
            QCOMPARE(alerts[0]->message(), QString("Please configure Your Mail.."));
            QCOMPARE(alerts[0]->actionTitles(), QStringList{"Cancel"});
        }
    }

    void moreButtonOpensTheMakersPage() {
        Stage stage(*context_);
        auto* share = stage.arrive(test::naturalImage(20, 20));
        share->moreButton()->click();
        QVERIFY(share->moreButton()->isChecked());
        QCOMPARE(opener_->opened, QList<QUrl>{QUrl(GLINT_MAKER_PAGE_URL)});
    }

    void backReturnsToThePresenter() {
        Stage stage(*context_);
        auto* share = stage.arrive(test::naturalImage(20, 20));
        share->backClick();
        QCOMPARE(stage.nav.top(), stage.home);
    }
};

// Headless runs get a desktop-sized screen, larger than any window opened
// here, so that pop-up menus are placed as on a desktop rather than pushed
// onto the toolkit's small default screen.
int main(int argc, char** argv) {
    // Declared ahead of the application, so the screen description is still on disk while Qt
    // starts up and until main() returns.
    QTemporaryDir configDir;
    // Applies when the variable is exactly "offscreen". Another platform, or a value that already
    // carries options, is left as it is.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && configDir.isValid()) {
        const QString path = configDir.filePath("screens.json");
        QFile config(path);
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 2560, "height": 1600,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            // Closing writes out the buffered text, so the description is complete before Qt reads
            // it.
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
        }
    }
    // The platform is chosen while QApplication is constructed, so the environment has to be
    // changed before this line. That is why main() is written out here instead of coming from
    // QTEST_MAIN.
    QApplication app(argc, argv);
    // Fixes the resolution used for fonts at 96 dpi, so text takes the same number of pixels
    // whatever the display reports.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ShareScreenTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_sharescreen.moc"
