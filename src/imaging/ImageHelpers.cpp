/*
 * Redraws pictures through QPainter for rounded corners, scaling and overlay blending, and chooses
 * the blend mode of an effect. For an effect overlay, blendModeForEffect turns category and item
 * into a BlendMode, which blendImage passes through compositionModeFor to get the painter's mode.
 * The drawing functions share one pattern: target rectangles are in points, source rectangles in
 * the image's own pixels, and a failed image context is logged and answered with a null image. No
 * state is kept between calls.
 */
#include "imaging/ImageHelpers.h"
#include "kit/ImageContext.h"
#include "kit/Screen.h"


#include <algorithm>
#include <cmath>

namespace glint::imaging {

QPainter::CompositionMode compositionModeFor(BlendMode mode) {
    using CM = QPainter::CompositionMode;
    // There is no default label: the five modes without a counterpart are listed and break out to
    // the source-over return, and so does a number cast to BlendMode that matches no enumerator.
    switch (mode) {
    case BlendMode::Normal: return CM::CompositionMode_SourceOver;
    case BlendMode::Multiply: return CM::CompositionMode_Multiply;
    case BlendMode::Screen: return CM::CompositionMode_Screen;
    case BlendMode::Overlay: return CM::CompositionMode_Overlay;
    case BlendMode::Darken: return CM::CompositionMode_Darken;
    case BlendMode::Lighten: return CM::CompositionMode_Lighten;
    case BlendMode::ColorDodge: return CM::CompositionMode_ColorDodge;
    case BlendMode::ColorBurn: return CM::CompositionMode_ColorBurn;
    case BlendMode::SoftLight: return CM::CompositionMode_SoftLight;
    case BlendMode::HardLight: return CM::CompositionMode_HardLight;
    case BlendMode::Difference: return CM::CompositionMode_Difference;
    case BlendMode::Exclusion: return CM::CompositionMode_Exclusion;
    case BlendMode::Clear: return CM::CompositionMode_Clear;
    case BlendMode::Copy: return CM::CompositionMode_Source;
    case BlendMode::SourceIn: return CM::CompositionMode_SourceIn;
    case BlendMode::SourceOut: return CM::CompositionMode_SourceOut;
    case BlendMode::SourceAtop: return CM::CompositionMode_SourceAtop;
    case BlendMode::DestinationOver: return CM::CompositionMode_DestinationOver;
    case BlendMode::DestinationIn: return CM::CompositionMode_DestinationIn;
    case BlendMode::DestinationOut: return CM::CompositionMode_DestinationOut;
    case BlendMode::DestinationAtop: return CM::CompositionMode_DestinationAtop;
    case BlendMode::Xor: return CM::CompositionMode_Xor;
    case BlendMode::PlusLighter: return CM::CompositionMode_Plus;
    case BlendMode::Hue:
    case BlendMode::Saturation:
    case BlendMode::Color:
    case BlendMode::Luminosity:
    case BlendMode::PlusDarker: break;
    }
    return CM::CompositionMode_SourceOver;
}

// Works in three images: the outline is drawn as a white shape in mask, the picture in layer is
// cut down by that shape, and layer is then laid over the opaque result. The radius is limited to
// half the shorter side, so a 100 x 60 point image asked for 80 gets 30.
QImage roundedCornerImage(const QImage& image, double radius) {
    if (image.isNull()) return {};
    const QSizeF points = kit::pointSize(image);
    const double scale = image.devicePixelRatio();
    QImage result = kit::makeImageContext(points, scale, /*opaque=*/true);
    QImage layer = kit::makeImageContext(points, scale, false);
    QImage mask = kit::makeImageContext(points, scale, false);
    if (result.isNull() || layer.isNull() || mask.isNull()) {
        qWarning("roundedCornerImage: no image context for %gx%g points", points.width(),
                 points.height());
        return {};
    }
    const QRectF bounds(QPointF(0, 0), points);
    // A radius beyond half the shorter side draws a capsule, as a clipped
    // layer does; a negative or unusable one means square corners.
    const double r = std::isfinite(radius)
                         ? std::clamp(radius, 0.0, std::min(points.width(), points.height()) / 2)
                         : 0.0;
    {
        // Each drawing step has its own block, so its painter has finished before the next step
        // reads the image it drew.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(bounds, r, r);
    }
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(bounds, image, QRectF(image.rect()));
        // Destination-in multiplies what layer already holds by the mask's alpha, so the picture
        // must be drawn first. Only the mask's alpha counts, not its white; a half-covered edge
        // pixel keeps half its strength, which gives smooth corners.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(bounds, mask, QRectF(mask.rect()));
    }
    {
        QPainter p(&result);
        p.drawImage(bounds, layer, QRectF(layer.rect()));
    }
    return result;
}

QSizeF sizeScaledToTargetSide(QSizeF points, double targetWidth, double targetHeight) {
    const double w = points.width(), h = points.height();
    // A 400 x 200 image with target 100 x 100 is landscape, so the factor is 100 / 200 = 0.5 and
    // the result 200 x 100. A 200 x 400 one uses the width and becomes 100 x 200. A square image
    // takes the width branch.
    const double f = h < w ? targetHeight / h : targetWidth / w;
    // Catches the infinity or NaN from dividing by a zero side as well as zero and negative
    // factors. The default QSizeF returned here counts as empty, which is what
    // scaleImageToTargetSide tests.
    if (!std::isfinite(f) || !(f > 0)) return {};
    return {w * f, h * f};
}

QImage scaleImageToTargetSide(const QImage& image, double targetWidth, double targetHeight) {
    if (image.isNull()) return {};
    const QSizeF points = kit::pointSize(image);
    const QSizeF target = sizeScaledToTargetSide(points, targetWidth, targetHeight);
    if (target.isEmpty()) {
        qWarning("scaleImageToTargetSide: no usable factor for %gx%g to %gx%g", points.width(), points.height(),
                 targetWidth, targetHeight);
        return {};
    }
    // The pixel size follows the screen's scale, not the input's: a target of 200 x 100 points on
    // a screen of scale 2 takes 400 x 200 pixels.
    QImage result = kit::makeImageContext(target, kit::screenMetrics().scale, false);
    if (result.isNull()) {
        qWarning("scaleImageToTargetSide: no image context for %gx%g points", target.width(),
                 target.height());
        return {};
    }
    QPainter p(&result);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), target), image, QRectF(image.rect()));
    return result;
}

QImage blendImage(const QImage& base, const QImage& overlay, std::optional<BlendMode> mode) {
    if (base.isNull()) return {};
    const QSizeF points = kit::pointSize(base);
    QImage result = kit::makeImageContext(points, kit::screenMetrics().scale, false);
    if (result.isNull()) {
        qWarning("blendImage: no image context for %gx%g points", points.width(), points.height());
        return {};
    }
    const QRectF bounds(QPointF(0, 0), points);
    QPainter p(&result);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The base goes down first with the default source-over, because the overlay's mode combines
    // with the pixels already in result.
    p.drawImage(bounds, base, QRectF(base.rect()));
    if (!overlay.isNull()) {
        p.setCompositionMode(compositionModeFor(mode.value_or(BlendMode::DestinationOver)));
        p.setOpacity(1.0);
        // The whole overlay is stretched to the base's bounds, so its proportions change when they
        // differ from the base's.
        p.drawImage(bounds, overlay, QRectF(overlay.rect()));
    }
    return result;
}

BlendMode blendModeForEffect(int category, int item) {
    using B = BlendMode;
    switch (category) {
    case 0:  // Leaklight
        if (item == 2) return B::ColorDodge;
        if (item == 6 || item == 7 || item == 9) return B::Lighten;
        return B::Screen;
    case 1: {  // Retro
        // Indexed by item, five to a row: item 15 opens the fourth row and gives ColorDodge.
        // Inserting an entry shifts the mode of every later item.
        static constexpr B retro[25] = {
            B::Lighten,   B::SoftLight, B::Overlay,   B::Overlay,   B::Overlay,
            B::ColorBurn, B::SoftLight, B::Overlay,   B::HardLight, B::Overlay,
            B::SoftLight, B::Overlay,   B::HardLight, B::SoftLight, B::Overlay,
            B::ColorDodge, B::Multiply, B::Overlay,   B::SoftLight, B::Multiply,
            B::SoftLight, B::Overlay,   B::Overlay,   B::Overlay,   B::HardLight,
        };
        // Guards the array read; a negative item or one from 25 up gets Overlay.
        if (item >= 0 && item < 25) return retro[item];
        return B::Overlay;
    }
    case 2:  // Particle
    case 3:  // Grain
    case 5:  // Mask
        return B::Screen;
    case 4:  // Dust
        // Items 0 to 7 except 3 use Screen; item 3 and anything outside that range fall through to
        // Overlay.
        if (item >= 0 && item <= 7 && item != 3) return B::Screen;
        return B::Overlay;
    case 6:  // Film
        switch (item) {
        case 0: case 6: case 14: case 23: case 24: return B::Screen;
        default: return B::Multiply;
        }
    case 7:  // Bling
        switch (item) {
        case 7: case 22: return B::Lighten;
        case 10: case 11: case 24: return B::ColorDodge;
        case 12: return B::Overlay;
        case 15: return B::SoftLight;
        default: return B::Screen;
        }
    case 8:  // Border
        // Source-atop draws the overlay only where the photo has coverage and leaves the photo's
        // alpha unchanged.
        return B::SourceAtop;
    default:
        return B::Screen;
    }
}

}  // namespace glint::imaging
