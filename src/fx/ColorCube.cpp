// GCC 12's AVX-512 headers pass undefined registers as the unused sources
// of their built-ins, which -Wall reports as uninitialised reads; set before
// any header can include them.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "fx/ColorCube.h"

#include "fx/Cpu.h"
#include "fx/Parallel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <new>

#include <sys/mman.h>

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
    lazy_ = std::make_shared<Lazy>();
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

// The red table is read at random by the kernel: on Linux it asks for huge
// pages, so a 64-cube's 4 MB table spans two TLB entries instead of a
// thousand and is mapped with two faults.
namespace {

// One channel of a red-table entry: the two red neighbours (clamped to 0..1)
// mixed at the red fraction, on the 0..1020 scale. The table build and the
// direct loop for small images both go through here, so they agree exactly.
inline uint32_t redChannel(float v0, float v1, float f) {
    const float v = v0 + (v1 - v0) * f;
    return uint32_t(int(v * 1020.f + 0.5f));
}

// Exact red positions: grid index and fraction for every 8-bit value.
struct RedAxis {
    int i0[256];
    float w[256];
    explicit RedAxis(int n) {
        for (int v = 0; v < 256; ++v) {
            const int p = v * (n - 1);
            i0[v] = std::min(p / 255, n - 2);
            w[v] = float(p - i0[v] * 255) / 255.0f;
        }
    }
};

}  // namespace

struct ColorCube::Lazy {
    std::once_flag once;
    uint32_t* red = nullptr;
    size_t bytes = 0;
    ~Lazy() {
        if (red) ::munmap(red, bytes);
    }
    uint32_t* allocate(size_t entries) {
        bytes = (entries * sizeof(uint32_t) + (size_t(1) << 21) - 1) & ~((size_t(1) << 21) - 1);
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
        return red = static_cast<uint32_t*>(p);
    }
};

namespace {

// Where an 8-bit channel value falls on one cube axis: the lower grid index
// and the Q15 fraction towards the next grid point. v * (n - 1) / 255 is
// split exactly; frac = rem * 32768 / 255 is computed as (rem * 257) >> 1,
// within one Q15 step. The top value lands on the last cell with the
// fraction 32767.
inline void splitAxis(int v, int n, int& index, int& frac) {
    const int p = v * (n - 1);
    index = p / 255;
    frac = (p % 255) * 257 >> 1;
    if (index >= n - 1) {
        index = n - 2;
        frac = 32767;
    }
}

}  // namespace

const uint32_t* ColorCube::redTable() const {
    if (!lazy_) return nullptr;
    std::call_once(lazy_->once, [this] {
        const int n = dimension_;
        uint32_t* red = lazy_->allocate(size_t(256) * n * n);
        const RedAxis axis(n);
        const int* i0 = axis.i0;
        const float* w = axis.w;
        // Per blue plane: the cube's channels laid out with green fastest, so
        // that each output row (one red value, every green) is a plain lerp of
        // two contiguous rows.
        const float* d = rgba_.data();
        // Blue planes are independent: built on every core.
        parallelRows(n, 0, [&](int firstPlane, int endPlane) {
            std::vector<float> planes(size_t(3) * n * n);
            for (int b = firstPlane; b < endPlane; ++b) {
                for (int g = 0; g < n; ++g)
                    for (int i = 0; i < n; ++i)
                        for (int c = 0; c < 3; ++c)
                            planes[(size_t(c) * n + i) * n + g] = std::clamp(d[((size_t(b) * n + g) * n + i) * 4 + c], 0.f, 1.f);
                for (int r = 0; r < 256; ++r) {
                    const float f = w[r];
                    const float* p0[3];
                    for (int c = 0; c < 3; ++c) p0[c] = planes.data() + (size_t(c) * n + i0[r]) * n;
                    uint32_t* out = red + (size_t(b) * 256 + r) * n;
                    for (int g = 0; g < n; ++g) {
                        uint32_t e = 0;
                        for (int c = 0; c < 3; ++c) {
                            // red at bit 20, green 10, blue 0
                            e |= redChannel(p0[c][g], p0[c][g + n], f) << (20 - 10 * c);
                        }
                        out[g] = e;
                    }
                }
            }
        }, 4);
    });
    return lazy_->red;
}

namespace {

// Fixed-point layout shared by every loop (they must agree bit for bit):
//   colour values carry 7 fraction bits (0..255 -> 0..32640),
//   weights are Q15 (0..32767), products are rounded like PMULHRSW.
inline int mulhrs(int a, int b) { return (a * b + 0x4000) >> 15; }
inline int lerp(int a, int b, int f) { return a + mulhrs(b - a, f); }

struct Axes {
    int n = 0;
    int16_t index[256];
    int16_t frac[256];

    explicit Axes(int dimension) : n(dimension) {
        for (int v = 0; v < 256; ++v) {
            int i, f;
            splitAxis(v, n, i, f);
            index[v] = int16_t(i);
            frac[v] = int16_t(f);
        }
    }
};

// One 10-bit field of a red-table entry as a value with 7 fraction bits.
inline int field(uint32_t e, int shift) { return int((e >> shift) & 1023) << 5; }

// Grades one opaque (or unpremultiplied) pixel from its four red-table
// entries (green pair at blue b, green pair at b + 1); returns 0x00RRGGBB.
// intensityQ15 < 0 means full intensity.
inline uint32_t gradeEntries(uint32_t p, const uint32_t* e0, const uint32_t* e1, int fg, int fb, int intensityQ15) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int fs = shift + shift / 4;  // 0, 10, 20
        const int x0 = lerp(field(e0[0], fs), field(e0[1], fs), fg);
        const int x1 = lerp(field(e1[0], fs), field(e1[1], fs), fg);
        int o = lerp(x0, x1, fb);
        if (intensityQ15 >= 0) {
            const int s = int((p >> shift) & 255) << 7;
            o = s + mulhrs(o - s, intensityQ15);
        }
        out |= uint32_t((o + 64) >> 7) << shift;
    }
    return out;
}

inline uint32_t gradeColour(uint32_t p, const uint32_t* table, const Axes& ax, int intensityQ15) {
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    const size_t n = size_t(ax.n);
    const uint32_t* e0 = table + (size_t(ax.index[b]) * 256 + r) * n + ax.index[g];
    return gradeEntries(p, e0, e0 + 256 * n, ax.frac[g], ax.frac[b], intensityQ15);
}

template <typename Grade>
inline uint32_t gradePixelWith(uint32_t p, const Grade& grade) {
    const uint32_t a = p >> 24;
    if (a == 255) return grade(p) | 0xff000000u;
    if (a == 0) return p;
    return qPremultiply(grade(qUnpremultiply(p)) | (a << 24));
}

inline uint32_t gradePixel(uint32_t p, const uint32_t* table, const Axes& ax, int intensityQ15) {
    return gradePixelWith(p, [&](uint32_t c) { return gradeColour(c, table, ax, intensityQ15); });
}

// Small images (thumbnails) are graded straight from the float cube: the
// four table entries a pixel needs are computed on the spot, exactly as the
// table build computes them, so the output is the same without paying for
// the whole table.
struct DirectSource {
    const float* cube;
    const RedAxis& red;
    const Axes& ax;
    uint32_t entry(int b, int r, int g) const {
        const int n = ax.n;
        const float* c0 = cube + ((size_t(b) * n + g) * n + red.i0[r]) * 4;
        const float f = red.w[r];
        uint32_t e = 0;
        for (int c = 0; c < 3; ++c)
            e |= redChannel(std::clamp(c0[c], 0.f, 1.f), std::clamp(c0[c + 4], 0.f, 1.f), f) << (20 - 10 * c);
        return e;
    }
};

void gradeRowDirect(uint32_t* row, int width, const DirectSource& src, int intensityQ15) {
    const Axes& ax = src.ax;
    for (int x = 0; x < width; ++x)
        row[x] = gradePixelWith(row[x], [&](uint32_t p) {
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            const int gi = ax.index[g], bi = ax.index[b];
            const uint32_t e0[2] = {src.entry(bi, r, gi), src.entry(bi, r, gi + 1)};
            const uint32_t e1[2] = {src.entry(bi + 1, r, gi), src.entry(bi + 1, r, gi + 1)};
            return gradeEntries(p, e0, e1, ax.frac[g], ax.frac[b], intensityQ15);
        });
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

// Spreads the 10-bit fields of a pair of red-table entries (one 64-bit lane
// per pixel: green corner g in the low half, g + 1 in the high half) into
// 16-bit lanes blue, green, red, 0 with 7 fraction bits: a byte shuffle
// brings each field's two bytes into its lane, a multiply by a power of two
// moves it to bit 5, a mask clears the neighbours.
struct FieldSpread {
    __m256i shufLo, shufHi, scale, mask;
};

GLINT_AVX2 inline FieldSpread fieldSpreadAvx2() {
    // Fields at bits 0, 10, 20 (low entry) and 32, 42, 52 (high entry):
    // bytes (0,1) x32, (1,2) x8, (2,3) x2; high entry the same four bytes on.
    const __m128i lo = _mm_setr_epi8(0, 1, 1, 2, 2, 3, -1, -1, 8, 9, 9, 10, 10, 11, -1, -1);
    const __m128i hi = _mm_setr_epi8(4, 5, 5, 6, 6, 7, -1, -1, 12, 13, 13, 14, 14, 15, -1, -1);
    return {_mm256_broadcastsi128_si256(lo), _mm256_broadcastsi128_si256(hi),
            _mm256_setr_epi16(32, 8, 2, 0, 32, 8, 2, 0, 32, 8, 2, 0, 32, 8, 2, 0),
            _mm256_set1_epi64x(0x00007fe07fe07fe0LL)};
}

GLINT_AVX2 inline __m256i spreadAvx2(__m256i pairs, __m256i shuf, const FieldSpread& fs) {
    return _mm256_and_si256(_mm256_mullo_epi16(_mm256_shuffle_epi8(pairs, shuf), fs.scale), fs.mask);
}

// Two red-table words for each of eight pixels, fetched with plain 64-bit
// loads (no gather: on many cores gathers are microcoded and slower than
// the loads they stand for). idx holds the pixels' word offsets; the result
// has pixels 0-3 in `lo` and 4-7 in `hi`, one 64-bit lane each, in order.
struct Pairs {
    __m256i lo, hi;
};

GLINT_AVX2 inline __m128i loadTwo(const uint32_t* table, uint32_t a, uint32_t b) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(first), reinterpret_cast<const double*>(table + b)));
}

GLINT_AVX2 inline Pairs loadPairs(const uint32_t* table, const uint32_t* idx) {
    const __m256i lo = _mm256_inserti128_si256(_mm256_castsi128_si256(loadTwo(table, idx[0], idx[1])),
                                               loadTwo(table, idx[2], idx[3]), 1);
    const __m256i hi = _mm256_inserti128_si256(_mm256_castsi128_si256(loadTwo(table, idx[4], idx[5])),
                                               loadTwo(table, idx[6], idx[7]), 1);
    return {lo, hi};
}

// Four pixels from their green pairs at blue corners b (q0) and b + 1 (q1):
// interpolated along green, then blue. Returns 16-bit lanes with 7 fraction
// bits, blue/green/red/x.
GLINT_AVX2 inline __m256i gradeFourAvx2(__m256i q0, __m256i q1, __m256i fg, __m256i fb, const FieldSpread& fs) {
    const __m256i x0 = lerpAvx2(spreadAvx2(q0, fs.shufLo, fs), spreadAvx2(q0, fs.shufHi, fs), fg);
    const __m256i x1 = lerpAvx2(spreadAvx2(q1, fs.shufLo, fs), spreadAvx2(q1, fs.shufHi, fs), fg);
    return lerpAvx2(x0, x1, fb);
}

// Eight pixels per step: positions and weights are worked out in vector
// registers, the table words are fetched by scalar loads. Blocks holding a
// translucent pixel go through the portable loop, which unpremultiplies.
GLINT_AVX2 void gradeRowAvx2(uint32_t* row, int width, const uint32_t* table, const Axes& ax, int intensityQ15) {
    const int n = ax.n;
    const __m256i nm1 = _mm256_set1_epi32(n - 1), nm2 = _mm256_set1_epi32(n - 2);
    const __m256i top = _mm256_set1_epi32(32767);
    const __m256i nVec = _mm256_set1_epi32(n), strideB = _mm256_set1_epi32(256 * n);
    const __m256i byteMask = _mm256_set1_epi32(255);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xff000000u));
    const __m256i half = _mm256_set1_epi16(64);
    const __m256i spread0 = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i spread1 = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    const __m256i intensity = _mm256_set1_epi16(int16_t(std::max(intensityQ15, 0)));
    const FieldSpread fs = fieldSpreadAvx2();
    const uint32_t* table1 = table + size_t(256) * n;  // the same words one blue step on
    alignas(32) uint32_t idx[8];

    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(px, alphaMask), alphaMask)) != -1) {
            for (int k = 0; k < 8; ++k) row[x + k] = gradePixel(row[x + k], table, ax, intensityQ15);
            continue;
        }
        const AxisVec ab = axisAvx2(_mm256_and_si256(px, byteMask), nm1, nm2, top);
        const AxisVec ag = axisAvx2(_mm256_and_si256(_mm256_srli_epi32(px, 8), byteMask), nm1, nm2, top);
        const __m256i r = _mm256_and_si256(_mm256_srli_epi32(px, 16), byteMask);
        // ((b * 256 + r) * n + g)
        _mm256_store_si256(reinterpret_cast<__m256i*>(idx),
                           _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(ab.index, strideB),
                                                             _mm256_mullo_epi32(r, nVec)),
                                            ag.index));
        const Pairs q0 = loadPairs(table, idx);
        const Pairs q1 = loadPairs(table1, idx);
        // Weights repeated in both halves of each 32-bit lane.
        const __m256i fgw = _mm256_or_si256(ag.weight, _mm256_slli_epi32(ag.weight, 16));
        const __m256i fbw = _mm256_or_si256(ab.weight, _mm256_slli_epi32(ab.weight, 16));
        __m256i lo = gradeFourAvx2(q0.lo, q1.lo, _mm256_permutevar8x32_epi32(fgw, spread0),
                                   _mm256_permutevar8x32_epi32(fbw, spread0), fs);
        __m256i hi = gradeFourAvx2(q0.hi, q1.hi, _mm256_permutevar8x32_epi32(fgw, spread1),
                                   _mm256_permutevar8x32_epi32(fbw, spread1), fs);
        if (intensityQ15 >= 0) {
            const __m256i slo = _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(px)), 7);
            const __m256i shi = _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(px, 1)), 7);
            lo = _mm256_add_epi16(slo, _mm256_mulhrs_epi16(_mm256_sub_epi16(lo, slo), intensity));
            hi = _mm256_add_epi16(shi, _mm256_mulhrs_epi16(_mm256_sub_epi16(hi, shi), intensity));
        }
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, half), 7);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, half), 7);
        __m256i out = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
        out = _mm256_or_si256(out, alphaMask);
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

struct FieldSpread512 {
    __m512i shufLo, shufHi, scale, mask;
};

GLINT_AVX512 inline __m512i spreadAvx512(__m512i pairs, __m512i shuf, const FieldSpread512& fs) {
    return _mm512_and_si512(_mm512_mullo_epi16(_mm512_shuffle_epi8(pairs, shuf), fs.scale), fs.mask);
}

// lo and hi as the halves of one register (through the masked inserts: the
// plain ones read an undefined register in this compiler's headers).
GLINT_AVX512 inline __m512i join(__m256i lo, __m256i hi) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low = _mm512_mask_inserti64x4(zero, 0xff, zero, lo, 0);
    return _mm512_mask_inserti64x4(low, 0xff, low, hi, 1);
}
GLINT_AVX512 inline __m512i twice(__m256i v) { return join(v, v); }

// The green pairs of eight pixels, one 64-bit lane each, by plain loads.
GLINT_AVX512 inline __m512i loadEight(const uint32_t* table, const uint32_t* idx) {
    const Pairs p = loadPairs(table, idx);
    return join(p.lo, p.hi);
}

GLINT_AVX512 inline __m512i gradeEightAvx512(const uint32_t* table, const uint32_t* table1, const uint32_t* idx,
                                             __m512i fg, __m512i fb, const FieldSpread512& fs) {
    const __m512i q0 = loadEight(table, idx);
    const __m512i q1 = loadEight(table1, idx);
    const __m512i x0 = lerpAvx512(spreadAvx512(q0, fs.shufLo, fs), spreadAvx512(q0, fs.shufHi, fs), fg);
    const __m512i x1 = lerpAvx512(spreadAvx512(q1, fs.shufLo, fs), spreadAvx512(q1, fs.shufHi, fs), fg);
    return lerpAvx512(x0, x1, fb);
}

// The AVX2 loop widened to sixteen pixels per step: same arithmetic, and
// the table words again fetched by plain loads.
GLINT_AVX512 void gradeRowAvx512(uint32_t* row, int width, const uint32_t* table, const Axes& ax, int intensityQ15) {
    const int n = ax.n;
    const __m512i nm1 = _mm512_set1_epi32(n - 1), nm2 = _mm512_set1_epi32(n - 2);
    const __m512i top = _mm512_set1_epi32(32767);
    const __m512i nVec = _mm512_set1_epi32(n), strideB = _mm512_set1_epi32(256 * n);
    const __m512i byteMask = _mm512_set1_epi32(255);
    const __m512i alphaMask = _mm512_set1_epi32(int(0xff000000u));
    const __m512i half = _mm512_set1_epi16(64);
    const __m512i spread0 = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m512i spread1 = _mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    const __m512i intensity = _mm512_set1_epi16(int16_t(std::max(intensityQ15, 0)));
    const FieldSpread fs2 = fieldSpreadAvx2();
    const FieldSpread512 fs{twice(fs2.shufLo), twice(fs2.shufHi), twice(fs2.scale), twice(fs2.mask)};
    const uint32_t* table1 = table + size_t(256) * n;
    alignas(64) uint32_t ix[16];

    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i px = _mm512_loadu_si512(row + x);
        if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(px, alphaMask), alphaMask) != 0xffff) {
            for (int k = 0; k < 16; ++k) row[x + k] = gradePixel(row[x + k], table, ax, intensityQ15);
            continue;
        }
        const AxisVec512 ab = axisAvx512(_mm512_and_si512(px, byteMask), nm1, nm2, top);
        const AxisVec512 ag = axisAvx512(_mm512_and_si512(_mm512_srli_epi32(px, 8), byteMask), nm1, nm2, top);
        const __m512i r = _mm512_and_si512(_mm512_srli_epi32(px, 16), byteMask);
        _mm512_store_si512(ix, _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(ab.index, strideB),
                                                                 _mm512_mullo_epi32(r, nVec)),
                                                ag.index));
        const __m512i fgw = _mm512_or_si512(ag.weight, _mm512_slli_epi32(ag.weight, 16));
        const __m512i fbw = _mm512_or_si512(ab.weight, _mm512_slli_epi32(ab.weight, 16));
        __m512i lo = gradeEightAvx512(table, table1, ix, _mm512_permutexvar_epi32(spread0, fgw),
                                      _mm512_permutexvar_epi32(spread0, fbw), fs);
        __m512i hi = gradeEightAvx512(table, table1, ix + 8, _mm512_permutexvar_epi32(spread1, fgw),
                                      _mm512_permutexvar_epi32(spread1, fbw), fs);
        if (intensityQ15 >= 0) {
            const __m512i slo = _mm512_slli_epi16(_mm512_cvtepu8_epi16(_mm512_castsi512_si256(px)), 7);
            const __m512i shi = _mm512_slli_epi16(_mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(px, 1)), 7);
            lo = _mm512_add_epi16(slo, _mm512_mulhrs_epi16(_mm512_sub_epi16(lo, slo), intensity));
            hi = _mm512_add_epi16(shi, _mm512_mulhrs_epi16(_mm512_sub_epi16(hi, shi), intensity));
        }
        lo = _mm512_srli_epi16(_mm512_add_epi16(lo, half), 7);
        hi = _mm512_srli_epi16(_mm512_add_epi16(hi, half), 7);
        __m512i out = _mm512_permutexvar_epi64(order, _mm512_packus_epi16(lo, hi));
        out = _mm512_or_si512(out, alphaMask);
        _mm512_storeu_si512(row + x, out);
    }
    // The rest (fewer than 16) through the eight-wide loop.
    gradeRowAvx2(row + x, width - x, table, ax, intensityQ15);
    // VZEROUPPER alone leaves registers 16-31 dirty; while they are, every
    // legacy SSE instruction on this core (Qt's conversions, scalar float
    // code) pays a merge penalty several times its cost. Zero them, then
    // clear the upper state, on the way out.
    asm volatile(
        "vpxord %%xmm16, %%xmm16, %%xmm16\n\tvpxord %%xmm17, %%xmm17, %%xmm17\n\t"
        "vpxord %%xmm18, %%xmm18, %%xmm18\n\tvpxord %%xmm19, %%xmm19, %%xmm19\n\t"
        "vpxord %%xmm20, %%xmm20, %%xmm20\n\tvpxord %%xmm21, %%xmm21, %%xmm21\n\t"
        "vpxord %%xmm22, %%xmm22, %%xmm22\n\tvpxord %%xmm23, %%xmm23, %%xmm23\n\t"
        "vpxord %%xmm24, %%xmm24, %%xmm24\n\tvpxord %%xmm25, %%xmm25, %%xmm25\n\t"
        "vpxord %%xmm26, %%xmm26, %%xmm26\n\tvpxord %%xmm27, %%xmm27, %%xmm27\n\t"
        "vpxord %%xmm28, %%xmm28, %%xmm28\n\tvpxord %%xmm29, %%xmm29, %%xmm29\n\t"
        "vpxord %%xmm30, %%xmm30, %%xmm30\n\tvpxord %%xmm31, %%xmm31, %%xmm31\n\t"
        "vzeroupper"
        ::: "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23",
            "xmm24", "xmm25", "xmm26", "xmm27", "xmm28", "xmm29", "xmm30", "xmm31");
}

#endif

bool haveAvx2() { return cpuHasAvx2(); }
bool haveAvx512() { return cpuHasAvx512(); }

using RowKernel = void (*)(uint32_t*, int, const uint32_t*, const Axes&, int);

RowKernel rowKernelOf(CubeKernel kernel) {
    switch (kernel) {
#ifdef GLINT_CUBE_X86
    case CubeKernel::Avx512: return gradeRowAvx512;
    case CubeKernel::Avx2: return gradeRowAvx2;
#endif
    default: return gradeRowPortable;
    }
}

// GLINT_CUBE_LOOP=portable|avx2|avx512 pins the loop Auto uses (one the
// processor lacks falls back to a narrower one); Auto when unset or unknown.
CubeKernel kernelFromEnvironment() {
    const QByteArray name = forcedLoop();
    if (name == "portable") return CubeKernel::Portable;
    if (name == "avx2") return CubeKernel::Avx2;
    if (name == "avx512") return CubeKernel::Avx512;
    return CubeKernel::Auto;
}

// Where the processor has both vector loops, the faster one on this core is
// measured once: on some cores 512-bit work lowers the clock or is split in
// two halves, so the wider loop is not always the faster. Both loops give
// the same output, so the
// choice changes only the speed. The sample is natural-looking (smooth
// ramps with noise) so that its table reads hit the caches as a photo's do.
CubeKernel measureFastestLoop() {
    constexpr int kWidth = 1024, kRows = 12;
    const ColorCube cube = ColorCube::fromFunction(33, [](float r, float g, float b) {
        return std::array<float, 3>{g * 0.9f + 0.05f, b * b, std::sqrt(r)};
    });
    const uint32_t* table = cube.redTable();
    const Axes axes(cube.dimension());
    std::vector<uint32_t> sample(size_t(kWidth) * kRows), work(sample.size());
    uint32_t noise = 12345;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int jitter = int(noise >> 28) - 8;
            auto c = [&](int v) { return uint32_t(std::clamp(v + jitter, 0, 255)); };
            sample[size_t(y) * kWidth + x] = 0xff000000u | c(x / 4) << 16 | c(y * 20 + x / 8) << 8 | c(255 - x / 4);
        }
    auto timeLoop = [&](RowKernel loop) {
        double best = 1e30;
        for (int round = 0; round < 3; ++round) {
            work = sample;
            const auto start = std::chrono::steady_clock::now();
            for (int y = 0; y < kRows; ++y) loop(work.data() + size_t(y) * kWidth, kWidth, table, axes, -1);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    timeLoop(rowKernelOf(CubeKernel::Avx2));  // warm the table and the caches
    const double avx512 = timeLoop(rowKernelOf(CubeKernel::Avx512));
    const double avx2 = timeLoop(rowKernelOf(CubeKernel::Avx2));
    return avx512 <= avx2 ? CubeKernel::Avx512 : CubeKernel::Avx2;
}

CubeKernel autoKernel() {
    static const CubeKernel chosen = [] {
        const CubeKernel forced = kernelFromEnvironment();
        if (forced != CubeKernel::Auto) return forced;
        if (haveAvx512()) return measureFastestLoop();
        return haveAvx2() ? CubeKernel::Avx2 : CubeKernel::Portable;
    }();
    return chosen;
}

// The loop that runs for a request: Auto as chosen above, and a loop the
// processor (or the dimension: the vector axis split needs v * (n - 1) to
// fit 16 bits) cannot run falls back to a narrower one.
CubeKernel resolveKernel(CubeKernel kernel, int dimension) {
    if (kernel == CubeKernel::Auto) kernel = autoKernel();
    if (dimension > 256) return CubeKernel::Portable;
    if (kernel == CubeKernel::Avx512 && !haveAvx512()) kernel = CubeKernel::Avx2;
    if (kernel == CubeKernel::Avx2 && !haveAvx2()) kernel = CubeKernel::Portable;
    return kernel;
}

}  // namespace

bool cubeKernelAvailable(CubeKernel kernel) {
    switch (kernel) {
    case CubeKernel::Avx512: return haveAvx512();
    case CubeKernel::Avx2: return haveAvx2();
    default: return true;
    }
}

const char* cubeKernelName(CubeKernel kernel) {
    switch (resolveKernel(kernel, 64)) {
    case CubeKernel::Avx512: return "avx512";
    case CubeKernel::Avx2: return "avx2";
    default: return "portable";
    }
}

const char* colorCubeKernelName() { return cubeKernelName(CubeKernel::Auto); }

void applyColorCubeInPlace(QImage& image, const ColorCube& cube, float intensity, int threads, CubeKernel kernel) {
    if (image.isNull() || !cube.isValid()) return;
    if (!(intensity > 0.f)) return;  // also NaN: nothing to mix in
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int q = int(std::lround(double(std::min(intensity, 1.f)) * 32768.0));
    const int intensityQ15 = q >= 32768 ? -1 : q;
    const int n = cube.dimension();
    const Axes axes(n);
    const int width = image.width();
    uchar* bits = image.bits();  // detaches once, before the bands start
    const qsizetype stride = image.bytesPerLine();
    // Fewer pixels than a sixteenth of the red table's entries: not worth
    // building it.
    if (kernel == CubeKernel::Auto && int64_t(width) * image.height() * 16 < int64_t(256) * n * n) {
        const RedAxis red(n);
        const DirectSource src{cube.data().data(), red, axes};
        parallelRows(image.height(), threads, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) gradeRowDirect(reinterpret_cast<uint32_t*>(bits + y * stride), width, src, intensityQ15);
        }, 8);
        return;
    }
    const uint32_t* table = cube.redTable();
    const RowKernel rowKernel = rowKernelOf(resolveKernel(kernel, n));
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
