/*
 * Holds the machinery shared by the filter kinds: typed parameters found by key, sliders on top of
 * them, and the passes that turn one image into another. A kind declares its parameters with the
 * add functions, callers change them through checked setters, and apply converts the image to
 * premultiplied ARGB32, calls render and turns exceptions into a warning and a null image. Colour
 * kinds render by unpacking rows into float planes, running mapRow on them and packing them again;
 * cube kinds render through a cached lookup cube. The thread count is one setting for the whole
 * process, while the spare image is kept per thread.
 */
#include "fx/filters/FilterKind.h"

#include "fx/ColorCube.h"
#include "fx/Parallel.h"
#include "fx/filters/FilterKinds.h"
#include "fx/filters/KindsInternal.h"

#include <QDebug>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>

namespace glint::fx {

namespace {
// Read once per pass, so a change made while a pass runs counts from the next one.
// setFilterThreads keeps it at 0 or above.
std::atomic<int> gThreads{0};

QString typeName(ParameterType t) {
    switch (t) {
    case ParameterType::Scalar: return "scalar";
    case ParameterType::Vector: return "vector";
    case ParameterType::Color: return "colour";
    case ParameterType::Extent: return "extent";
    }
    return "?";
}
}  // namespace

// Reports wrong use of a parameter, such as an unknown key. The apply functions catch it as a
// std::exception, so inside a render it ends as a warning and a null image, while a bad setter
// call throws to its caller.
[[noreturn]] void detail::usageBreach(const QString& message) {
    throw std::logic_error(message.toStdString());
}

// Large but finite, from -5e11 to 5e11 on both axes, so arithmetic on it gives ordinary numbers
// where real infinities could give NaN.
QRectF infiniteExtent() {
    const double big = 1e12;
    return QRectF(-big / 2, -big / 2, big, big);
}

FilterKind::~FilterKind() = default;

// Gives null for an unknown key, where find throws. The pointer leads to the stored parameter, so
// later setter calls show through it.
const FilterParameter* FilterKind::parameter(const QString& key) const {
    for (const auto& p : params_)
        if (p.key == key) return &p;
    return nullptr;
}

FilterParameter& FilterKind::find(const QString& key) {
    for (auto& p : params_)
        if (p.key == key) return p;
    detail::usageBreach(QString("Filter kind \"%1\" has no parameter \"%2\"").arg(name_, key));
}

const FilterParameter& FilterKind::find(const QString& key) const {
    return const_cast<FilterKind*>(this)->find(key);
}

// Checks the type tag before std::get, so a mismatch is reported with the parameter's name and
// both types. The tag and the stored value stay in step because the add functions set them
// together and setValue refuses a value of another type.
template <class T>
static const T& valueAs(const FilterParameter& p, const QString& kind, ParameterType want) {
    if (p.type != want)
        detail::usageBreach(QString("Parameter \"%1\" of \"%2\" is a %3, not a %4")
                                .arg(p.key, kind, typeName(p.type), typeName(want)));
    return std::get<T>(p.value);
}

double FilterKind::scalar(const QString& key) const {
    return valueAs<double>(find(key), name_, ParameterType::Scalar);
}
std::vector<double> FilterKind::vector(const QString& key) const {
    return valueAs<std::vector<double>>(find(key), name_, ParameterType::Vector);
}
FilterColor FilterKind::color(const QString& key) const {
    return valueAs<FilterColor>(find(key), name_, ParameterType::Color);
}
QRectF FilterKind::extent(const QString& key) const {
    return valueAs<QRectF>(find(key), name_, ParameterType::Extent);
}

// The typed setters all come through here. A vector must keep the length of its default, since
// kinds index it without checking: for a tone curve point {0.25, 0.3} is taken and {0.25} throws.
// Numbers are stored as given, not clamped to the slider range.
void FilterKind::setValue(const QString& key, const ParameterValue& v) {
    FilterParameter& p = find(key);
    if (p.value.index() != v.index())
        detail::usageBreach(QString("Parameter \"%1\" of \"%2\" takes a %3").arg(key, name_, typeName(p.type)));
    if (p.type == ParameterType::Vector &&
        std::get<std::vector<double>>(v).size() != std::get<std::vector<double>>(p.defaultValue).size())
        detail::usageBreach(QString("Parameter \"%1\" of \"%2\" takes %3 numbers")
                                .arg(key, name_)
                                .arg(std::get<std::vector<double>>(p.defaultValue).size()));
    p.value = v;
}
void FilterKind::setScalar(const QString& key, double v) { setValue(key, v); }
void FilterKind::setVector(const QString& key, std::vector<double> v) { setValue(key, std::move(v)); }
void FilterKind::setColor(const QString& key, FilterColor c) { setValue(key, c); }
void FilterKind::setExtent(const QString& key, QRectF r) { setValue(key, r); }

void FilterKind::resetToDefaults() {
    for (auto& p : params_) p.value = p.defaultValue;
}

// The default goes in twice, as the default and as the current value. min and max are only the
// slider's limits; the other types leave them at 0 because they get no slider.
void FilterKind::addScalar(const QString& key, const QString& display, double def, double min, double max) {
    params_.push_back({key, display, ParameterType::Scalar, def, def, min, max});
}
void FilterKind::addVector(const QString& key, const QString& display, std::vector<double> def) {
    params_.push_back({key, display, ParameterType::Vector, def, def, 0, 0});
}
void FilterKind::addColor(const QString& key, const QString& display, FilterColor def) {
    params_.push_back({key, display, ParameterType::Color, def, def, 0, 0});
}
void FilterKind::addExtent(const QString& key, const QString& display, QRectF def) {
    params_.push_back({key, display, ParameterType::Extent, def, def, 0, 0});
}

// Wraps render so that a subclass can count on a non-null premultiplied ARGB32 image and may
// throw. An identity kind skips render and hands back the converted input, which can share its
// pixels with the caller's image until one of them is written.
QImage FilterKind::apply(const QImage& image) const {
    if (image.isNull()) {
        qWarning().noquote() << QString("%1: no image to process").arg(name_);
        return {};
    }
    try {
        const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (src.isNull()) {
            qWarning().noquote() << QString("%1: the %2 x %3 image could not be converted")
                                        .arg(name_).arg(image.width()).arg(image.height());
            return {};
        }
        QImage out = isIdentity() ? src : render(src);
        if (out.isNull()) {
            qWarning().noquote() << QString("%1: processing the %2 x %3 image failed")
                                        .arg(name_).arg(image.width()).arg(image.height());
            return {};
        }
        out.setDevicePixelRatio(image.devicePixelRatio());
        return out;
    } catch (const std::bad_alloc&) {
        qWarning().noquote() << QString("%1: not enough memory for a %2 x %3 image")
                                    .arg(name_).arg(image.width()).arg(image.height());
    } catch (const std::exception& e) {
        qWarning().noquote() << QString("%1: %2").arg(name_, QString::fromLocal8Bit(e.what()));
    }
    return {};
}

// ---- Spare images ---------------------------------------------------------------

namespace {
// One spare per thread needs no lock; an image recycled on one thread is not found by another.
thread_local QImage tSpare;
}

// The pixels are not cleared, whether spare or new, so the caller must write every one. Reuse
// needs the exact size and no other holder of the pixels, and the spare leaves its slot so that it
// cannot be handed out twice. A failed allocation gives a null image.
QImage detail::outputImage(QSize size) {
    if (!tSpare.isNull() && tSpare.size() == size && tSpare.isDetached()) {
        QImage out = std::move(tSpare);
        tSpare = QImage();
        return out;
    }
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

void detail::recycleImage(QImage&& image) {
    // Keeps one spare of up to 64 megapixels.
    if (image.isNull() || !image.isDetached() || image.format() != QImage::Format_ARGB32_Premultiplied ||
        qint64(image.width()) * image.height() > (qint64(64) << 20))
        return;
    tSpare = std::move(image);
    // The next user takes the spare for a new image, so it must not carry over the ratio of the
    // last picture.
    tSpare.setDevicePixelRatio(1.0);
}

// ---- Sliders -----------------------------------------------------------------

FilterSlider::FilterSlider(std::shared_ptr<FilterKind> kind, QString key)
    : kind_(std::move(kind)), key_(std::move(key)) {
    if (!kind_) detail::usageBreach("A filter slider needs a filter kind");
    // Checking the type once here is enough for the std::get<double> calls in the accessors, as
    // setValue cannot change it later.
    if (param().type != ParameterType::Scalar)
        detail::usageBreach(QString("Parameter \"%1\" of \"%2\" is not a scalar").arg(key_, kind_->name()));
}

const FilterParameter& FilterSlider::param() const {
    const FilterParameter* p = kind_->parameter(key_);
    if (!p) detail::usageBreach(QString("Filter kind \"%1\" has no parameter \"%2\"").arg(kind_->name(), key_));
    return *p;
}

QString FilterSlider::name() const { return param().displayName; }
double FilterSlider::minimum() const { return param().sliderMin; }
double FilterSlider::maximum() const { return param().sliderMax; }
double FilterSlider::defaultValue() const { return std::get<double>(param().defaultValue); }
double FilterSlider::value() const { return std::get<double>(param().value); }
void FilterSlider::setValue(double v) { kind_->setScalar(key_, v); }
void FilterSlider::reset() { kind_->setScalar(key_, defaultValue()); }

// Each slider shares ownership of the kind and so keeps it alive after the caller drops its own
// pointer. The kind must not be null.
FilterSliders slidersOf(const std::shared_ptr<FilterKind>& kind) {
    FilterSliders out;
    for (const auto& p : kind->parameters())
        if (p.type == ParameterType::Scalar) out.push_back(std::make_shared<FilterSlider>(kind, p.key));
    return out;
}

// ---- Threads and row bands ------------------------------------------------------

void setFilterThreads(int threads) {
    gThreads = std::max(0, threads);
    // A negative count puts OpenCV back to its default number of threads, while a plain 0 would
    // switch its threading off.
    cv::setNumThreads(gThreads == 0 ? -1 : gThreads.load());
}

void forRowBands(int height, int minRowsPerBand, const std::function<void(int, int)>& fn) {
    parallelRows(height, gThreads.load(), [&](int y0, int y1) { fn(y0, y1); }, std::max(1, minRowsPerBand));
}

// ---- Colour rows ----------------------------------------------------------------

QImage ColorKind::render(const QImage& src) const { return applyColorKinds(src, {this}); }

namespace {
// 1 / alpha for every 8-bit alpha (0 for 0), so unpremultiplying is a
// multiply without a division or a branch.
struct InverseAlpha {
    float inv[256];
    InverseAlpha() {
        inv[0] = 0.f;
        for (int a = 1; a < 256; ++a) inv[a] = 1.f / float(a);
    }
};
const InverseAlpha& inverseAlpha() {
    static const InverseAlpha t;
    return t;
}

// Clamps to 0..1 with min/max (no branches; NaN becomes 0).
inline float clampUnit(float v) { return std::min(1.f, std::max(0.f, v)); }

// Four pixels at a time with SSE2, exactly as the per-pixel loops below
// (1 / alpha is the same division, the clamps and the truncation the same
// operations). Each returns how many leading pixels it did.
#if defined(__SSE2__)
int unpackFour(const uint32_t* in, float* r, float* g, float* b, int w) {
    const __m128i byte = _mm_set1_epi32(255);
    const __m128 one = _mm_set1_ps(1.f);
    int x = 0;
    // Stops after the last full four: with w = 10 it returns 8, and the caller's own loop does
    // pixels 8 and 9. The variants without SSE2 return 0, which leaves the whole row to that loop.
    for (; x + 4 <= w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128 a = _mm_cvtepi32_ps(_mm_srli_epi32(p, 24));
        // Alpha 0 has no colour (0 x anything): dividing by 1 there keeps it 0.
        const __m128 ia = _mm_div_ps(one, _mm_max_ps(a, one));
        _mm_storeu_ps(r + x, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), byte)), ia));
        _mm_storeu_ps(g + x, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), byte)), ia));
        _mm_storeu_ps(b + x, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(p, byte)), ia));
    }
    return x;
}
int packFour(const uint32_t* in, const float* r, const float* g, const float* b, uint32_t* o, int w) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), half = _mm_set1_ps(0.5f);
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128 a = _mm_cvtepi32_ps(_mm_srli_epi32(p, 24));
        // max(v, 0) gives 0 for NaN, like clampUnit.
        auto channel = [&](const float* c) {
            const __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(c + x), zero), one);
            return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, a), half));
        };
        // Alpha is copied from the input. After the clamp a channel is at most alpha, so it fits
        // in 8 bits and the shifted parts cannot overlap.
        __m128i out = _mm_and_si128(p, alphaMask);
        out = _mm_or_si128(out, _mm_slli_epi32(channel(r), 16));
        out = _mm_or_si128(out, _mm_slli_epi32(channel(g), 8));
        out = _mm_or_si128(out, channel(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), out);
    }
    return x;
}
#else
int unpackFour(const uint32_t*, float*, float*, float*, int) { return 0; }
int packFour(const uint32_t*, const float*, const float*, const float*, uint32_t*, int) { return 0; }
#endif

// src and out may be the same image: each row is read whole before it is written.
void mapColorRows(const QImage& src, QImage& out, const std::vector<const ColorKind*>& kinds) {
    const int w = src.width(), h = src.height();
    const uchar* inBase = src.constBits();
    // Taken once before the bands start, because bits() may detach the image and that must not
    // happen while several threads write to it.
    uchar* outBase = out.bits();
    const qsizetype inStride = src.bytesPerLine(), outStride = out.bytesPerLine();
    // Below ~64k pixels a band is not worth a thread.
    const int minRows = std::max(8, 65536 / std::max(1, w));
    const float* inv = inverseAlpha().inv;
    // prepare fills tables inside the kinds, such as that of the tone curve, which mapRow then
    // reads from several threads; it has to finish before the bands start.
    for (const ColorKind* k : kinds) k->prepare();
    // At a width of 1920 minRows is 34 (65536 / 1920); from 8192 pixels upwards it stays at 8.
    forRowBands(h, minRows, [&](int y0, int y1) {
        // Each band has its own three float planes, reused from row to row, so threads share no
        // working memory.
        std::vector<float> buf(size_t(w) * 3);
        float* r = buf.data();
        float* g = r + w;
        float* b = g + w;
        for (int y = y0; y < y1; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(inBase + y * inStride);
            auto* o = reinterpret_cast<uint32_t*>(outBase + y * outStride);
            int x0 = unpackFour(in, r, g, b, w);
            for (int x = x0; x < w; ++x) {
                const uint32_t p = in[x];
                // For example alpha 128 and red 64 unpack to 0.5; left unchanged, that packs as
                // 0.5 * 128 + 0.5 = 64.5, cut to 64.
                const float ia = inv[p >> 24];
                r[x] = float((p >> 16) & 255u) * ia;
                g[x] = float((p >> 8) & 255u) * ia;
                b[x] = float(p & 255u) * ia;
            }
            const ColorRow row{r, g, b, w, y, h};
            // The pass itself clamps only when packing, so a channel that one kind pushes above 1
            // can still be brought back by a later one.
            for (const ColorKind* k : kinds) k->mapRow(row);
            x0 = packFour(in, r, g, b, o, w);
            for (int x = x0; x < w; ++x) {
                const uint32_t p = in[x];
                const float a = float(p >> 24);
                const uint32_t ri = uint32_t(clampUnit(r[x]) * a + 0.5f);
                const uint32_t gi = uint32_t(clampUnit(g[x]) * a + 0.5f);
                const uint32_t bi = uint32_t(clampUnit(b[x]) * a + 0.5f);
                o[x] = (p & 0xff000000u) | (ri << 16) | (gi << 8) | bi;
            }
        }
    });
}
}  // namespace

QImage applyColorKinds(const QImage& src, const std::vector<const ColorKind*>& kinds) {
    QImage out = detail::outputImage(src.size());
    if (out.isNull()) return {};
    mapColorRows(src, out, kinds);
    return out;
}

void applyColorKindsInPlace(QImage& image, const std::vector<const ColorKind*>& kinds) {
    // Detaching first makes the read and write pointers lead to the same block. mapColorRows takes
    // the read pointer before the write pointer, so a detach between the two would leave it
    // reading the old block. The image must already be premultiplied ARGB32.
    image.detach();
    mapColorRows(image, image, kinds);
}

// ---- Cubes ----------------------------------------------------------------------

QImage CubeKind::render(const QImage& src) const { return applyCubeKinds(src, {this}); }

namespace {
// Bakes a sequence of looks into one cube on first use and keeps it for the life of the process.
// Two looks must not share a name, and a look that gained a parameter would need its value in the
// key.
std::shared_ptr<const ColorCube> cubeFor(const std::vector<const CubeKind*>& kinds) {
    // Looks have no parameters, so a sequence of them is known by its names.
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const ColorCube>> cache;
    QString key;
    // The line break keeps sequences apart: looks "AB", "C" and looks "A", "BC" would otherwise
    // give the same key.
    for (const CubeKind* k : kinds) key += k->name() + '\n';
    std::shared_ptr<const ColorCube> cube;
    {
        std::lock_guard lock(mutex);
        auto it = cache.find(key);
        if (it != cache.end()) cube = it->second;
    }
    if (!cube) {
        auto made = std::make_shared<const ColorCube>(ColorCube::fromFunction(33, [&](float r, float g, float b) {
            std::array<float, 3> c{r, g, b};
            // Each look receives its input clamped to 0..1, and its result feeds the next one, in
            // list order.
            for (const CubeKind* k : kinds)
                c = k->look(std::clamp(c[0], 0.f, 1.f), std::clamp(c[1], 0.f, 1.f), std::clamp(c[2], 0.f, 1.f));
            return c;
        }));
        // The cube is built without the lock, so other sequences are not held up. Two threads may
        // then build the same cube; emplace keeps the first, and both return that one.
        std::lock_guard lock(mutex);
        cube = cache.emplace(key, made).first->second;
    }
    return cube;
}
}  // namespace

QImage applyCubeKinds(const QImage& src, const std::vector<const CubeKind*>& kinds) {
    return applyColorCube(src, *cubeFor(kinds), 1.0f, gThreads.load());
}

void applyCubeKindsInPlace(QImage& image, const std::vector<const CubeKind*>& kinds) {
    applyColorCubeInPlace(image, *cubeFor(kinds), 1.0f, gThreads.load());
}

// ---- sRGB curve -----------------------------------------------------------------

float srgbToLinear(float v) {
    v = std::clamp(v, 0.f, 1.f);
    // A straight line near black and a power curve above it; 0.5 gives about 0.214. The line ends
    // at 0.04045 / 12.92, about 0.0031308, which is where linearToSrgb switches. pow is slow for
    // each pixel, so the colour kinds read tables sampled from these two functions.
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float v) {
    v = std::clamp(v, 0.f, 1.f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
}

// ---- Resize -----------------------------------------------------------------------

QImage resizeAspectFill(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) return {};
    // The larger of the two ratios makes the picture cover the whole target. For 1920 x 1080 into
    // 500 x 500 the ratios are 0.260 and 0.463, so it is scaled to 889 x 500.
    const double s = std::max(double(size.width()) / image.width(), double(size.height()) / image.height());
    // Taking off 1e-9 keeps a rounding error just above a whole number from adding a pixel, and
    // the max keeps the scaled side from falling short of the target.
    const int sw = std::max(size.width(), int(std::ceil(image.width() * s - 1e-9)));
    const int sh = std::max(size.height(), int(std::ceil(image.height() * s - 1e-9)));
    QImage scaled = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) return {};
    // Cuts the target from the middle; in the example above the cut starts at x = (889 - 500) / 2
    // = 194, so an odd surplus leaves the extra column on the right.
    QImage out = scaled.copy((sw - size.width()) / 2, (sh - size.height()) / 2, size.width(), size.height());
    out.setDevicePixelRatio(1.0);
    return out;
}

}  // namespace glint::fx
