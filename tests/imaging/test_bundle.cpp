// The bundle holds every asset, GIF and font the app's tables name, and its
// lookup images are valid, distinct, smooth grades.
#include "fx/LookupCube.h"
#include "imaging/Categories.h"
#include "imaging/EditorTables.h"
#include "imaging/ModuleState.h"
#include "imaging/TextTables.h"
#include "kit/AssetCatalog.h"
#include "kit/FontRegistry.h"
#include "media/GifDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtTest>

using namespace glint;

namespace {

QStringList lookupNames() {
    QStringList names;
    for (const imaging::Category& c : imaging::makeFilterCategories())
        for (const QString& item : c.items)
            if (item != "none" && !names.contains(item)) names << item;
    return names;
}

QStringList numbered(const QString& prefix, int last, const QString& suffix = {}) {
    QStringList n;
    for (int i = 1; i <= last; ++i) n << prefix + QString::number(i) + suffix;
    return n;
}

// Every image name any table or screen asks the bundle for.
QStringList allImageNames() {
    QStringList n;
    for (const imaging::Category& c : imaging::makeFilterCategories()) n << c.items;
    n << numbered("filtermodel", 6) << numbered("selection", 6);
    n << imaging::ratioShapeImageNames() << imaging::ratioShapeSelectedImageNames();
    n << imaging::editorToolIcons() << imaging::adjustmentIcons() << imaging::adjustmentSelectedIcons();
    n << imaging::brushPatternNames() << imaging::gifEffectThumbnails();
    for (const QStringList& row : imaging::effectThumbnailNames()) n << row;
    for (const QStringList& row : imaging::effectOverlayNames()) n << row;
    n << imaging::faceToolIcons() << imaging::faceToolSelectedIcons();
    n << imaging::textToolIcons() << imaging::textToolSelectedIcons();
    n << imaging::textColorPalette().first();  // "color-wheel"
    // Home, camera and text screens.
    n << "firstpageX" << "firstpagebg" << "ic_more" << "torch" << "torch-off" << "flash-off";
    n << "cross-sticker" << "expand-sticker" << "round" << "none";
    n << numbered("glthumb", 20) << numbered("glitter", 20) << numbered("pre_bframe", 35) << numbered("bframe", 35);
    n.removeDuplicates();
    return n;
}

double luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

}  // namespace

class TestBundle : public QObject {
    Q_OBJECT
private slots:
    void everyImageResolves() {
        QStringList missing;
        for (const QString& name : allImageNames())
            if (kit::AssetCatalog::imagePath(name).isEmpty()) missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable("missing images: " + missing.join(", ")));
        QVERIFY(allImageNames().size() > 500);
    }

    void everyImageDecodes() {
        for (const QString& name : allImageNames()) {
            QImageReader r(kit::AssetCatalog::imagePath(name));
            const QSize s = r.size();
            QVERIFY2(s.width() >= 16 && s.height() >= 16, qPrintable(name));
        }
        // Overlays with a transparent centre: the border effects and camera frames.
        for (const QString& name : numbered("frame", 20) + numbered("bframe", 35)) {
            const QImage img = kit::AssetCatalog::image(name);
            QVERIFY2(qAlpha(img.pixel(img.width() / 2, img.height() / 2)) == 0, qPrintable(name));
            QVERIFY2(qAlpha(img.pixel(img.width() / 2, 2)) > 0, qPrintable(name));
        }
    }

    void everyGifResolves() {
        for (const QString& name : imaging::gifEffectNames()) {
            QVERIFY2(!kit::AssetCatalog::gifPath(name).isEmpty(), qPrintable(name));
            QVERIFY2(media::GifDecoder::decode(kit::AssetCatalog::gifData(name)).has_value(), qPrintable(name));
        }
    }

    void everyFontResolves() {
        QStringList names = imaging::textFontNames();
        names << "Rubik-Bold" << "Helvetica Neue" << "Mont-HeavyDEMO";
        QCOMPARE(imaging::textFontNames().size(), 68);
        const QString missingList = kit::AssetCatalog::fontsDir() + "/MISSING.txt";
        QStringList unavailable;
        for (const QString& name : names) {
            QVERIFY2(kit::FontRegistry::names().contains(name), qPrintable("not in the font table: " + name));
            if (!kit::FontRegistry::isAvailable(name)) unavailable << name;
        }
        if (!unavailable.isEmpty() && QFileInfo::exists(missingList))
            QSKIP(qPrintable("fonts could not be fetched for this build (see bundle/fonts/MISSING.txt): " +
                             unavailable.join(", ")));
        QVERIFY2(unavailable.isEmpty(), qPrintable("fonts not available: " + unavailable.join(", ")));
        // The font asked for is the one drawn (family and style of the face).
        const QFont rubik = kit::FontRegistry::font("Rubik-Bold", 20);
        QCOMPARE(QFontInfo(rubik).family(), QString("Rubik"));
        QCOMPARE(QFontInfo(rubik).styleName(), QString("Bold"));
    }

    void lookupImagesAreCubes_data() {
        QTest::addColumn<QString>("name");
        for (const QString& n : lookupNames()) QTest::newRow(qPrintable(n)) << n;
    }
    void lookupImagesAreCubes() {
        QFETCH(QString, name);
        const QString path = kit::AssetCatalog::imagePath(name);
        QVERIFY(path.endsWith(".png"));  // lossless
        const QImage img = kit::AssetCatalog::image(name);
        QCOMPARE(img.size(), QSize(512, 512));
        const auto cube = fx::filterWithLookupImage(img, 64);
        QVERIFY(cube.has_value());
        QCOMPARE(cube->dimension(), 64);
        // Smooth and monotonic along the grey axis: darker in, darker out.
        double previous = -1;
        for (int k = 0; k < 64; ++k) {
            const QRgb c = img.pixel((k % 8) * 64 + k, (k / 8) * 64 + k);
            const double l = luma(c);
            QVERIFY2(l + 0.75 >= previous, qPrintable(QString("luma falls at step %1").arg(k)));
            if (k > 0) QVERIFY2(l - previous < 24, qPrintable(QString("jump at step %1").arg(k)));
            previous = l;
        }
        // Neighbouring entries within a tile never jump.
        for (int y = 0; y < 512; y += 7)
            for (int x = 1; x < 512; ++x) {
                if (x % 64 == 0) continue;
                const QRgb a = img.pixel(x - 1, y), b = img.pixel(x, y);
                const int d = qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
                QVERIFY2(d <= 16, qPrintable(QString("jump at %1,%2").arg(x).arg(y)));
            }
    }

    void lookupImagesDiffer() {
        const QStringList names = lookupNames();
        QCOMPARE(names.size(), 77);  // 80 items less "none" and the second "Charm" and "Juno"
        std::vector<QImage> small;
        for (const QString& n : names) small.push_back(kit::AssetCatalog::image(n).scaled(64, 64));
        for (size_t i = 0; i < small.size(); ++i)
            for (size_t j = i + 1; j < small.size(); ++j) {
                double sum = 0;
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const QRgb a = small[i].pixel(x, y), b = small[j].pixel(x, y);
                        sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
                    }
                QVERIFY2(sum / (64 * 64 * 3) > 1.0, qPrintable(names[int(i)] + " and " + names[int(j)] + " look alike"));
            }
    }

    void blackAndWhiteAreMonochrome() {
        for (int i = 1; i <= 10; ++i) {
            const QString name = QString("B&W %1").arg(i, 2, 10, QChar('0'));
            const QImage img = kit::AssetCatalog::image(name);
            // Saturated input comes out (nearly) grey; toned prints may tint a little.
            const QRgb c = img.pixel((40 % 8) * 64 + 60, (40 / 8) * 64 + 5);
            const int spread = qMax(qRed(c), qMax(qGreen(c), qBlue(c))) - qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
            QVERIFY2(spread < 40, qPrintable(name));
        }
    }
};

QTEST_MAIN(TestBundle)
#include "test_bundle.moc"
