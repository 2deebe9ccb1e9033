// Screenshots of the text screen for review: run under a real X display
// (xvfb-run) with an output folder; writes one PNG per state.
//   textshots OUT_DIR [PHOTO]
#include "support/Screenshots.h"
#include "app/AppScreens.h"
#include "text/StickerView.h"
#include "text/TextLabel.h"
#include "text/TextScreens.h"
#include "text/TextStage.h"
#include "text/TextViewController.h"
#include "kit/AssetCatalog.h"
#include "kit/FontRegistry.h"
#include "kit/MainWindow.h"
#include "kit/AppContext.h"
#include "kit/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QTextEdit>
#include <cstdio>

using namespace glint;
using bench::settle;
using bench::shoot;

// Drives a single text screen through its states. Each picture builds on what the steps before it
// left behind, so their order matters.
int main(int argc, char** argv) {
    // Saved photos go to a scratch folder, not the user's pictures.
    qputenv("XDG_PICTURES_DIR", QByteArray("/tmp/textshots-pictures"));
    QApplication app(argc, argv);
    const QString out = bench::outputFolder(argc, argv, "textshots OUT_DIR [PHOTO]");
    if (out.isEmpty()) return 2;
    kit::FontRegistry::loadBundleFonts();
    kit::AppContext context;
    app::registerScreens(context);
    text::registerScreens(context);
    QImage photo = argc > 2 ? QImage(QString::fromLocal8Bit(argv[2]))
                            : context.service<kit::AssetCatalog>().requiredImage(QStringLiteral("filtermodel2"));

    kit::MainWindow window;
    auto* home = new kit::ViewController;
    window.navigator()->setRoot(home, false);
    window.show();
    auto* screen = qobject_cast<text::TextViewController*>(context.makeTextScreen(photo));
    home->present(screen, false);
    shoot(&window, out + "/text-1-open.png");

    screen->textBox()->insertPlainText("Summer vibes");
    shoot(&window, out + "/text-2-typing.png");
    screen->finishEditing();
    // A second entry, begun only after the first is finished, gives the screen two separate texts,
    // fetched below by tags 1 and 2.
    screen->showTextBox();
    screen->textBox()->insertPlainText("with friends");
    screen->finishEditing();
    // The second text: turned and enlarged by its handle, then moved down.
    text::StickerView* second = screen->stickerForTag(2);
    text::StickerView* first = screen->stickerForTag(1);
    // Y grows downwards, so subtracting 120 moves the first text up, away from the second.
    first->setCenter(first->center() - QPointF(0, 120));
    using GS = text::StickerView::GestureState;
    // Taken once, before the gesture, so that the handle positions and the later move all start
    // from the same point.
    const QPointF c = second->center();
    // Seen from the centre, the handle goes from (100,20) to (110,60): its angle from about 11 to
    // 29 degrees, its distance from about 102 to 125.
    second->handleRotateGesture(GS::Began, c + QPointF(100, 20));
    second->handleRotateGesture(GS::Changed, c + QPointF(110, 60));
    second->handleRotateGesture(GS::Ended, c + QPointF(110, 60));
    // Sets an absolute position from the saved centre, so a shift of the centre during the gesture
    // would not add to the 90.
    second->setCenter(c + QPointF(0, 90));
    screen->labelForTag(1)->setTextColor(Qt::white);
    screen->labelForTag(1)->setShadow(Qt::black, 2, QPointF(2, 2));
    second->handleTapGesture();
    shoot(&window, out + "/text-3-two-texts.png");

    screen->askToDiscard();
    shoot(&window, out + "/text-4-discard-panel.png");
    // Answers the discard question by keeping the texts, so that saving goes on with the same
    // screen.
    screen->keepTexts();
    settle();
    screen->savePhoto();
    shoot(&window, out + "/text-5-share.png");
    return 0;
}
