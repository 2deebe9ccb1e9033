#pragma once
// Colour stops at positions, with the colour at any position interpolated in
// hue, saturation and brightness; and the colour slider's track gradient
// (white, the hues from violet-red down to red, black).
#include "text/HSBColor.h"

#include <vector>

namespace glint::text {

class Gradient {
public:
    Gradient() = default;
    // Pairs the i-th colour with the i-th location (extra entries of the
    // longer list are dropped) and sorts the pairs by location, keeping the
    // given order of pairs at the same location.
    Gradient(const std::vector<HSBColor>& colors, const std::vector<double>& locations);

    const std::vector<HSBColor>& colors() const { return colors_; }
    const std::vector<double>& locations() const { return locations_; }

    // The colour at x: the first colour at or before the first stop, the last
    // past the last stop, black for a gradient without stops. Allocates nothing.
    HSBColor color(double x) const;

private:
    std::vector<HSBColor> colors_;
    std::vector<double> locations_;
};

// White at 0, the hues 0.99 down to 0.01 (saturation s, full brightness)
// spread between whiteInset and 1 - blackInset, black at 1.
Gradient makeTrackGradient(double saturation, double whiteInset, double blackInset);

}  // namespace glint::text
