// Every screen follows its window: a window opened at one size and resized
// to another lays its screen out as a window opened at the second size does
// (every visible widget, popups included, within a point of rounding). Each
// side runs in a process of its own, as the app does when it starts at a
// size: the process is this test again, run for one row with the side it
// plays in its environment.
#include "app/AppDelegate.h"
#include "app/AppScreens.h"
#include "app/support/AppTestSupport.h"
#include "camera/CameraPanels.h"
#include "camera/CameraScreens.h"
#include "camera/CameraViewController.h"
#include "camera/LayoutPopover.h"
#include "camera/LiveView.h"
#include "camera/PreviewView.h"
#include "camera/ShotController.h"
#include "editor/EditViewController.h"
#include "editor/EditorScreens.h"
#include "kit/AppContext.h"
#include "kit/MainWindow.h"
#include "kit/Panel.h"
#include "kit/RenderQueue.h"
#include "kit/ViewController.h"
#include "support/TestSupport.h"
#include "text/TextScreens.h"
#include "text/TextViewController.h"

#include <QAbstractButton>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace glint;

namespace {

// The side a process plays: where it writes its geometry, and the size it
// resizes its window to once the screen is up (none: it stays at the size it
// started with).
constexpr const char* kOutVariable = "GLINT_RESIZE_TEST_OUT";
constexpr const char* kToVariable = "GLINT_RESIZE_TEST_TO";

QString sizeText(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

QSize parseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// Runs events until nothing moves: panels have slid, renders have landed,
// fades and the layout change's blur are over.
void settleFully(QWidget* window) {
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(
            [window] {
                for (kit::Panel* p : window->findChildren<kit::Panel*>())
                    if (p->isSliding()) return false;
                for (kit::RenderQueue* q : window->findChildren<kit::RenderQueue*>())
                    if (!q->isIdle()) return false;
                return true;
            }(),
            15000);
        QTest::qWait(400);
    }
}

// The screen of one row, opened in `window` as a user opens it.
void openScreen(const QString& screen, kit::AppContext& ctx, kit::MainWindow& window) {
    kit::ViewController* home = window.navigator()->top();
    const QImage photo = test::naturalImage(900, 1200);
    if (screen == QLatin1String("home")) return;
    if (screen.startsWith(QLatin1String("editor"))) {
        auto* editor = qobject_cast<editor::EditViewController*>(ctx.makeEditor(photo));
        home->present(editor, false);
        settleFully(&window);
        const int tool = screen.section(QLatin1Char(' '), 1).toInt();
        if (tool >= 0 && tool < int(editor->tools().size())) editor->selectEditTool(tool);
        return;
    }
    if (screen.startsWith(QLatin1String("text"))) {
        auto* text = qobject_cast<text::TextViewController*>(ctx.makeTextScreen(photo));
        home->present(text, false);
        settleFully(&window);
        const QString sheet = screen.section(QLatin1Char(' '), 1);
        if (sheet == QLatin1String("colour")) text->applyArrangement(text::PanelArrangement::ColorSlider, 0);
        if (sheet == QLatin1String("font")) text->applyArrangement(text::PanelArrangement::FontPanel, 0);
        if (sheet == QLatin1String("discard")) text->applyArrangement(text::PanelArrangement::DiscardPanel, 0);
        return;
    }
    if (screen == QLatin1String("share")) {
        home->present(ctx.makeShareScreen(photo), false);
        return;
    }
    // The camera, on the test source: a collage under way or finished.
    auto* camera = qobject_cast<camera::CameraViewController*>(ctx.makeCamera());
    home->pushViewController(camera, false);
    QVERIFY(QTest::qWaitFor([camera] { return camera->live().preview()->paintedFrames() > 0; }, 15000));
    const bool result = screen.endsWith(QLatin1String("result"));
    camera->selectLayout(result ? 11 : 13);
    const int shots = result ? 2 : 1;
    for (int i = 0; i < shots; ++i) {
        QSignalSpy done(&camera->shots(), &camera::ShotController::shotFinished);
        camera->captureClick();
        QVERIFY(done.wait(15000));
        QVERIFY(done.first().first().toBool());
    }
    QCOMPARE(camera->shots().isResultShown(), result);
    if (!result) {
        QAbstractButton* button = camera->panels().layoutButton();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTRY_VERIFY(camera->popover() && camera->popover()->isVisible());
    }
}

// One side of a row, in this process: the screen opened in a window of the
// size the process started with, resized when asked, its geometry written.
void playOneSide(const QString& screen) {
    kit::AppContext ctx;
    test::setNetworkReachable(ctx, false);
    app::AppDelegate delegate(ctx);
    app::registerScreens(ctx);
    editor::registerScreens(ctx);
    camera::registerScreens(ctx);
    text::registerScreens(ctx);
    kit::MainWindow window;
    window.navigator()->setRoot(ctx.makeHome(), true);
    QVERIFY(delegate.didFinishLaunching());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    openScreen(screen, ctx, window);
    if (QTest::currentTestFailed()) return;
    settleFully(&window);
    const QSize to = parseSize(qEnvironmentVariable(kToVariable));
    if (to.isValid()) {
        window.resize(to);
        QTRY_COMPARE(window.navigator()->top()->size(), to);
        settleFully(&window);
    }
    QFile out(qEnvironmentVariable(kOutVariable));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(test::widgetGeometries(&window).join(QLatin1Char('\n')).toUtf8());
}

}  // namespace

class ResizeTest : public QObject {
    Q_OBJECT

    // Runs this row in a process started at `start`, resized to `to` when
    // given; returns its geometry lines.
    QStringList runSide(QSize start, QSize to) {
        QTemporaryDir home;
        const QString out = home.filePath(QStringLiteral("geometry.txt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GLINT_WINDOW_SIZE"), sizeText(start));
        env.insert(QStringLiteral("GLINT_CAMERA"), QStringLiteral("test"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_PICTURES_DIR"), home.filePath(QStringLiteral("Pictures")));
        env.insert(QString::fromLatin1(kOutVariable), out);
        if (to.isValid()) env.insert(QString::fromLatin1(kToVariable), sizeText(to));
        else env.remove(QString::fromLatin1(kToVariable));
        QProcess side;
        side.setProcessEnvironment(env);
        side.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        side.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("test_resize"),
                    QStringLiteral("-silent"),
                    QStringLiteral("followsTheWindow:") + QString::fromLatin1(QTest::currentDataTag())});
        if (!side.waitForFinished(300000)) return {QStringLiteral("the side did not finish")};
        if (side.exitCode() != 0) return {QStringLiteral("the side failed: ") + QString::fromUtf8(side.readAllStandardOutput())};
        QFile file(out);
        if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("the side wrote nothing")};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void followsTheWindow_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        // Growing: every screen, every editor tool and text sheet.
        QStringList all = {QStringLiteral("home"), QStringLiteral("share"), QStringLiteral("editor -1")};
        for (int tool = 0; tool < 10; ++tool) all << QStringLiteral("editor %1").arg(tool);
        all << QStringLiteral("text") << QStringLiteral("text colour") << QStringLiteral("text font")
            << QStringLiteral("text discard") << QStringLiteral("camera popover mid-collage")
            << QStringLiteral("camera collage result");
        // Shrinking: a screen of each kind.
        const QStringList some = {QStringLiteral("home"), QStringLiteral("share"), QStringLiteral("editor 1"),
                                  QStringLiteral("text font"), QStringLiteral("camera popover mid-collage"),
                                  QStringLiteral("camera collage result")};
        const QList<std::tuple<QSize, QSize, QStringList>> pairs = {{{390, 844}, {1280, 1000}, all},
                                                                   {{1280, 1000}, {800, 1000}, some}};
        for (const auto& [from, to, screens] : pairs)
            for (const QString& screen : screens)
                QTest::addRow("%s %s to %s", qPrintable(screen), qPrintable(sizeText(from)), qPrintable(sizeText(to)))
                    << screen << from << to;
    }
    void followsTheWindow() {
        QFETCH(QString, screen);
        if (qEnvironmentVariableIsSet(kOutVariable)) {
            playOneSide(screen);
            return;
        }
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const QStringList resized = runSide(from, to);
        const QStringList fresh = runSide(to, QSize());
        QVERIFY2(resized.size() > 1 && fresh.size() > 1, qPrintable(resized.value(0) + " / " + fresh.value(0)));
        const QStringList differences = test::geometryDifferences(resized, fresh);
        QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("%1 differences:\n").arg(differences.size()) +
                                                   differences.mid(0, 12).join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(ResizeTest)
#include "test_resize.moc"
