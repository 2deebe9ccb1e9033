/*
 * Holds one factory for each of three picture screens and builds a screen from a given image on
 * request. The public functions are thin pairs over store() and make(), which share a single
 * mutex-guarded registry.
 */
#include "kit/Screens.h"

#include "kit/Contract.h"
#include "kit/ViewController.h"

#include <QMutex>
#include <QMutexLocker>

namespace glint::kit::screens {

namespace {

struct Registry {
    QMutex mutex;
    ImageScreenFactory editor;
    ImageScreenFactory text;
    ImageScreenFactory share;
};

// Built on first use, so registration works even during static initialisation.
Registry& registry() {
    static Registry r;
    return r;
}

// The member pointer picks the slot, so the three registrations share one locked path. A later
// registration replaces the earlier one, and an empty factory leaves the slot unregistered.
void store(ImageScreenFactory Registry::*slot, ImageScreenFactory factory) {
    QMutexLocker lock(&registry().mutex);
    registry().*slot = std::move(factory);
}

ViewController* make(ImageScreenFactory Registry::*slot, const char* what, const QImage& image) {
    // The factory is copied under the lock and called outside it, so building a screen may itself
    // register or request another without deadlocking.
    ImageScreenFactory factory;
    {
        QMutexLocker lock(&registry().mutex);
        factory = registry().*slot;
    }
    if (!factory) contractBreach(QStringLiteral("No %1 screen is registered").arg(QLatin1String(what)));
    ViewController* screen = factory(image);
    if (!screen) contractBreach(QStringLiteral("The %1 screen could not be created").arg(QLatin1String(what)));
    return screen;
}

}  // namespace

void registerEditor(ImageScreenFactory factory) { store(&Registry::editor, std::move(factory)); }
ViewController* editor(const QImage& received) { return make(&Registry::editor, "editor", received); }

void registerTextScreen(ImageScreenFactory factory) { store(&Registry::text, std::move(factory)); }
ViewController* textScreen(const QImage& picked) { return make(&Registry::text, "text", picked); }

void registerShareScreen(ImageScreenFactory factory) { store(&Registry::share, std::move(factory)); }
ViewController* shareScreen(const QImage& image) { return make(&Registry::share, "share", image); }

void clearRegistrations() {
    QMutexLocker lock(&registry().mutex);
    registry().editor = {};
    registry().text = {};
    registry().share = {};
}

}  // namespace glint::kit::screens
