/*
 * Turns a tiled picture into a colour cube. The picture's size is checked against the dimension,
 * its pixels are copied into a gapless bitmap, and that bitmap is read once, front to back, into
 * floats. An empty bitmap ends the work without a cube.
 */
#include "fx/LookupCube.h"


#include <array>
#include <cstring>
#include <limits>

namespace glint::fx {

std::vector<uint8_t> createRGBABitmapFromImage(const QImage& image) {
    if (image.isNull()) return {};
    const qint64 width = image.width(), height = image.height();
    const qint64 rowBytes = width * 4;
    // The byte count must fit an int; the 64-bit operands keep the product from wrapping before
    // the test.
    if (rowBytes * height > qint64(std::numeric_limits<int>::max())) return {};
    const QImage rgba = image.format() == QImage::Format_RGBA8888_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull()) return {};  // the conversion could not allocate
    std::vector<uint8_t> bitmap;
    try {
        bitmap.resize(size_t(rowBytes * height));
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Copied row by row because a QImage's stride may be wider than width x 4.
    for (qint64 y = 0; y < height; ++y)
        std::memcpy(bitmap.data() + y * rowBytes, rgba.constScanLine(int(y)), size_t(rowBytes));
    return bitmap;
}

std::optional<ColorCube> filterWithLookupImage(const QImage& lookup, int dimension) {
    const qint64 n = dimension;
    const qint64 width = lookup.isNull() ? 0 : lookup.width();
    const qint64 height = lookup.isNull() ? 0 : lookup.height();
    // Testing n < 2 first keeps the modulo from dividing by zero. A null image counts 0 tiles, so
    // it fails the last test.
    if (n < 2 || width % n != 0 || height % n != 0 || (width / n) * (height / n) != n) {
        qInfo("Invalid colorLUT");
        return std::nullopt;
    }
    const int columns = int(width / n), rows = int(height / n);

    const std::vector<uint8_t> bitmap = createRGBABitmapFromImage(lookup);
    if (bitmap.empty()) return std::nullopt;

    // byte / 255 in double, narrowed to float: the same for every byte value.
    static const std::array<float, 256> unit = [] {
        std::array<float, 256> t{};
        for (int b = 0; b < 256; ++b) t[size_t(b)] = float(double(b) / 255.0);
        return t;
    }();

    const int size = int(n);
    std::vector<float> cube(size_t(n * n * n * 4));
    // One pass over the bitmap in memory order; each tile row of a pixel row
    // is a contiguous run of n entries in the cube.
    const uint8_t* src = bitmap.data();
    for (int tileRow = 0; tileRow < rows; ++tileRow)
        for (int y = 0; y < size; ++y)
            for (int tileColumn = 0; tileColumn < columns; ++tileColumn) {
                // With 8 columns, tile row 1 and column 2 give slice 10; at n = 64, its row y = 3
                // starts at entry (10 x 64 + 3) x 64 = 41152.
                const size_t z = size_t(tileRow) * columns + tileColumn;
                float* dst = cube.data() + ((z * size + y) * size) * 4;
                for (int i = 0; i < size * 4; ++i) dst[i] = unit[src[i]];
                src += size * 4;
            }
    return ColorCube(size, std::move(cube));
}

}  // namespace glint::fx
