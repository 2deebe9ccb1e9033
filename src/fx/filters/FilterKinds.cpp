/*
 * Makes a kind by asking three makers in turn; an id that none accepts throws std::logic_error.
 */
#include "fx/filters/FilterKinds.h"

#include "fx/filters/KindsInternal.h"

namespace glint::fx {

std::shared_ptr<FilterKind> makeFilterKind(FilterKindId id) {
    if (auto k = detail::makeColorKind(id)) return k;
    if (auto k = detail::makeLookKind(id)) return k;
    if (auto k = detail::makeSpatialKind(id)) return k;
    detail::usageBreach(QString("Unknown filter kind %1").arg(int(id)));
}

QList<FilterKindId> allFilterKindIds() {
    QList<FilterKindId> ids;
    // SepiaTone and PinchDistortion must stay the enum's first and last entries, with no gaps in
    // between.
    for (int i = int(FilterKindId::SepiaTone); i <= int(FilterKindId::PinchDistortion); ++i)
        ids.append(FilterKindId(i));
    return ids;
}

}  // namespace glint::fx
