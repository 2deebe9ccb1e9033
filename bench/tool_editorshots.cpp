// Screenshots of the photo editor for review: run under a real X display
// (xvfb-run) with an output folder; opens the editor on a photo, then every
// tool of the tool strip in turn (picking its first item where it has a
// strip), and writes one PNG per state.
//   editorshots OUT_DIR [WIDTHxHEIGHT] [PHOTO]
#include "support/Screenshots.h"
#include "app/AppScreens.h"
#include "editor/EditViewController.h"
#include "editor/EditorScreens.h"
#include "editor/EditorTool.h"
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"
#include "kit/FontRegistry.h"
#include "kit/MainWindow.h"
#include "kit/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

using namespace glint;
using bench::settle;
using bench::shoot;

int main(int argc, char** argv) {
    qputenv("XDG_PICTURES_DIR", QByteArray("/tmp/editorshots-pictures"));
    QApplication app(argc, argv);
    const QString out = bench::outputFolder(argc, argv, "editorshots OUT_DIR [WIDTHxHEIGHT] [PHOTO]");
    if (out.isEmpty()) return 2;
    kit::FontRegistry::loadBundleFonts();
    kit::AppContext context;
    app::registerScreens(context);
    editor::registerScreens(context);
    const QImage photo = argc > 3 ? QImage(QString::fromLocal8Bit(argv[3]))
                                  : context.service<kit::AssetCatalog>().requiredImage(QStringLiteral("filtermodel2"));

    kit::MainWindow window;
    if (argc > 2) {
        const QStringList wh = QString::fromLocal8Bit(argv[2]).split('x');
        if (wh.size() == 2) window.resize(wh[0].toInt(), wh[1].toInt());
    }
    auto* home = new kit::ViewController;
    window.navigator()->setRoot(home, false);
    window.show();
    auto* editor = qobject_cast<editor::EditViewController*>(context.makeEditor(photo));
    home->present(editor, false);
    shoot(&window, out + "/editor-0-open.png");
    for (int i = 0; i < int(editor->tools().size()); ++i) {
        if (i == 0) continue;  // the cropper is a screen of its own
        editor->selectEditTool(i);
        settle(700);
        editor::EditorTool* tool = editor->toolAt(i);
        const QList<kit::Strip*> strips = tool->strips();
        if (!strips.isEmpty() && strips.first()->numberOfItems(0) > 1) strips.first()->tapItem({0, 1});
        shoot(&window, QStringLiteral("%1/editor-%2-tool.png").arg(out).arg(i));
        editor->cancelOpenTool();
        settle(600);
    }
    return 0;
}
