/*
 * Starts the appdrive program found beside the running benchmark, waits for it to exit and sorts
 * its name=value output into lists of numbers. The child's temporary home lasts only for the call.
 * Output is parsed before the exit status is judged, so a run that exits with an error still
 * returns the figures it printed.
 */
#include "support/AppRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace glint::bench {

AppRun runApp(const QString& scenario, const QString& photo, QSize window, int steps) {
    AppRun run;
    // A home of its own: the app's settings and saved photos start empty,
    // as on a first launch.
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GLINT_WINDOW_SIZE"), QStringLiteral("%1x%2").arg(window.width()).arg(window.height()));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_PICTURES_DIR"), home.filePath(QStringLiteral("Pictures")));
    env.insert(QStringLiteral("GLINT_CAMERA"), QStringLiteral("test"));
    // Without DISPLAY the child draws offscreen, whatever QT_QPA_PLATFORM the caller had set.
    if (!env.contains(QStringLiteral("DISPLAY"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM_OVERRIDE"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const QString driver = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("appdrive"));
    child.start(driver, {scenario, photo, QStringLiteral("--steps"), QString::number(steps)});
    // False also comes back when the driver could not be started.
    if (!child.waitForFinished(180000)) {
        child.kill();
        child.waitForFinished();
        run.error = QStringLiteral("appdrive did not finish");
        return run;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // "tap_ms=3.20" appends 3.2 to the list under tap_ms; a line with no "=", or nothing
        // before it, is skipped.
        if (eq > 0) run.figures[line.left(eq).toStdString()].push_back(line.mid(eq + 1).toDouble());
    }
    run.ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!run.ok) run.error = QString::fromLocal8Bit(child.readAllStandardError()).trimmed().section('\n', -1);
    return run;
}

}  // namespace glint::bench
