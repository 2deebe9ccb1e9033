// lutbench: grades an image with a lookup image, frame after frame, and
// reports the throughput of the colour-cube kernel, so the grade can be
// compared with other tools on the same inputs (bench/lut3d-side-by-side).
//
//   lutbench IMAGE LOOKUP.png [--threads N] [--frames N] [--dimension N]
//            [--loop auto|portable|avx2|avx512] [--out OUT.png]
//            [--source-out SRC.png] [--cube-out OUT.cube]
//
// IMAGE may be "synthetic" (a natural-looking 1920 x 1080 frame) and LOOKUP
// "synthetic" (a warm, faded film grade in 8 x 8 tiles of 64).
// The last line printed is "Mpx/s: X" (megapixels graded per second of wall
// time at the median frame, kernel only: decoding, copying and encoding are
// not timed). --source-out writes the image graded; --cube-out writes the
// cube in the common text format (LUT_3D_SIZE, then one "r g b" line per
// entry, red fastest) for tools that read it.
#include "support/BenchInputs.h"
#include "fx/ColorCube.h"
#include "fx/LookupCube.h"
#include "fx/Parallel.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using glint::bench::syntheticFrame;
using glint::bench::syntheticLookup;
using glint::bench::cpuModel;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: lutbench IMAGE|synthetic LOOKUP.png|synthetic [--threads N] [--frames N] [--dimension N]\n"
                 "                [--loop auto|portable|avx2|avx512] [--out OUT.png] [--source-out SRC.png]\n"
                 "                [--cube-out OUT.cube]\n");
    return 2;
}

bool writeCubeFile(const glint::fx::ColorCube& cube, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream out(&file);
    out << "TITLE \"lutbench\"\nLUT_3D_SIZE " << cube.dimension() << "\n";
    const auto& d = cube.data();
    for (size_t i = 0; i < d.size(); i += 4)
        out << QString::number(d[i], 'f', 6) << ' ' << QString::number(d[i + 1], 'f', 6) << ' '
            << QString::number(d[i + 2], 'f', 6) << '\n';
    out.flush();
    return file.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString imagePath, lookupPath, outPath, cubePath, sourcePath;
    int threads = 1, frames = 50, dimension = 64;
    glint::fx::CubeKernel loop = glint::fx::CubeKernel::Auto;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--threads" || arg == "--frames" || arg == "--dimension") {
            const char* v = value();
            if (!v) return usage();
            bool ok = false;
            const int number = QString(v).toInt(&ok);
            if (!ok || number < 0) return usage();
            (arg == "--threads" ? threads : arg == "--frames" ? frames : dimension) = number;
        } else if (arg == "--loop") {
            const char* v = value();
            const std::string name = v ? v : "";
            if (name == "auto") loop = glint::fx::CubeKernel::Auto;
            else if (name == "portable") loop = glint::fx::CubeKernel::Portable;
            else if (name == "avx2") loop = glint::fx::CubeKernel::Avx2;
            else if (name == "avx512") loop = glint::fx::CubeKernel::Avx512;
            else return usage();
        } else if (arg == "--out" || arg == "--cube-out" || arg == "--source-out") {
            const char* v = value();
            if (!v) return usage();
            (arg == "--out" ? outPath : arg == "--cube-out" ? cubePath : sourcePath) = QString::fromLocal8Bit(v);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else if (imagePath.isEmpty()) {
            imagePath = QString::fromLocal8Bit(argv[i]);
        } else if (lookupPath.isEmpty()) {
            lookupPath = QString::fromLocal8Bit(argv[i]);
        } else {
            return usage();
        }
    }
    if (imagePath.isEmpty() || lookupPath.isEmpty() || frames < 1) return usage();

    const QImage image = imagePath == "synthetic" ? syntheticFrame(1920, 1080) : QImage(imagePath);
    if (image.isNull()) {
        std::fprintf(stderr, "lutbench: cannot read image %s\n", qPrintable(imagePath));
        return 1;
    }
    const QImage lookup = lookupPath == "synthetic" ? syntheticLookup() : QImage(lookupPath);
    if (lookup.isNull()) {
        std::fprintf(stderr, "lutbench: cannot read lookup image %s\n", qPrintable(lookupPath));
        return 1;
    }
    const auto cube = glint::fx::filterWithLookupImage(lookup, dimension);
    if (!cube) {
        std::fprintf(stderr, "lutbench: %s is not a lookup image for dimension %d\n", qPrintable(lookupPath), dimension);
        return 1;
    }
    if (!cubePath.isEmpty() && !writeCubeFile(*cube, cubePath)) {
        std::fprintf(stderr, "lutbench: cannot write %s\n", qPrintable(cubePath));
        return 1;
    }
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!sourcePath.isEmpty() && !source.save(sourcePath)) {
        std::fprintf(stderr, "lutbench: cannot write %s\n", qPrintable(sourcePath));
        return 1;
    }

    QImage work = source.copy();
    const size_t bytes = size_t(source.sizeInBytes());
    using Clock = std::chrono::steady_clock;
    glint::fx::applyColorCubeInPlace(work, *cube, 1.0f, threads, loop);  // builds the table
    std::vector<double> seconds;
    for (int f = 0; f < frames; ++f) {
        std::memcpy(work.bits(), source.constBits(), bytes);
        const auto start = Clock::now();
        glint::fx::applyColorCubeInPlace(work, *cube, 1.0f, threads, loop);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!outPath.isEmpty() && !work.save(outPath)) {
        std::fprintf(stderr, "lutbench: cannot write %s\n", qPrintable(outPath));
        return 1;
    }
    std::nth_element(seconds.begin(), seconds.begin() + frames / 2, seconds.end());
    const double median = seconds[size_t(frames / 2)];
    std::printf("cpu: %s\n", cpuModel().c_str());
    std::printf("image: %dx%d, cube: %d, loop: %s, threads: %d, frames: %d\n", source.width(), source.height(),
                cube->dimension(), glint::fx::cubeKernelName(loop), glint::fx::resolveThreadCount(threads), frames);
    std::printf("ms/frame: %.3f\n", median * 1000.0);
    std::printf("Mpx/s: %.1f\n", double(source.width()) * source.height() / 1e6 / median);
    return 0;
}
