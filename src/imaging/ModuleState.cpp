#include "imaging/ModuleState.h"
#include "kit/Screen.h"

#include <QMutex>

namespace glint::imaging {
namespace {
QMutex& filterNameMutex() { static QMutex m; return m; }
QString& filterNameSlot() { static QString name = QStringLiteral("Analog"); return name; }
}  // namespace

QString currentFilterName() {
    QMutexLocker lock(&filterNameMutex());
    return filterNameSlot();  // a copy taken under the lock: always one whole name
}

void setCurrentFilterName(const QString& name) {
    QString copy = name;
    QMutexLocker lock(&filterNameMutex());
    filterNameSlot().swap(copy);
    // The old value is released after the lock, when `copy` goes out of scope.
}


double screenWidth() { return kit::screenMetrics().width; }
double screenHeight() { return kit::screenMetrics().height; }
double screenScale() { return kit::screenMetrics().scale; }

const QStringList& ratioShapeImageNames() {
    static const QStringList names = {
        "full",    "1x1",    "3x4",     "9x16",    "shape18", "circleshape1",
        "shape13", "shape4", "shape3",  "shape2",  "shape1",  "shape13",
        "shape4",  "shape11", "shape8", "shape6",  "shape9",  "shape14",
        "shape5",  "shape12", "shape10", "shape7", "circle-shape", "shape19",
    };
    return names;
}

const QStringList& ratioShapeSelectedImageNames() {
    static const QStringList names = [] {
        QStringList selected;
        for (const QString& name : ratioShapeImageNames()) selected << name + "-toggle";
        selected[0] = QStringLiteral("full1");                // no "-toggle" form
        selected[5] = QStringLiteral("circleshape1toggle");   // no hyphen
        return selected;
    }();
    return names;
}

}  // namespace glint::imaging
