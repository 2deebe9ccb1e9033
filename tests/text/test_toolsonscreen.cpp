// The styling tools on the text screen: where they sit, the tool table's
// panel arrangements with and without a text, and their effect on real
// labels and stickers (size with a turn, opacity without the handles, the
// font panel's cross, the colour wheel and the colour slider).
#include "kit/AppContext.h"
#include "kit/MainWindow.h"
#include "kit/Panel.h"
#include "kit/UnavailableScreen.h"
#include "support/TestSupport.h"
#include "text/ColorStrip.h"
#include "text/ColorSliderHost.h"
#include "text/FontPanel.h"
#include "text/StickerView.h"
#include "text/TextLabel.h"
#include "text/TextScreens.h"
#include "text/TextSelection.h"
#include "text/TextToolStrip.h"
#include "text/TextTools.h"
#include "text/TextToolsScreen.h"
#include "text/TextViewController.h"
#include "text/ToolSlider.h"
#include "imaging/TextTables.h"

#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace glint;
using namespace glint::text;
using GS = StickerView::GestureState;

namespace {

// A phone-sized window whose home screen presents the text screen on a grey
// photo.
struct Host {
    Host() {
        context.screens().shareScreen = [](const QImage&) { return new kit::UnavailableScreen("Share", ""); };
        registerScreens(context);
        win = std::make_unique<kit::MainWindow>();
        win->resize(390, 844);
        home = new kit::ViewController;
        win->navigator()->setRoot(home, false);
        win->show();
        screen = qobject_cast<TextViewController*>(
            context.makeTextScreen(test::solidImage(600, 800, QColor(128, 128, 128))));
        home->present(screen, false);
        QCoreApplication::processEvents();
        tools = textToolsOf(*screen);
    }

    void add(const QString& text) {
        if (!screen->isTextBoxOpen()) screen->showTextBox();
        screen->textBox()->setPlainText(text);
        screen->finishEditing();
    }
    void tapTool(int tool) { tools->toolStrip()->tapItem({0, tool}); }
    // Presses the slider of the tool with this title at a fraction of its track.
    void pressSlider(const QString& tool, double fraction) {
        ToolSlider* s = slider(tool);
        const double x = 12 + ToolSlider::kThumbSize / 2 + (s->width() - 24 - ToolSlider::kThumbSize) * fraction;
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(int(std::lround(x)), s->height() / 2));
    }
    ToolSlider* slider(const QString& tool) const {
        for (size_t i = 0; i < tools->tools().size(); ++i)
            if (tools->tools()[i]->look().title == tool) return tools->slider(int(i));
        return nullptr;
    }
    // The title of the tool whose slider alone shows: "" for none, "several".
    QString shownSlider() const {
        QString found;
        for (size_t i = 0; i < tools->tools().size(); ++i)
            if (ToolSlider* s = tools->slider(int(i)); s && s->isVisible())
                found = found.isEmpty() ? tools->tools()[i]->look().title : QStringLiteral("several");
        return found;
    }

    kit::AppContext context;
    std::unique_ptr<kit::MainWindow> win;
    kit::ViewController* home = nullptr;
    TextViewController* screen = nullptr;
    TextTools* tools = nullptr;
};

}  // namespace

class ToolsOnScreenTest : public QObject {
    Q_OBJECT
private slots:
    void toolsSitInTheirAreas() {
        Host h;
        QVERIFY(h.tools);
        QCOMPARE(h.tools->toolStrip()->parentWidget(), h.screen->toolStripArea());
        QCOMPARE(h.tools->colorStrip()->parentWidget(), h.screen->controlsArea());
        QCOMPARE(h.slider("Size")->parentWidget(), h.screen->controlsArea());
        QCOMPARE(h.tools->fontPanel()->parentWidget(), h.screen->fontSheet());
        QCOMPARE(h.tools->colorSliderHost()->parentWidget(), h.screen->colorSheet());
        QVERIFY(h.tools->toolStrip()->isVisible());
        QCOMPARE(h.shownSlider(), QString());
        QVERIFY(!h.tools->colorStrip()->isVisible());
        // The colour slider keeps its 280 x 15 size in its panel.
        QCOMPARE(h.tools->colorSliderHost()->colorSlider()->size(), QSize(280, 15));
        // Entering the first text shows the size slider.
        h.add("Hello");
        QCOMPARE(h.shownSlider(), QString("Size"));
    }

    // The tool strip's cells stand centred in a wide window; in a
    // phone-sized one they start at the left (and scroll). The sliders keep
    // their width, centred.
    void toolStripAndSlidersFollowTheWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("firstCellX");
        QTest::addColumn<int>("sliderWidth");
        QTest::newRow("390x844") << QSize(390, 844) << 0 << 358;
        QTest::newRow("1280x1000") << QSize(1280, 1000) << 290 << 360;
    }
    void toolStripAndSlidersFollowTheWindow() {
        QFETCH(QSize, window);
        QFETCH(int, firstCellX);
        QFETCH(int, sliderWidth);
        Host h;
        h.win->resize(window);
        QTRY_COMPARE(h.screen->size(), window);
        kit::Strip* strip = h.tools->toolStrip();
        const int last = strip->numberOfItems(0) - 1;
        const double off = strip->scrollOffset();
        const QPoint first = strip->viewport()->mapTo(h.win.get(), strip->itemRect({0, 0}).topLeft().toPoint());
        const QPoint end = strip->viewport()->mapTo(h.win.get(), strip->itemRect({0, last}).topRight().toPoint());
        QCOMPARE(first.x() - int(off), firstCellX);
        if (window.width() >= 600) QCOMPARE(window.width() - (end.x() - int(off)), firstCellX);
        h.add("Hello");
        ToolSlider* size = h.slider("Size");
        QVERIFY(size->isVisible());
        const QRect s(size->mapTo(h.win.get(), QPoint(0, 0)), size->size());
        QCOMPARE(s.width(), sliderWidth);
        QVERIFY(std::abs(s.left() - (window.width() - s.right() - 1)) <= 2);
    }

    // The panels each tool leaves, without a text and with one.
    void toolArrangements_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("texts");
        QTest::addColumn<double>("fontBottom");
        QTest::addColumn<double>("colorBottom");
        QTest::addColumn<bool>("textBox");
        for (bool texts : {false, true}) {
            const QByteArray tail = texts ? ", with a text" : ", no text";
            QTest::newRow("add" + tail) << 0 << texts << -250.0 << -210.0 << true;
            QTest::newRow("font" + tail) << 1 << texts << (texts ? 0.0 : -250.0) << -210.0 << false;
            QTest::newRow("color" + tail) << 2 << texts << -250.0 << -210.0 << false;
            QTest::newRow("size" + tail) << 3 << texts << -250.0 << -210.0 << false;
            QTest::newRow("opacity" + tail) << 9 << texts << -250.0 << -210.0 << false;
        }
    }
    void toolArrangements() {
        QFETCH(int, tool);
        QFETCH(bool, texts);
        QFETCH(double, fontBottom);
        QFETCH(double, colorBottom);
        QFETCH(bool, textBox);
        Host h;
        if (texts) h.add("Hello");
        else h.screen->cancelEditing();
        h.tapTool(tool);
        QCOMPARE(h.screen->fontSheet()->bottomConstant(), fontBottom);
        QCOMPARE(h.screen->colorSheet()->bottomConstant(), colorBottom);
        QCOMPARE(h.screen->isTextBoxOpen(), textBox);
        QCOMPARE(h.tools->toolStrip()->highlighted(), tool);
    }

    // The size slider scales the sticker and keeps its turn; a turn of the
    // handle afterwards keeps the scale.
    void sizeComposesWithTheTurn() {
        Host h;
        h.add("Hello");
        StickerView* s = h.screen->stickerForTag(1);
        s->handleRotateGesture(GS::Began, s->center() + QPointF(100, 0));
        s->handleRotateGesture(GS::Changed, s->center() + QPointF(0, 100));
        s->handleRotateGesture(GS::Ended, s->center() + QPointF(0, 100));
        const double turn = s->rotationAngle();
        QVERIFY(std::fabs(turn) > 0.5);

        h.tapTool(3);
        h.pressSlider("Size", 1.0);
        QCOMPARE(s->scale(), 2.5);
        QVERIFY(std::fabs(s->rotationAngle() - turn) < 1e-9);

        s->handleRotateGesture(GS::Began, s->center() + QPointF(0, 100));
        s->handleRotateGesture(GS::Changed, s->center() + QPointF(-100, 0));
        s->handleRotateGesture(GS::Ended, s->center() + QPointF(-100, 0));
        QCOMPARE(s->scale(), 2.5);
        QVERIFY(std::fabs(s->rotationAngle() - turn) > 0.5);
    }

    // Opacity fades the letters, not the sticker's handles and outline.
    void opacityFadesOnlyTheLetters() {
        Host h;
        h.add("Hello");
        h.tapTool(9);
        h.pressSlider("Opacity", 0.0);
        TextLabel* label = h.screen->labelForTag(1);
        StickerView* s = h.screen->stickerForTag(1);
        QCOMPARE(label->opacity(), 0.2);
        QCOMPARE(s->opacity(), 1.0);
        QCOMPARE(s->handleItem(StickerView::Handle::Close)->effectiveOpacity(), 1.0);
    }

    void shadowAndSpacingsOnTheLabel() {
        Host h;
        h.add("Hello there");
        TextLabel* label = h.screen->labelForTag(1);
        h.tapTool(4);
        h.pressSlider("Shadow", 1.0);
        QVERIFY(label->hasShadow());
        QCOMPARE(label->shadowOffset(), QPointF(5, 5));
        QCOMPARE(label->shadowRadius(), 2.0);
        QCOMPARE(label->shadowColor(), QColor(Qt::black));
        h.tapTool(5);
        h.pressSlider("Spacing", 1.0);
        QCOMPARE(label->kern(), 10.0);
        h.tapTool(8);  // left aligned
        h.tapTool(6);
        h.pressSlider("Line up", 0.5);
        QCOMPARE(label->kern(), 0.0);
        QCOMPARE(label->lineSpacing(), 5.0);
        QCOMPARE(label->alignment(), Qt::AlignHCenter);
    }

    // The cross puts back the font the text had when the panel opened (the
    // turn handle may have changed its size), not a fixed one.
    void fontCrossRestoresTheTextsFont() {
        Host h;
        h.add("Hello");
        TextLabel* label = h.screen->labelForTag(1);
        label->setFont("Sunshine", 44);
        h.tapTool(1);
        QCOMPARE(h.screen->fontSheet()->bottomConstant(), 0.0);
        h.tools->fontPanel()->list()->tapItem({0, 10});
        QCOMPARE(label->fontName(), imaging::textFontNames()[10]);
        QCOMPARE(label->pointSize(), 30.0);
        h.tools->fontPanel()->crossButton()->click();
        QCOMPARE(label->fontName(), QString("Sunshine"));
        QCOMPARE(label->pointSize(), 44.0);
        QCOMPARE(h.screen->fontSheet()->bottomConstant(), -250.0);
    }

    // The colour wheel opens the colour slider on the target, which then
    // recolours that label, even after another text becomes the target.
    void colourWheelAndSlider() {
        Host h;
        h.add("First");
        h.tapTool(2);
        QVERIFY(h.tools->colorStrip()->isVisible());
        h.tools->colorStrip()->tapButton(29);
        TextLabel* first = h.screen->labelForTag(1);
        QCOMPARE(first->textColor().rgb(), QColor(0xff, 0x0a, 0x54).rgb());
        QCOMPARE(h.screen->discardSheet()->bottomConstant(), -1000.0);

        h.tools->colorStrip()->tapButton(0);
        QCOMPARE(h.screen->colorSheet()->bottomConstant(), 210.0);
        QCOMPARE(h.context.service<TextSelection>().label, first);
        h.add("Second");
        const QColor secondBefore = h.screen->labelForTag(2)->textColor();
        ColorSlider* slider = h.tools->colorSliderHost()->colorSlider();
        slider->beginTracking(QPointF(0, 7));
        slider->continueTracking(QPointF(140, 7));
        slider->endTracking(QPointF(140, 7));
        QCOMPARE(first->textColor().rgb(), QColor(0, 255, 255).rgb());
        QCOMPARE(h.screen->labelForTag(2)->textColor(), secondBefore);
    }

    // Once the only text is closed there is no text: the tools open nothing.
    void closedTextCountsAsNone() {
        Host h;
        h.add("Bye");
        h.screen->stickerForTag(1)->handleCloseGesture();
        QCoreApplication::processEvents();
        h.tapTool(1);
        QCOMPARE(h.screen->fontSheet()->bottomConstant(), -250.0);
        h.tapTool(4);
        QCOMPARE(h.shownSlider(), QString());
        h.tapTool(2);
        QVERIFY(!h.tools->colorStrip()->isVisible());
    }
};

QTEST_MAIN(ToolsOnScreenTest)
#include "test_toolsonscreen.moc"
