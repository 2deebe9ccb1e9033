#pragma once
// Colour cubes from lookup images. A lookup image is a grid of square tiles,
// each tile one blue slice of an n x n x n cube: red runs across a tile,
// green down it, and the tiles, numbered row by row from the top left, step
// through blue. A 512 x 512 image of 8 x 8 tiles holds a 64-cube.
#include "fx/ColorCube.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace glint::fx {

// The cube a lookup image holds at the given dimension n. The image fits when
// its width and height are multiples of n and it has exactly n tiles, in any
// arrangement (8 x 8 tiles of 64 pixels, one column of 64 tiles, ...).
// An image that does not fit (a null image included) prints the console line
// "Invalid colorLUT" and gives no cube; so does a dimension below 2, which no
// cube can have. Each byte b of the drawn bitmap is stored as b / 255,
// computed in double precision and narrowed to float: 0 -> 0.0, 255 -> 1.0;
// alpha is stored the same way.
std::optional<ColorCube> filterWithLookupImage(const QImage& lookup, int dimension);

// The image drawn into a plain RGBA bitmap: width x height x 4 bytes, rows
// from the top down with no gap, bytes red, green, blue, alpha, alpha
// premultiplied. Empty when the image is null or too large to address.
std::vector<uint8_t> createRGBABitmapFromImage(const QImage& image);

}  // namespace glint::fx
