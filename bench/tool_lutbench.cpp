// lutbench: grades a real image with a real lookup image, frame after frame,
// and reports the throughput of the colour-cube kernel, so the grade can be
// compared with other tools on the same inputs.
//
//   lutbench IMAGE LOOKUP.png [--threads N] [--frames N] [--dimension N]
//            [--out OUT.png] [--cube-out OUT.cube]
//
// The last line printed is "Mpx/s: X" (megapixels graded per second of wall
// time, kernel only: decoding, copying and encoding are not timed).
// --cube-out writes the cube in the common text format (LUT_3D_SIZE, then one
// "r g b" line per entry, red fastest) for tools that read it.
#include "fx/ColorCube.h"
#include "fx/LookupCube.h"
#include "fx/Parallel.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: lutbench IMAGE LOOKUP.png [--threads N] [--frames N] [--dimension N] [--out OUT.png] "
                 "[--cube-out OUT.cube]\n");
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
    QString imagePath, lookupPath, outPath, cubePath;
    int threads = 1, frames = 50, dimension = 64;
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
        } else if (arg == "--out" || arg == "--cube-out") {
            const char* v = value();
            if (!v) return usage();
            (arg == "--out" ? outPath : cubePath) = QString::fromLocal8Bit(v);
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

    const QImage image(imagePath);
    if (image.isNull()) {
        std::fprintf(stderr, "lutbench: cannot read image %s\n", qPrintable(imagePath));
        return 1;
    }
    const QImage lookup(lookupPath);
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
    QImage work = source.copy();
    const size_t bytes = size_t(source.sizeInBytes());
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    for (int f = 0; f < frames; ++f) {
        std::memcpy(work.bits(), source.constBits(), bytes);
        const auto start = Clock::now();
        glint::fx::applyColorCubeInPlace(work, *cube, 1.0f, threads);
        total += Clock::now() - start;
    }
    if (!outPath.isEmpty() && !work.save(outPath)) {
        std::fprintf(stderr, "lutbench: cannot write %s\n", qPrintable(outPath));
        return 1;
    }
    const double seconds = std::chrono::duration<double>(total).count();
    const double megapixels = double(source.width()) * source.height() * frames / 1e6;
    std::printf("image: %dx%d, cube: %d, kernel: %s, threads: %d, frames: %d\n", source.width(), source.height(),
                cube->dimension(), glint::fx::colorCubeKernelName(), glint::fx::resolveThreadCount(threads), frames);
    std::printf("ms/frame: %.3f\n", seconds * 1000.0 / frames);
    std::printf("Mpx/s: %.1f\n", megapixels / seconds);
    return 0;
}
