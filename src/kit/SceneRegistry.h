#pragma once
// Screens created by identifier.
// Each screen registers a factory under its identifier at start-up; asking
// for an identifier nobody registered is a programming-contract breach.
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace glint::kit {

class ViewController;

class SceneRegistry {
public:
    using Factory = std::function<ViewController*()>;
    static void registerScene(const QString& identifier, Factory factory);
    static bool hasScene(const QString& identifier);
    static QStringList identifiers();
    // A new screen for the identifier; stops the program for an unknown one.
    static ViewController* instantiate(const QString& identifier);
    // Typed form: also stops when the screen is not of the expected class.
    template <class T>
    static T* instantiateAs(const QString& identifier);
    static void unregisterScene(const QString& identifier);

private:
    static void typeMismatch(const QString& identifier);
};

template <class T>
T* SceneRegistry::instantiateAs(const QString& identifier) {
    ViewController* vc = instantiate(identifier);
    T* typed = qobject_cast<T*>(vc);
    if (!typed) typeMismatch(identifier);
    return typed;
}

}  // namespace glint::kit
