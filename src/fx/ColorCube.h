#pragma once
// Colour cubes: an n x n x n table of RGB colours, red varying fastest and
// blue slowest, values 0..1. Applied to encoded (non-linear, as stored)
// 8-bit colour with trilinear interpolation; alpha is kept.
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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

    // The table the grading kernel reads: the cube already interpolated along
    // red for each of the 256 8-bit red values, at every green and blue grid
    // point. Entry ((b * 256 + r) * n + g) holds blue, green and red as 10-bit
    // values (8-bit scale with two fraction bits) at bits 0, 10 and 20, so
    // the kernel reads four corners instead of eight, two adjacent greens per
    // 64-bit load. Built on first use (thread-safe) and shared by copies;
    // 256 * n * n entries, null for an invalid cube.
    const uint32_t* redTable() const;

private:
    struct Lazy;
    int dimension_ = 0;
    std::vector<float> rgba_;
    std::vector<uint8_t> table8_;
    std::shared_ptr<Lazy> lazy_;
};

// The image graded by the cube: out = src + (cube(src) - src) x intensity,
// computed on unpremultiplied colour, alpha kept. intensity is clamped to
// 0..1. threads: 0 uses every core.
// Returns a premultiplied ARGB32 image; a null or invalid input is returned as is.
//
// The kernel interpolates the 8-bit table in fixed point (values carried
// with 7 fraction bits, weights in Q15); every output channel is within one
// 8-bit step of applyColorCubeReference. The result does not depend on the
// thread count or on which instruction set ran.
QImage applyColorCube(const QImage& src, const ColorCube& cube, float intensity = 1.0f, int threads = 0);
void applyColorCubeInPlace(QImage& image, const ColorCube& cube, float intensity = 1.0f, int threads = 0);

// Which loop grades the pixels. Auto takes the loop pinned by the
// environment variable GLINT_CUBE_LOOP (portable, avx2 or avx512), else the
// faster of the processor's vector loops, measured once on first use (and
// grades small images straight from the float cube). The others force a
// loop; one the processor lacks falls back to a narrower one. Every loop
// does the same fixed-point arithmetic, so they all give the same output.
//   Portable: plain C++.
//   Avx2: eight pixels a step.
//   Avx512: sixteen pixels a step.
// The vector loops fetch the table words with plain loads, not gathers,
// which many cores run as slow microcode.
enum class CubeKernel { Auto, Portable, Avx2, Avx512 };
void applyColorCubeInPlace(QImage& image, const ColorCube& cube, float intensity, int threads, CubeKernel kernel);
// Whether this processor runs the loop itself (not a fallback).
bool cubeKernelAvailable(CubeKernel kernel);
// Name of the loop a request runs on this machine ("avx512", "avx2" or
// "portable"); colorCubeKernelName() is the one Auto runs.
const char* cubeKernelName(CubeKernel kernel);
const char* colorCubeKernelName();

// Double-precision trilinear interpolation of the float cube, rounded once at
// the end: the yardstick the fast kernel is measured against.
QImage applyColorCubeReference(const QImage& src, const ColorCube& cube, float intensity = 1.0f);

}  // namespace glint::fx
