// Filter catalogue speed, all on one core:
//   BM_FilterEntry/i        catalogue entry i on a 780 x 1040 working image
//   BM_FilterCatalogSummary every entry once per iteration: median and worst ms
//   BM_FilterStripThumbnails the 90 strip thumbnails (200 x 200)
//   BM_GaussianBlur20       Gaussian blur radius 20 on 1080 x 1440
#include "fx/filters/FilterKinds.h"
#include "imaging/FilterCatalog.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

using namespace glint;

// The generator's seed is fixed, so repeated calls with one size give the same pixels and timings
// stay comparable. qRgb sets alpha to 255, which makes the plain colour values valid in the
// premultiplied format.
QImage picture(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.f, 6.f);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            // The waves and noise can leave the byte range: red at u = 0, v = 0.5 is about -39
            // before noise. qRgb keeps just the low 8 bits, so without the clamp that would wrap
            // to 217 instead of 0.
            auto c = [](float f) { return std::clamp(int(std::lround(f)), 0, 255); };
            row[x] = qRgb(c(200 * u + 40 * std::sin(v * 9) + noise(rng)), c(160 * v + 50 * std::cos(u * 7) + noise(rng)),
                          c(120 + 90 * std::sin((u + v) * 5) + noise(rng)));
        }
    }
    return img;
}

// Built on the first call and shared afterwards. Callers run one untimed pass before their loop,
// which also keeps this construction out of the figures.
const QImage& working() {
    static const QImage img = picture(780, 1040);
    return img;
}

// Holds the filter thread setting at 1 for the scope of a case. The destructor sets 0 on every way
// out, not the value found on entry.
struct OneCore {
    OneCore() { fx::setFilterThreads(1); }
    ~OneCore() { fx::setFilterThreads(0); }
};

void BM_FilterEntry(benchmark::State& state) {
    OneCore one;
    const auto list = imaging::makeFilterList();
    auto& f = list[size_t(state.range(0))];
    f->process(working());  // bakes its cube, if any
    for (auto _ : state) benchmark::DoNotOptimize(f->process(working()));
    state.SetLabel(f->name().toStdString());
    // The rate multiplies by the iterations and divides by the time: 0.8112 Mpx at 8 ms each gives
    // about 101 Mpx/s.
    state.counters["Mpx/s"] = benchmark::Counter(double(working().width()) * working().height() / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FilterEntry)->DenseRange(0, 90)->Unit(benchmark::kMillisecond);

void BM_FilterCatalogSummary(benchmark::State& state) {
    OneCore one;
    const auto list = imaging::makeFilterList();
    for (auto& f : list) f->process(working());
    // The huge start value lets the first measurement replace it.
    std::vector<double> best(list.size(), 1e9);
    for (auto _ : state) {
        for (size_t i = 0; i < list.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(list[i]->process(working()));
            // Keeping each entry's fastest pass drops a pass slowed by other programs, so the
            // median and worst are taken across entries, over their best times.
            best[i] = std::min(best[i], std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    // Sorting a copy leaves best in catalogue order, so the position of its maximum is still the
    // entry number that BM_FilterEntry takes.
    std::vector<double> sorted = best;
    std::sort(sorted.begin(), sorted.end());
    const size_t worst = size_t(std::max_element(best.begin(), best.end()) - best.begin());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
    state.counters["worst_entry"] = double(worst);
    state.SetLabel(("worst " + list[worst]->name()).toStdString());
}
BENCHMARK(BM_FilterCatalogSummary)->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_FilterStripThumbnails(benchmark::State& state) {
    OneCore one;
    const QImage source = fx::resizeAspectFill(picture(600, 800), QSize(200, 200));
    for (auto _ : state) {
        // A fresh list per iteration puts building and destroying the catalogue inside the time,
        // along with whatever an entry prepares on first use.
        const auto list = imaging::makeFilterList();
        for (size_t i = 1; i <= 90; ++i) list[i]->setThumbnailImage(list[i]->process(source));
    }
    // Inverting the rate turns it into time per iteration: at 45 ms, 1e-3 / 0.045 is 0.0222, and
    // its inverse is 45.
    state.counters["ms_per_strip"] = benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterStripThumbnails)->Unit(benchmark::kMillisecond);

void BM_GaussianBlur20(benchmark::State& state) {
    OneCore one;
    const QImage img = picture(1080, 1440);
    auto blur = fx::makeFilterKind(fx::FilterKindId::GaussianBlur);
    blur->setScalar("radius", 20);
    for (auto _ : state) benchmark::DoNotOptimize(blur->apply(img));
    // The size repeats the arguments of picture above, so the two must change together.
    state.counters["Mpx/s"] = benchmark::Counter(1080.0 * 1440 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GaussianBlur20)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// One kind at its defaults on the working image (where the entries' time goes).
void BM_FilterKind(benchmark::State& state) {
    OneCore one;
    auto kind = glint::fx::makeFilterKind(glint::fx::FilterKindId(state.range(0)));
    kind->apply(working());
    for (auto _ : state) benchmark::DoNotOptimize(kind->apply(working()));
    state.SetLabel(kind->name().toStdString());
}
// Both ends are included, so a kind numbered above PinchDistortion is measured only once this
// bound is raised.
BENCHMARK(BM_FilterKind)->DenseRange(0, int(glint::fx::FilterKindId::PinchDistortion))->Unit(benchmark::kMillisecond);
}  // namespace
