#pragma once
// The main screen's metrics, shared by the camera, the editor and the text screen.

namespace glint::imaging {

// The main screen's size in points and its scale, read once.
double screenWidth();
double screenHeight();
double screenScale();

}  // namespace glint::imaging
