#include "kit/FontRegistry.h"

#include <QHash>

namespace glint::kit {

// Name -> installed face. Filled with the bundle's fonts.
const QHash<QString, FontFace>& fontTable() {
    static const QHash<QString, FontFace> table = {
        {"Helvetica Neue", {"DejaVu Sans", "", 400, false}},
    };
    return table;
}

}  // namespace glint::kit
