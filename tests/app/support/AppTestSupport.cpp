#include "app/support/AppTestSupport.h"

#include <QDir>

namespace glint::test {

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

}  // namespace glint::test
