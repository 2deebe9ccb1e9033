#pragma once
// The filter kinds the app uses, made by id with their default parameters.
//
// | id                   | name                       | parameters (default, slider range)                       |
// |----------------------|----------------------------|-----------------------------------------------------------|
// | SepiaTone            | "Sepia Tone"               | intensity 1 (0..1)                                        |
// | ColorControls        | "Color Controls"           | saturation 1 (0..2), brightness 0 (-1..1), contrast 1 (0.25..4) |
// | Median               | "Median"                   | none: 3 x 3 median                                        |
// | FalseColor           | "False Color"              | color0 (0.3, 0, 0), color1 (1, 0.9, 0.8)                  |
// | TemperatureAndTint   | "Temperature and Tint"     | neutral (6500, 0), targetNeutral (6500, 0)                |
// | ColorMonochrome      | "Color Monochrome"         | color (0.6, 0.45, 0.3), intensity 1 (0..1)                |
// | NoiseReduction       | "Noise Reduction"          | noiseLevel 0.02 (0..0.1), sharpness 0.4 (0..2)           |
// | HeightFieldFromMask  | "Height Field from Mask"   | radius 10 (0..300)                                        |
// | ToneCurve            | "Tone Curve"               | point0..point4 (0,0) (.25,.25) (.5,.5) (.75,.75) (1,1)    |
// | SRGBToLinear         | "sRGB Tone Curve to Linear"| none                                                      |
// | LinearToSRGB         | "Linear to sRGB Tone Curve"| none                                                      |
// | MinimumComponent     | "Minimum Component"        | none                                                      |
// | MaximumComponent     | "Maximum Component"        | none                                                      |
// | ColorPosterize       | "Color Posterize"          | levels 6 (2..30)                                          |
// | Convolution7x7       | "Convolution 7x7"          | weights (49, identity), bias 0 (-1..1)                    |
// | Convolution9Vertical | "Convolution 9 Vertical"   | weights (9, identity), bias 0 (-1..1)                     |
// | Convolution3x3       | "Convolution 3x3"          | weights (9, identity), bias 0 (-1..1)                     |
// | Straighten           | "Straighten"               | angle 0 radians (-pi..pi)                                 |
// | Vignette             | "Vignette"                 | intensity 0 (-1..1), radius 1 (0..2)                      |
// | Photo* (8)           | "Chrome", "Fade", ...      | none: fixed looks                                         |
// | ExposureAdjust       | "Exposure Adjust"          | ev 0 (-10..10)                                            |
// | UnsharpMask          | "Unsharp Mask"             | radius 2.5 (0..100), intensity 0.5 (0..1)                 |
// | ColorMultiply        | "Constant Color Multiply"  | color (1, 1, 1, 1)                                        |
// | GaussianBlur         | "Gaussian Blur"            | radius 10 (0..100)                                        |
// | Crop                 | "Crop"                     | rectangle (infinite)                                      |
// | BumpDistortion       | "Bump Distortion"          | center (150, 150), radius 300 (0..600), scale 0.5 (-1..1) |
// | PinchDistortion      | "Pinch Distortion"         | center (150, 150), radius 300 (0..1000), scale 0.5 (0..2) |
//
// Vector parameters are lists of numbers: points (x, y), the temperature
// pair (kelvin, tint), convolution weights row by row.
#include "fx/filters/FilterKind.h"

#include <QList>

#include <functional>

namespace glint::fx {

enum class FilterKindId {
    SepiaTone,
    ColorControls,
    Median,
    FalseColor,
    TemperatureAndTint,
    ColorMonochrome,
    NoiseReduction,
    HeightFieldFromMask,
    ToneCurve,
    SRGBToLinear,
    LinearToSRGB,
    MinimumComponent,
    MaximumComponent,
    ColorPosterize,
    Convolution7x7,
    Convolution9Vertical,
    Straighten,
    Vignette,
    PhotoChrome,
    PhotoFade,
    PhotoInstant,
    PhotoMono,
    PhotoNoir,
    PhotoProcess,
    PhotoTonal,
    PhotoTransfer,
    ExposureAdjust,
    UnsharpMask,
    Convolution3x3,
    ColorMultiply,
    GaussianBlur,
    Crop,
    BumpDistortion,
    PinchDistortion,
};

std::shared_ptr<FilterKind> makeFilterKind(FilterKindId id);
QList<FilterKindId> allFilterKindIds();

// ---- Kinds the group can run together ------------------------------------

// One row of unpremultiplied encoded colour, one plane per channel, values
// 0..1 (kinds may leave values outside; the row is clamped when packed).
struct ColorRow {
    float* r;
    float* g;
    float* b;
    int width;   // pixels in the row (always the image's full width)
    int y;       // row index in the image
    int height;  // image height
};

// A kind that changes each pixel's colour by itself (and, at most, by the
// pixel's position). A group runs consecutive colour kinds in one pass
// without rounding to 8 bits between them.
class ColorKind : public FilterKind {
public:
    // Called once per image, on one thread, before the rows are mapped:
    // derives tables from the current parameters. A kind object serves one
    // thread at a time.
    virtual void prepare() const {}
    virtual void mapRow(const ColorRow& row) const = 0;
protected:
    using FilterKind::FilterKind;
    QImage render(const QImage& src) const override;
};

// A fixed look defined by a smooth colour transform that is baked into a
// colour cube and applied with the shared cube kernel. A group bakes
// consecutive looks into one cube.
class CubeKind : public FilterKind {
public:
    virtual std::array<float, 3> look(float r, float g, float b) const = 0;
protected:
    using FilterKind::FilterKind;
    QImage render(const QImage& src) const override;
};

// Runs kinds over rows of colour: unpacks each row, maps it through every
// kind in order, packs it back. Parallel over row bands on large images.
QImage applyColorKinds(const QImage& src, const std::vector<const ColorKind*>& kinds);
// The same on an image this caller owns alone (premultiplied ARGB32), in place.
void applyColorKindsInPlace(QImage& image, const std::vector<const ColorKind*>& kinds);

// Applies the composition of the looks (first one first) through one cube.
QImage applyCubeKinds(const QImage& src, const std::vector<const CubeKind*>& kinds);
void applyCubeKindsInPlace(QImage& image, const std::vector<const CubeKind*>& kinds);

// Shared helpers of the kinds.
float srgbToLinear(float v);   // exact curve, v in 0..1
float linearToSrgb(float v);
void forRowBands(int height, int minRowsPerBand, const std::function<void(int y0, int y1)>& fn);

}  // namespace glint::fx
