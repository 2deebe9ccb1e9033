#pragma once
// The app as the program starts it: one app context with every screen and
// service registered, the main window showing the home screen, and the
// delegate told that the launch is over. main() runs it, and so does the
// app driver the benchmarks time, so both start the very same app.
#include "app/AppDelegate.h"
#include "kit/AppContext.h"
#include "kit/MainWindow.h"

#include <optional>

namespace glint {

class LaunchedApp {
public:
    LaunchedApp();
    LaunchedApp(const LaunchedApp&) = delete;
    LaunchedApp& operator=(const LaunchedApp&) = delete;

    kit::MainWindow& window() { return *window_; }

private:
    kit::AppContext context_;
    app::AppDelegate delegate_;
    std::optional<kit::MainWindow> window_;  // made once every screen is registered; goes first
};

}  // namespace glint
