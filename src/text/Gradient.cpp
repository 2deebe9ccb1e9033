#include "text/Gradient.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace glint::text {

Gradient::Gradient(const std::vector<HSBColor>& colors, const std::vector<double>& locations) {
    const size_t n = std::min(colors.size(), locations.size());
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return locations[a] < locations[b]; });
    colors_.reserve(n);
    locations_.reserve(n);
    for (size_t i : order) {
        colors_.push_back(colors[i]);
        locations_.push_back(locations[i]);
    }
}

HSBColor Gradient::color(double x) const {
    const size_t n = locations_.size();
    if (n == 0) return HSBColor::black();
    if (!(x > locations_[0])) return colors_[0];  // also a NaN position
    size_t j = 1;
    while (j < n && locations_[j] < x) ++j;
    if (j == n) return colors_[n - 1];
    const size_t i = j - 1;
    const HSBColor& a = colors_[i];
    const HSBColor& b = colors_[j];
    const double span = locations_[j] - locations_[i];
    // locations_[i] < x <= locations_[j], so span > 0.
    double t = (x - locations_[i]) / span;
    // Each field runs from its smaller to its larger value; reversing t where
    // the hue falls makes the walk follow the stops in order (down the hues,
    // into black, out of white).
    if (b.hue < a.hue && a.saturation != 0) t = 1 - t;
    auto mix = [t](double p, double q) { return std::min(p, q) + std::fabs(p - q) * t; };
    return HSBColor{mix(a.hue, b.hue), mix(a.saturation, b.saturation),
                    mix(a.brightness, b.brightness)};
}

Gradient makeTrackGradient(double saturation, double whiteInset, double blackInset) {
    static constexpr double kHues[] = {0.01, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.99};
    constexpr size_t kCount = std::size(kHues);
    std::vector<HSBColor> colors;
    std::vector<double> locations;
    colors.reserve(kCount + 2);
    locations.reserve(kCount + 2);
    colors.push_back(HSBColor::white());
    for (size_t k = kCount; k-- > 0;) colors.push_back(HSBColor{kHues[k], saturation, 1});
    colors.push_back(HSBColor::black());
    locations.push_back(0);
    for (double v : kHues) locations.push_back((1 - whiteInset - blackInset) * v + whiteInset);
    locations.push_back(1);
    return Gradient(colors, locations);
}

}  // namespace glint::text
