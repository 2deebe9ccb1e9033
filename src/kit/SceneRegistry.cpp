/*
 * Keeps a process-wide table from identifier to factory behind one mutex and builds screens from
 * it. Registration fills the table, and instantiate() looks a factory up, runs it and reports a
 * breach if either step yields nothing.
 */
#include "kit/SceneRegistry.h"
#include "kit/Contract.h"
#include "kit/ViewController.h"

#include <QHash>
#include <QMetaProperty>
#include <QMutex>

namespace glint::kit {
namespace {
QMutex& mutex() { static QMutex m; return m; }
// Returns an unguarded reference, so callers hold mutex() for as long as they use it.
QHash<QString, SceneRegistry::Factory>& factories() {
    static QHash<QString, SceneRegistry::Factory> f;
    return f;
}
}  // namespace

void SceneRegistry::registerScene(const QString& identifier, Factory factory) {
    QMutexLocker lock(&mutex());
    // Registering an identifier again replaces its earlier factory.
    factories().insert(identifier, std::move(factory));
}

void SceneRegistry::unregisterScene(const QString& identifier) {
    QMutexLocker lock(&mutex());
    factories().remove(identifier);
}

bool SceneRegistry::hasScene(const QString& identifier) {
    QMutexLocker lock(&mutex());
    return factories().contains(identifier);
}

QStringList SceneRegistry::identifiers() {
    QMutexLocker lock(&mutex());
    QStringList ids = factories().keys();
    // A hash has no defined order; sorting makes the list repeatable.
    ids.sort();
    return ids;
}

ViewController* SceneRegistry::instantiate(const QString& identifier) {
    Factory factory;
    {
        QMutexLocker lock(&mutex());
        // Copies the factory so that it runs after the lock is released. The mutex is not
        // recursive, so a factory that used the registry while it was held would deadlock.
        factory = factories().value(identifier);
    }
    if (!factory)
        contractBreach(QStringLiteral("Could not find a scene with identifier \"%1\"").arg(identifier));
    ViewController* vc = factory();
    if (!vc)
        contractBreach(QStringLiteral("The scene \"%1\" could not be created").arg(identifier));
    return vc;
}

void SceneRegistry::typeMismatch(const QString& identifier) {
    contractBreach(QStringLiteral("The scene \"%1\" is not of the expected class").arg(identifier));
}

}  // namespace glint::kit
