#pragma once
// The lookup-table filter: grades an image with a lookup image from the asset
// catalogue. The camera's live grade, the editor's colour-lookup tool and every
// lookup thumbnail go through the one colour-cube kernel, so they agree.
#include "fx/ColorCube.h"

#include <QImage>
#include <QString>

#include <memory>

namespace glint::kit { class AssetCatalog; }

namespace glint::imaging {

// Name of the kernel the lookup-table filter runs.
inline constexpr const char* kLookupKernelName = "lookupKernel";
// Cube dimension of the catalogue's lookup images (512 x 512, 8 x 8 tiles).
inline constexpr int kLookupCubeDimension = 64;

// The 64-cube of the lookup image named `name` in `assets`, built once and
// kept in a small cache shared by the whole process (keyed by the catalogue's
// bundle directory and the name, so catalogues on different folders never
// mix), so the camera does not rebuild it for every frame. A cached cube equals a
// fresh build. Null when the image is missing or is not a lookup image (the
// latter prints "Invalid colorLUT" once, when first asked for). Thread-safe.
std::shared_ptr<const fx::ColorCube> lookupCubeNamed(const kit::AssetCatalog& assets, const QString& name);

// Forgets every cached cube (after the bundle changed on disk).
void clearLookupCubeCache();

// The image graded with the lookup image of `assets` named `lookupName` ("lookupKernel"),
// mixed with the source by intensity (0..1). "none", a missing lookup image or
// an image that is not a lookup image returns the input unchanged: a thumbnail
// or a frame is then shown ungraded rather than lost.
QImage applyLookupFilter(const kit::AssetCatalog& assets, const QImage& image, const QString& lookupName,
                         float intensity = 1.0f, int threads = 0);

}  // namespace glint::imaging
