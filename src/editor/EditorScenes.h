#pragma once
// Registers this subsystem's screens with the scene registry.
#include <QImage>

namespace glint::kit {
class ViewController;
}

namespace glint::editor {
void registerScenes();

// Opens the photo editor over `presenter` with the image. An empty or
// zero-size image is refused with an alert before the editor is made;
// returns the editor, or null when refused.
kit::ViewController* presentEditor(kit::ViewController* presenter, const QImage& image);
}
