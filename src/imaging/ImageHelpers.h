#pragma once
// Small image operations the camera and the editor share: rounded corners for
// the circle layout, scaling an effect overlay to one target side, blending
// an overlay over a photo, and the blend mode of each effect overlay.
// Images are premultiplied ARGB32 with their scale as device pixel ratio;
// sizes below are in points (pixels over the image's scale).
#include <QImage>
#include <QPainter>
#include <optional>

namespace glint::imaging {

// Blend modes, numbered as the graphics layer the effect tables were authored
// for numbers them.
enum class BlendMode : int {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
    Clear = 16,
    Copy = 17,
    SourceIn = 18,
    SourceOut = 19,
    SourceAtop = 20,
    DestinationOver = 21,
    DestinationIn = 22,
    DestinationOut = 23,
    DestinationAtop = 24,
    Xor = 25,
    PlusDarker = 26,
    PlusLighter = 27,
};

// The painter composition mode that draws with `mode`. The non-separable
// modes (hue, saturation, color, luminosity) and plus-darker have no painter
// equivalent and draw as normal (source over).
QPainter::CompositionMode compositionModeFor(BlendMode mode);

// The image clipped to a rounded rectangle of the given corner radius, on an
// opaque black background: every pixel outside the outline is black. Keeps
// the input's point size and scale. A null image, or one too large for an
// image context, gives a null image.
QImage roundedCornerImage(const QImage& image, double radius);

// The size (in points) an image of `points` takes when scaled as
// scaleImageToTargetSide scales it; empty when no factor fits.
QSizeF sizeScaledToTargetSide(QSizeF points, double targetWidth, double targetHeight);

// The image redrawn at one factor: target height / height for a landscape
// image (height < width), else target width / width. The aspect ratio is
// kept; only one side matches its target. Drawn at the screen's scale.
// A null image or a non-positive or unusable factor gives a null image.
QImage scaleImageToTargetSide(const QImage& image, double targetWidth, double targetHeight);

// The base image with the overlay drawn over it, stretched to the base's
// size, with `mode` (destination-over when none: the overlay shows only
// behind the base's transparent parts) at full alpha. Drawn at the screen's
// scale. A null base gives a null image; a null overlay leaves the base.
QImage blendImage(const QImage& base, const QImage& overlay, std::optional<BlendMode> mode);

// The blend mode of an effect overlay by effect category and item (both from
// 0, as the Effects tool counts them).
BlendMode blendModeForEffect(int category, int item);

}  // namespace glint::imaging
