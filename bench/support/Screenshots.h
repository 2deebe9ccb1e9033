#pragma once
// What the screenshot tools share: letting the event loop run while
// animations end and thumbnails arrive, saving a widget as it looks, and the
// output folder from the command line.
#include <QString>

class QWidget;

namespace glint::bench {

// Runs the event loop for `ms` milliseconds.
void settle(int ms = 900);
// Settles, then saves what `widget` shows to `path` and prints the path.
void shoot(QWidget* widget, const QString& path, int settleMs = 900);
// The output folder (argv[1]), made if missing; empty after printing
// `usage` when it was not given.
QString outputFolder(int argc, char** argv, const char* usage);

}  // namespace glint::bench
