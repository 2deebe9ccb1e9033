// Launch: the category tables are filled whole, once, from the bundle.
#include "app/AppDelegate.h"
#include "imaging/Categories.h"
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace glint;
using kit::AssetCatalog;
using kit::ContractBreach;
using kit::ScopedThrowingContract;

namespace {
// A bundle with the six sample photos and, optionally, the highlight images,
// leaving out the names given.
void writeBundle(const QString& dir, const QStringList& leaveOut) {
    QDir().mkpath(dir + "/images");
    for (int i = 1; i <= 6; ++i) {
        for (const QString& name : {QString("filtermodel%1").arg(i), QString("selection%1").arg(i)}) {
            if (leaveOut.contains(name)) continue;
            const QImage img = test::solidImage(8 + i, 8, QColor(20 * i, 10, 200));
            QVERIFY(img.save(dir + "/images/" + name + ".png"));
        }
    }
}
}  // namespace

class LaunchTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AssetCatalog::setBundleDir({}); }

    void tablesEmptyBeforeLaunch() {
        QVERIFY(imaging::filterCategories().isEmpty());
        QVERIFY(imaging::filterModelCategories().isEmpty());
    }

    // A missing sample photo stops the launch with the asset's name and leaves
    // both tables untouched.
    void missingSamplePhotoStops() {
        QTemporaryDir tmp;
        writeBundle(tmp.path(), {"filtermodel4"});
        AssetCatalog::setBundleDir(tmp.path());
        ScopedThrowingContract guard;
        try {
            app::finishLaunchSetup();
            QFAIL("expected a contract stop");
        } catch (const ContractBreach& e) {
            QVERIFY2(QString::fromStdString(e.what()).contains("\"filtermodel4\""), e.what());
        }
        QVERIFY(imaging::filterCategories().isEmpty());
        QVERIFY(imaging::filterModelCategories().isEmpty());
    }

    void missingHighlightLeavesItNull() {
        QTemporaryDir tmp;
        writeBundle(tmp.path(), {"selection2"});
        AssetCatalog::setBundleDir(tmp.path());
        QVERIFY(app::finishLaunchSetup());
        const auto models = imaging::filterModelCategories();
        QCOMPARE(models.size(), 8);
        QVERIFY(models[1].higligtedImage.isNull());
        QVERIFY(models[7].higligtedImage.isNull());
        QVERIFY(!models[0].higligtedImage.isNull());
        QVERIFY(!models[1].image.isNull());
    }

    // The real bundle: eight and eight rows, the last two repeating the first two.
    void launchFillsBothTables() {
        app::AppDelegate delegate;
        QVERIFY(delegate.didFinishLaunching());
        const auto categories = imaging::filterCategories();
        const auto models = imaging::filterModelCategories();
        QCOMPARE(categories.size(), 8);
        QCOMPARE(models.size(), 8);
        QCOMPARE(categories[0].items.first(), QString("none"));
        QCOMPARE(models[0].color, QColor(136, 121, 196));
        QCOMPARE(models[2].color, QColor(93, 83, 83));
        QCOMPARE(models[5].color, QColor(213, 148, 136));
        for (int i = 0; i < 8; ++i) {
            QVERIFY(!models[i].image.isNull());
            QVERIFY(!models[i].higligtedImage.isNull());
            QCOMPARE(models[i].color.alphaF(), 1.0f);
        }
        for (int i : {0, 1}) {
            QCOMPARE(models[i + 6].image, models[i].image);
            QCOMPARE(models[i + 6].color, models[i].color);
            QCOMPARE(models[i + 6].higligtedImage, models[i].higligtedImage);
        }
        QVERIFY(models[0].image != models[1].image);

        // Launching again replaces the rows.
        QVERIFY(app::finishLaunchSetup());
        QCOMPARE(imaging::filterCategories().size(), 8);
        QCOMPARE(imaging::filterModelCategories().size(), 8);
    }
};

QTEST_MAIN(LaunchTest)
#include "test_launch.moc"
