#pragma once
// Typed ways into the screens that take a picture. Each subsystem registers
// its screen's factory at start-up; the caller gets a screen that already
// holds the picture, so no property is looked up by name at run time.
// Asking for a screen nobody registered is a programming-contract breach.
#include <QImage>
#include <functional>

namespace glint::kit {

class ViewController;

namespace screens {

using ImageScreenFactory = std::function<ViewController*(const QImage& image)>;

// The photo editor, holding `received` as the photo to edit.
void registerEditor(ImageScreenFactory factory);
ViewController* editor(const QImage& received);

// The text-on-photo screen, holding `picked` as its photo.
void registerTextScreen(ImageScreenFactory factory);
ViewController* textScreen(const QImage& picked);

// The closing save/share/rate screen, holding `image` to share.
void registerShareScreen(ImageScreenFactory factory);
ViewController* shareScreen(const QImage& image);

// Forgets every registration (tests).
void clearRegistrations();

}  // namespace screens
}  // namespace glint::kit
