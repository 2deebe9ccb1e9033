#include "support/BenchInputs.h"
#include "fx/ColorCube.h"
#include "fx/Parallel.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QApplication>
#include <QFile>

#include <string>
#include <thread>

using glint::bench::cpuModel;

namespace {

}  // namespace

// Some cases need a Qt application (fonts, image plugins, the camera screen's
// widgets); none needs a screen.
int main(int argc, char** argv) {
    // Image buffers are large and short-lived: keep them in the heap rather than
    // mapping and unmapping fresh pages (page faults dominate otherwise).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cpu_model", cpuModel());
    benchmark::AddCustomContext("cores", std::to_string(glint::fx::resolveThreadCount(0)));
    benchmark::AddCustomContext("cube_loop", glint::fx::colorCubeKernelName());
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
