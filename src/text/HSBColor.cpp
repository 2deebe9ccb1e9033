/*
 * Converts between HSB triples of doubles and QColor, forcing bad numbers into range on the way
 * out; black and white are shared constants built on first use.
 */
#include "text/HSBColor.h"

#include <algorithm>
#include <cmath>

namespace glint::text {

const HSBColor& HSBColor::black() {
    static const HSBColor c{0, 1, 0};
    return c;
}

const HSBColor& HSBColor::white() {
    static const HSBColor c{1, 0, 1};
    return c;
}

QColor HSBColor::toColor() const {
    // Hue is a circle: 1 is red again.
    double h = std::fmod(hue, 1.0);
    // fmod keeps the sign of its input, so a hue of -0.25 becomes 0.75.
    if (h < 0) h += 1.0;
    if (!std::isfinite(h)) h = 0;
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return QColor::fromHsvF(float(h), float(unit(saturation)), float(unit(brightness)), 1.0f);
}

HSBColor HSBColor::fromColor(const QColor& colour) {
    if (!colour.isValid()) return HSBColor{0, 1, 1};
    const QColor hsv = colour.toHsv();
    float h = 0, s = 0, v = 0;
    hsv.getHsvF(&h, &s, &v);
    // QColor reports a grey's hue as -1.
    return HSBColor{h < 0 ? 0.0 : double(h), double(s), double(v)};
}

}  // namespace glint::text
