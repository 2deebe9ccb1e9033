#pragma once
// What the screens share, made once by main (and by each test) and handed
// down to every screen: the screen factories, the lookup chosen for the live
// camera and the editor, and the services one subsystem provides to others
// or a test swaps in, kept by type. Nothing here is global: two contexts in
// one process (two tests) share nothing.
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace glint::kit {

class ViewController;

// The lookup the camera grades its frames with and the editor's lookup tool
// picks. Set on the UI thread; name() may be read from any thread and always
// returns one whole name.
class ChosenLookup {
public:
    QString name() const;
    void setName(const QString& name);
private:
    mutable QMutex mutex_;
    QString name_ = QStringLiteral("Analog");
};

// The ways into the screens. A caller asking for a screen nobody provided is
// a programming-contract breach.
struct ScreenFactories {
    std::function<ViewController*()> home;
    std::function<ViewController*()> camera;
    std::function<ViewController*(const QImage& received)> editor;
    std::function<ViewController*(const QImage& picked)> textScreen;
    std::function<ViewController*(const QImage& image)> shareScreen;
};

class AppContext {
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    ChosenLookup& lookup() { return lookup_; }
    ScreenFactories& screens() { return screens_; }

    // The screens, made through the factories above (contract breach when
    // the factory is missing or returns nothing).
    ViewController* makeHome();
    ViewController* makeCamera();
    ViewController* makeEditor(const QImage& received);
    ViewController* makeTextScreen(const QImage& picked);
    ViewController* makeShareScreen(const QImage& image);

    // A service by type: provided by main or a test, or made on first use
    // when nobody provided one, by T::makeDefault() where T declares it (an
    // interface names its everyday implementation so), by
    // T::makeDefault(context) where the default is built from other services
    // of the same context, and else with T's default constructor.
    template <class T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            std::shared_ptr<T> made;
            if constexpr (requires(AppContext& c) { { T::makeDefault(c) } -> std::convertible_to<std::shared_ptr<T>>; })
                made = T::makeDefault(*this);
            else if constexpr (requires { { T::makeDefault() } -> std::convertible_to<std::shared_ptr<T>>; })
                made = T::makeDefault();
            else
                made = std::make_shared<T>();
            it = services_.emplace(std::type_index(typeid(T)), std::move(made)).first;
        }
        return *static_cast<T*>(it->second.get());
    }
    // Replaces the service of type T.
    template <class T>
    void provide(std::shared_ptr<T> value) {
        services_[std::type_index(typeid(T))] = std::move(value);
    }

private:
    ChosenLookup lookup_;
    ScreenFactories screens_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace glint::kit
