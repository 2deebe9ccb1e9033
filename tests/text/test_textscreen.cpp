// The text screen: adding, re-editing, selecting, targeting and closing
// texts; the measuring of new and re-edited labels; Save's image; discard;
// the refusal of a photo without pixels; the keys.
#include "text/TextLabel.h"
#include "text/TextScreens.h"
#include "text/TextSelection.h"
#include "text/TextStage.h"
#include "text/TextViewController.h"
#include "kit/Alert.h"
#include "kit/AppContext.h"
#include "kit/MainWindow.h"
#include "kit/Panel.h"
#include "kit/UnavailableScreen.h"
#include "support/TestSupport.h"

#include <QTextEdit>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace glint;
using namespace glint::text;
using GS = StickerView::GestureState;

namespace {

// Filled by the share factory that Host installs, so a test can read what savePhoto handed on.
// Null means that no save has happened since the current Host was built.
QImage lastShared;

// A phone-sized window whose home screen presents the text screen.
struct Host {
    // Builds the whole chain a user would pass through: window, home screen, then the text screen
    // presented without animation. The share factory stands in for the real share screen, keeping
    // the image and returning a plain placeholder that can still be presented.
    explicit Host(const QImage& photo, QSize window = QSize(390, 844)) {
        context.screens().shareScreen = [](const QImage& image) {
            lastShared = image;
            return new kit::UnavailableScreen("Share", "");
        };
        registerScreens(context);
        // The variable outlives each test, so an image left by an earlier one would satisfy the
        // later checks that Save produced something.
        lastShared = QImage();
        win = std::make_unique<kit::MainWindow>();
        win->resize(window);
        home = new kit::ViewController;
        win->navigator()->setRoot(home, false);
        win->show();
        screen = qobject_cast<TextViewController*>(context.makeTextScreen(photo));
        home->present(screen, false);
        // Lets the pending show, resize and layout events run, because the tests read sizes and
        // the keyboard focus straight after construction.
        QCoreApplication::processEvents();
    }
    // Returns a reference to the shared pointer itself, so a test can assign the selected label as
    // well as watch it become null.
    QPointer<TextLabel>& selectedLabel() { return context.service<TextSelection>().label; }

    // Replaces everything in the box and commits it. The same call ends both a new text and a
    // re-edit; which one it is depends on how the box was opened.
    void type(const QString& text) {
        screen->textBox()->setPlainText(text);
        screen->finishEditing();
    }
    // The screen opens with the text box already showing, so the first add only types. Later adds
    // find the box closed by the previous commit and must open it again.
    void add(const QString& text) {
        if (!screen->isTextBoxOpen()) screen->showTextBox();
        type(text);
    }
    StickerView* sticker(int tag) const { return screen->stickerForTag(tag); }
    // Tags in the order of the screen's sticker list, so comparing with an expected list checks
    // the order as well as the content.
    QList<int> tags() const {
        QList<int> t;
        for (StickerView* s : screen->stickers()) t << s->tag();
        return t;
    }
    QList<int> handlesShown() const {
        QList<int> t;
        for (StickerView* s : screen->stickers())
            if (s->showEditingHandlers()) t << s->tag();
        return t;
    }

    // Members are destroyed in reverse order, so the window goes before the context whose services
    // and factories its screens use. The two plain pointers below are not deleted by Host.
    kit::AppContext context;
    std::unique_ptr<kit::MainWindow> win;
    kit::ViewController* home = nullptr;
    TextViewController* screen = nullptr;
};

// Mid grey is far from the dark letters, so a pixel test can tell ink from photo, and being
// uniform it makes any stray handle or outline visible as a different colour.
QImage greyPhoto() { return test::solidImage(600, 800, QColor(128, 128, 128)); }

}  // namespace

// Every test builds its own Host. The only state that crosses tests is lastShared, which the Host
// constructor clears.
class TextScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheTextBox() {
        Host h(greyPhoto());
        QVERIFY(h.screen->isTextBoxOpen());
        // The box must hold the focus at once, so that the user can type without clicking first.
        QCOMPARE(h.win->focusWidget(), h.screen->textBox());
        QVERIFY(h.screen->textBox()->toPlainText().isEmpty());
        QVERIFY(!h.screen->hasText());
        QVERIFY(h.screen->stage()->hasPhoto());
        // 600 x 800 in the picture area (370 x 596 inside its margin): by its width.
        const QSizeF stage = h.screen->stage()->stageSize();
        // Width limits the fit: 370 / 600 is about 0.617 while 596 / 800 is 0.745, and the smaller
        // factor wins. The height is then 800 x 0.617, about 493.3. The tolerance absorbs floating
        // point rounding.
        QVERIFY(std::abs(stage.width() - 370) < 1e-6);
        QVERIFY(std::abs(stage.height() - 370 * 4.0 / 3) < 1e-6);
    }

    // Sequences of user actions and what they leave: the open texts, the
    // target, the selected text and the texts showing handles.
    void actions_data() {
        // Each step is a verb and its arguments, separated by single spaces. Tags count from 1, so
        // 0 in the target or selected column stands for none.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("tags");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("handles");
        using L = QList<int>;
        // Adding makes the text the target and shows its handles but does not select it, hence
        // target 1 with selected 0.
        QTest::newRow("one text") << QStringList{"add A"} << L{1} << 1 << 0 << L{1};
        QTest::newRow("two untouched texts both show handles")
            << QStringList{"add A", "add B"} << L{1, 2} << 2 << 0 << L{1, 2};
        QTest::newRow("moving selects but does not target")
            << QStringList{"add A", "add B", "move 1"} << L{1, 2} << 2 << 1 << L{1, 2};
        // Text 1 was selected by the tap, so turning text 2 takes the handles away from it, yet
        // the target stays 1. In the row above nothing was selected before the move, so no text
        // lost its handles.
        QTest::newRow("turning selects but does not target")
            << QStringList{"add A", "add B", "tap 1", "rotate 2"} << L{1, 2} << 1 << 2 << L{2};
        // Text 2 keeps its handles here because it was never selected. Selecting a text hides only
        // the handles of the previously selected one, as the next row shows.
        QTest::newRow("a click targets")
            << QStringList{"add A", "add B", "tap 1"} << L{1, 2} << 1 << 1 << L{1, 2};
        QTest::newRow("a click on another moves the handles")
            << QStringList{"add A", "add B", "tap 1", "tap 2"} << L{1, 2} << 2 << 2 << L{2};
        QTest::newRow("the photo hides handles, keeps selection and target")
            << QStringList{"add A", "add B", "tap 1", "photo"} << L{1, 2} << 1 << 1 << L{};
        // Text 1 is still selected after the photo click, so this tap changes no selection. It
        // must bring the handles back all the same, and only those of text 1.
        QTest::newRow("clicking the selected text again shows its handles")
            << QStringList{"add A", "add B", "tap 1", "photo", "tap 1"} << L{1, 2} << 1 << 1 << L{1};
        QTest::newRow("closing the target clears target and selection")
            << QStringList{"add A", "add B", "tap 1", "close 1"} << L{2} << 0 << 0 << L{2};
        // Text 2 became the target when it was added, and closing text 1 must not disturb that.
        QTest::newRow("closing another text keeps the target")
            << QStringList{"add A", "add B", "close 1"} << L{2} << 2 << 0 << L{2};
        // Text A had tag 1 and is gone, yet B gets 2. Counting the open texts to find the next tag
        // would give 1 again and break this row.
        QTest::newRow("tags are never reused")
            << QStringList{"add A", "close 1", "add B"} << L{2} << 2 << 0 << L{2};
        // The photo click first hides both sets of handles, so the handles of text 1 at the end
        // can only come from the re-edit and its opening click.
        QTest::newRow("re-editing targets the text and shows its handles")
            << QStringList{"add A", "add B", "photo", "reedit 1 C"} << L{1, 2} << 1 << 1 << L{1};
        // Closing text 2 clears the target, and adding C sets it to the new tag 3. Text 1 still
        // shows its handles because it was not selected before text 2 was tapped.
        QTest::newRow("a new text after a close is the target")
            << QStringList{"add A", "add B", "tap 2", "close 2", "add C"} << L{1, 3} << 3 << 0 << L{1, 3};
    }
    // Plays the steps of one row on a fresh screen, then compares the state left at the end. Verbs
    // are matched by plain comparison, and a step with an unknown verb does nothing, so a misspelt
    // verb shows up only through the expected values.
    void actions() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, tags);
        QFETCH(int, target);
        QFETCH(int, selected);
        QFETCH(QList<int>, handles);
        Host h(greyPhoto());
        for (const QString& step : steps) {
            // The first word is the verb, the second a text or a tag, and the third, for a
            // re-edit, the new text. Texts in the table must therefore be single words.
            const QStringList w = step.split(' ');
            if (w[0] == "add") {
                h.add(w[1]);
            } else if (w[0] == "tap") {
                h.sticker(w[1].toInt())->handleTapGesture();
            } else if (w[0] == "move") {
                StickerView* s = h.sticker(w[1].toInt());
                // A drag is delivered as the view would do it: one Began, a Changed and an Ended.
                // The points differ so that the sticker really moves.
                s->handleMoveGesture(GS::Began, QPointF(10, 10));
                s->handleMoveGesture(GS::Changed, QPointF(20, 15));
                s->handleMoveGesture(GS::Ended, QPointF(30, 20));
            } else if (w[0] == "rotate") {
                StickerView* s = h.sticker(w[1].toInt());
                // The pointer goes from 100 to the right of the centre to 120 below it: a quarter
                // turn that also moves away from the centre. The points are taken from the
                // sticker's own centre, so its place on the stage does not matter.
                s->handleRotateGesture(GS::Began, s->center() + QPointF(100, 0));
                s->handleRotateGesture(GS::Changed, s->center() + QPointF(0, 120));
                s->handleRotateGesture(GS::Ended, s->center() + QPointF(0, 120));
            } else if (w[0] == "close") {
                h.sticker(w[1].toInt())->handleCloseGesture();
            } else if (w[0] == "photo") {
                h.screen->photoTapped();
            } else if (w[0] == "reedit") {
                StickerView* s = h.sticker(w[1].toInt());
                s->handleTapGesture();  // the first click of the double click
                h.screen->beginReediting(s);
                // Checked before typing, since h.type overwrites the box: a re-edit must start
                // from the text the label has now.
                QCOMPARE(h.screen->textBox()->toPlainText(), h.screen->labelForTag(s->tag())->text());
                h.type(w[2]);
                QCOMPARE(h.screen->labelForTag(s->tag())->text(), w[2]);
            }
        }
        // Stickers and labels are separate lists that must stay in step, with the same tags in the
        // same order. A close that removed only one of the pair would fail here.
        QCOMPARE(h.tags(), tags);
        QCOMPARE(h.screen->labels().size(), tags.size());
        for (int i = 0; i < tags.size(); ++i) QCOMPARE(h.screen->labels()[i]->tag(), tags[i]);
        QCOMPARE(h.screen->tagValue(), target);
        // The target's label and its tag must agree: a label exists exactly when the tag is not 0.
        QCOMPARE(h.screen->targetLabel() != nullptr, target != 0);
        // A missing selection is turned into 0 to match the table's column.
        QCOMPARE(h.screen->selectedStickerView() ? h.screen->selectedStickerView()->tag() : 0, selected);
        QCOMPARE(h.handlesShown(), handles);
        QCOMPARE(h.screen->hasText(), !tags.isEmpty());
        QVERIFY(!h.screen->isTextBoxOpen());
    }

    // A new label is as wide as the stage less 120, as high as its wrapped text, and sits centred
    // in a sticker 30 larger each way. On this stage that is 370 - 120 = 250 for the label and 280
    // for the sticker.
    void newTextIsMeasuredAndPlaced() {
        Host h(greyPhoto());
        const QString text = "A text long enough to wrap over more than one line";
        h.add(text);
        StickerView* s = h.sticker(1);
        TextLabel* label = h.screen->labelForTag(1);
        const QSizeF stage = h.screen->stage()->stageSize();
        const double width = stage.width() - 120;
        // The height is measured at size 40 while the label draws at 35, as checked below.
        // Measuring at 35 in either place would break the comparison.
        const double height = heightForText(text, "Rubik-Bold", 40, width);
        // Guards the test itself: were the sample to fit on one line, the checks below would say
        // nothing about wrapping.
        QVERIFY(height > heightForText("A", "Rubik-Bold", 40, width) * 1.5);  // it wraps
        QCOMPARE(label->size(), QSizeF(width, height));
        QCOMPARE(label->fontName(), QString("Rubik-Bold"));
        QCOMPARE(label->pointSize(), 35.0);
        QCOMPARE(label->alignment(), Qt::AlignHCenter);
        QCOMPARE(s->boundsSize(), QSizeF(width + 30, height + 30));
        QCOMPARE(s->minimumSize(), 60);
        QCOMPARE(s->center(), QPointF(stage.width() / 2, stage.height() / 2));
        QCOMPARE(h.screen->lastLabel(), label);
        // An empty text still makes a text: a label of height 0 in a sticker 30 larger.
        h.add("");
        QCOMPARE(h.screen->labelForTag(2)->size().height(), 0.0);
        QCOMPARE(h.sticker(2)->boundsSize().height(), 30.0);
    }

    // Two sizes are involved: the stage's size in points, fixed once the photo is fitted, and the
    // widget's size in pixels, which follows the window. Text positions are kept in points, so
    // enlarging the window must not move them.
    void stageFollowsTheWindow() {
        Host h(greyPhoto());
        h.add("Hi");
        const QSizeF stage = h.screen->stage()->stageSize();
        const QPointF centre = h.sticker(1)->center();
        // Widget pixels, unlike the points in stage above. Doubling the window should nearly
        // double this; the factor 1.8 used below leaves room for margins.
        const int before = h.screen->stage()->width();
        h.win->resize(780, 1688);
        QCoreApplication::processEvents();
        // The picture is fitted again and drawn larger; its points, the
        // texts' places and Save's size stay.
        QVERIFY(h.screen->stage()->width() > before * 1.8);
        QCOMPARE(h.screen->stage()->stageSize(), stage);
        QCOMPARE(h.sticker(1)->center(), centre);
        // Mapping the point back to pixels shows that the larger picture is still drawn centred.
        // One pixel of slack covers rounding to whole pixels.
        const QPoint shown = h.screen->stage()->mapFromScene(centre);
        QVERIFY(std::abs(shown.x() - h.screen->stage()->width() / 2) <= 1);
        QVERIFY(std::abs(shown.y() - h.screen->stage()->height() / 2) <= 1);
    }

    void narrowStageStillGetsALabel() {
        // A 1 x 100 photo gives a stage about 6 points wide.
        Host h(test::solidImage(1, 100, Qt::gray));
        // The photo fits by its height, 596, which makes the width 596 / 100 = 5.96. Taking 120
        // off that would be negative, so the label falls back to half the stage's width, about
        // 2.98.
        const double w = h.screen->stage()->stageSize().width();
        QVERIFY(w > 0 && w < 120);
        h.add("Hi");
        QCOMPARE(h.screen->labelForTag(1)->size().width(), w / 2);
    }

    // One text needs more height than the old one, one has no height at all, and one still fits on
    // a single line.
    void reeditRemeasures_data() {
        QTest::addColumn<QString>("newText");
        QTest::newRow("longer text wraps") << "Now a much longer text that needs several lines";
        QTest::newRow("empty text") << "";
        QTest::newRow("shorter text") << "x";
    }
    // A re-edit changes the text and the height that follows from it. The label keeps its width,
    // and the sticker keeps its centre, angle and scale.
    void reeditRemeasures() {
        QFETCH(QString, newText);
        Host h(greyPhoto());
        h.add("Hello");
        StickerView* s = h.sticker(1);
        TextLabel* label = h.screen->labelForTag(1);
        // Centre, angle and scale are all set away from their starting values; otherwise a re-edit
        // that reset the sticker would go unnoticed.
        s->setCenter(QPointF(120, 200));
        s->setRotationAngle(0.7);
        s->setScale(1.4);
        const double width = label->size().width();
        h.screen->beginReediting(s);
        h.type(newText);
        QCOMPARE(label->text(), newText);
        const double expected = heightForText(newText, "Rubik-Bold", 40, width);
        QVERIFY(std::abs(label->size().height() - expected) < 1e-6);
        QCOMPARE(label->size().width(), width);
        // The sticker keeps its margin of 30 around the new label, so for the empty text it ends
        // up 30 high.
        QCOMPARE(s->boundsSize(), QSizeF(width + 30, expected + 30));
        QCOMPARE(s->center(), QPointF(120, 200));
        QVERIFY(std::abs(s->rotationAngle() - 0.7) < 1e-9);
        QCOMPARE(s->scale(), 1.4);
        QVERIFY(!h.screen->isReediting());
    }

    // The rotate handle also resizes. It is pulled straight outwards here, from 50 to 100 from the
    // centre with no change of angle, so the growth comes from the distance alone. The letters
    // then follow the label's height at a factor of 0.75.
    void turningResizesTheLetters() {
        Host h(greyPhoto());
        h.add("Hi");
        StickerView* s = h.sticker(1);
        TextLabel* label = h.screen->labelForTag(1);
        s->handleRotateGesture(GS::Began, s->center() + QPointF(50, 0));
        s->handleRotateGesture(GS::Changed, s->center() + QPointF(100, 0));
        QVERIFY(std::abs(label->pointSize() - 0.75 * label->size().height()) < 1e-9);
        // The ratio alone could hold for a smaller label too; this shows that the letters grew
        // from their starting size of 35.
        QVERIFY(label->pointSize() > 35);
    }

    void saveHasTextsAndNoHandles() {
        Host h(greyPhoto());
        h.add("HELLO");
        StickerView* s = h.sticker(1);
        s->handleTapGesture();
        // The handles must be visible before Save, or their absence afterwards would prove
        // nothing.
        QVERIFY(s->showEditingHandlers());
        h.screen->savePhoto();
        QVERIFY(!lastShared.isNull());
        const QSizeF stage = h.screen->stage()->stageSize();
        // Save renders two pixels for each point and rounds up: 370 gives 740, and 493.33 gives
        // 986.67 and so 987.
        QCOMPARE(lastShared.size(), QSize(int(std::ceil(stage.width() * 2)), int(std::ceil(stage.height() * 2))));
        QCOMPARE(h.screen->selectedStickerView(), s);  // kept
        QVERIFY(!s->showEditingHandlers());
        // Dark letters inside the label; nothing but the photo at the handles'
        // corners and along the outline.
        const QRectF label = s->mapRectToScene(h.screen->labelForTag(1)->contentRect());
        // The photo is 128 throughout, so a pixel darker than 40 can only come from a letter or
        // its edge. Scene points are doubled to reach image pixels.
        int dark = 0;
        for (int y = int(label.top() * 2); y < int(label.bottom() * 2); ++y)
            for (int x = int(label.left() * 2); x < int(label.right() * 2); ++x)
                if (qGray(lastShared.pixel(x, y)) < 40) ++dark;
        QVERIFY(dark > 50);
        // Samples a square reaching 14 points either way from each corner, where handles and
        // outline would be drawn.
        for (QPointF corner : {label.topLeft(), label.bottomRight(), label.bottomLeft(), label.topRight()}) {
            for (int dy = -14; dy <= 14; dy += 2)
                for (int dx = -14; dx <= 14; dx += 2) {
                    const QPointF p = corner + QPointF(dx, dy);
                    // Points well inside the label may carry ink, so they are skipped. The inset
                    // of 2 still leaves the label's border, and with it the outline, under test.
                    if (label.adjusted(2, 2, -2, -2).contains(p)) continue;
                    const QColor c = lastShared.pixelColor(int(p.x() * 2), int(p.y() * 2));
                    QVERIFY2(c == QColor(128, 128, 128), qPrintable(c.name()));
                }
        }
        // The share screen is on top.
        QVERIFY(h.screen->presentedViewController() != nullptr);
    }

    // Save's image is the photo edge to edge, whatever the stage's size in
    // pixels rounds to: no transparent last row or column.
    void savedImageHasNoTransparentEdge_data() {
        // The interesting sizes are those that do not double to a whole number. A 600 x 400 photo
        // gives a height of 246.67, or 493.33 pixels, so the last of 494 rows is only a third
        // covered by the stage and must still come out opaque.
        QTest::addColumn<QSize>("photo");
        QTest::newRow("600 x 400, height not whole") << QSize(600, 400);
        QTest::newRow("600 x 800") << QSize(600, 800);
        QTest::newRow("1000 x 333") << QSize(1000, 333);
        QTest::newRow("333 x 1000, width not whole") << QSize(333, 1000);
    }
    void savedImageHasNoTransparentEdge() {
        QFETCH(QSize, photo);
        Host h(test::solidImage(photo.width(), photo.height(), QColor(128, 128, 128)));
        // Closes the box that opens with the screen without adding a text, leaving the photo alone
        // on the stage.
        h.screen->cancelEditing();
        h.screen->savePhoto();
        QVERIFY(!lastShared.isNull());
        const QSizeF stage = h.screen->stage()->stageSize();
        // The small subtraction keeps a product such as 740.0000001 from being rounded up to 741.
        QCOMPARE(lastShared.size(), QSize(int(std::ceil(stage.width() * 2 - 1e-6)), int(std::ceil(stage.height() * 2 - 1e-6))));
        const int w = lastShared.width(), h2 = lastShared.height();
        // The first and last rows are checked here and the first and last columns below. Partly
        // covered pixels would show an alpha under 255.
        for (int x = 0; x < w; ++x)
            for (int y : {0, h2 - 1})
                QVERIFY2(qAlpha(lastShared.pixel(x, y)) == 255, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        for (int y = 0; y < h2; ++y)
            for (int x : {0, w - 1})
                QVERIFY2(qAlpha(lastShared.pixel(x, y)) == 255, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    }

    void saveWithoutTextSendsThePhoto() {
        Host h(greyPhoto());
        h.screen->cancelEditing();
        h.screen->savePhoto();
        QVERIFY(!lastShared.isNull());
        QCOMPARE(lastShared.pixelColor(lastShared.width() / 2, lastShared.height() / 2), QColor(128, 128, 128));
        QVERIFY(!h.screen->hasText());
    }

    void discardEmptiesTheStage() {
        Host h(greyPhoto());
        h.add("A");
        h.add("B");
        h.screen->askToDiscard();
        // The sheet rests 250 below the bottom edge when closed and at 0 when open, so this one
        // number tells whether it is showing.
        QCOMPARE(h.screen->discardSheet()->bottomConstant(), 0.0);
        h.screen->keepTexts();
        QCOMPARE(h.screen->discardSheet()->bottomConstant(), -250.0);
        // Becomes null by itself when the screen is deleted, which the plain pointer in Host
        // cannot report.
        QPointer<TextViewController> screen(h.screen);
        h.screen->askToDiscard();
        h.screen->discardTexts();
        // The screen is still used right after the discard, so it has to survive the call and be
        // deleted later. Only the wait at the end expects it to be gone.
        QVERIFY(h.screen->stickers().isEmpty());
        QVERIFY(h.screen->labels().isEmpty());
        // No items at all: the photo has to leave the scene along with the texts.
        QVERIFY(h.screen->stage()->scene()->items().isEmpty());
        QCOMPARE(h.win->navigator()->top(), h.home);
        QTRY_VERIFY(screen.isNull());
    }

    void refusesAPhotoWithoutPixels_data() {
        // Qt also gives a null image when the width or the height asked for is zero, so the three
        // rows reach the screen by different constructors but all without pixels.
        QTest::addColumn<QImage>("photo");
        QTest::newRow("null") << QImage();
        QTest::newRow("zero width") << QImage(0, 50, QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("zero height") << QImage(50, 0, QImage::Format_ARGB32_Premultiplied);
    }
    // The screen is still created and presented. It then keeps its stage empty and its text box
    // closed, shows one alert, and returns home once that is answered.
    void refusesAPhotoWithoutPixels() {
        QFETCH(QImage, photo);
        Host h(photo);
        QVERIFY(h.screen->refusedImage());
        QVERIFY(!h.screen->stage()->hasPhoto());
        QVERIFY(!h.screen->isTextBoxOpen());
        // The alert may appear only after the event loop has run, so the check is retried. Exactly
        // one is expected.
        QTRY_COMPARE(kit::Alert::visibleAlerts().size(), 1);
        QVERIFY(kit::Alert::visibleAlerts().first()->trigger("OK"));
        QCOMPARE(h.win->navigator()->top(), h.home);
    }

    void selectedLabelDoesNotOutliveItsText() {
        {
            Host h(greyPhoto());
            h.add("A");
            h.add("B");
            // Set by hand, so the test does not depend on which action selects a label.
            h.selectedLabel() = h.screen->labelForTag(1);
            h.sticker(2)->handleCloseGesture();
            QCOMPARE(h.selectedLabel(), h.screen->labelForTag(1));
            // No events run between this close and the next comparison, so the pointer has to be
            // cleared during the close itself.
            h.sticker(1)->handleCloseGesture();
            QCOMPARE(h.selectedLabel(), nullptr);
        }
        {
            // The host is kept alive while its screen is deleted, because the selection belongs to
            // the context and outlives the screen.
            auto h = std::make_unique<Host>(greyPhoto());
            h->add("A");
            h->selectedLabel() = h->screen->labelForTag(1);
            // Host's own pointer to the screen dangles from here on, so the rest of the test goes
            // through the context only.
            delete h->screen;
            QCOMPARE(h->selectedLabel(), nullptr);
        }
    }

    // The mouse on the stage: a click on the photo hides the handles, a
    // double click on a text re-edits it.
    void mouseOnTheStage() {
        Host h(greyPhoto());
        h.add("Hello");
        h.add("World");
        TextStage* stage = h.screen->stage();
        StickerView* first = h.sticker(1);
        // New texts are placed at the stage's centre and would lie on top of each other. Moving
        // the first one away lets a click reach it alone.
        first->setCenter(QPointF(100, 100));
        // This scene point lies near the left edge, clear of both texts, so the click lands on the
        // bare photo.
        QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, stage->mapFromScene(QPointF(5, 300)));
        QCOMPARE(h.handlesShown(), QList<int>{});
        // A double click: the first click is a click of its own.
        const QPoint onText = stage->mapFromScene(first->center());
        QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, onText);
        QTest::mouseDClick(stage->viewport(), Qt::LeftButton, {}, onText);
        QVERIFY(h.screen->isTextBoxOpen());
        QVERIFY(h.screen->isReediting());
        QCOMPARE(h.screen->reeditedTag(), 1);
        QCOMPARE(h.screen->textBox()->toPlainText(), QString("Hello"));
        QCOMPARE(h.screen->tagValue(), 1);
        // The photo click hid both sets of handles, so showing those of text 1 alone is the work
        // of the double click.
        QCOMPARE(h.handlesShown(), QList<int>{1});
    }

    void keys() {
        Host h(greyPhoto());
        // In the text box: Escape cancels, Ctrl+Enter commits.
        QTest::keyClicks(h.screen->textBox(), "Hi");
        QTest::keyClick(h.screen->textBox(), Qt::Key_Escape);
        // Escape must throw away the typed letters as well as close the box.
        QVERIFY(!h.screen->isTextBoxOpen());
        QVERIFY(!h.screen->hasText());
        h.screen->showTextBox();
        QTest::keyClicks(h.screen->textBox(), "Hi");
        QTest::keyClick(h.screen->textBox(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(h.screen->stickers().size(), 1);
        // The cancelled text used up no tag: the first one committed still gets 1.
        QCOMPARE(h.screen->labelForTag(1)->text(), QString("Hi"));
        // On the stage: Delete closes the selected text, Escape opens and
        // closes the discard panel, Ctrl+S saves.
        h.sticker(1)->handleTapGesture();
        // Keys go to the stage here, not to the text box, and Delete acts on the selected text,
        // which is why the sticker was tapped first.
        QTest::keyClick(h.screen->stage(), Qt::Key_Delete);
        QVERIFY(!h.screen->hasText());
        QTest::keyClick(h.screen->stage(), Qt::Key_Escape);
        QCOMPARE(h.screen->discardSheet()->bottomConstant(), 0.0);
        // The same key closes the panel when it is open, so two presses lead back to the starting
        // state.
        QTest::keyClick(h.screen->stage(), Qt::Key_Escape);
        QCOMPARE(h.screen->discardSheet()->bottomConstant(), -250.0);
        QTest::keyClick(h.screen->stage(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!lastShared.isNull());
    }
};

// Creates the application and runs the private slots in order. The include after it is needed
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TextScreenTest)
#include "test_textscreen.moc"
