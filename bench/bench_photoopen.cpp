// Opening a picked photo: a 48-megapixel JPEG (8000 x 6000) decoded straight
// to the 4096-pixel working side, as Gallery and Load From Files do.
//   BM_OpenPickedPhoto48MP   ms per open, from the encoded file in memory
#include "imaging/PhotoFile.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

const QByteArray& photo48MP() {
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
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "jpeg", 90);
        return out;
    }();
    return data;
}

void BM_OpenPickedPhoto48MP(benchmark::State& state) {
    const QByteArray& data = photo48MP();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        const auto photo = glint::imaging::decodePhoto(&buffer, QStringLiteral("photo.jpg"));
        if (photo.image.width() != 4096) state.SkipWithError("not decoded to the working side");
        benchmark::DoNotOptimize(photo.image.constBits());
    }
    state.counters["MB"] = double(data.size()) / 1e6;
}
BENCHMARK(BM_OpenPickedPhoto48MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
