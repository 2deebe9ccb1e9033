// Screenshots of the text screen's styling tools for review: run under a
// real X display (xvfb-run) with an output folder; writes one PNG per state
// and lists the fonts drawn in a face other than their own.
//   texttoolshots OUT_DIR [PHOTO]
#include "support/Screenshots.h"
#include "app/AppScreens.h"
#include "imaging/TextTables.h"
#include "kit/AssetCatalog.h"
#include "kit/FontRegistry.h"
#include "kit/MainWindow.h"
#include "kit/AppContext.h"
#include "kit/ViewController.h"
#include "text/ColorSlider.h"
#include "text/ColorStrip.h"
#include "text/ColorSliderHost.h"
#include "text/FontPanel.h"
#include "text/StickerView.h"
#include "text/TextLabel.h"
#include "text/TextScreens.h"
#include "text/TextToolStrip.h"
#include "text/TextTools.h"
#include "text/TextToolsScreen.h"
#include "text/TextViewController.h"
#include "text/ToolSlider.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

using namespace glint;
using bench::settle;
using bench::shoot;

namespace {
// Sends one left-button event at p, given in the widget's own coordinates. sendEvent delivers it
// directly, so the widget has handled it when this returns. On release the set of held buttons is
// empty, while a press or move reports the left one as down.
void mouse(QWidget* w, QEvent::Type type, QPointF p) {
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(w, &e);
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("XDG_PICTURES_DIR", QByteArray("/tmp/texttoolshots-pictures"));
    QApplication app(argc, argv);
    const QString out = bench::outputFolder(argc, argv, "texttoolshots OUT_DIR [PHOTO]");
    if (out.isEmpty()) return 2;
    kit::FontRegistry::loadBundleFonts();

    // Fonts drawn in another face than their own.
    int fallbacks = 0;
    for (const QString& name : imaging::textFontNames()) {
        // QFontInfo tells which font the system really picked, whereas the QFont itself only
        // repeats what was asked for.
        const QFontInfo info(text::fontCellFont(name, 30));
        const kit::FontFace face = kit::FontRegistry::face(name);
        // A family several foundries provide reads "Family [Foundry]".
        QString family = info.family();
        // Cuts the suffix only when the name ends in a bracket and something stands before it:
        // "Foo [Bar]" has its " [" at index 3 and becomes "Foo".
        if (const qsizetype bracket = family.indexOf(QLatin1String(" ["));
            bracket > 0 && family.endsWith(QLatin1Char(']')))
            family.truncate(bracket);
        if (family != face.family) {
            std::printf("font fallback: %s -> %s (wanted %s)\n", qPrintable(name), qPrintable(info.family()),
                        qPrintable(face.family));
            ++fallbacks;
        }
    }
    std::printf("fonts drawn in another face: %d of %d\n", fallbacks, int(imaging::textFontNames().size()));

    kit::AppContext context;
    app::registerScreens(context);
    text::registerScreens(context);
    const QImage photo = argc > 2 ? QImage(QString::fromLocal8Bit(argv[2]))
                                  : context.service<kit::AssetCatalog>().requiredImage(QStringLiteral("filtermodel2"));
    kit::MainWindow window;
    auto* home = new kit::ViewController;
    window.navigator()->setRoot(home, false);
    window.show();
    auto* screen = qobject_cast<text::TextViewController*>(context.makeTextScreen(photo));
    home->present(screen, false);
    settle();
    screen->textBox()->insertPlainText("Golden hour\nby the sea");
    screen->finishEditing();
    text::TextTools* tools = text::textToolsOf(*screen);
    text::TextLabel* label = screen->labelForTag(1);
    label->setTextColor(Qt::white);
    shoot(&window, out + "/tools-0-after-entry.png");

    // One row per tool: the item to tap in the tool strip, the name used in the picture's file,
    // and the slider value, if it has one.
    struct Step {
        int tool;
        const char* name;
        double value;  // where its slider is pressed; < 0: no slider
    };
    const Step steps[] = {
        {1, "font", -1},    {2, "color", -1},  {3, "size", 1.3}, {4, "shadow", 3},     {5, "spacing", 4},
        {6, "lineup", 6},   {7, "cap", -1},    {8, "align", -1}, {9, "opacity", 0.75},
    };
    // All steps act on the same text and nothing is reset between them, so a later picture also
    // carries the styles chosen earlier.
    for (const Step& s : steps) {
        tools->toolStrip()->tapItem({0, s.tool});
        if (s.value >= 0) {
            text::ToolSlider* slider = tools->slider(s.tool);
            slider->setFocus();
            // Press where the value sits, as a user would.
            const double f = (s.value - slider->minimum()) / (slider->maximum() - slider->minimum());
            // The thumb's centre travels between the 12-pixel insets, less half a thumb at either
            // end. With a width of 324 and a thumb of 20, f = 0.5 gives 12 + 10 + 280 * 0.5 = 162,
            // the middle. These insets have to agree with the slider's own layout, or the press
            // sets another value.
            const double x = 12 + text::ToolSlider::kThumbSize / 2 +
                             (slider->width() - 24 - text::ToolSlider::kThumbSize) * f;
            mouse(slider, QEvent::MouseButtonPress, QPointF(x, slider->height() / 2.0));
            mouse(slider, QEvent::MouseButtonRelease, QPointF(x, slider->height() / 2.0));
        }
        if (s.tool == 1) {
            settle();
            tools->fontPanel()->list()->tapItem({0, 4});
        }
        if (s.tool == 2) tools->colorStrip()->tapButton(71);
        shoot(&window, QString("%1/tools-%2-%3.png").arg(out).arg(s.tool).arg(s.name));
        // The font panel is closed only after its picture is taken, and before the next tool is
        // tapped.
        if (s.tool == 1) tools->fontPanel()->doneButton()->click();
    }

    // The colour slider with its bubble raised over the track.
    tools->toolStrip()->tapItem({0, 2});
    tools->colorStrip()->tapButton(0);
    settle();
    text::ColorSlider* slider = tools->colorSliderHost()->colorSlider();
    // Press and move without a release keep the drag in progress while the picture is taken; the
    // release follows afterwards.
    mouse(slider, QEvent::MouseButtonPress, QPointF(60, 7));
    mouse(slider, QEvent::MouseMove, QPointF(200, 7));
    shoot(&window, out + "/tools-10-colour-slider.png");
    mouse(slider, QEvent::MouseButtonRelease, QPointF(200, 7));

    // Each font cell, scrolled through.
    tools->toolStrip()->tapItem({0, 1});
    // Advances three cells of 116 pixels at a time, from cell 0 to 66. Pictures are taken on every
    // sixth page and on the last, which gives first = 0, 18, 36, 54 and 66.
    for (int first = 0, page = 0; first < 68; first += 3, ++page) {
        tools->fontPanel()->list()->setScrollOffset(first * 116.0);
        if (page % 6 == 0 || first + 3 >= 68) {
            settle(200);
            // Shoots the panel alone, not the window. The cell number is padded to two digits so
            // that the files sort in scroll order.
            shoot(tools->fontPanel(), QString("%1/fonts-%2.png").arg(out).arg(first, 2, 10, QChar('0')));
        }
    }
    // All 68 font cells in one sheet.
    QImage sheet(QSize(4 * 110, 17 * 80) * 2, QImage::Format_ARGB32_Premultiplied);
    // The image has 880 x 2720 real pixels; with a ratio of 2 the painter works in 440 x 1360
    // units, so the cell positions below stay in plain 110 x 80 steps.
    sheet.setDevicePixelRatio(2);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    // Fills rows of four from the left: cell 67 falls in column 3, row 16, at (330,1280), the last
    // place on the sheet.
    for (int i = 0; i < 68; ++i)
        p.drawImage(QPointF((i % 4) * 110, (i / 4) * 80), text::renderFontCell(i, QColor(20, 20, 20), 2));
    // The painter must let go of the image before it is saved.
    p.end();
    sheet.save(out + "/fonts-sheet.png");
    std::printf("%s/fonts-sheet.png\n", qPrintable(out));
    return 0;
}
