/*
 * Passes on the scale from kit's screen metrics, storing nothing here.
 */
#include "imaging/ModuleState.h"
#include "kit/Screen.h"


namespace glint::imaging {
double screenScale() { return kit::screenMetrics().scale; }

}  // namespace glint::imaging
