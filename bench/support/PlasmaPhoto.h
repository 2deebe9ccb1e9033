#pragma once
// A camera-like 48-megapixel JPEG made the same way on every run: fractal
// plasma (coarse colour clouds refined octave by octave down to single
// pixels) under a little sensor noise, saved at quality 92. About 14 MB,
// as a phone's photo of that size is.
#include <QSize>
#include <QString>

namespace glint::bench {

inline constexpr int kPlasmaWidth = 8000;
inline constexpr int kPlasmaHeight = 6000;

// Writes the photo (`size` pixels) to `path` unless a file is already there; false when it
// cannot be written.
bool ensurePlasmaPhoto(const QString& path, QSize size = QSize(kPlasmaWidth, kPlasmaHeight));

// Where the benchmarks keep it (the temporary folder).
QString plasmaPhotoPath(QSize size = QSize(kPlasmaWidth, kPlasmaHeight));

// The photo of `megapixels` (48: 8000 x 6000; otherwise 12: 4032 x 3024),
// written on first use; empty when it cannot be written.
QString plasmaPhoto(int megapixels);

}  // namespace glint::bench
