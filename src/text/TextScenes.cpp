#include "text/TextScenes.h"

namespace glint::text {

void registerScenes() {}

}  // namespace glint::text
