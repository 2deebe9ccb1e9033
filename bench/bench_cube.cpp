// Throughput of the live-camera kernels on a synthetic, natural-looking
// 1920 x 1080 frame: the colour-cube grade, skin smoothing, cube builds from a
// lookup image, and the still's beauty filter on a 1080 x 1440 photo.
#include "support/BenchInputs.h"
#include "fx/BeautyFilter.h"
#include "fx/ColorCube.h"
#include "fx/LookupCube.h"
#include "fx/Parallel.h"
#include "fx/SkinSmoothing.h"
#include "imaging/LookupFilter.h"
#include "kit/AssetCatalog.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

using glint::bench::syntheticFrame;
using glint::bench::syntheticLookup;

namespace {

const QImage& frame1080p() {
    static const QImage frame = syntheticFrame(1920, 1080);
    return frame;
}

const glint::fx::ColorCube& benchCube() {
    static const glint::fx::ColorCube cube = *glint::fx::filterWithLookupImage(syntheticLookup(), 64);
    return cube;
}

int threadsArg(const benchmark::State& state) { return int(state.range(0)); }

using Clock = std::chrono::steady_clock;

// CPU seconds used by every thread of the process so far.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Counters from the wall time spent in the kernel itself (seconds). cpu
// ms/frame is the CPU time of all threads over the whole loop (set-up
// included) per frame: on a shared machine it shows whether more threads
// do more work or only wait for a core.
void addCounters(benchmark::State& state, double pixelsPerIteration, double seconds, double cpuSeconds = -1) {
    const double iterations = double(state.iterations());
    if (iterations <= 0 || seconds <= 0) return;
    state.counters["Mpx/s"] = iterations * pixelsPerIteration / 1e6 / seconds;
    state.counters["ms/frame"] = seconds * 1000.0 / iterations;
    state.counters["threads"] = glint::fx::resolveThreadCount(threadsArg(state));
    if (cpuSeconds >= 0) state.counters["cpu ms/frame"] = cpuSeconds * 1000.0 / iterations;
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Range 0: threads (0 = every core).
void BM_ColorCubeApply(benchmark::State& state) {
    const QImage& src = frame1080p();
    const auto& cube = benchCube();
    QImage work = src.copy();
    double seconds = 0;
    const double cpu0 = processCpuSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.bits(), src.constBits(), size_t(src.sizeInBytes()));
        state.ResumeTiming();
        const auto start = Clock::now();
        glint::fx::applyColorCubeInPlace(work, cube, 1.0f, threadsArg(state));
        seconds += since(start);
        benchmark::DoNotOptimize(work.constBits());
    }
    addCounters(state, double(src.width()) * src.height(), seconds, processCpuSeconds() - cpu0);
    state.SetLabel(glint::fx::colorCubeKernelName());
}
BENCHMARK(BM_ColorCubeApply)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// One thread through each loop: range 1 is 0 portable, 1 AVX2, 2 AVX-512.
// A loop the processor lacks is skipped.
void BM_ColorCubeLoop(benchmark::State& state) {
    const glint::fx::CubeKernel loops[] = {glint::fx::CubeKernel::Portable, glint::fx::CubeKernel::Avx2,
                                           glint::fx::CubeKernel::Avx512};
    const auto kernel = loops[state.range(1)];
    if (!glint::fx::cubeKernelAvailable(kernel)) {
        state.SkipWithError("this processor lacks the loop");
        return;
    }
    const QImage& src = frame1080p();
    const auto& cube = benchCube();
    QImage work = src.copy();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.bits(), src.constBits(), size_t(src.sizeInBytes()));
        state.ResumeTiming();
        const auto start = Clock::now();
        glint::fx::applyColorCubeInPlace(work, cube, 1.0f, threadsArg(state), kernel);
        seconds += since(start);
        benchmark::DoNotOptimize(work.constBits());
    }
    addCounters(state, double(src.width()) * src.height(), seconds);
    state.SetLabel(glint::fx::cubeKernelName(kernel));
}
BENCHMARK(BM_ColorCubeLoop)->Args({1, 0})->Args({1, 1})->Args({1, 2})->UseRealTime()->Unit(benchmark::kMillisecond);

// Range 1: 0 the fastest loop, 1 the portable one.
void BM_SkinSmoothing(benchmark::State& state) {
    const QImage& src = frame1080p();
    const auto loop = state.range(1) ? glint::fx::VectorLoop::Portable : glint::fx::VectorLoop::Auto;
    const double cpu0 = processCpuSeconds();
    const auto start = Clock::now();
    for (auto _ : state) {
        QImage out = glint::fx::skinSmooth(src, 0.9f, 7.f, threadsArg(state), loop);
        benchmark::DoNotOptimize(out.constBits());
    }
    addCounters(state, double(src.width()) * src.height(), since(start), processCpuSeconds() - cpu0);
}
BENCHMARK(BM_SkinSmoothing)->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({4, 0})->Args({0, 0})->UseRealTime()->Unit(benchmark::kMillisecond);

// A 720p live frame graded and smoothed on 2 threads (budget: 5 ms).
void BM_LiveFrame720p(benchmark::State& state) {
    static const QImage src = syntheticFrame(1280, 720);
    const auto& cube = benchCube();
    const double cpu0 = processCpuSeconds();
    const auto start = Clock::now();
    for (auto _ : state) {
        QImage graded = glint::fx::applyColorCube(src, cube, 1.0f, threadsArg(state));
        QImage out = glint::fx::skinSmooth(graded, 0.9f, 7.f, threadsArg(state));
        benchmark::DoNotOptimize(out.constBits());
    }
    addCounters(state, double(src.width()) * src.height(), since(start), processCpuSeconds() - cpu0);
}
BENCHMARK(BM_LiveFrame720p)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// Includes the red-interpolated table the kernel reads, which a cube builds
// on its first grade.
void BM_CubeBuildCold(benchmark::State& state) {
    static const QImage lookup = syntheticLookup();
    for (auto _ : state) {
        auto cube = glint::fx::filterWithLookupImage(lookup, 64);
        benchmark::DoNotOptimize(cube->redTable());
    }
}
BENCHMARK(BM_CubeBuildCold)->Unit(benchmark::kMillisecond);

// Through the lookup-name cache the live camera uses.
void BM_CubeBuildCached(benchmark::State& state) {
    QTemporaryDir bundle;
    QDir(bundle.path()).mkpath("images");
    syntheticLookup().save(bundle.path() + "/images/Bench Lookup.png");
    const glint::kit::AssetCatalog assets(bundle.path());
    glint::imaging::clearLookupCubeCache();
    benchmark::DoNotOptimize(glint::imaging::lookupCubeNamed(assets, "Bench Lookup"));
    for (auto _ : state) {
        auto cube = glint::imaging::lookupCubeNamed(assets, "Bench Lookup");
        benchmark::DoNotOptimize(cube.get());
    }
    glint::imaging::clearLookupCubeCache();
}
BENCHMARK(BM_CubeBuildCached)->Unit(benchmark::kMicrosecond);

// Range 1: 0 the fastest loop, 1 the portable one. "faults/call": pages touched
// afresh per call (the heap set up as the app sets it up).
void BM_BeautyFilter(benchmark::State& state) {
    static const QImage src = syntheticFrame(1080, 1440);
    const auto loop = state.range(1) ? glint::fx::VectorLoop::Portable : glint::fx::VectorLoop::Auto;
    const double cpu0 = processCpuSeconds();
    const long faults0 = glint::bench::minorPageFaults();
    const auto start = Clock::now();
    for (auto _ : state) {
        QImage out = glint::fx::beautyFilter(src, {}, threadsArg(state), loop);
        benchmark::DoNotOptimize(out.constBits());
    }
    addCounters(state, double(src.width()) * src.height(), since(start), processCpuSeconds() - cpu0);
    state.counters["faults/call"] = double(glint::bench::minorPageFaults() - faults0) / double(state.iterations());
}
BENCHMARK(BM_BeautyFilter)->Args({1, 0})->Args({1, 1})->Args({0, 0})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
