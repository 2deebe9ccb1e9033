// Bundle lookups by exact name, contract stops for required assets,
// catalogues on different folders kept apart, and the user's settings.
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "kit/ImageContext.h"
#include "kit/UserDefaults.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace glint::kit;

// Runs an asset catalogue and its neighbours in the kit against files written at run time, so no
// shipped bundle is needed. initTestCase fills a temporary folder with small red PNGs and one GIF,
// then builds the catalogue on it; Qt Test calls it before the other slots, which share that
// catalogue and whatever it has cached. Tests that need other pictures, or that delete files, make
// a folder of their own and leave the shared one as it was. The image context and settings tests
// use neither.
class AssetCatalogTest : public QObject {
    Q_OBJECT
    QTemporaryDir bundle_;
    // Optional because the catalogue is built from a folder path once initTestCase has filled the
    // folder; it is empty until then and must not be dereferenced.
    std::optional<AssetCatalog> assets_;

private slots:
    void initTestCase() {
        QVERIFY(bundle_.isValid());
        QDir(bundle_.path()).mkpath("images");
        QDir(bundle_.path()).mkpath("gifs");
        QImage img(4, 3, QImage::Format_ARGB32);
        img.fill(Qt::red);
        for (const char* name : {"B&W 01", "Lo-Fi", "OLD 01", "light8_linerdodge"})
            QVERIFY(img.save(bundle_.path() + "/images/" + name + ".png"));
        // The six header bytes are no playable GIF, but they are enough: the test compares them as
        // raw bytes and never decodes them.
        QFile gif(bundle_.path() + "/gifs/Bubble.gif");
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write("GIF89a");
        gif.close();
        assets_.emplace(bundle_.path());
    }

    void exactNamesResolve_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("ampersand and space") << "B&W 01" << true;
        QTest::newRow("hyphen") << "Lo-Fi" << true;
        QTest::newRow("upper case") << "OLD 01" << true;
        // Must fail even where the file system ignores case and opening "old 01.png" would find
        // the file.
        QTest::newRow("case differs") << "old 01" << false;
        QTest::newRow("missing") << "B&W 11" << false;
        // Joined to the images folder as a path, this would lead back to the real Lo-Fi.png, so a
        // null image shows that names are not followed as paths.
        QTest::newRow("path escape") << "../images/Lo-Fi" << false;
        QTest::newRow("empty") << "" << false;
    }
    void exactNamesResolve() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const QImage img = assets_->image(name);
        QCOMPARE(!img.isNull(), found);
        if (found) {
            QCOMPARE(img.size(), QSize(4, 3));
            QCOMPARE(img.format(), QImage::Format_ARGB32_Premultiplied);
        }
    }

    // A name read through one catalogue (and kept in its cache) is read
    // afresh from another catalogue's folder; copies of a catalogue share
    // what it decoded.
    void catalogueOnAnotherFolderReadsItsOwnFiles() {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        QDir(other.path()).mkpath("images");
        QImage blue(4, 3, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(other.path() + "/images/OLD 01.png"));
        // Puts the red picture in the first catalogue's cache before the second exists; a cache
        // shared by name alone would then hand red to the second.
        QCOMPARE(assets_->image("OLD 01").pixel(0, 0), qRgb(255, 0, 0));
        const AssetCatalog elsewhere(other.path());
        QCOMPARE(elsewhere.bundleDir(), other.path());
        QCOMPARE(elsewhere.image("OLD 01").pixel(0, 0), qRgb(0, 0, 255));
        QVERIFY(elsewhere.image("Lo-Fi").isNull());
        QCOMPARE(assets_->image("OLD 01").pixel(0, 0), qRgb(255, 0, 0));
        const AssetCatalog copy = *assets_;
        // Two QImages have the same cache key only when they share their data, so a copy that
        // decoded the file again would fail here.
        QCOMPARE(copy.image("OLD 01").cacheKey(), assets_->image("OLD 01").cacheKey());
    }

    // A one-off read gives the image the catalogue gives and keeps nothing:
    // once its file is gone, the name is missing; a kept image is still
    // served from the cache.
    void oneOffReadsAreNotKept() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkpath("images");
        QImage green(4, 3, QImage::Format_ARGB32);
        // Half transparent, so that premultiplying changes the stored colour: green 255 at alpha
        // 128 becomes 128. An opaque picture would not show whether the conversion was done.
        green.fill(QColor(0, 255, 0, 128));
        QVERIFY(green.save(dir.path() + "/images/once.png"));
        QVERIFY(green.save(dir.path() + "/images/kept.png"));
        const AssetCatalog catalogue(dir.path());
        const QImage once = catalogue.readImage("once");
        QCOMPARE(once.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(once, green.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        const QImage kept = catalogue.image("kept");
        // With both files gone, whatever still comes back can only be from memory.
        QVERIFY(QFile::remove(dir.path() + "/images/once.png"));
        QVERIFY(QFile::remove(dir.path() + "/images/kept.png"));
        QVERIFY(catalogue.image("once").isNull());
        QVERIFY(catalogue.readImage("once").isNull());
        // readImage keeps nothing itself but does use what image() has kept: the equal key means
        // the very same data.
        QCOMPARE(catalogue.readImage("kept").cacheKey(), kept.cacheKey());
        QVERIFY(catalogue.readImage("missing").isNull());
    }

    void missingRequiredAssetStopsWithItsName() {
        // While the guard lives, a contract stop arrives as a ContractBreach exception that the
        // test can catch.
        ScopedThrowingContract guard;
        try {
            assets_->requiredImage("filtermodel7");
            QFAIL("expected a contract stop");
        } catch (const ContractBreach& e) {
            // The quotes are part of the match, so the message must hold the exact name and not a
            // longer one containing it.
            QVERIFY(QString::fromStdString(e.what()).contains("\"filtermodel7\""));
        }
        QVERIFY_THROWS_EXCEPTION(ContractBreach, assets_->requiredGifPath("hearts"));
        QVERIFY(!assets_->requiredGifPath("Bubble").isEmpty());
        QCOMPARE(assets_->gifData("Bubble"), QByteArray("GIF89a"));
        // The plain lookup answers a name in the wrong case with an empty path, where the required
        // one stops.
        QVERIFY(assets_->gifPath("bubble").isEmpty());
    }

    void imageContextsCarryTheScale() {
        const QImage img = makeImageContext(QSizeF(100.5, 50), 2.0, false);
        // Points times scale: 100.5 x 2 = 201 and 50 x 2 = 100. Dividing by the ratio gives the
        // half point back below.
        QCOMPARE(img.size(), QSize(201, 100));
        QCOMPARE(img.devicePixelRatio(), 2.0);
        QCOMPARE(pointSize(img), QSizeF(100.5, 50));
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        // The last argument asks for an opaque context: black at full alpha, where the one above
        // starts fully transparent.
        QCOMPARE(makeImageContext(QSizeF(10, 10), 1.0, true).pixel(5, 5), qRgb(0, 0, 0));
        QVERIFY(makeImageContext(QSizeF(0, 10), 2.0).isNull());
        // Would be 2,000,000 pixels a side; a size that cannot be allocated gives a null image,
        // just as an empty one does.
        QVERIFY(makeImageContext(QSizeF(1e6, 1e6), 2.0).isNull());
    }

    void settingsReadMissingValuesAsZero() {
        // Comes before any setting is touched: it points the standard locations at separate test
        // folders.
        QStandardPaths::setTestModeEnabled(true);
        UserDefaults::remove("popselect");
        QCOMPARE(UserDefaults::integer("popselect"), 0);
        QCOMPARE(UserDefaults::boolean("isRate"), false);
        UserDefaults::setValue("MtkHeight", 520.0);
        QCOMPARE(UserDefaults::number("MtkHeight"), 520.0);
        UserDefaults::setValue("isRate", true);
        QVERIFY(UserDefaults::boolean("isRate"));
        // Settings outlive the process, and the next run expects isRate to be missing when it
        // starts.
        UserDefaults::remove("isRate");
        UserDefaults::remove("MtkHeight");
    }
};

QTEST_MAIN(AssetCatalogTest)
#include "test_assetcatalog.moc"
