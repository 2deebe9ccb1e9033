#pragma once
// The application's start-up work: filling the context's category tables
// once at launch.

namespace glint::kit { class AppContext; }

namespace glint::app {

class AppDelegate {
public:
    explicit AppDelegate(kit::AppContext& context) : context_(context) {}
    // Fills the two category tables; returns true. Launch options are not read.
    bool didFinishLaunching();

private:
    kit::AppContext& context_;
};

// The launch's table work, callable on its own (tests). Builds both category
// tables whole from the context's asset catalogue, then assigns them to the
// context's FilterTables, so no reader ever sees a half-filled table and a
// second run replaces the rows instead of appending. A missing sample photo
// ("filtermodelN") is a contract stop; returns true.
bool finishLaunchSetup(kit::AppContext& context);

}  // namespace glint::app
