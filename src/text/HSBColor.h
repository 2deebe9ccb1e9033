#pragma once
// A colour as hue, saturation and brightness, each 0..1 (hue 0 and 1 are the
// same red). The colour slider works in these values; converting to a QColor
// always gives an opaque colour.
#include <QColor>

namespace glint::text {

struct HSBColor {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    static const HSBColor& black();  // (0, 1, 0)
    static const HSBColor& white();  // (1, 0, 1)

    QColor toColor() const;
    // Reads hue, saturation and brightness; a grey reads hue 0. An invalid
    // colour reads (0, 1, 1).
    static HSBColor fromColor(const QColor& colour);

    friend bool operator==(const HSBColor&, const HSBColor&) = default;
};

}  // namespace glint::text
