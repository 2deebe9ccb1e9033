/*
 * Builds screens through the registered factories and guards the chosen lookup name with a mutex.
 * The make methods go through one shared template, which turns an absent factory or a null result
 * into a contract breach, so a caller that gets a screen back need not check it for null.
 */
#include "kit/AppContext.h"
#include "kit/Contract.h"

namespace glint::kit {

QString ChosenLookup::name() const {
    QMutexLocker lock(&mutex_);
    // The returned copy is made before the lock is released, so a concurrent setName cannot change
    // it midway.
    return name_;
}

void ChosenLookup::setName(const QString& name) {
    QMutexLocker lock(&mutex_);
    name_ = name;
}

AppContext::AppContext() = default;
AppContext::~AppContext() = default;

namespace {
template <class F, class... Args>
ViewController* make(const F& factory, const char* what, const Args&... args) {
    if (!factory) contractBreach(QStringLiteral("no screen registered for %1").arg(QLatin1String(what)));
    ViewController* screen = factory(args...);
    if (!screen) contractBreach(QStringLiteral("the %1 factory made no screen").arg(QLatin1String(what)));
    return screen;
}
}  // namespace

ViewController* AppContext::makeHome() { return make(screens_.home, "the home screen"); }
ViewController* AppContext::makeCamera() { return make(screens_.camera, "the camera"); }
ViewController* AppContext::makeEditor(const QImage& received) {
    return make(screens_.editor, "the editor", received);
}
ViewController* AppContext::makeTextScreen(const QImage& picked) {
    return make(screens_.textScreen, "the text screen", picked);
}
ViewController* AppContext::makeShareScreen(const QImage& image) {
    return make(screens_.shareScreen, "the share screen", image);
}

}  // namespace glint::kit
