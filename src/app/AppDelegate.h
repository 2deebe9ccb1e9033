#pragma once
// The application's start-up work: filling the category tables once at launch.

namespace glint::app {

class AppDelegate {
public:
    // Fills the two category tables; returns true.
    bool didFinishLaunching();
    // Becoming active changes nothing.
    void didBecomeActive() {}
};

// The launch's table work, callable on its own (tests).
bool finishLaunchSetup();

}  // namespace glint::app
