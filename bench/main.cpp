#include "support/BenchInputs.h"
#include "fx/Allocator.h"
#include "fx/ColorCube.h"
#include "fx/Parallel.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>

#include <cstring>
#include <string>
#include <thread>

using glint::bench::cpuModel;

// Some cases need a Qt application (fonts, image plugins, the camera screen's
// widgets); none needs a screen.
int main(int argc, char** argv) {
    // The heap is set up as the app sets it up; --allocator=system leaves the
    // C library's defaults, to show what the setting is worth.
    bool systemAllocator = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--allocator=system") != 0) continue;
        systemAllocator = true;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    if (!systemAllocator) glint::fx::configureAllocator();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cpu_model", cpuModel());
    benchmark::AddCustomContext("cores", std::to_string(glint::fx::resolveThreadCount(0)));
    benchmark::AddCustomContext("cube_loop", glint::fx::colorCubeKernelName());
    benchmark::AddCustomContext("allocator", systemAllocator ? "system defaults" : "as the app");
    benchmark::AddCustomContext("load", glint::bench::loadAverage());
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
