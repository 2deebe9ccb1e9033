#include "app/support/AppTestSupport.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <cmath>

namespace glint::test {

// The variables stay set after the object is gone, while the folders vanish with root_, so the
// object has to live as long as settings or pictures are in use.
IsolatedUserFolders::IsolatedUserFolders() {
    QDir().mkpath(QDir(root_.path()).filePath("config"));
    QDir().mkpath(picturesDir());
    qputenv("XDG_CONFIG_HOME", QDir(root_.path()).filePath("config").toLocal8Bit());
    qputenv("XDG_PICTURES_DIR", picturesDir().toLocal8Bit());
}

QString IsolatedUserFolders::picturesDir() const { return QDir(root_.path()).filePath("Pictures"); }
QString IsolatedUserFolders::albumDir() const { return QDir(picturesDir()).filePath("Glint"); }

void setNetworkReachable(kit::AppContext& context, bool reachable) {
    context.provide<kit::NetworkProbe>(std::make_shared<FixedNetworkProbe>(reachable));
}

QImage handedImage(const kit::ViewController* screen) {
    if (auto* editor = qobject_cast<const FakeEditor*>(screen)) return editor->receivedImage;
    if (auto* text = qobject_cast<const FakeTextScreen*>(screen)) return text->userpickerImage;
    return {};
}

void provideStandInScreens(kit::AppContext& context) {
    kit::ScreenFactories& screens = context.screens();
    screens.editor = [](const QImage& image) {
        auto* editor = new FakeEditor;
        editor->receivedImage = image;
        return editor;
    };
    screens.textScreen = [](const QImage& image) {
        auto* text = new FakeTextScreen;
        text->userpickerImage = image;
        return text;
    };
    screens.camera = [] { return new FakeCamera; };
}


namespace {

// Depth first, with a parent's line before those of its children. A child that is not visible is
// skipped together with everything below it. `origin` stays the root's global corner at all
// depths.
void collectGeometries(const QWidget* widget, const QString& path, QPoint origin, QStringList& out) {
    // Counted afresh for each parent: two visible unnamed QLabel children become QLabel[0] and
    // QLabel[1].
    QHash<QString, int> seen;
    for (const QObject* o : widget->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        if (!child || !child->isVisible()) continue;
        QString name = QString::fromLatin1(child->metaObject()->className());
        if (!child->objectName().isEmpty()) name += QLatin1Char('#') + child->objectName();
        // Siblings alike are told apart by their order.
        const int n = seen[name]++;
        const QString childPath = path + QLatin1Char('/') + name + QStringLiteral("[%1]").arg(n);
        const QPoint at = child->mapToGlobal(QPoint(0, 0)) - origin;
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(childPath).arg(at.x()).arg(at.y()).arg(child->width())
                   .arg(child->height());
        collectGeometries(child, childPath, origin, out);
    }
}

// Splits a line into its path and its rectangle.
std::pair<QString, QRect> parseGeometry(const QString& line) {
    // Object names may hold spaces, so the numbers are taken from the end: "/W#text screen[0] 5 6
    // 70 80" splits into six parts, and the first two are joined again as the path.
    const QStringList parts = line.split(QLatin1Char(' '));
    const int n = int(parts.size());
    if (n < 5) return {line, QRect()};
    return {parts.mid(0, n - 4).join(QLatin1Char(' ')),
            QRect(parts[n - 4].toInt(), parts[n - 3].toInt(), parts[n - 2].toInt(), parts[n - 1].toInt())};
}

}  // namespace

QStringList widgetGeometries(const QWidget* root) {
    QStringList out;
    if (root) collectGeometries(root, QString(), root->mapToGlobal(QPoint(0, 0)), out);
    return out;
}

QStringList geometryDifferences(const QStringList& got, const QStringList& expected, int tolerance) {
    QHash<QString, QRect> want;
    // A hash has no fixed order; this list makes the "missing" lines follow the expected list.
    QStringList order;
    for (const QString& line : expected) {
        const auto [path, rect] = parseGeometry(line);
        want.insert(path, rect);
        order << path;
    }
    QStringList out;
    QSet<QString> found;
    for (const QString& line : got) {
        const auto [path, rect] = parseGeometry(line);
        found.insert(path);
        if (!want.contains(path)) {
            out << QStringLiteral("unexpected: ") + line;
            continue;
        }
        const QRect w = want.value(path);
        // Each of the four numbers is checked by itself: with a tolerance of 1, x = 11 against 10
        // passes and x = 12 is reported.
        const bool close = std::abs(rect.x() - w.x()) <= tolerance && std::abs(rect.y() - w.y()) <= tolerance &&
                           std::abs(rect.width() - w.width()) <= tolerance &&
                           std::abs(rect.height() - w.height()) <= tolerance;
        if (!close)
            out << QStringLiteral("%1: %2 %3 %4 x %5, expected %6 %7 %8 x %9")
                       .arg(path)
                       .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                       .arg(w.x()).arg(w.y()).arg(w.width()).arg(w.height());
    }
    for (const QString& path : order)
        if (!found.contains(path)) out << QStringLiteral("missing: ") + path;
    return out;
}

}  // namespace glint::test
