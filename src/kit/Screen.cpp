#include "kit/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <algorithm>

namespace glint::kit {

QSizeF defaultWindowSize() {
    const QString env = QString::fromLocal8Bit(qgetenv("GLINT_WINDOW_SIZE"));
    const auto parts = env.split('x');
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
        const QSizeF size = defaultWindowSize();
        m.width = size.width();
        m.height = size.height();
        bool ok = false;
        const double envScale = qEnvironmentVariable("GLINT_SCREEN_SCALE").toDouble(&ok);
        if (ok && envScale >= 1 && envScale <= 4) {
            m.scale = envScale;
        } else {
            double dpr = 1;
            if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                if (QScreen* s = app->primaryScreen()) dpr = s->devicePixelRatio();
            m.scale = std::max(2.0, dpr);
        }
        return m;
    }();
    return metrics;
}

}  // namespace glint::kit
