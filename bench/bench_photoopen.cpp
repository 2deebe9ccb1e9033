// Opening a picked photo, as Gallery and Load From Files do:
//   BM_OpenPhoto/p/w     ms from the encoded file to the picture at the
//                        working side (4096 px), on the calling thread
//   BM_OpenStall/p/w     an open while the UI thread's event loop runs:
//                        "open_ms" until the photo is there, "stall_ms" the
//                        longest gap between ticks of a 5 ms timer on the UI
//                        thread, "ticks" how often it ran meanwhile,
//                        "decode_ms" the decode alone
// Photos (p): 0 a 48-megapixel JPEG of plasma and noise made at run time
// (8000 x 6000, 8-20 MB, "MB" says its size); 1 a 20000 x 20000 PNG of one
// colour; 2 the flat 48-megapixel JPEG of gradients and blocks (1.2 MB).
// Ways (w): 0 as before (the toolkit's reader at the scaled size, on the UI
// thread), 1 as now (decodePhoto; for BM_OpenStall through PhotoOpener on
// the pool, with the busy display), 2 the JPEG library with its fast
// integer transform (BM_OpenPhoto, JPEGs only) or, for BM_OpenStall, no
// open at all for 3 s (the stalls the machine's load causes by itself).
#include "imaging/PhotoFile.h"
#include "imaging/PhotoOpener.h"
#include "support/BenchInputs.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <png.h>

#include <algorithm>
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

void BM_OpenPhoto(benchmark::State& state) {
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
BENCHMARK(BM_OpenPhoto)
    ->ArgsProduct({{0, 2}, {0, 1, 2}})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenStall(benchmark::State& state) {
    const int which = int(state.range(0)), way = int(state.range(1));
    const QByteArray& data = photo(which);
    const QString path = QDir::temp().filePath(QStringLiteral("glint-bench-open-%1").arg(which));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
            state.SkipWithError("cannot write the photo to a temporary file");
            return;
        }
    }
    QWidget screen;
    screen.resize(390, 844);
    screen.show();
    double worstStall = 0, openMs = 0;
    std::atomic<double> decodeMs{0};
    long ticks = 0;
    for (auto _ : state) {
        QElapsedTimer clock, sinceTick;
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worstStall = std::max(worstStall, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
            ++ticks;
        });
        QImage image;
        auto arrived = [&](QImage i) {
            image = std::move(i);
            openMs += clock.nsecsElapsed() / 1e6;
            worstStall = std::max(worstStall, sinceTick.nsecsElapsed() / 1e6);
            tick.stop();
            loop.quit();
        };
        clock.start();
        sinceTick.start();
        tick.start();
        if (way == 2) {
            // Nothing opening: the stalls the machine's load alone causes.
            QTimer::singleShot(3000, [&] { arrived(QImage(1, 1, QImage::Format_ARGB32_Premultiplied)); });
        } else if (way == 0) {
            // The pick handler decoding in place, as before.
            QTimer::singleShot(0, [&] {
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                QElapsedTimer decode;
                decode.start();
                QImage image = openAsBefore(file.readAll());
                decodeMs = decodeMs + decode.nsecsElapsed() / 1e6;
                arrived(std::move(image));
            });
        } else {
            imaging::PhotoOpener::of(&screen).setDecoder([&](const QString& p, int side, const std::atomic_bool& a) {
                QElapsedTimer decode;
                decode.start();
                imaging::DecodedPhoto photo = imaging::decodePhoto(p, side, &a);
                decodeMs = decodeMs + decode.nsecsElapsed() / 1e6;
                return photo;
            });
            imaging::PhotoOpener::of(&screen).open(path, [&](const imaging::DecodedPhoto& p) { arrived(p.image); });
        }
        loop.exec();
        if (image.isNull()) state.SkipWithError("the photo did not open");
    }
    QFile::remove(path);
    const double n = double(state.iterations());
    state.counters["open_ms"] = openMs / n;
    state.counters["stall_ms"] = worstStall;
    state.counters["ticks"] = double(ticks) / n;
    state.counters["decode_ms"] = decodeMs / n;
    addContext(state, which, data);
}
BENCHMARK(BM_OpenStall)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
