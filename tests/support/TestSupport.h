#pragma once
// Small helpers shared by the test executables.
#include <QImage>
#include <QColor>
#include <QRect>
#include <QString>

#include <functional>

namespace glint::test {

// An image of the given size filled with one colour (premultiplied ARGB32).
QImage solidImage(int width, int height, QColor colour);

// A deterministic, natural-looking test picture: smooth gradients, a few
// hard edges and some fine noise (seeded, so every run sees the same pixels).
QImage naturalImage(int width, int height, unsigned seed = 1);

// Largest per-channel difference between two images of equal size and format
// (returns 256 when their sizes differ).
int maxChannelDifference(const QImage& a, const QImage& b);

// The pixels of an image that are not fully opaque, as "N see-through
// pixels, first at (x, y) alpha A" (rows top down); empty when there are none.
// A pixel `skip` says yes to is left out.
QString seeThroughPixels(const QImage& image, const std::function<bool(int x, int y)>& skip = {});

// Variance of the green channel over an area (inclusive), a measure of noise.
double greenVariance(const QImage& img, QRect area);

}  // namespace glint::test
