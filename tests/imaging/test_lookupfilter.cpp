// The lookup-table filter and its cube cache, on lookup images of a test bundle.
#include "fx/LookupCube.h"
#include "imaging/LookupFilter.h"
#include "kit/AssetCatalog.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <thread>
#include <vector>

using namespace glint;

namespace {

// A 512 x 512 lookup image of 8 x 8 tiles holding a grade.
QImage gradeLookup(double warmth) {
    // The side is 8 tiles of 64 pixels, so each channel has 64 levels. Red runs across a tile,
    // green down it, and blue picks the tile.
    QImage img(512, 512, QImage::Format_ARGB32);
    for (int z = 0; z < 64; ++z)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Green does not depend on the warmth, so two lookups made here differ only in red
                // and blue. Blue white at warmth 0.6 comes out as 0.4 * 255 = 102, at 0.2 as 204.
                const double r = x / 63.0, g = y / 63.0, b = z / 63.0;
                auto byte = [](double v) { return std::clamp(int(std::lround(v * 255)), 0, 255); };
                // Blue level 10 is tile column 10 % 8 = 2 and row 10 / 8 = 1, so red 5, green 7
                // lands at pixel (133, 71).
                img.setPixel((z % 8) * 64 + x, (z / 8) * 64 + y,
                             qRgb(byte(r * (1 - warmth) + warmth * std::sqrt(r)), byte(g * g * 0.3 + g * 0.7),
                                  byte(b * (1 - warmth))));
            }
    return img;
}

int invalidLines = 0;
void countInvalid(QtMsgType, const QMessageLogContext&, const QString& text) {
    // Only the exact text counts. While this handler is installed, other messages are dropped
    // without being shown.
    if (text == QLatin1String("Invalid colorLUT")) ++invalidLines;
}

}  // namespace

// Both bundles hold an "OLD 01" with different grades, which lets the tests tell a cube of one
// folder from a cube of the other. The catalogues and the photo are made once and only read
// afterwards; the cube cache is emptied before each test.
class TestLookupFilter : public QObject {
    Q_OBJECT
    QTemporaryDir bundle_;
    QTemporaryDir otherBundle_;
    // Optional, because a catalogue is given its folder's path only after the images are written.
    // Declared after the folders, the catalogues are destroyed before the folders are removed from
    // disk.
    std::optional<kit::AssetCatalog> assets_;
    std::optional<kit::AssetCatalog> otherAssets_;
    QImage photo_;

private slots:
    void initTestCase() {
        QVERIFY(bundle_.isValid() && otherBundle_.isValid());
        // QTemporaryDir makes only the top folder, and QImage::save does not create a missing one.
        QDir(bundle_.path()).mkpath("images");
        QDir(otherBundle_.path()).mkpath("images");
        QVERIFY(gradeLookup(0.6).save(bundle_.path() + "/images/OLD 01.png"));
        QVERIFY(gradeLookup(0.2).save(bundle_.path() + "/images/B&W 03.png"));
        QVERIFY(gradeLookup(0.9).save(otherBundle_.path() + "/images/OLD 01.png"));
        // 500 is not a multiple of 64, so the 8 x 8 tile layout cannot fit this width.
        QImage broken(500, 512, QImage::Format_ARGB32);
        broken.fill(Qt::gray);
        QVERIFY(broken.save(bundle_.path() + "/images/Broken.png"));
        QImage none(200, 200, QImage::Format_ARGB32);  // the "none" thumbnail is not a lookup image
        none.fill(Qt::white);
        QVERIFY(none.save(bundle_.path() + "/images/none.png"));
        assets_.emplace(bundle_.path());
        otherAssets_.emplace(otherBundle_.path());
        photo_ = test::naturalImage(300, 200, 3);
    }
    // Qt Test runs this before every test function and every data row, so each starts without
    // cubes or verdicts kept from the one before.
    void init() { imaging::clearLookupCubeCache(); }

    void cachedCubeEqualsAFreshBuild() {
        const auto cached = imaging::lookupCubeNamed(*assets_, "OLD 01");
        QVERIFY(cached);
        // Shared pointers compare by address, so a second build with equal contents would fail
        // here.
        QCOMPARE(imaging::lookupCubeNamed(*assets_, "OLD 01"), cached);  // built once
        // This builds straight from the image, past the cache, and gives an independent cube to
        // compare contents with.
        const auto fresh = fx::filterWithLookupImage(assets_->image("OLD 01"), 64);
        QVERIFY(fresh);
        QVERIFY(cached->data() == fresh->data());
        QVERIFY(cached->table8() == fresh->table8());
    }

    // Once its cube is built the lookup image is not kept beside it: with
    // its file gone, the catalogue no longer has the image, and the cube
    // still grades.
    void theCubeIsKeptNotItsLookupImage() {
        // A folder of its own, since the test deletes the lookup file and the shared bundle must
        // keep its copy.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkpath("images");
        QVERIFY(gradeLookup(0.6).save(dir.path() + "/images/OLD 01.png"));
        const kit::AssetCatalog catalogue(dir.path());
        const auto cube = imaging::lookupCubeNamed(catalogue, "OLD 01");
        QVERIFY(cube);
        QVERIFY(QFile::remove(dir.path() + "/images/OLD 01.png"));
        // This rules out a silent rebuild: the next lookup has no image to build from, so it can
        // succeed only from the kept cube.
        QVERIFY(catalogue.image("OLD 01").isNull());
        QCOMPARE(imaging::lookupCubeNamed(catalogue, "OLD 01"), cube);
        // The shared bundle's "OLD 01" has the same warmth of 0.6, but it is another folder's
        // cube, so the contents are compared and not the pointers.
        QVERIFY(cube->data() == imaging::lookupCubeNamed(*assets_, "OLD 01")->data());
    }

    void filterGradesWithTheNamedLookup_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("intensity");
        QTest::newRow("full") << "OLD 01" << 1.0f;
        QTest::newRow("half") << "B&W 03" << 0.5f;
    }
    void filterGradesWithTheNamedLookup() {
        QFETCH(QString, name);
        QFETCH(float, intensity);
        const auto fresh = fx::filterWithLookupImage(assets_->image(name), 64);
        QVERIFY(fresh);
        const QImage expected = fx::applyColorCube(photo_, *fresh, intensity);
        const QImage graded = imaging::applyLookupFilter(*assets_, photo_, name, intensity);
        // A difference of 0 alone would also pass if both paths left the photo as it was; the
        // check after it excludes that.
        QCOMPARE(test::maxChannelDifference(graded, expected), 0);
        QVERIFY(test::maxChannelDifference(graded, photo_) > 5);  // it did grade
    }

    void noLookupLeavesTheImage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("consoleLines");
        // A file called none.png does exist in the bundle, yet the name "none" must be passed over
        // without a console line, unlike the two rows below.
        QTest::newRow("none") << "none" << 0;
        QTest::newRow("missing") << "No Such Lookup" << 1;
        QTest::newRow("not a lookup image") << "Broken" << 1;
    }
    void noLookupLeavesTheImage() {
        QFETCH(QString, name);
        QFETCH(int, consoleLines);
        // The counter is global and init() does not touch it, so each row resets it.
        invalidLines = 0;
        const QtMessageHandler previous = qInstallMessageHandler(countInvalid);
        // Frame after frame: the verdict is kept, the console line comes once.
        for (int frame = 0; frame < 3; ++frame) QCOMPARE(imaging::applyLookupFilter(*assets_, photo_, name), photo_);
        // Put back before the count is checked, because a failing QCOMPARE returns from the test
        // at once.
        qInstallMessageHandler(previous);
        QCOMPARE(invalidLines, consoleLines);
    }

    // One name in two catalogues on different folders: two cubes, each of
    // its own folder's image, never mixed through the shared cache; another
    // catalogue on the same folder finds the cube already built.
    void cubesFollowTheCatalogue() {
        const auto first = imaging::lookupCubeNamed(*assets_, "OLD 01");
        const auto second = imaging::lookupCubeNamed(*otherAssets_, "OLD 01");
        QVERIFY(first && second);
        QVERIFY(first->data() != second->data());
        // Asked again after the other folder's cube was built, to show that the second build did
        // not take the place of the first under the shared name.
        QVERIFY(imaging::lookupCubeNamed(*assets_, "OLD 01")->data() == first->data());
        // A temporary catalogue object gets the very same cube, so what counts is the folder and
        // not the catalogue's identity.
        QCOMPARE(imaging::lookupCubeNamed(kit::AssetCatalog(bundle_.path()), "OLD 01"), first);
        QVERIFY(test::maxChannelDifference(imaging::applyLookupFilter(*assets_, photo_, "OLD 01"),
                                           imaging::applyLookupFilter(*otherAssets_, photo_, "OLD 01")) > 5);
    }

    void concurrentCallersShareOneBuild() {
        // Both vectors have their full size before a thread starts. Each thread writes only its
        // own slot and nothing is reallocated, so the results need no lock.
        std::vector<std::shared_ptr<const fx::ColorCube>> got(16);
        std::vector<QImage> graded(16);
        std::vector<std::thread> threads;
        for (int i = 0; i < 16; ++i)
            threads.emplace_back([&, i] {
                // Odd threads ask for one name and even threads for the other, so eight callers
                // compete for each cube, starting from an empty cache.
                const QString name = i % 2 ? "OLD 01" : "B&W 03";
                got[size_t(i)] = imaging::lookupCubeNamed(*assets_, name);
                graded[size_t(i)] = imaging::applyLookupFilter(*assets_, photo_, name, 1.0f, 2);
            });
        // The slots may be read only after the joins, which also order the threads' writes before
        // the checks below.
        for (auto& t : threads) t.join();
        // Slots 0 and 1 are the references, one for each name; slot 7, for example, is compared
        // with slot 7 % 2 = 1.
        for (int i = 2; i < 16; ++i) {
            QCOMPARE(got[size_t(i)], got[size_t(i % 2)]);
            QCOMPARE(graded[size_t(i)], graded[size_t(i % 2)]);
        }
        QVERIFY(got[0] != got[1]);
    }
};

QTEST_MAIN(TestLookupFilter)
#include "test_lookupfilter.moc"
