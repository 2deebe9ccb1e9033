#pragma once
// The main screen's render scale, shared by the camera, the editor and the
// text screen. (The window's size is read from the widgets, as it is now.)

namespace glint::imaging {

// The scale images are rendered at, read once.
double screenScale();

}  // namespace glint::imaging
