// One face search with landmarks on the sample portrait at 780 x 1040 (the
// editor's picture size on a phone-sized window at scale 2 is close to it),
// and at 1560 x 2080, which is reduced before the search. The model is read
// before timing starts.
#include "media/FaceLandmarks.h"
#include "kit/AssetCatalog.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

void BM_FaceLandmarks(benchmark::State& state) {
    auto& finder = glint::media::FaceLandmarkFinder::shared();
    if (!finder.load()) {
        state.SkipWithError("landmark model not installed");
        return;
    }
    const QImage photo = glint::kit::AssetCatalog(glint::kit::AssetCatalog::defaultBundleDir()).image(QStringLiteral("filtermodel3"));
    if (photo.isNull()) {
        state.SkipWithError("sample portrait missing from the bundle");
        return;
    }
    const int w = int(state.range(0)), h = int(state.range(1));
    const QImage image = photo.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int faces = 0;
    for (auto _ : state) {
        faces = int(finder.find(image).size());
        benchmark::DoNotOptimize(faces);
    }
    // Time per search is the benchmark's own time column, in ms.
    state.counters["faces"] = faces;
}
BENCHMARK(BM_FaceLandmarks)->Args({780, 1040})->Args({1560, 2080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
