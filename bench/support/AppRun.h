#pragma once
// Runs the app driver (bench/appdrive) as a child process: a fresh app, as
// main() starts it, taken through one scenario by mouse and key events.
// Each call is one process; its figures come back by name, in the order
// printed (a tap-by-tap figure has one value per tap).
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace glint::bench {

struct AppRun {
    bool ok = false;
    QString error;  // what went wrong when !ok
    std::map<std::string, std::vector<double>> figures;
    double first(const std::string& name) const {
        const auto it = figures.find(name);
        return it == figures.end() || it->second.empty() ? 0 : it->second.front();
    }
};

// `scenario` and `photo` as appdrive takes them, in a window of `window`
// points; `steps` taps where the scenario taps.
AppRun runApp(const QString& scenario, const QString& photo, QSize window, int steps = 12);

}  // namespace glint::bench
