// The eight fixed photo looks. Each is a smooth transform of encoded colour
// that is baked into a colour cube once and applied with the cube kernel.
// Mono, Noir and Tonal give grey (equal channels).
#include "fx/filters/KindsInternal.h"

#include <algorithm>
#include <cmath>

namespace glint::fx::detail {

namespace {

using Rgb = std::array<float, 3>;

inline float luma(const Rgb& c) { return kLumaR * c[0] + kLumaG * c[1] + kLumaB * c[2]; }
inline float mix(float a, float b, float t) { return a + (b - a) * t; }
// An S-shaped contrast curve through 0, 1/2 and 1; k = 0 is no change.
inline float sCurve(float v, float k) {
    v = std::clamp(v, 0.f, 1.f);
    return mix(v, v * v * (3.f - 2.f * v), k);
}
inline Rgb saturate(const Rgb& c, float s) {
    const float l = luma(c);
    return {l + (c[0] - l) * s, l + (c[1] - l) * s, l + (c[2] - l) * s};
}
inline Rgb grey(float v) {
    v = std::clamp(v, 0.f, 1.f);
    return {v, v, v};
}

using LookFn = Rgb (*)(const Rgb&);

// Chrome: vivid colour with punchy contrast and slightly cool shadows.
Rgb chrome(const Rgb& in) {
    Rgb c = saturate(in, 1.35f);
    const float shade = (1.f - std::clamp(luma(in), 0.f, 1.f));
    c[2] += 0.04f * shade * shade;
    return {sCurve(c[0], 0.45f), sCurve(c[1], 0.45f), sCurve(c[2], 0.45f)};
}
// Fade: washed-out colour, lifted blacks, a touch warm.
Rgb fade(const Rgb& in) {
    const Rgb c = saturate(in, 0.65f);
    return {0.09f + 0.85f * c[0], 0.08f + 0.84f * c[1], 0.08f + 0.80f * c[2]};
}
// Instant: soft contrast, warm yellow highlights and cyan-tinged shadows.
Rgb instant(const Rgb& in) {
    const Rgb c = saturate(in, 0.85f);
    const float l = std::clamp(luma(in), 0.f, 1.f);
    return {0.05f + 0.92f * sCurve(c[0], -0.15f) + 0.03f * l * l, 0.06f + 0.90f * sCurve(c[1], -0.15f),
            0.10f + 0.74f * sCurve(c[2], -0.15f) + 0.05f * (1.f - l) * (1.f - l)};
}
// Mono: plain grey with a light contrast lift.
Rgb mono(const Rgb& in) { return grey(sCurve(luma(in), 0.15f)); }
// Noir: deep, contrasty grey.
Rgb noir(const Rgb& in) { return grey(std::pow(sCurve(luma(in), 0.8f), 1.1f)); }
// Process: cool blue-green shadows and creamy highlights.
Rgb process(const Rgb& in) {
    const Rgb c = saturate(in, 0.9f);
    const float l = std::clamp(luma(in), 0.f, 1.f);
    const float sw = 0.18f * (1.f - l) * (1.f - l), hw = 0.14f * l * l;
    return {mix(mix(c[0], 0.10f, sw), 1.00f, hw), mix(mix(c[1], 0.22f, sw), 0.95f, hw),
            mix(mix(c[2], 0.28f, sw), 0.78f, hw)};
}
// Tonal: flat, even grey.
Rgb tonal(const Rgb& in) { return grey(0.05f + 0.9f * std::pow(std::clamp(luma(in), 0.f, 1.f), 0.95f)); }
// Transfer: warm, slightly faded vintage print.
Rgb transfer(const Rgb& in) {
    const Rgb c = saturate(in, 1.1f);
    return {0.04f + 0.96f * std::pow(std::clamp(c[0], 0.f, 1.f), 0.92f), 0.02f + 0.93f * c[1],
            0.06f + 0.75f * c[2]};
}

class PhotoLook final : public CubeKind {
public:
    PhotoLook(const char* name, LookFn fn) : CubeKind(name), fn_(fn) {}
    std::array<float, 3> look(float r, float g, float b) const override { return fn_({r, g, b}); }
private:
    LookFn fn_;
};

}  // namespace

std::shared_ptr<FilterKind> makeLookKind(FilterKindId id) {
    switch (id) {
    case FilterKindId::PhotoChrome: return std::make_shared<PhotoLook>("Chrome", chrome);
    case FilterKindId::PhotoFade: return std::make_shared<PhotoLook>("Fade", fade);
    case FilterKindId::PhotoInstant: return std::make_shared<PhotoLook>("Instant", instant);
    case FilterKindId::PhotoMono: return std::make_shared<PhotoLook>("Mono", mono);
    case FilterKindId::PhotoNoir: return std::make_shared<PhotoLook>("Noir", noir);
    case FilterKindId::PhotoProcess: return std::make_shared<PhotoLook>("Process", process);
    case FilterKindId::PhotoTonal: return std::make_shared<PhotoLook>("Tonal", tonal);
    case FilterKindId::PhotoTransfer: return std::make_shared<PhotoLook>("Transfer", transfer);
    default: return nullptr;
    }
}

}  // namespace glint::fx::detail
