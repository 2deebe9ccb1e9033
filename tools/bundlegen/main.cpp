// glint-bundlegen: writes the app's bundle (images, GIFs, fonts).
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>
#include <QRadialGradient>
#include <cstdio>

namespace {

bool writeIfChanged(const QImage& img, const QString& path) {
    QImage existing(path);
    if (!existing.isNull() && existing.convertToFormat(QImage::Format_ARGB32) ==
                                  img.convertToFormat(QImage::Format_ARGB32))
        return true;
    return img.save(path);
}

// Placeholder sample photos: soft portrait-like gradients with a face shape.
QImage samplePhoto(int index) {
    QImage img(600, 800, QImage::Format_ARGB32_Premultiplied);
    const QColor tops[] = {{236, 196, 170}, {120, 160, 210}, {90, 140, 90},
                           {230, 150, 100}, {170, 120, 200}, {80, 90, 120}};
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 800);
    bg.setColorAt(0, tops[index % 6]);
    bg.setColorAt(1, tops[(index + 3) % 6].darker(160));
    p.fillRect(img.rect(), bg);
    QRadialGradient face(300, 360, 190);
    face.setColorAt(0, QColor(240, 200, 175));
    face.setColorAt(1, QColor(200, 150, 125));
    p.setBrush(face);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(300, 360), 150, 190);
    p.setBrush(QColor(60, 40, 30));
    p.drawEllipse(QPointF(245, 330), 14, 9);
    p.drawEllipse(QPointF(355, 330), 14, 9);
    p.setBrush(QColor(180, 80, 80));
    p.drawEllipse(QPointF(300, 450), 40, 12);
    return img;
}

// Highlight marker: a check mark on a translucent disc.
QImage selectionMark(int index) {
    QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {{0x88, 0x79, 0xc4}, {0xc6, 0x7f, 0x7b}, {0x5d, 0x53, 0x53},
                              {0x5f, 0xaa, 0xbb}, {0xb8, 0xc9, 0xd3}, {0xd5, 0x94, 0x88}};
    QColor c = colours[index % 6];
    c.setAlpha(200);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10, 10, 100, 100));
    QPen pen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath check;
    check.moveTo(36, 62);
    check.lineTo(53, 79);
    check.lineTo(85, 44);
    p.drawPath(check);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"out", "Bundle directory", "dir"});
    parser.addOption({"resources", "Source resources directory", "dir"});
    parser.process(app);
    const QString out = parser.value("out");
    if (out.isEmpty()) {
        std::fprintf(stderr, "glint-bundlegen: --out is required\n");
        return 2;
    }
    QDir().mkpath(out + "/images");
    QDir().mkpath(out + "/gifs");
    QDir().mkpath(out + "/fonts");
    bool ok = true;
    for (int i = 1; i <= 6; ++i) {
        ok &= writeIfChanged(samplePhoto(i - 1), out + QString("/images/filtermodel%1.png").arg(i));
        ok &= writeIfChanged(selectionMark(i - 1), out + QString("/images/selection%1.png").arg(i));
    }
    if (!ok) {
        std::fprintf(stderr, "glint-bundlegen: could not write the bundle\n");
        return 1;
    }
    return 0;
}
