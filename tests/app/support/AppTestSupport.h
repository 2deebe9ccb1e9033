#pragma once
// Shared set-up of the app-shell tests: settings and pictures in temporary
// folders, stand-in screens for the editor, the text screen and the camera,
// a network probe with a fixed answer.
#include "kit/AppContext.h"
#include "kit/Reachability.h"
#include "kit/ViewController.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace glint::test {

// Points XDG_CONFIG_HOME and XDG_PICTURES_DIR into a temporary folder;
// call before anything reads settings.
class IsolatedUserFolders {
public:
    IsolatedUserFolders();
    QString picturesDir() const;
    QString albumDir() const;  // picturesDir/Glint
private:
    QTemporaryDir root_;
};

class FixedNetworkProbe : public kit::NetworkProbe {
public:
    explicit FixedNetworkProbe(bool reachable) : reachable_(reachable) {}
    bool reachable() override { return reachable_; }
    bool connectionRequired() override { return false; }
private:
    bool reachable_;
};
// The context's network probe answers `reachable`.
void setNetworkReachable(kit::AppContext& context, bool reachable);

// Stand-ins named "editor", "text screen" and "camera".
class FakeEditor : public kit::ViewController {
    Q_OBJECT
public:
    FakeEditor() { setObjectName("editor"); }
    QImage receivedImage;
};
class FakeTextScreen : public kit::ViewController {
    Q_OBJECT
public:
    FakeTextScreen() { setObjectName("text screen"); }
    QImage userpickerImage;
};
class FakeCamera : public kit::ViewController {
    Q_OBJECT
public:
    FakeCamera() { setObjectName("camera"); }
};
// The picture a stand-in editor or text screen was opened with.
QImage handedImage(const kit::ViewController* screen);
// Makes the context open the three stand-ins for the real screens.
void provideStandInScreens(kit::AppContext& context);

// The geometry of every visible widget under `root` (windows it owns, such
// as popups, included), one line each: its path of class and object names,
// then its rectangle relative to `root`'s top-left corner, as "x y w h".
QStringList widgetGeometries(const QWidget* root);

// Where two such lists differ (a widget only in one, or a rectangle more
// than `tolerance` points off), one line per difference; empty when alike.
QStringList geometryDifferences(const QStringList& got, const QStringList& expected, int tolerance = 1);

}  // namespace glint::test
