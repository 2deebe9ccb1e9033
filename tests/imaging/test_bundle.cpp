// The bundle holds every asset, GIF and font the app's tables name, and its
// lookup images are valid, distinct, smooth grades.
#include "fx/LookupCube.h"
#include "camera/CameraLayouts.h"
#include "imaging/Categories.h"
#include "imaging/EditorTables.h"
#include "imaging/ModuleState.h"
#include "imaging/TextTables.h"
#include "text/TextToolList.h"
#include "kit/AssetCatalog.h"
#include "kit/FontRegistry.h"
#include "media/GifDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <array>

using namespace glint;

namespace {

// The bundle the app reads by default.
const kit::AssetCatalog& bundled() {
    static const kit::AssetCatalog catalogue(kit::AssetCatalog::defaultBundleDir());
    return catalogue;
}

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
    for (const camera::LayoutRow& row : camera::layoutRows()) n << row.icon << row.pickedIcon;
    n << imaging::adjustmentIcons() << imaging::adjustmentSelectedIcons();
    n << imaging::brushPatternNames() << imaging::gifEffectThumbnails();
    for (const QStringList& row : imaging::effectThumbnailNames()) n << row;
    for (const QStringList& row : imaging::effectOverlayNames()) n << row;
    n << imaging::faceToolIcons() << imaging::faceToolSelectedIcons();
    for (const auto& tool : text::makeTextToolList()) n << tool->look().icon << tool->look().selectedIcon;
    n << imaging::textColorPalette().first();  // "color-wheel"
    // Home, camera and text screens.
    n << "firstpageX" << "firstpagebg" << "ic_more" << "torch" << "torch-off" << "flash-off";
    n << "cross-sticker" << "expand-sticker" << "round" << "none";
    n << numbered("glthumb", 20) << numbered("glitter", 20) << numbered("pre_bframe", 35) << numbered("bframe", 35);
    n.removeDuplicates();
    return n;
}

double luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

// Mean difference per channel (0..255) of two images seen at the same small
// size, the way two neighbours in a strip are compared by eye. Transparent
// overlays are laid over mid-grey and compared where either covers the photo
// (a frame's rim, not its empty middle).
double meanDifference(const QImage& a, const QImage& b, QSize at) {
    const QImage x = a.scaled(at, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.scaled(at, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    auto overGrey = [](QRgb c) {
        const int al = qAlpha(c);
        return std::array<int, 3>{(qRed(c) * al + 128 * (255 - al)) / 255, (qGreen(c) * al + 128 * (255 - al)) / 255,
                                  (qBlue(c) * al + 128 * (255 - al)) / 255};
    };
    double sum = 0;
    int covered = 0;
    for (int r = 0; r < at.height(); ++r)
        for (int c = 0; c < at.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            if (qAlpha(p) < 8 && qAlpha(q) < 8) continue;
            const auto u = overGrey(p), v = overGrey(q);
            sum += qAbs(u[0] - v[0]) + qAbs(u[1] - v[1]) + qAbs(u[2] - v[2]);
            ++covered;
        }
    return covered ? sum / (covered * 3) : 0.0;
}

// The pairs of a family that are no further apart than the threshold, as
// "a and b (d levels)", and the closest distance seen.
QStringList pairsAlike(const QStringList& names, QSize at, double threshold, double* closest) {
    std::vector<QImage> images;
    for (const QString& n : names) images.push_back(bundled().image(n));
    QStringList alike;
    *closest = 1e9;
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j) {
            const double d = meanDifference(images[size_t(i)], images[size_t(j)], at);
            *closest = std::min(*closest, d);
            if (d <= threshold) alike << QString("%1 and %2 (%3 levels)").arg(names[i], names[j]).arg(d, 0, 'f', 2);
        }
    return alike;
}

}  // namespace

class TestBundle : public QObject {
    Q_OBJECT
private slots:
    void everyImageResolves() {
        QStringList missing;
        for (const QString& name : allImageNames())
            if (bundled().imagePath(name).isEmpty()) missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable("missing images: " + missing.join(", ")));
        QVERIFY(allImageNames().size() > 500);
    }

    void everyImageDecodes() {
        for (const QString& name : allImageNames()) {
            QImageReader r(bundled().imagePath(name));
            const QSize s = r.size();
            QVERIFY2(s.width() >= 16 && s.height() >= 16, qPrintable(name));
        }
        // Overlays with a transparent centre: the border effects and camera frames.
        for (const QString& name : numbered("frame", 20) + numbered("bframe", 35)) {
            const QImage img = bundled().image(name);
            QVERIFY2(qAlpha(img.pixel(img.width() / 2, img.height() / 2)) == 0, qPrintable(name));
            QVERIFY2(qAlpha(img.pixel(img.width() / 2, 2)) > 0, qPrintable(name));
        }
    }

    void everyGifResolves() {
        for (const QString& name : imaging::gifEffectNames()) {
            QVERIFY2(!bundled().gifPath(name).isEmpty(), qPrintable(name));
            QVERIFY2(media::GifDecoder::decode(bundled().gifData(name)).has_value(), qPrintable(name));
        }
    }

    // Every font name is drawn with its own face: a name that falls back to
    // another font (a package not fetched, a file not loaded) fails here.
    void everyFontResolves() {
        QStringList names = imaging::textFontNames();
        names << "Rubik-Bold" << "Helvetica Neue" << "Mont-HeavyDEMO";
        QCOMPARE(imaging::textFontNames().size(), 68);
        QFile missingList(bundled().fontsDir() + "/MISSING.txt");
        if (missingList.open(QIODevice::ReadOnly))
            QFAIL(qPrintable("fonts missing from the bundle:\n" + QString::fromUtf8(missingList.readAll())));
        QStringList wrong;
        for (const QString& name : names) {
            QVERIFY2(kit::FontRegistry::names().contains(name), qPrintable("not in the font table: " + name));
            const kit::FontFace face = kit::FontRegistry::face(name);
            const QFontInfo drawn(kit::FontRegistry::font(name, 20));
            // A family several foundries provide is reported as "Family [Foundry]".
            const QString family = drawn.family().remove(QRegularExpression(" \\[[^]]*\\]$"));
            if (!kit::FontRegistry::isAvailable(name) || family != face.family ||
                (!face.style.isEmpty() && drawn.styleName() != face.style))
                wrong << QString("%1 (wants %2 %3, gets %4 %5)")
                             .arg(name, face.family, face.style, drawn.family(), drawn.styleName());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable("fonts fall back to another face: " + wrong.join(", ")));
    }

    // Accented letters come from the same face as the rest of the word.
    void fontsCoverLatinExtended_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Polish") << "Rubik-Bold" << QString::fromUtf8("Zażółć gęślą jaźń Łódź");
        QTest::newRow("Turkish") << "Mont-HeavyDEMO" << QString::fromUtf8("Ğğ İı Şş Çç Öö Üü");
        QTest::newRow("Czech") << "DunkinSans" << QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy");
        QTest::newRow("script face") << "Sunshine" << QString::fromUtf8("Świętość ğ ř ő");
        QTest::newRow("system package") << "Helvetica Neue" << QString::fromUtf8("Łódź İzmir Přerov");
    }
    void fontsCoverLatinExtended() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        const QRawFont raw = QRawFont::fromFont(kit::FontRegistry::font(name, 20));
        QVERIFY(raw.isValid());
        QString absent;
        for (const QChar c : text)
            if (!c.isSpace() && !raw.supportsCharacter(c)) absent += c;
        QVERIFY2(absent.isEmpty(), qPrintable(name + " lacks " + absent));
    }

    void lookupImagesAreCubes_data() {
        QTest::addColumn<QString>("name");
        for (const QString& n : lookupNames()) QTest::newRow(qPrintable(n)) << n;
    }
    void lookupImagesAreCubes() {
        QFETCH(QString, name);
        const QString path = bundled().imagePath(name);
        QVERIFY(path.endsWith(".png"));  // lossless
        const QImage img = bundled().image(name);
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

    // Two lookups of the strip must look different to a person: their tables
    // differ by several levels on average, not by rounding.
    void lookupImagesDiffer() {
        const QStringList names = lookupNames();
        QCOMPARE(names.size(), 77);  // 80 items less "none" and the second "Charm" and "Juno"
        double closest = 0;
        const QStringList alike = pairsAlike(names, {64, 64}, 4.0, &closest);
        qInfo("closest lookups: %.2f levels apart", closest);
        QVERIFY2(alike.isEmpty(), qPrintable("lookups that look alike: " + alike.join(", ")));
    }

    // Within one family of overlays, no two items look alike at strip size.
    void overlaysDifferWithinFamily_data() {
        QTest::addColumn<QStringList>("names");
        const QStringList titles = {"Leaklight", "Retro", "Particle", "Grain", "Dust", "Mask", "Film", "Bling", "Border"};
        const auto overlays = imaging::effectOverlayNames();
        for (int c = 0; c < overlays.size() && c < titles.size(); ++c)
            QTest::newRow(qPrintable(titles[c])) << overlays[c];
        QTest::newRow("glitter") << numbered("glitter", 20);
        QTest::newRow("camera and border frames") << numbered("bframe", 35) + overlays.value(8);
    }
    void overlaysDifferWithinFamily() {
        QFETCH(QStringList, names);
        double closest = 0;
        const QStringList alike = pairsAlike(names, {60, 80}, 3.0, &closest);
        qInfo("closest: %.2f levels apart", closest);
        QVERIFY2(alike.isEmpty(), qPrintable("overlays that look alike: " + alike.join(", ")));
    }

    void blackAndWhiteAreMonochrome() {
        for (int i = 1; i <= 10; ++i) {
            const QString name = QString("B&W %1").arg(i, 2, 10, QChar('0'));
            const QImage img = bundled().image(name);
            // Saturated input comes out (nearly) grey; toned prints may tint a little.
            const QRgb c = img.pixel((40 % 8) * 64 + 60, (40 / 8) * 64 + 5);
            const int spread = qMax(qRed(c), qMax(qGreen(c), qBlue(c))) - qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
            QVERIFY2(spread < 40, qPrintable(name));
        }
    }
};

QTEST_MAIN(TestBundle)
#include "test_bundle.moc"
