#pragma once
// Colour cubes: an n x n x n table of RGB colours, red varying fastest and
// blue slowest, values 0..1. Applied to encoded (non-linear, as stored)
// 8-bit colour with trilinear interpolation; alpha is kept.
#include <QImage>

#include <array>
#include <functional>
#include <vector>

namespace glint::fx {

class ColorCube {
public:
    ColorCube() = default;
    // rgba: n^3 entries of four floats (red, green, blue, alpha); alpha is ignored
    // when the cube is applied.
    ColorCube(int dimension, std::vector<float> rgba);

    // A cube sampled from a colour transform of encoded values in 0..1.
    static ColorCube fromFunction(int dimension,
                                  const std::function<std::array<float, 3>(float r, float g, float b)>& f);
    static ColorCube identity(int dimension);

    int dimension() const { return dimension_; }
    bool isValid() const { return dimension_ >= 2 && rgba_.size() == size_t(dimension_) * dimension_ * dimension_ * 4; }
    const std::vector<float>& data() const { return rgba_; }

    // The 8-bit table the kernel reads (built once, on construction).
    const std::vector<uint8_t>& table8() const { return table8_; }

private:
    int dimension_ = 0;
    std::vector<float> rgba_;
    std::vector<uint8_t> table8_;
};

// The image graded by the cube: out = src + (cube(src) - src) x intensity,
// computed on unpremultiplied colour, alpha kept. threads: 0 uses every core.
// Returns a premultiplied ARGB32 image; a null or invalid input is returned as is.
QImage applyColorCube(const QImage& src, const ColorCube& cube, float intensity = 1.0f, int threads = 0);
void applyColorCubeInPlace(QImage& image, const ColorCube& cube, float intensity = 1.0f, int threads = 0);

}  // namespace glint::fx
