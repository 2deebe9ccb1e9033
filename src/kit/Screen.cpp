/*
 * Works out the render scale and the window size from environment overrides, the live widgets and
 * the primary screen, with fixed defaults behind them. The scale is cached on first use, whereas
 * sizes are looked up again on each call.
 */
#include "kit/Screen.h"
#include "kit/MainWindow.h"

#include <QApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace glint::kit {

QSizeF defaultWindowSize() {
    const QString env = QString::fromLocal8Bit(qgetenv("GLINT_WINDOW_SIZE"));
    const auto parts = env.split('x');
    // "800x600" gives two parts; an unset variable gives one empty part and falls through to the
    // default.
    if (parts.size() == 2) {
        bool okW = false, okH = false;
        const double w = parts[0].toDouble(&okW), h = parts[1].toDouble(&okH);
        if (okW && okH && w >= 100 && h >= 100 && w <= 10000 && h <= 10000) return {w, h};
    }
    return {390, 844};
}

const ScreenMetrics& screenMetrics() {
    static const ScreenMetrics metrics = [] {
        ScreenMetrics m;
        bool ok = false;
        const double envScale = qEnvironmentVariable("GLINT_SCREEN_SCALE").toDouble(&ok);
        if (ok && envScale >= 1 && envScale <= 4) {
            m.scale = envScale;
        } else {
            double dpr = 1;
            if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                if (QScreen* s = app->primaryScreen()) dpr = s->devicePixelRatio();
            // Without a GUI application or screen the ratio stays 1, so the scale is 2. A ratio of
            // 1.5 also gives 2, and a ratio of 3 gives 3.
            m.scale = std::max(2.0, dpr);
        }
        return m;
    }();
    return metrics;
}

QSizeF currentWindowSize(const QWidget* widget) {
    if (widget) {
        const QWidget* window = widget->window();
        // A window neither resized nor shown still reports Qt's placeholder size, so its size
        // counts only after one of the two.
        if ((window->testAttribute(Qt::WA_Resized) || window->isVisible()) && !window->size().isEmpty())
            return window->size();
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(top) && !top->size().isEmpty()) return top->size();
    return defaultWindowSize();
}

}  // namespace glint::kit
