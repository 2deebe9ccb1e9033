#include "imaging/ModuleState.h"
#include "kit/Screen.h"


namespace glint::imaging {
double screenWidth() { return kit::screenMetrics().width; }
double screenHeight() { return kit::screenMetrics().height; }
double screenScale() { return kit::screenMetrics().scale; }

}  // namespace glint::imaging
