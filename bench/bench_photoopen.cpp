// Opening a picked photo, as Load From Files does:
//   BM_OpenPhoto/w/p     the app in a fresh process (bench/appdrive, started
//                        as main() starts it) in a window w (0: 390 x 844,
//                        1: 1280 x 1000): ms from Return in the file dialog
//                        to the editor's picture painted on screen; counters
//                        decode_ms and decode_cpu_ms (the decode alone, on
//                        its pool thread), decode_faults and open_faults
//                        (pages touched afresh by the decode's thread and by
//                        the process), stall_ms (the longest the UI thread
//                        went without running a 5 ms timer meanwhile) and
//                        hwm_open_mb (peak resident size once it is open).
//                        Photos (p): 48 the plasma JPEG of 8000 x 6000 at
//                        quality 92 (about 14 MB), 12 the same at 4032 x 3024
//   BM_OpenStall/w       the same opens; stall_ms is the figure
//   BM_DecodePhoto/p/w   the decode alone, repeated in one warm process, to
//                        compare ways of decoding: ms from the encoded file
//                        to the picture at the working side (4096 px).
//                        Photos (p): 0 a 48-megapixel JPEG of plasma and
//                        noise made at run time (8000 x 6000, "MB" says its
//                        size); 1 a 20000 x 20000 PNG of one colour; 2 a flat
//                        48-megapixel JPEG of gradients and blocks (1.2 MB).
//                        Ways (w): 0 the toolkit's reader at the scaled
//                        size, 1 decodePhoto, 2 the JPEG library with its
//                        fast integer transform (JPEGs only)
#include "imaging/PhotoFile.h"
#include "support/AppRun.h"
#include "support/BenchInputs.h"
#include "support/PlasmaPhoto.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <png.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace glint;

// Encoded at the quality cameras save at.
QByteArray jpegOf(const QImage& img) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "jpeg", 90);
    return out;
}

// A 48-megapixel photo of real entropy: soft plasma under per-pixel noise,
// as a sensor's picture has.
const QByteArray& noisyPhoto48MP() {
    static const QByteArray data = [] {
        QImage img(8000, 6000, QImage::Format_RGB32);
        std::vector<float> wave(8000 + 6000);
        for (size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(float(i) * 0.0021f) + std::sin(float(i) * 0.0173f);
        quint32 seed = 12345;
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 27) - 16;
                const float p = wave[size_t(x)] + wave[size_t(y + 2000)] + wave[size_t(x + y) / 2];
                auto c = [](float f) { return std::clamp(int(f), 0, 255); };
                row[x] = qRgb(c(128 + 40 * p + float(n)), c(110 + 35 * wave[size_t(x + 700)] + 30 * p + float(n)),
                              c(100 - 30 * p + 20 * wave[size_t(y)] + float(n)));
            }
        }
        return jpegOf(img);
    }();
    return data;
}

// The flat synthetic photo the first version of this benchmark used.
const QByteArray& flatPhoto48MP() {
    static const QByteArray data = [] {
        QImage img(8000, 6000, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 8000, 6000);
        g.setColorAt(0, QColor(30, 90, 160));
        g.setColorAt(1, QColor(230, 180, 90));
        p.fillRect(img.rect(), g);
        for (int i = 0; i < 400; ++i)
            p.fillRect((i * 397) % 8000, (i * 211) % 6000, 120, 80, QColor::fromHsv((i * 37) % 360, 160, 200));
        p.end();
        return jpegOf(img);
    }();
    return data;
}

// A 20000 x 20000 RGB PNG of one colour, written row by row (the picture
// would take 1.2 GB in memory).
const QByteArray& hugePng() {
    static const QByteArray data = [] {
        const QString path = QDir::temp().filePath(QStringLiteral("glint-bench-20000.png"));
        if (!QFile::exists(path)) {
            FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
            png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            png_init_io(png, f);
            png_set_IHDR(png, info, 20000, 20000, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            std::vector<png_byte> row(20000 * 3);
            for (size_t i = 0; i < row.size(); i += 3) {
                row[i] = 70;
                row[i + 1] = 140;
                row[i + 2] = 210;
            }
            for (int y = 0; y < 20000; ++y) png_write_row(png, row.data());
            png_write_end(png, info);
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return data;
}

const QByteArray& photo(int which) {
    if (which == 0) return noisyPhoto48MP();
    if (which == 1) return hugePng();
    return flatPhoto48MP();
}

const char* photoName(int which) {
    static const char* names[] = {"48 MP noise JPEG", "20000 x 20000 PNG", "48 MP flat JPEG"};
    return names[which];
}

// The open as it was: the toolkit's reader at the scaled size.
QImage openAsBefore(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(1024);
    const QSize stored = reader.size();
    if (stored.isValid() && std::max(stored.width(), stored.height()) > imaging::kPickedPhotoMaxSide)
        reader.setScaledSize(stored.scaled(imaging::kPickedPhotoMaxSide, imaging::kPickedPhotoMaxSide, Qt::KeepAspectRatio));
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage openAsNow(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return imaging::decodePhoto(&buffer, QStringLiteral("photo")).image;
}

void addContext(benchmark::State& state, int which, const QByteArray& data) {
    state.counters["MB"] = double(data.size()) / 1e6;
    state.SetLabel(std::string(photoName(which)) + ", " + bench::cpuModel() + ", load " + bench::loadAverage());
}

void BM_DecodePhoto(benchmark::State& state) {
    const int which = int(state.range(0)), way = int(state.range(1));
    const QByteArray& data = photo(which);
    if (way == 2 && which == 1) {
        state.SkipWithError("the fast transform is for JPEGs");
        return;
    }
    for (auto _ : state) {
        const QImage image = way == 0   ? openAsBefore(data)
                             : way == 1 ? openAsNow(data)
                                        : imaging::decodeJpegToSize(data, imaging::kPickedPhotoMaxSide, true);
        if (std::max(image.width(), image.height()) != imaging::kPickedPhotoMaxSide)
            state.SkipWithError("not decoded to the working side");
        benchmark::DoNotOptimize(image.constBits());
    }
    addContext(state, which, data);
}
BENCHMARK(BM_DecodePhoto)
    ->ArgsProduct({{0, 2}, {0, 1, 2}})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

QSize benchWindow(int which) { return which ? QSize(1280, 1000) : QSize(390, 844); }

// One open per iteration, each in a fresh app process; the counters are
// the means over the iterations (stall_ms: the worst).
void runOpens(benchmark::State& state, int window, int megapixels) {
    const QString photo = bench::plasmaPhoto(megapixels);
    if (photo.isEmpty()) {
        state.SkipWithError("cannot write the photo");
        return;
    }
    std::map<std::string, double> sums;
    double stall = 0;
    for (auto _ : state) {
        const bench::AppRun run = bench::runApp(QStringLiteral("open"), photo, benchWindow(window));
        if (!run.ok) {
            state.SkipWithError(run.error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(run.first("open_ms") / 1000);
        for (const char* name : {"open_ms", "decode_ms", "decode_cpu_ms", "decode_faults", "open_faults", "hwm_open_mb"})
            sums[name] += run.first(name);
        stall = std::max(stall, run.first("stall_ms"));
    }
    for (const auto& [name, sum] : sums) state.counters[name] = sum / double(state.iterations());
    state.counters["stall_ms"] = stall;
    state.SetLabel(std::to_string(benchWindow(window).width()) + "x" + std::to_string(benchWindow(window).height()) +
                   ", " + bench::cpuModel() + ", load " + bench::loadAverage());
}

void BM_OpenPhoto(benchmark::State& state) { runOpens(state, int(state.range(0)), int(state.range(1))); }
BENCHMARK(BM_OpenPhoto)
    ->ArgsProduct({{0, 1}, {12, 48}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenStall(benchmark::State& state) { runOpens(state, int(state.range(0)), 48); }
BENCHMARK(BM_OpenStall)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
