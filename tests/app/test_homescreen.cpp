// The home screen: the entry buttons and the photo-source sheet, routing of
// every source's result to the screen of the chosen flow, the background
// chosen by height, the camera in both flows, the image generator's result
// handling and the more-apps button.
#include "app/AppScreens.h"
#include "app/CameraPickerController.h"
#include "app/ShareScreen.h"
#include "app/HomeScreen.h"
#include "kit/Alert.h"
#include "kit/AppContext.h"
#include "kit/FilePicker.h"
#include "kit/UrlOpener.h"
#include "media/CaptureSession.h"
#include "app/support/AppTestSupport.h"
#include "support/TestSupport.h"
#include "BuildConfig.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QBuffer>
#include <QtTest>

using namespace glint;

namespace {
// A stand-in generator screen that reports to its delegate on request.
class FakeGenerator : public kit::ViewController {
    Q_OBJECT
public:
    // Filled in by the imageGenerator factory of a test, which then calls it to play the
    // generator's report. It is not owned here.
    app::ImageGenerationViewControllerDelegate* delegate = nullptr;
};

// A navigator 390 wide with the home screen as its root. It is not shown: tests that need real key
// events, clicks or painting call nav.show() themselves.
struct Home {
    kit::Navigator nav;
    app::HomeScreen* home;
    explicit Home(kit::AppContext& context, int height = 844) : home(new app::HomeScreen(context)) {
        nav.resize(390, height);
        nav.setRoot(home, true);
    }
    QString topScene() const { return nav.top()->objectName(); }
};

// QImage::save takes the file format from the suffix of `name`.
QString writeImage(const QString& dir, const QString& name, QSize size) {
    const QString path = QDir(dir).filePath(name);
    test::naturalImage(size.width(), size.height()).save(path);
    return path;
}
}  // namespace

// The folders and sample files are made once and shared by all tests, while the context and the
// picker are new for each test and each data row. A change a test makes to the context's services
// therefore ends with that row.
class HomeScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedUserFolders> folders_;
    // Tests queue one list of paths per expected request in `answers` before the picker opens, and
    // read `requests` afterwards to see what was asked for.
    std::shared_ptr<kit::ScriptedFilePicker> picker_;
    std::unique_ptr<kit::AppContext> context_;
    QTemporaryDir files_;
    QString photo_, corrupt_, video_;

    // Awkward files, made once: a 48-megapixel JPEG, the first third of a
    // JPEG, an empty file, words in a file named .jpg.
    QString specialFile(const QString& name) {
        const QString path = QDir(files_.path()).filePath(name);
        // The 48-megapixel JPEG is slow to encode, so the rows that follow take the file already
        // on disk.
        if (QFile::exists(path)) return path;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return path;
        // A name that matches no branch, such as "empty.jpg", keeps the zero-byte file that open()
        // has just created.
        if (name == "big.jpg") {
            QImage big(8000, 6000, QImage::Format_RGB32);
            big.fill(QColor(90, 140, 200));
            // Closed first, because save() opens the same path for itself.
            f.close();
            big.save(path, "jpeg", 80);
        } else if (name == "cut.jpg") {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            test::naturalImage(600, 400).save(&buffer, "jpeg", 90);
            // The start of the data holds the JPEG headers, so the full 600 x 400 size is still
            // known although the pixel data breaks off.
            f.write(jpeg.left(jpeg.size() / 3));
        } else if (name == "words.jpg") {
            f.write("these are words, not a photo\n");
        } else if (name == "broken.png") {
            f.write("\x89PNG\r\n\x1a\n this is no picture");
        }
        return path;
    }

private slots:
    void initTestCase() {
        // This has to come before init() builds the first AppContext, so that settings and
        // pictures are looked up in the temporary folders.
        folders_ = std::make_unique<test::IsolatedUserFolders>();
        photo_ = writeImage(files_.path(), "photo.png", {48, 36});
        corrupt_ = QDir(files_.path()).filePath("broken.png");
        QFile c(corrupt_);
        QVERIFY(c.open(QIODevice::WriteOnly));
        // The PNG signature followed by plain words: the file passes for a PNG by name and by its
        // first bytes, yet cannot be decoded.
        c.write("\x89PNG\r\n\x1a\n this is no picture");
        c.close();
        video_ = QDir(files_.path()).filePath("clip.mp4");
        QFile v(video_);
        QVERIFY(v.open(QIODevice::WriteOnly));
        // The length 24 is given because the literal holds zero bytes, which would end a plain C
        // string at once. The literal is split after \x18 because the "f" of "ftyp" is a hex digit
        // and would be read as part of the escape.
        v.write(QByteArray("\x00\x00\x00\x18" "ftypmp42\x00\x00\x00\x00mp42isom", 24) + QByteArray(64, '\0'));
        v.close();
        qputenv("GLINT_CAMERA", "test");
    }
    void init() {
        picker_ = std::make_shared<kit::ScriptedFilePicker>();
        context_ = std::make_unique<kit::AppContext>();
        context_->provide<kit::FilePicker>(picker_);
        app::registerScreens(*context_);
        test::provideStandInScreens(*context_);
    }
    void cleanup() {
        // The list of visible alerts belongs to the process and not to a context, so an alert left
        // open would be counted by the next test.
        for (auto* a : kit::Alert::visibleAlerts()) a->close();
    }

    void theContextMakesTheHomeAndShareScreens() {
        std::unique_ptr<kit::ViewController> home(context_->makeHome());
        QVERIFY(qobject_cast<app::HomeScreen*>(home.get()));
        // The pixels are left unset, since the test compares sizes alone.
        const QImage picture(4, 3, QImage::Format_ARGB32_Premultiplied);
        std::unique_ptr<kit::ViewController> share(context_->makeShareScreen(picture));
        auto* typedShare = qobject_cast<app::ShareScreen*>(share.get());
        QVERIFY(typedShare);
        QCOMPARE(typedShare->shareImage().size(), picture.size());
    }

    void sheetOffersTheFourSources() {
        Home h(*context_);
        // The flow flag starts out true, so the false seen after the click must come from the
        // button. Tag 200 is the editor flow and 201 the text flow.
        QVERIFY(h.home->textOnPhotoSelected());
        h.home->entryButton(200)->click();
        QVERIFY(!h.home->textOnPhotoSelected());
        app::ActionSheet* sheet = h.home->photoSourceSheet();
        QVERIFY(sheet && !sheet->isHidden());
        QCOMPARE(sheet->title(), QString("Requires Photo"));
        QCOMPARE(sheet->message(), QString("What would you like to do?"));
        QCOMPARE(sheet->actionTitles(),
                 QStringList({"Image Playground", "Load From Files", "Gallery", "Camera", "Cancel"}));
        using S = kit::AlertAction::Style;
        QCOMPARE(sheet->actionStyles(), QList<S>({S::Default, S::Default, S::Default, S::Default, S::Destructive}));
        // Cancel closes the sheet and changes nothing else.
        QTest::ignoreMessage(QtInfoMsg, "Delete button tapped");
        QVERIFY(sheet->trigger("Cancel"));
        QTRY_VERIFY(!h.home->photoSourceSheet());
        QVERIFY(!h.home->textOnPhotoSelected());
        QCOMPARE(h.nav.depth(), 1);
    }

    void otherTagsDoNothing() {
        Home h(*context_);
        // Tag 200 first brings the flag to false, away from its starting value, so that a change
        // made by the unknown tag 202 would show.
        h.home->entryAction(200);
        h.home->photoSourceSheet()->trigger("Cancel");
        h.home->entryAction(202);
        QVERIFY(!h.home->textOnPhotoSelected());
        QTRY_VERIFY(!h.home->photoSourceSheet());
    }

    void routing_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pick");  // "photo", "corrupt", "video", "cancel", "none"
        QTest::addColumn<QString>("screen");  // scene on top afterwards ("" = home)
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("alert");
        QTest::newRow("editor, gallery") << 200 << "Gallery" << "photo" << "editor" << "receivedImage" << false;
        QTest::newRow("text, gallery") << 201 << "Gallery" << "photo" << "text screen" << "userpickerImage" << false;
        QTest::newRow("editor, files") << 200 << "Load From Files" << "photo" << "editor" << "receivedImage" << false;
        QTest::newRow("text, files") << 201 << "Load From Files" << "photo" << "text screen" << "userpickerImage" << false;
        // The picker is made to return a video although its filters ask for images; the result is
        // dropped without a screen or an alert.
        QTest::newRow("editor, files: video only") << 200 << "Load From Files" << "video" << "" << "" << false;
        QTest::newRow("text, files: corrupt image") << 201 << "Load From Files" << "corrupt" << "" << "" << true;
        QTest::newRow("editor, gallery: corrupt image") << 200 << "Gallery" << "corrupt" << "" << "" << true;
        QTest::newRow("editor, gallery: cancelled") << 200 << "Gallery" << "cancel" << "" << "" << false;
        QTest::newRow("text, files: cancelled") << 201 << "Load From Files" << "cancel" << "" << "" << false;
        QTest::newRow("editor, camera") << 200 << "Camera" << "none" << "camera" << "" << false;
        // No imageGenerator is set up here, and the choice then leaves the home screen as it was.
        QTest::newRow("editor, playground") << 200 << "Image Playground" << "none" << "" << "" << false;
    }
    void routing() {
        QFETCH(int, tag);
        QFETCH(QString, source);
        QFETCH(QString, pick);
        QFETCH(QString, screen);
        QFETCH(QString, property);
        QFETCH(bool, alert);
        // "cancel" and "none" queue nothing. An empty answer list plays the user who closes the
        // picker without choosing.
        if (pick == "photo") picker_->answers << QStringList{photo_};
        else if (pick == "corrupt") picker_->answers << QStringList{corrupt_};
        else if (pick == "video") picker_->answers << QStringList{video_};
        Home h(*context_);
        h.home->entryAction(tag);
        QVERIFY(h.home->photoSourceSheet()->trigger(source));
        if (screen.isEmpty()) {
            // There is no event to wait for when nothing should happen, so a late screen gets 200
            // ms to appear before the check.
            QTest::qWait(200);
            QCOMPARE(h.nav.top(), h.home);
        } else {
            QTRY_COMPARE(h.topScene(), screen);
        }
        if (!property.isEmpty()) {
            const QImage handed = test::handedImage(h.nav.top());
            // 48 x 36 is the size of photo_, which shows that the picked picture arrived, and
            // unscaled.
            QCOMPARE(handed.size(), QSize(48, 36));
        }
        QCOMPARE(kit::Alert::visibleAlerts().size(), alert ? 1 : 0);
        if (source == "Load From Files") {
            // Images only: a picked video would be copied and then ignored.
            QCOMPARE(picker_->requests.size(), 1);
            QVERIFY(picker_->requests[0].nameFilters.join(' ').contains("*.jpg"));
            QVERIFY(!picker_->requests[0].nameFilters.join(' ').contains("*.mp4"));
        }
        if (source == "Gallery") {
            QCOMPARE(picker_->requests.size(), 1);
            // The gallery starts in the isolated pictures folder, which shows that
            // XDG_PICTURES_DIR was honoured.
            QCOMPARE(picker_->requests[0].directory, folders_->picturesDir());
            QVERIFY(picker_->requests[0].nameFilters.join(' ').contains("*.png"));
            QVERIFY(!picker_->requests[0].nameFilters.join(' ').contains("*.mp4"));
        }
    }

    // A 48-megapixel photo and one whose data stops a third of the way
    // through both open, from either source: the big one decoded straight to
    // the working side, the damaged one with a word that it is incomplete.
    void bigAndDamagedPhotosOpen_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("alert");
        for (const char* source : {"Gallery", "Load From Files"}) {
            // 8000 x 6000 is brought down by 0.512, so the longer side becomes 4096 and the
            // shorter 3072. The 600 x 400 picture below keeps its size.
            QTest::addRow("%s: 48 MP", source) << source << "big.jpg" << QSize(4096, 3072) << "";
            QTest::addRow("%s: cut short", source) << source << "cut.jpg" << QSize(600, 400) << "Damaged Photo";
        }
    }
    void bigAndDamagedPhotosOpen() {
        QFETCH(QString, source);
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QString, alert);
        picker_->answers << QStringList{specialFile(file)};
        Home h(*context_);
        h.home->entryAction(200);
        QVERIFY(h.home->photoSourceSheet()->trigger(source));
        // Opening may finish after trigger() returns, so the test waits for the editor before it
        // looks at the image and the alerts.
        QTRY_COMPARE(h.topScene(), QString("editor"));
        QCOMPARE(test::handedImage(h.nav.top()).size(), size);
        const auto alerts = kit::Alert::visibleAlerts();
        QCOMPARE(alerts.size(), alert.isEmpty() ? 0 : 1);
        if (!alert.isEmpty()) {
            QCOMPARE(alerts[0]->title(), alert);
            // The message names the file, so the user can tell which photo is incomplete.
            QVERIFY(alerts[0]->message().contains(file));
        }
    }

    // A file that is no photo at all gets the same alert from both sources.
    void unreadableFilesAreTold_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("file");
        for (const char* source : {"Gallery", "Load From Files"})
            for (const char* file : {"empty.jpg", "words.jpg", "broken.png"})
                QTest::addRow("%s: %s", source, file) << source << file;
    }
    void unreadableFilesAreTold() {
        QFETCH(QString, source);
        QFETCH(QString, file);
        picker_->answers << QStringList{specialFile(file)};
        Home h(*context_);
        h.home->entryAction(201);
        QVERIFY(h.home->photoSourceSheet()->trigger(source));
        // Waiting for the alert first makes the later check of the top screen meaningful: by then
        // the failed read has been dealt with.
        QTRY_COMPARE(kit::Alert::visibleAlerts().size(), 1);
        QCOMPARE(kit::Alert::visibleAlerts()[0]->title(), QString("Could Not Open Photo"));
        QVERIFY(kit::Alert::visibleAlerts()[0]->message().contains(file));
        QCOMPARE(h.nav.top(), h.home);
    }

    // Escape (as a key press reaches the window) and a click beside the cards
    // close the photo-source sheet the way its Cancel does.
    void theSheetClosesOnEscapeOrAClickOutside_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("click outside") << false;
    }
    void theSheetClosesOnEscapeOrAClickOutside() {
        QFETCH(bool, escape);
        Home h(*context_);
        h.nav.show();
        // Key events are sent to the native window, and windowHandle() is null until there is one.
        QVERIFY(QTest::qWaitForWindowExposed(&h.nav));
        h.nav.activateWindow();
        h.home->entryAction(201);
        QVERIFY(h.home->textOnPhotoSelected());
        // Closing may delete the sheet, and the guarded pointer then turns null. The wait below
        // accepts a deleted sheet as well as a hidden one.
        QPointer<QWidget> sheet = h.home->photoSourceSheet();
        QVERIFY(sheet && sheet->isVisible());
        // The key goes to the window and not to a widget, so it takes the route of a real key
        // press. The click lands in the middle of the sheet's width, 30 points below its top edge,
        // outside the cards.
        if (escape) QTest::keyClick(h.nav.windowHandle(), Qt::Key_Escape);
        else QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 30));
        QTRY_VERIFY(sheet.isNull() || !sheet->isVisible());
        QCOMPARE(h.nav.top(), h.home);
        // Neither way of closing may count as choosing a source.
        QCOMPARE(picker_->requests.size(), 0);
    }

    // Nothing of the home screen shows through the sheet's rows: beside
    // each button's title the card is its own colour.
    void theSheetHidesTheButtonsBelow() {
        Home h(*context_);
        h.nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.nav));
        h.home->entryAction(200);
        QWidget* sheet = h.home->photoSourceSheet();
        // Gives the sheet time to be laid out and painted before the picture is taken.
        QTest::qWait(50);
        const QImage shot = h.nav.grab().toImage();
        // The grabbed image is measured in device pixels and widget positions are not: at a ratio
        // of 2, the point (10, 50) is read at pixel (20, 100).
        const qreal scale = shot.devicePixelRatio();
        const auto buttons = sheet->findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton* b : buttons) {
            // Eight points in from the left edge at half height lies beside the title, so the
            // card's colour is read and not the text. An exact match is asked for, because even a
            // faint trace of the screen below would shift it.
            const QPoint at = b->mapTo(&h.nav, QPoint(8, b->height() / 2));
            QCOMPARE(QColor(shot.pixel(int(at.x() * scale), int(at.y() * scale))), QColor(250, 251, 252));
        }
    }

    void anEmptyPictureOpensNoScreen_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QImage>("image");
        QTest::newRow("editor, null") << 200 << QImage();
        // QImage treats a zero side as null too, so this row checks that a height alone does not
        // make a picture.
        QTest::newRow("editor, zero width") << 200 << QImage(0, 10, QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("text, null") << 201 << QImage();
    }
    void anEmptyPictureOpensNoScreen() {
        QFETCH(int, tag);
        QFETCH(QImage, image);
        Home h(*context_);
        h.home->entryAction(tag);
        // Alerts that are already open are closed, so the one counted below comes from
        // openImageScreen.
        for (auto* a : kit::Alert::visibleAlerts()) a->close();
        h.home->openImageScreen(image);
        QCOMPARE(h.nav.top(), h.home);
        QCOMPARE(kit::Alert::visibleAlerts().size(), 1);
    }

    void flowFlagOutlivesTheVisit() {
        Home h(*context_);
        // One answer serves the sheet's "Gallery", the other the direct openLibraryPicker call
        // further down.
        picker_->answers << QStringList{photo_} << QStringList{photo_};
        h.home->entryAction(200);
        h.home->photoSourceSheet()->trigger("Gallery");
        QTRY_COMPARE(h.topScene(), QString("editor"));
        h.nav.top()->dismiss(false);
        QCOMPARE(h.nav.top(), h.home);
        // A result arriving now routes by the last button tapped.
        h.home->openLibraryPicker();
        // The flag starts out true, which would lead to the text screen. Reaching the editor again
        // shows that the tap on 200 was remembered after the editor was dismissed.
        QTRY_COMPARE(h.topScene(), QString("editor"));
    }

    void cameraInTheTextFlowTakesAPhoto() {
        Home h(*context_);
        h.home->entryAction(201);
        h.home->photoSourceSheet()->trigger("Camera");
        auto* picker = qobject_cast<app::CameraPickerController*>(h.nav.top());
        QVERIFY(picker);
        // The camera starts in the background, and takePhoto() is called once a picture can be
        // taken. The long limit allows for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(picker->canTakePhoto(), 30000);
        picker->takePhoto();
        // Compared without waiting: takePhoto() has to hand over the picture and change screens
        // before it returns.
        QCOMPARE(h.topScene(), QString("text screen"));
        // The size of a frame from the test camera that GLINT_CAMERA selects.
        QCOMPARE(test::handedImage(h.nav.top()).size(), QSize(1280, 720));
        // Home and the text screen make two; a capture screen left underneath would make three.
        QCOMPARE(h.nav.depth(), 2);  // the capture screen is gone
    }

    void cancellingTheCameraReturnsHome() {
        Home h(*context_);
        h.home->entryAction(201);
        h.home->photoSourceSheet()->trigger("Camera");
        auto* picker = qobject_cast<app::CameraPickerController*>(h.nav.top());
        QVERIFY(picker);
        picker->cancel();
        QCOMPARE(h.nav.top(), h.home);
    }

    void withoutACameraTheUserIsTold() {
        // Replaced before the source is chosen. The change lasts for this test, since init()
        // builds a new context with its own services.
        context_->service<app::PhotoSourceServices>().cameraAvailable = ([] { return false; });
        Home h(*context_);
        h.home->entryAction(201);
        h.home->photoSourceSheet()->trigger("Camera");
        // The availability check comes before the capture screen is opened, so home never leaves
        // the top.
        QCOMPARE(h.nav.top(), h.home);
        const auto alerts = kit::Alert::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QVERIFY(alerts[0]->message().contains("No camera"));
    }

    void cameraThatFailsToStartSaysWhy() {
        kit::Navigator nav;
        nav.resize(390, 844);
        auto* root = new kit::ViewController;
        nav.setRoot(root, true);
        // The picker is built directly, without the home screen, so that it can be given a device
        // path that does not exist.
        auto* picker = new app::CameraPickerController(camera::singleSourceLister(media::CaptureSource::device("/dev/video-glint-absent")));
        root->present(picker);
        // The failure is reported after present() has returned, so the status text is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(picker->statusText().contains("No camera"), 30000);
        QVERIFY(!picker->canTakePhoto());
    }

    void escapeClosesTheCapturePicker() {
        kit::Navigator nav;
        nav.resize(390, 844);
        auto* root = new kit::ViewController;
        nav.setRoot(root, true);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        auto* picker = new app::CameraPickerController(camera::singleSourceLister(media::CaptureSource::testPattern(320, 240, 30)));
        // Connected before the picker is presented, so that no early cancel goes uncounted.
        QSignalSpy cancelled(picker, &app::CameraPickerController::didCancel);
        root->present(picker);
        // The key is sent to whichever widget has the focus, so the picker must have it first.
        QTRY_VERIFY(picker->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Exactly one: Escape must not be handled twice on its way up through the widgets.
        QCOMPARE(cancelled.size(), 1);
    }

    void generatorResult_data() {
        QTest::addColumn<QString>("file");  // "photo", "text", "missing"
        QTest::addColumn<QString>("alertTitle");
        QTest::addColumn<QString>("alertMessage");
        QTest::newRow("image") << "photo" << "" << "";
        QTest::newRow("not an image") << "text" << "Error" << "The generated image could not be read.";
        QTest::newRow("unreadable") << "missing" << "Error!" << "Error loading image data from URL";
    }
    void generatorResult() {
        QFETCH(QString, file);
        QFETCH(QString, alertTitle);
        QFETCH(QString, alertMessage);
        // Turns null when the generator is destroyed, which is how the test sees that a successful
        // result closes it.
        QPointer<FakeGenerator> generator;
        // The lambda holds a reference to a local variable and stays in the context after the test
        // returns. It must not be called from then on; init() replaces the context before the next
        // test.
        context_->service<app::PhotoSourceServices>().imageGenerator = ([&generator](app::ImageGenerationViewControllerDelegate* d) {
            auto* g = new FakeGenerator;
            g->delegate = d;
            generator = g;
            return g;
        });
        Home h(*context_);
        h.home->entryAction(201);
        h.home->photoSourceSheet()->trigger("Image Playground");
        QVERIFY(generator);
        QCOMPARE(h.nav.top(), generator.data());
        QString path = photo_;
        QTemporaryDir dir;
        if (file == "text") {
            path = QDir(dir.path()).filePath("generated.png");
            // The file is closed and its data written out at the end of this block, before the
            // delegate reads the path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("plain words");
        } else if (file == "missing") {
            // The path is never created, so reading the data fails. The "text" case can be read
            // but not decoded, and the two failures have different titles and messages.
            path = QDir(dir.path()).filePath("gone.png");
        }
        generator->delegate->imageGeneratorDidCreateImageAt(generator, path);
        if (alertTitle.isEmpty()) {
            QCOMPARE(h.topScene(), QString("text screen"));
            QTRY_VERIFY(generator.isNull());
        } else {
            QCOMPARE(h.nav.top(), generator.data());  // the generator stays open
            const auto alerts = kit::Alert::visibleAlerts();
            QCOMPARE(alerts.size(), 1);
            QCOMPARE(alerts[0]->title(), alertTitle);
            QCOMPARE(alerts[0]->message(), alertMessage);
            QCOMPARE(alerts[0]->actionTitles(), QStringList{"OK"});
            // The alert belongs to the window the user is looking at, the generator's, and not to
            // a hidden home screen.
            QCOMPARE(alerts[0]->parentWidget(), generator->window());
        }
    }

    void cancellingTheGeneratorClosesIt() {
        QPointer<FakeGenerator> generator;
        context_->service<app::PhotoSourceServices>().imageGenerator = ([&generator](app::ImageGenerationViewControllerDelegate* d) {
            auto* g = new FakeGenerator;
            g->delegate = d;
            generator = g;
            return g;
        });
        Home h(*context_);
        h.home->entryAction(200);
        h.home->photoSourceSheet()->trigger("Image Playground");
        // Cancelling goes through the delegate, so it is the home screen that takes the generator
        // off the stack.
        generator->delegate->imageGeneratorDidCancel(generator);
        QCOMPARE(h.nav.top(), h.home);
    }

    void backgroundByHeight_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("asset");
        QTest::newRow("812") << 812.0 << "firstpageX";
        // The limit of 812 belongs to the taller background, and 811.9 is not rounded up to it.
        QTest::newRow("811.9") << 811.9 << "firstpagebg";
        QTest::newRow("667") << 667.0 << "firstpagebg";
        QTest::newRow("932") << 932.0 << "firstpageX";
    }
    void backgroundByHeight() {
        QFETCH(double, height);
        QFETCH(QString, asset);
        QCOMPARE(app::HomeScreen::backgroundAssetName(height), asset);
        // Widget heights are whole numbers: 811.9 would become 811 and test another height, so
        // that row checks the static function alone.
        if (height == std::floor(height)) {
            Home h(*context_, int(height));
            QCOMPARE(h.home->backgroundName(), asset);
        }
    }

    void moreAppsOpensTheMakersPage() {
        auto opener = std::make_shared<kit::RecordingUrlOpener>();
        // Provided before the button is clicked, so that the address is recorded instead of being
        // opened in a browser.
        context_->provide<kit::UrlOpener>(opener);
        Home h(*context_);
        h.home->moreAppsButton()->click();
        QCOMPARE(opener->opened, QList<QUrl>{QUrl(GLINT_MAKER_PAGE_URL)});
    }
};

// The .moc include after this is needed because FakeGenerator and HomeScreenTest declare Q_OBJECT
// in a source file and not in a header.
QTEST_MAIN(HomeScreenTest)
#include "test_homescreen.moc"
