#include "fx/ColorCube.h"

#include "fx/Parallel.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GLINT_CUBE_X86 1
#endif

namespace glint::fx {

ColorCube::ColorCube(int dimension, std::vector<float> rgba)
    : dimension_(dimension), rgba_(std::move(rgba)) {
    if (!isValid()) {
        dimension_ = 0;
        rgba_.clear();
        return;
    }
    table8_.resize(rgba_.size());
    for (size_t i = 0; i < rgba_.size(); ++i)
        table8_[i] = uint8_t(std::clamp(std::lround(rgba_[i] * 255.0f), 0L, 255L));
    packed_.resize(rgba_.size() / 4);
    for (size_t i = 0; i < packed_.size(); ++i)
        packed_[i] = uint32_t(table8_[i * 4]) << 16 | uint32_t(table8_[i * 4 + 1]) << 8 | table8_[i * 4 + 2];
}

ColorCube ColorCube::fromFunction(int n, const std::function<std::array<float, 3>(float, float, float)>& f) {
    if (n < 2) return {};
    std::vector<float> data(size_t(n) * n * n * 4);
    size_t i = 0;
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const auto c = f(float(r) / (n - 1), float(g) / (n - 1), float(b) / (n - 1));
                data[i++] = std::clamp(c[0], 0.f, 1.f);
                data[i++] = std::clamp(c[1], 0.f, 1.f);
                data[i++] = std::clamp(c[2], 0.f, 1.f);
                data[i++] = 1.f;
            }
    return ColorCube(n, std::move(data));
}

ColorCube ColorCube::identity(int n) {
    return fromFunction(n, [](float r, float g, float b) { return std::array<float, 3>{r, g, b}; });
}

namespace {

// Fixed-point layout shared by both loops (they must agree bit for bit):
//   colour values carry 7 fraction bits (0..255 -> 0..32640),
//   weights are Q15 (0..32767), products are rounded like PMULHRSW.
inline int mulhrs(int a, int b) { return (a * b + 0x4000) >> 15; }
inline int lerp(int a, int b, int f) { return a + mulhrs(b - a, f); }

// Where an 8-bit channel value falls on one cube axis: the lower grid index
// (as a table offset) and the Q15 fraction towards the next grid point.
// v * (n - 1) / 255 is split exactly; frac = rem * 32768 / 255 is computed as
// (rem * 257) >> 1, within half a Q15 step. The top value lands on the last
// cell with the fraction 32767.
struct Axes {
    int n = 0;
    int32_t offR[256], offG[256], offB[256];
    int16_t frac[256];

    explicit Axes(int dimension) : n(dimension) {
        for (int v = 0; v < 256; ++v) {
            const int64_t p = int64_t(v) * (n - 1);
            int i = int(p / 255);
            int f = int(p % 255) * 257 >> 1;
            if (i >= n - 1) {
                i = n - 2;
                f = 32767;
            }
            offR[v] = i;
            offG[v] = i * n;
            offB[v] = i * n * n;
            frac[v] = int16_t(f);
        }
    }
};

// Grades one opaque (or unpremultiplied) pixel; returns 0x00RRGGBB.
// intensityQ15 < 0 means full intensity.
inline uint32_t gradeColour(uint32_t p, const uint32_t* table, const Axes& ax, int intensityQ15) {
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    const int n = ax.n;
    const size_t base = size_t(ax.offR[r]) + ax.offG[g] + ax.offB[b];
    const int fr = ax.frac[r], fg = ax.frac[g], fb = ax.frac[b];
    const size_t dg = size_t(n), db = size_t(n) * n;
    const uint32_t c[8] = {table[base],          table[base + 1],          table[base + dg],
                           table[base + dg + 1], table[base + db],         table[base + db + 1],
                           table[base + db + dg], table[base + db + dg + 1]};
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        auto v = [&](int k) { return int((c[k] >> shift) & 255) << 7; };
        const int x0 = lerp(v(0), v(1), fr), x1 = lerp(v(2), v(3), fr);
        const int x2 = lerp(v(4), v(5), fr), x3 = lerp(v(6), v(7), fr);
        int o = lerp(lerp(x0, x1, fg), lerp(x2, x3, fg), fb);
        if (intensityQ15 >= 0) {
            const int s = int((p >> shift) & 255) << 7;
            o = s + mulhrs(o - s, intensityQ15);
        }
        out |= uint32_t((o + 64) >> 7) << shift;
    }
    return out;
}

inline uint32_t gradePixel(uint32_t p, const uint32_t* table, const Axes& ax, int intensityQ15) {
    const uint32_t a = p >> 24;
    if (a == 255) return gradeColour(p, table, ax, intensityQ15) | 0xff000000u;
    if (a == 0) return p;
    const uint32_t graded = gradeColour(qUnpremultiply(p), table, ax, intensityQ15) | (a << 24);
    return qPremultiply(graded);
}

void gradeRowPortable(uint32_t* row, int width, const uint32_t* table, const Axes& ax, int intensityQ15) {
    for (int x = 0; x < width; ++x) row[x] = gradePixel(row[x], table, ax, intensityQ15);
}

#ifdef GLINT_CUBE_X86

#define GLINT_AVX2 __attribute__((target("avx2")))

struct AxisVec {
    __m256i index;   // grid index
    __m256i weight;  // Q15 fraction in the low half of each 32-bit lane
};

GLINT_AVX2 inline AxisVec axisAvx2(__m256i v, __m256i nm1, __m256i nm2, __m256i top) {
    // p = v * (n - 1) <= 65025 fits the low 16 bits of each lane.
    const __m256i p = _mm256_mullo_epi16(v, nm1);
    // floor(p / 255) = (p + 1 + (p >> 8)) >> 8, exact for p <= 65025.
    __m256i i = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(p, _mm256_set1_epi32(1)), _mm256_srli_epi32(p, 8)), 8);
    const __m256i rem = _mm256_sub_epi32(p, _mm256_sub_epi32(_mm256_slli_epi32(i, 8), i));
    __m256i f = _mm256_srli_epi32(_mm256_add_epi32(_mm256_slli_epi32(rem, 8), rem), 1);
    const __m256i last = _mm256_cmpgt_epi32(i, nm2);
    i = _mm256_add_epi32(i, last);  // i - 1 where i == n - 1
    f = _mm256_blendv_epi8(f, top, last);
    return {i, f};
}

GLINT_AVX2 inline __m256i lerpAvx2(__m256i a, __m256i b, __m256i f) {
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), f));
}

// Eight pixels per step: the corner entries are gathered whole (one 32-bit
// word per corner and pixel) and interpolated as 16-bit lanes, four channels
// of two pixels per 128-bit half. Blocks holding a translucent pixel go
// through the portable loop, which unpremultiplies.
GLINT_AVX2 void gradeRowAvx2(uint32_t* row, int width, const uint32_t* table, const Axes& ax, int intensityQ15) {
    const int n = ax.n;
    const __m256i nm1 = _mm256_set1_epi32(n - 1), nm2 = _mm256_set1_epi32(n - 2);
    const __m256i top = _mm256_set1_epi32(32767);
    const __m256i strideG = _mm256_set1_epi32(n), strideB = _mm256_set1_epi32(n * n);
    const __m256i byteMask = _mm256_set1_epi32(255);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xff000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(64);
    const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,
                                              0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i spreadHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                              8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i intensity = _mm256_set1_epi16(int16_t(std::max(intensityQ15, 0)));
    const int* base = reinterpret_cast<const int*>(table);
    const int dg = n, db = n * n;

    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(px, alphaMask), alphaMask)) != -1) {
            for (int k = 0; k < 8; ++k) row[x + k] = gradePixel(row[x + k], table, ax, intensityQ15);
            continue;
        }
        const AxisVec ab = axisAvx2(_mm256_and_si256(px, byteMask), nm1, nm2, top);
        const AxisVec ag = axisAvx2(_mm256_and_si256(_mm256_srli_epi32(px, 8), byteMask), nm1, nm2, top);
        const AxisVec ar = axisAvx2(_mm256_and_si256(_mm256_srli_epi32(px, 16), byteMask), nm1, nm2, top);
        const __m256i idx = _mm256_add_epi32(
            ar.index, _mm256_add_epi32(_mm256_mullo_epi32(ag.index, strideG), _mm256_mullo_epi32(ab.index, strideB)));

        const __m256i frLo = _mm256_shuffle_epi8(ar.weight, spreadLo), frHi = _mm256_shuffle_epi8(ar.weight, spreadHi);
        const __m256i fgLo = _mm256_shuffle_epi8(ag.weight, spreadLo), fgHi = _mm256_shuffle_epi8(ag.weight, spreadHi);
        const __m256i fbLo = _mm256_shuffle_epi8(ab.weight, spreadLo), fbHi = _mm256_shuffle_epi8(ab.weight, spreadHi);

        // Interpolates along red the two corners at offset `o` and `o + 1`.
        auto alongRed = [&](int o, __m256i& lo, __m256i& hi) GLINT_AVX2 {
            const __m256i i0 = _mm256_add_epi32(idx, _mm256_set1_epi32(o));
            const __m256i c0 = _mm256_i32gather_epi32(base, i0, 4);
            const __m256i c1 = _mm256_i32gather_epi32(base + 1, i0, 4);
            const __m256i c0lo = _mm256_slli_epi16(_mm256_unpacklo_epi8(c0, zero), 7);
            const __m256i c0hi = _mm256_slli_epi16(_mm256_unpackhi_epi8(c0, zero), 7);
            const __m256i c1lo = _mm256_slli_epi16(_mm256_unpacklo_epi8(c1, zero), 7);
            const __m256i c1hi = _mm256_slli_epi16(_mm256_unpackhi_epi8(c1, zero), 7);
            lo = lerpAvx2(c0lo, c1lo, frLo);
            hi = lerpAvx2(c0hi, c1hi, frHi);
        };
        __m256i x0lo, x0hi, x1lo, x1hi, x2lo, x2hi, x3lo, x3hi;
        alongRed(0, x0lo, x0hi);
        alongRed(dg, x1lo, x1hi);
        alongRed(db, x2lo, x2hi);
        alongRed(db + dg, x3lo, x3hi);
        __m256i lo = lerpAvx2(lerpAvx2(x0lo, x1lo, fgLo), lerpAvx2(x2lo, x3lo, fgLo), fbLo);
        __m256i hi = lerpAvx2(lerpAvx2(x0hi, x1hi, fgHi), lerpAvx2(x2hi, x3hi, fgHi), fbHi);
        if (intensityQ15 >= 0) {
            const __m256i slo = _mm256_slli_epi16(_mm256_unpacklo_epi8(px, zero), 7);
            const __m256i shi = _mm256_slli_epi16(_mm256_unpackhi_epi8(px, zero), 7);
            lo = _mm256_add_epi16(slo, _mm256_mulhrs_epi16(_mm256_sub_epi16(lo, slo), intensity));
            hi = _mm256_add_epi16(shi, _mm256_mulhrs_epi16(_mm256_sub_epi16(hi, shi), intensity));
        }
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, half), 7);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, half), 7);
        __m256i out = _mm256_packus_epi16(lo, hi);
        out = _mm256_or_si256(_mm256_andnot_si256(alphaMask, out), alphaMask);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), out);
    }
    for (; x < width; ++x) row[x] = gradePixel(row[x], table, ax, intensityQ15);
}

#define GLINT_AVX512 __attribute__((target("avx512f,avx512bw")))

struct AxisVec512 {
    __m512i index;
    __m512i weight;
};

GLINT_AVX512 inline AxisVec512 axisAvx512(__m512i v, __m512i nm1, __m512i nm2, __m512i top) {
    const __m512i p = _mm512_mullo_epi16(v, nm1);
    __m512i i = _mm512_srli_epi32(_mm512_add_epi32(_mm512_add_epi32(p, _mm512_set1_epi32(1)), _mm512_srli_epi32(p, 8)), 8);
    const __m512i rem = _mm512_sub_epi32(p, _mm512_sub_epi32(_mm512_slli_epi32(i, 8), i));
    __m512i f = _mm512_srli_epi32(_mm512_add_epi32(_mm512_slli_epi32(rem, 8), rem), 1);
    const __mmask16 last = _mm512_cmpgt_epi32_mask(i, nm2);
    i = _mm512_mask_sub_epi32(i, last, i, _mm512_set1_epi32(1));
    f = _mm512_mask_mov_epi32(f, last, top);
    return {i, f};
}

GLINT_AVX512 inline __m512i lerpAvx512(__m512i a, __m512i b, __m512i f) {
    return _mm512_add_epi16(a, _mm512_mulhrs_epi16(_mm512_sub_epi16(b, a), f));
}

// The AVX2 loop widened to sixteen pixels per step: same arithmetic, same
// lane arrangement within each 128-bit quarter.
GLINT_AVX512 void gradeRowAvx512(uint32_t* row, int width, const uint32_t* table, const Axes& ax, int intensityQ15) {
    const int n = ax.n;
    const __m512i nm1 = _mm512_set1_epi32(n - 1), nm2 = _mm512_set1_epi32(n - 2);
    const __m512i top = _mm512_set1_epi32(32767);
    const __m512i strideG = _mm512_set1_epi32(n), strideB = _mm512_set1_epi32(n * n);
    const __m512i byteMask = _mm512_set1_epi32(255);
    const __m512i alphaMask = _mm512_set1_epi32(int(0xff000000u));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i half = _mm512_set1_epi16(64);
    const __m512i spreadLo = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m512i spreadHi = _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    const __m512i intensity = _mm512_set1_epi16(int16_t(std::max(intensityQ15, 0)));
    const int* base = reinterpret_cast<const int*>(table);
    const int dg = n, db = n * n;

    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i px = _mm512_loadu_si512(row + x);
        if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(px, alphaMask), alphaMask) != 0xffff) {
            for (int k = 0; k < 16; ++k) row[x + k] = gradePixel(row[x + k], table, ax, intensityQ15);
            continue;
        }
        const AxisVec512 ab = axisAvx512(_mm512_and_si512(px, byteMask), nm1, nm2, top);
        const AxisVec512 ag = axisAvx512(_mm512_and_si512(_mm512_srli_epi32(px, 8), byteMask), nm1, nm2, top);
        const AxisVec512 ar = axisAvx512(_mm512_and_si512(_mm512_srli_epi32(px, 16), byteMask), nm1, nm2, top);
        const __m512i idx = _mm512_add_epi32(
            ar.index, _mm512_add_epi32(_mm512_mullo_epi32(ag.index, strideG), _mm512_mullo_epi32(ab.index, strideB)));

        const __m512i frLo = _mm512_shuffle_epi8(ar.weight, spreadLo), frHi = _mm512_shuffle_epi8(ar.weight, spreadHi);
        const __m512i fgLo = _mm512_shuffle_epi8(ag.weight, spreadLo), fgHi = _mm512_shuffle_epi8(ag.weight, spreadHi);
        const __m512i fbLo = _mm512_shuffle_epi8(ab.weight, spreadLo), fbHi = _mm512_shuffle_epi8(ab.weight, spreadHi);

        auto alongRed = [&](int o, __m512i& lo, __m512i& hi) GLINT_AVX512 {
            const __m512i i0 = _mm512_add_epi32(idx, _mm512_set1_epi32(o));
            const __m512i c0 = _mm512_i32gather_epi32(i0, base, 4);
            const __m512i c1 = _mm512_i32gather_epi32(i0, base + 1, 4);
            const __m512i c0lo = _mm512_slli_epi16(_mm512_unpacklo_epi8(c0, zero), 7);
            const __m512i c0hi = _mm512_slli_epi16(_mm512_unpackhi_epi8(c0, zero), 7);
            const __m512i c1lo = _mm512_slli_epi16(_mm512_unpacklo_epi8(c1, zero), 7);
            const __m512i c1hi = _mm512_slli_epi16(_mm512_unpackhi_epi8(c1, zero), 7);
            lo = lerpAvx512(c0lo, c1lo, frLo);
            hi = lerpAvx512(c0hi, c1hi, frHi);
        };
        __m512i x0lo, x0hi, x1lo, x1hi, x2lo, x2hi, x3lo, x3hi;
        alongRed(0, x0lo, x0hi);
        alongRed(dg, x1lo, x1hi);
        alongRed(db, x2lo, x2hi);
        alongRed(db + dg, x3lo, x3hi);
        __m512i lo = lerpAvx512(lerpAvx512(x0lo, x1lo, fgLo), lerpAvx512(x2lo, x3lo, fgLo), fbLo);
        __m512i hi = lerpAvx512(lerpAvx512(x0hi, x1hi, fgHi), lerpAvx512(x2hi, x3hi, fgHi), fbHi);
        if (intensityQ15 >= 0) {
            const __m512i slo = _mm512_slli_epi16(_mm512_unpacklo_epi8(px, zero), 7);
            const __m512i shi = _mm512_slli_epi16(_mm512_unpackhi_epi8(px, zero), 7);
            lo = _mm512_add_epi16(slo, _mm512_mulhrs_epi16(_mm512_sub_epi16(lo, slo), intensity));
            hi = _mm512_add_epi16(shi, _mm512_mulhrs_epi16(_mm512_sub_epi16(hi, shi), intensity));
        }
        lo = _mm512_srli_epi16(_mm512_add_epi16(lo, half), 7);
        hi = _mm512_srli_epi16(_mm512_add_epi16(hi, half), 7);
        __m512i out = _mm512_packus_epi16(lo, hi);
        out = _mm512_or_si512(_mm512_andnot_si512(alphaMask, out), alphaMask);
        _mm512_storeu_si512(row + x, out);
    }
    // The rest (fewer than 16) through the eight-wide loop.
    gradeRowAvx2(row + x, width - x, table, ax, intensityQ15);
}

bool haveAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
}

bool haveAvx512() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    return have;
}
#else
bool haveAvx2() { return false; }
bool haveAvx512() { return false; }
#endif

using RowKernel = void (*)(uint32_t*, int, const uint32_t*, const Axes&, int);

RowKernel pickKernel(CubeKernel kernel, int dimension) {
#ifdef GLINT_CUBE_X86
    // The vector axis split needs v * (n - 1) to fit 16 bits.
    if (kernel == CubeKernel::Auto && dimension <= 256 && haveAvx512()) return gradeRowAvx512;
    if (kernel != CubeKernel::Portable && dimension <= 256 && haveAvx2()) return gradeRowAvx2;
#endif
    (void)kernel;
    (void)dimension;
    return gradeRowPortable;
}

}  // namespace

const char* colorCubeKernelName() { return haveAvx512() ? "avx512" : haveAvx2() ? "avx2" : "portable"; }

void applyColorCubeInPlace(QImage& image, const ColorCube& cube, float intensity, int threads, CubeKernel kernel) {
    if (image.isNull() || !cube.isValid()) return;
    if (!(intensity > 0.f)) return;  // also NaN: nothing to mix in
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int q = int(std::lround(double(std::min(intensity, 1.f)) * 32768.0));
    const int intensityQ15 = q >= 32768 ? -1 : q;
    const Axes axes(cube.dimension());
    const uint32_t* table = cube.packedTable().data();
    const RowKernel rowKernel = pickKernel(kernel, cube.dimension());
    const int width = image.width();
    uchar* bits = image.bits();  // detaches once, before the bands start
    const qsizetype stride = image.bytesPerLine();
    parallelRows(image.height(), threads, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            rowKernel(reinterpret_cast<uint32_t*>(bits + y * stride), width, table, axes, intensityQ15);
    }, 8);
}

void applyColorCubeInPlace(QImage& image, const ColorCube& cube, float intensity, int threads) {
    applyColorCubeInPlace(image, cube, intensity, threads, CubeKernel::Auto);
}

QImage applyColorCube(const QImage& src, const ColorCube& cube, float intensity, int threads) {
    if (src.isNull() || !cube.isValid()) return src;
    QImage out = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    applyColorCubeInPlace(out, cube, intensity, threads);
    return out;
}

QImage applyColorCubeReference(const QImage& src, const ColorCube& cube, float intensity) {
    if (src.isNull() || !cube.isValid()) return src;
    QImage image = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double mix = std::clamp(double(intensity), 0.0, 1.0);
    if (!(mix > 0.0)) return image;
    const int n = cube.dimension();
    const auto& d = cube.data();
    auto at = [&](int r, int g, int b, int c) { return double(d[((size_t(b) * n + g) * n + r) * 4 + c]); };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a == 0) continue;
            const QRgb u = qUnpremultiply(p);
            const double in[3] = {qRed(u) / 255.0, qGreen(u) / 255.0, qBlue(u) / 255.0};
            double fr[3];
            int i0[3];
            for (int c = 0; c < 3; ++c) {
                const double pos = in[c] * (n - 1);
                i0[c] = std::min(int(pos), n - 2);
                fr[c] = pos - i0[c];
            }
            int out[3];
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (int k = 0; k < 8; ++k) {
                    const double w = ((k & 1) ? fr[0] : 1 - fr[0]) * ((k & 2) ? fr[1] : 1 - fr[1]) *
                                     ((k & 4) ? fr[2] : 1 - fr[2]);
                    v += w * at(i0[0] + (k & 1), i0[1] + ((k >> 1) & 1), i0[2] + ((k >> 2) & 1), c);
                }
                const double o = in[c] + (v - in[c]) * mix;
                out[c] = int(std::clamp(std::lround(o * 255.0), 0L, 255L));
            }
            row[x] = qPremultiply(qRgba(out[0], out[1], out[2], a));
        }
    }
    return image;
}

}  // namespace glint::fx
