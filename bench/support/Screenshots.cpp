/*
 * Helpers for screenshot tools that need a running QApplication: shoot calls settle first, so
 * pending events and timers run before the widget is grabbed.
 */
#include "support/Screenshots.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace glint::bench {

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shoot(QWidget* widget, const QString& path, int settleMs) {
    settle(settleMs);
    // grab() renders the widget itself, so other windows covering it do not matter.
    widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

QString outputFolder(int argc, char** argv, const char* usage) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return {};
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    return out;
}

}  // namespace glint::bench
