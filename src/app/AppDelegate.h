#pragma once
// The application's start-up work: filling the category tables once at launch.

namespace glint::app {

class AppDelegate {
public:
    // Fills the two category tables; returns true. Launch options are not read.
    bool didFinishLaunching();
};

// The launch's table work, callable on its own (tests). Builds both category
// tables whole, then assigns them, so no reader ever sees a half-filled table
// and a second run replaces the rows instead of appending. A missing sample
// photo ("filtermodelN") is a contract stop; returns true.
bool finishLaunchSetup();

}  // namespace glint::app
