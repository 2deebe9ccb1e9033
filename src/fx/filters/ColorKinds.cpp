// Kinds that change each pixel's colour on its own (and the vignette, which
// also looks at the pixel's position). All of them map encoded 0..1 colour.
#include "fx/filters/KindsInternal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glint::fx::detail {

namespace {

struct CurveTable {
    static constexpr int N = 4097;
    float toLinear[N];
    float toSrgb[N];
    CurveTable() {
        for (int i = 0; i < N; ++i) {
            const float v = float(i) / (N - 1);
            toLinear[i] = srgbToLinear(v);
            toSrgb[i] = linearToSrgb(v);
        }
    }
};
const CurveTable& curves() {
    static const CurveTable t;
    return t;
}

// Clamps to 0..1 with min/max: no branches in the per-pixel loops (pixel
// values vary too much for branches to be predicted); NaN becomes 0.
inline float clampUnit(float v) { return std::min(1.f, std::max(0.f, v)); }

inline float lerpTable(const float* t, int n, float v) {
    v = clampUnit(v) * float(n - 1);
    const int i = std::min(int(v), n - 2);
    const float f = v - float(i);
    return t[i] + (t[i + 1] - t[i]) * f;
}

inline float lumaOf(float r, float g, float b) { return kLumaR * r + kLumaG * g + kLumaB * b; }


// ---- Sepia tone ----------------------------------------------------------------
// Maps colour to warm browns through the classic sepia matrix, mixed with
// the original by the intensity (0 leaves the image, 1 is full sepia).
class SepiaTone final : public ColorKind {
public:
    SepiaTone() : ColorKind("Sepia Tone") { addScalar("intensity", "Intensity", 1.0, 0.0, 1.0); }
    bool isIdentity() const override { return scalar("intensity") == 0.0; }
    void mapRow(const ColorRow& row) const override {
        const float k = float(scalar("intensity"));
        for (int x = 0; x < row.width; ++x) {
            const float r = row.r[x], g = row.g[x], b = row.b[x];
            const float sr = 0.393f * r + 0.769f * g + 0.189f * b;
            const float sg = 0.349f * r + 0.686f * g + 0.168f * b;
            const float sb = 0.272f * r + 0.534f * g + 0.131f * b;
            row.r[x] = r + (sr - r) * k;
            row.g[x] = g + (sg - g) * k;
            row.b[x] = b + (sb - b) * k;
        }
    }
};

// ---- Colour controls -------------------------------------------------------------
// Saturation mixes each colour with its grey (0 grey, 1 unchanged, 2 doubly
// vivid); brightness adds to every channel; contrast stretches about mid grey.
class ColorControls final : public ColorKind {
public:
    ColorControls() : ColorKind("Color Controls") {
        addScalar("saturation", "Saturation", 1.0, 0.0, 2.0);
        addScalar("brightness", "Brightness", 0.0, -1.0, 1.0);
        addScalar("contrast", "Contrast", 1.0, 0.25, 4.0);
    }
    bool isIdentity() const override {
        return scalar("saturation") == 1.0 && scalar("brightness") == 0.0 && scalar("contrast") == 1.0;
    }
    void mapRow(const ColorRow& row) const override {
        const float s = float(scalar("saturation")), br = float(scalar("brightness")), c = float(scalar("contrast"));
        for (int x = 0; x < row.width; ++x) {
            const float r = row.r[x], g = row.g[x], b = row.b[x];
            const float l = lumaOf(r, g, b);
            row.r[x] = ((l + (r - l) * s + br) - 0.5f) * c + 0.5f;
            row.g[x] = ((l + (g - l) * s + br) - 0.5f) * c + 0.5f;
            row.b[x] = ((l + (b - l) * s + br) - 0.5f) * c + 0.5f;
        }
    }
};

// ---- False colour -----------------------------------------------------------------
// Replaces each colour by a blend of two colours by its luma: black gives
// color0, white color1.
class FalseColor final : public ColorKind {
public:
    FalseColor() : ColorKind("False Color") {
        addColor("color0", "Color 1", {0.3f, 0.f, 0.f, 1.f});
        addColor("color1", "Color 2", {1.f, 0.9f, 0.8f, 1.f});
    }
    void mapRow(const ColorRow& row) const override {
        const FilterColor c0 = color("color0"), c1 = color("color1");
        int x = 0;
#if defined(__SSE2__)
        // Four pixels a step, with the same operations in the same order.
        {
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f);
            const float from[3] = {c0.r, c0.g, c0.b}, span[3] = {c1.r - c0.r, c1.g - c0.g, c1.b - c0.b};
            float* const p[3] = {row.r, row.g, row.b};
            for (; x + 4 <= row.width; x += 4) {
                const __m128 luma = _mm_add_ps(
                    _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kLumaR), _mm_loadu_ps(row.r + x)),
                               _mm_mul_ps(_mm_set1_ps(kLumaG), _mm_loadu_ps(row.g + x))),
                    _mm_mul_ps(_mm_set1_ps(kLumaB), _mm_loadu_ps(row.b + x)));
                const __m128 l = _mm_min_ps(_mm_max_ps(luma, zero), one);
                for (int i = 0; i < 3; ++i)
                    _mm_storeu_ps(p[i] + x, _mm_add_ps(_mm_set1_ps(from[i]), _mm_mul_ps(_mm_set1_ps(span[i]), l)));
            }
        }
#endif
        for (; x < row.width; ++x) {
            const float l = clampUnit(lumaOf(row.r[x], row.g[x], row.b[x]));
            row.r[x] = c0.r + (c1.r - c0.r) * l;
            row.g[x] = c0.g + (c1.g - c0.g) * l;
            row.b[x] = c0.b + (c1.b - c0.b) * l;
        }
    }
};

// ---- Temperature and tint -----------------------------------------------------------
// White balance: the picture is taken to have been lit by light of the
// "neutral" colour temperature (kelvin, tint) and is re-lit as if by the
// "targetNeutral" one. A neutral bluer than the target warms the picture.
// Works in linear light; the channel gains keep the luminance of grey.
class TemperatureAndTint final : public ColorKind {
public:
    TemperatureAndTint() : ColorKind("Temperature and Tint") {
        addVector("neutral", "Neutral", {6500.0, 0.0});
        addVector("targetNeutral", "Target Neutral", {6500.0, 0.0});
    }
    bool isIdentity() const override { return vector("neutral") == vector("targetNeutral"); }
    void prepare() const override {
        const auto n = whiteOf(vector("neutral")), t = whiteOf(vector("targetNeutral"));
        double m[3];
        for (int c = 0; c < 3; ++c) m[c] = t[c] / n[c];
        const double y = kLumaR * m[0] + kLumaG * m[1] + kLumaB * m[2];
        for (int c = 0; c < 3; ++c) gain_[c] = float(m[c] / y);
    }
    void mapRow(const ColorRow& row) const override {
        float* ch[3] = {row.r, row.g, row.b};
        for (int c = 0; c < 3; ++c) {
            float* p = ch[c];
            const float k = gain_[c];
            for (int x = 0; x < row.width; ++x) p[x] = linearToSrgbFast(srgbToLinearFast(p[x]) * k);
        }
    }
    // Linear RGB of a white of colour temperature kelvin shifted by tint
    // (positive tint: towards magenta), luminance 1.
    static std::array<double, 3> whiteOf(const std::vector<double>& kt) {
        const double t = std::clamp(kt[0], 1667.0, 25000.0);
        const double t2 = t * t, t3 = t2 * t;
        const double x = t <= 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910
                                   : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
        double y = t <= 2222   ? -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683
                   : t <= 4000 ? -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867
                               : 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
        y -= std::clamp(kt[1], -200.0, 200.0) * 2e-4;
        const double X = x / y, Y = 1.0, Z = (1.0 - x - y) / y;
        return {std::max(1e-4, 3.2406 * X - 1.5372 * Y - 0.4986 * Z),
                std::max(1e-4, -0.9689 * X + 1.8758 * Y + 0.0415 * Z),
                std::max(1e-4, 0.0557 * X - 0.2040 * Y + 1.0570 * Z)};
    }
private:
    mutable float gain_[3] = {1, 1, 1};
};

// ---- Colour monochrome -------------------------------------------------------------
// Remaps the picture into shades of one colour: black stays black, white
// stays white and mid grey becomes the colour; intensity mixes with the
// original.
class ColorMonochrome final : public ColorKind {
public:
    ColorMonochrome() : ColorKind("Color Monochrome") {
        addColor("color", "Color", {0.6f, 0.45f, 0.3f, 1.f});
        addScalar("intensity", "Intensity", 1.0, 0.0, 1.0);
    }
    bool isIdentity() const override { return scalar("intensity") == 0.0; }
    void mapRow(const ColorRow& row) const override {
        const FilterColor c = color("color");
        const float k = float(scalar("intensity"));
        // Below mid grey the shade runs from black to the colour (2 l t),
        // above it from the colour to white (1 - 2 (1 - l) (1 - t)); both
        // sides are computed and one is picked without a branch.
        const float t[3] = {c.r, c.g, c.b};
        int x = 0;
#if defined(__SSE2__)
        // Four pixels a step, with the same operations in the same order.
        {
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), two = _mm_set1_ps(2.f),
                         half = _mm_set1_ps(0.5f), kv = _mm_set1_ps(k);
            float* const p[3] = {row.r, row.g, row.b};
            for (; x + 4 <= row.width; x += 4) {
                const __m128 r = _mm_loadu_ps(row.r + x), g = _mm_loadu_ps(row.g + x), b = _mm_loadu_ps(row.b + x);
                const __m128 luma = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(kLumaR), r), _mm_mul_ps(_mm_set1_ps(kLumaG), g)),
                                               _mm_mul_ps(_mm_set1_ps(kLumaB), b));
                const __m128 l = _mm_min_ps(_mm_max_ps(luma, zero), one);
                const __m128 upper = _mm_and_ps(_mm_cmpge_ps(l, half), one);
                const __m128 v[3] = {r, g, b};
                for (int i = 0; i < 3; ++i) {
                    const __m128 ti = _mm_set1_ps(t[i]);
                    const __m128 dark = _mm_mul_ps(_mm_mul_ps(two, l), ti);
                    const __m128 light =
                        _mm_sub_ps(one, _mm_mul_ps(_mm_mul_ps(two, _mm_sub_ps(one, l)), _mm_sub_ps(one, ti)));
                    const __m128 m = _mm_add_ps(dark, _mm_mul_ps(_mm_sub_ps(light, dark), upper));
                    _mm_storeu_ps(p[i] + x, _mm_add_ps(v[i], _mm_mul_ps(_mm_sub_ps(m, v[i]), kv)));
                }
            }
        }
#endif
        for (; x < row.width; ++x) {
            const float l = clampUnit(lumaOf(row.r[x], row.g[x], row.b[x]));
            const float upper = float(l >= 0.5f);
            float* p[3] = {row.r + x, row.g + x, row.b + x};
            for (int i = 0; i < 3; ++i) {
                const float dark = 2.f * l * t[i];
                const float light = 1.f - 2.f * (1.f - l) * (1.f - t[i]);
                const float m = dark + (light - dark) * upper;
                *p[i] += (m - *p[i]) * k;
            }
        }
    }
};

// ---- Tone curve -------------------------------------------------------------------
// A smooth, monotone curve through five points (x ascending), applied to each
// channel. The default points lie on the diagonal: no change.
class ToneCurve final : public ColorKind {
public:
    ToneCurve() : ColorKind("Tone Curve") {
        for (int i = 0; i < 5; ++i)
            addVector(QString("point%1").arg(i), QString("Point %1").arg(i + 1), {i * 0.25, i * 0.25});
    }
    bool isIdentity() const override {
        for (int i = 0; i < 5; ++i) {
            const auto p = vector(QString("point%1").arg(i));
            if (p[0] != p[1]) return false;
        }
        return true;
    }
    void prepare() const override {
        std::array<std::pair<double, double>, 5> pts;
        for (int i = 0; i < 5; ++i) {
            const auto p = vector(QString("point%1").arg(i));
            pts[i] = {p[0], p[1]};
        }
        std::sort(pts.begin(), pts.end());
        // Monotone cubic (Fritsch-Carlson) through the points.
        double d[4], m[5];
        for (int i = 0; i < 4; ++i) {
            const double dx = pts[i + 1].first - pts[i].first;
            d[i] = dx > 1e-9 ? (pts[i + 1].second - pts[i].second) / dx : 0.0;
        }
        m[0] = d[0];
        m[4] = d[3];
        for (int i = 1; i < 4; ++i) m[i] = d[i - 1] * d[i] <= 0 ? 0.0 : (d[i - 1] + d[i]) / 2;
        for (int i = 0; i < 4; ++i) {
            if (d[i] == 0) { m[i] = m[i + 1] = 0; continue; }
            const double a = m[i] / d[i], b = m[i + 1] / d[i], h = a * a + b * b;
            if (h > 9) { const double s = 3 / std::sqrt(h); m[i] = s * a * d[i]; m[i + 1] = s * b * d[i]; }
        }
        for (int k = 0; k < N; ++k) {
            const double x = double(k) / (N - 1);
            double y;
            if (x <= pts[0].first) y = pts[0].second;
            else if (x >= pts[4].first) y = pts[4].second;
            else {
                int i = 0;
                while (i < 3 && x > pts[i + 1].first) ++i;
                const double h = pts[i + 1].first - pts[i].first;
                const double t = h > 1e-9 ? (x - pts[i].first) / h : 0.0;
                const double t2 = t * t, t3 = t2 * t;
                y = (2 * t3 - 3 * t2 + 1) * pts[i].second + (t3 - 2 * t2 + t) * h * m[i] +
                    (-2 * t3 + 3 * t2) * pts[i + 1].second + (t3 - t2) * h * m[i + 1];
            }
            table_[k] = float(y);
        }
    }
    void mapRow(const ColorRow& row) const override {
        for (float* p : {row.r, row.g, row.b})
            for (int x = 0; x < row.width; ++x) p[x] = lerpTable(table_, N, p[x]);
    }
private:
    static constexpr int N = 1025;
    mutable float table_[N] = {};
};

// ---- sRGB tone curve conversions -------------------------------------------------------
// Decode the sRGB curve (encoded to linear values) or encode it (linear to
// encoded). A group that runs one after the other gives its input back.
class SrgbToLinear final : public ColorKind {
public:
    SrgbToLinear() : ColorKind("sRGB Tone Curve to Linear") {}
    void mapRow(const ColorRow& row) const override {
        for (float* p : {row.r, row.g, row.b})
            for (int x = 0; x < row.width; ++x) p[x] = srgbToLinearFast(p[x]);
    }
};
class LinearToSrgb final : public ColorKind {
public:
    LinearToSrgb() : ColorKind("Linear to sRGB Tone Curve") {}
    void mapRow(const ColorRow& row) const override {
        for (float* p : {row.r, row.g, row.b})
            for (int x = 0; x < row.width; ++x) p[x] = linearToSrgbFast(p[x]);
    }
};

// ---- Minimum / maximum component ---------------------------------------------------
// Grey of the darkest (lightest) of the three channels.
class ComponentKind final : public ColorKind {
public:
    explicit ComponentKind(bool maximum)
        : ColorKind(maximum ? "Maximum Component" : "Minimum Component"), max_(maximum) {}
    void mapRow(const ColorRow& row) const override {
        for (int x = 0; x < row.width; ++x) {
            const float v = max_ ? std::max(std::max(row.r[x], row.g[x]), row.b[x])
                                 : std::min(std::min(row.r[x], row.g[x]), row.b[x]);
            row.r[x] = row.g[x] = row.b[x] = v;
        }
    }
private:
    bool max_;
};

// ---- Colour posterize -------------------------------------------------------------
// Rounds each channel to the nearest of `levels` evenly spaced values
// (0 and 1 included).
class ColorPosterize final : public ColorKind {
public:
    ColorPosterize() : ColorKind("Color Posterize") { addScalar("levels", "Levels", 6.0, 2.0, 30.0); }
    void mapRow(const ColorRow& row) const override {
        const float steps = float(std::max(1.0, std::round(std::clamp(scalar("levels"), 2.0, 256.0)) - 1.0));
        const float inv = 1.f / steps;
        for (float* p : {row.r, row.g, row.b})
            for (int x = 0; x < row.width; ++x)
                // The value is at least 1/2, so truncation is the floor.
                p[x] = float(int(clampUnit(p[x]) * steps + 0.5f)) * inv;
    }
};

// ---- Vignette --------------------------------------------------------------------
// Darkens (positive intensity) or lightens (negative) towards the corners:
// each pixel is scaled by 1 - intensity * (d / radius)^2, d being its distance
// from the centre over half the diagonal, capped at the radius.
class Vignette final : public ColorKind {
public:
    Vignette() : ColorKind("Vignette") {
        addScalar("intensity", "Intensity", 0.0, -1.0, 1.0);
        addScalar("radius", "Radius", 1.0, 0.0, 2.0);
    }
    bool isIdentity() const override { return scalar("intensity") == 0.0; }
    void mapRow(const ColorRow& row) const override {
        const float k = float(scalar("intensity"));
        const float radius = std::max(1e-3f, float(scalar("radius")));
        const float cx = row.width * 0.5f, cy = row.height * 0.5f;
        const float halfDiag2 = std::max(1e-6f, cx * cx + cy * cy);
        const float dy = float(row.y) + 0.5f - cy;
        const float inv = 1.f / (halfDiag2 * radius * radius);
        for (int x = 0; x < row.width; ++x) {
            const float dx = float(x) + 0.5f - cx;
            const float t = std::min(1.f, (dx * dx + dy * dy) * inv);
            const float f = std::max(0.f, 1.f - k * t);
            row.r[x] *= f;
            row.g[x] *= f;
            row.b[x] *= f;
        }
    }
};

// ---- Exposure adjust -------------------------------------------------------------
// Scales the light by 2^ev (in linear light): +1 doubles, -1 halves.
class ExposureAdjust final : public ColorKind {
public:
    ExposureAdjust() : ColorKind("Exposure Adjust") { addScalar("ev", "EV", 0.0, -10.0, 10.0); }
    bool isIdentity() const override { return scalar("ev") == 0.0; }
    void mapRow(const ColorRow& row) const override {
        const float k = float(std::exp2(scalar("ev")));
        for (float* p : {row.r, row.g, row.b})
            for (int x = 0; x < row.width; ++x) p[x] = linearToSrgbFast(srgbToLinearFast(p[x]) * k);
    }
};

// ---- Constant colour, multiplied ------------------------------------------------------
// A layer of one colour (with its alpha), laid over the picture in multiply
// mode and cropped to the picture: every channel is multiplied by
// colour * alpha + (1 - alpha). The picture's own alpha stands.
class ColorMultiply final : public ColorKind {
public:
    ColorMultiply() : ColorKind("Constant Color Multiply") { addColor("color", "Color", {1.f, 1.f, 1.f, 1.f}); }
    bool isIdentity() const override {
        const FilterColor c = color("color");
        return c.a == 0.f || (c.r == 1.f && c.g == 1.f && c.b == 1.f);
    }
    void mapRow(const ColorRow& row) const override {
        const FilterColor c = color("color");
        const float a = std::clamp(c.a, 0.f, 1.f);
        const float m[3] = {std::clamp(c.r, 0.f, 1.f) * a + 1.f - a, std::clamp(c.g, 0.f, 1.f) * a + 1.f - a,
                            std::clamp(c.b, 0.f, 1.f) * a + 1.f - a};
        float* ch[3] = {row.r, row.g, row.b};
        for (int i = 0; i < 3; ++i)
            for (int x = 0; x < row.width; ++x) ch[i][x] *= m[i];
    }
};

}  // namespace

float srgbToLinearFast(float v) { return lerpTable(curves().toLinear, CurveTable::N, v); }
float linearToSrgbFast(float v) { return lerpTable(curves().toSrgb, CurveTable::N, v); }

std::shared_ptr<FilterKind> makeColorKind(FilterKindId id) {
    switch (id) {
    case FilterKindId::SepiaTone: return std::make_shared<SepiaTone>();
    case FilterKindId::ColorControls: return std::make_shared<ColorControls>();
    case FilterKindId::FalseColor: return std::make_shared<FalseColor>();
    case FilterKindId::TemperatureAndTint: return std::make_shared<TemperatureAndTint>();
    case FilterKindId::ColorMonochrome: return std::make_shared<ColorMonochrome>();
    case FilterKindId::ToneCurve: return std::make_shared<ToneCurve>();
    case FilterKindId::SRGBToLinear: return std::make_shared<SrgbToLinear>();
    case FilterKindId::LinearToSRGB: return std::make_shared<LinearToSrgb>();
    case FilterKindId::MinimumComponent: return std::make_shared<ComponentKind>(false);
    case FilterKindId::MaximumComponent: return std::make_shared<ComponentKind>(true);
    case FilterKindId::ColorPosterize: return std::make_shared<ColorPosterize>();
    case FilterKindId::Vignette: return std::make_shared<Vignette>();
    case FilterKindId::ExposureAdjust: return std::make_shared<ExposureAdjust>();
    case FilterKindId::ColorMultiply: return std::make_shared<ColorMultiply>();
    default: return nullptr;
    }
}

}  // namespace glint::fx::detail
