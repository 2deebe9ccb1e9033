// Launch: the context's category tables are filled whole, once, from its
// asset catalogue.
#include "app/AppDelegate.h"
#include "imaging/Categories.h"
#include "kit/AppContext.h"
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
    // Photo i is 8+i pixels wide with red 20*i, so the six numbers can be told apart: filtermodel1
    // is 9x8, filtermodel6 is 14x8. Its selection image gets the same picture.
    for (int i = 1; i <= 6; ++i) {
        for (const QString& name : {QString("filtermodel%1").arg(i), QString("selection%1").arg(i)}) {
            // A name left out has no file at all, which is a different case from a file that
            // cannot be decoded.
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
    void tablesEmptyBeforeLaunch() {
        // Freshly built tables have no rows, so the emptiness checks after a failed launch compare
        // against the same starting state.
        const imaging::FilterTables tables;
        QVERIFY(tables.categories().isEmpty());
        QVERIFY(tables.models().isEmpty());
    }

    // A missing sample photo stops the launch with the asset's name and leaves
    // both tables untouched.
    void missingSamplePhotoStops() {
        QTemporaryDir tmp;
        writeBundle(tmp.path(), {"filtermodel4"});
        kit::AppContext ctx;
        ctx.provide(std::make_shared<AssetCatalog>(tmp.path()));
        // The tables are provided by the test, so the checks after the stop read this object and
        // not one the context fills on first use.
        ctx.provide(std::make_shared<imaging::FilterTables>());
        ScopedThrowingContract guard;
        try {
            app::finishLaunchSetup(ctx);
            // Reached only when setup returns normally; without it, a launch that ignores the gap
            // would go on to the table checks.
            QFAIL("expected a contract stop");
        } catch (const ContractBreach& e) {
            // The quotes are part of the search text, so the message has to carry the whole asset
            // name.
            QVERIFY2(QString::fromStdString(e.what()).contains("\"filtermodel4\""), e.what());
        }
        // Photos 1 to 3 are present and come before the missing one, so an empty table also rules
        // out rows stored one by one until the failure.
        QVERIFY(ctx.service<imaging::FilterTables>().categories().isEmpty());
        QVERIFY(ctx.service<imaging::FilterTables>().models().isEmpty());
    }

    void missingHighlightLeavesItNull() {
        QTemporaryDir tmp;
        writeBundle(tmp.path(), {"selection2"});
        kit::AppContext ctx;
        ctx.provide(std::make_shared<AssetCatalog>(tmp.path()));
        QVERIFY(app::finishLaunchSetup(ctx));
        const auto models = ctx.service<imaging::FilterTables>().models();
        QCOMPARE(models.size(), 8);
        QVERIFY(models[1].highlightedImage.isNull());
        // Row 7 repeats row 1 (7 - 6 = 1), so one missing highlight shows up in two rows.
        QVERIFY(models[7].highlightedImage.isNull());
        QVERIFY(!models[0].highlightedImage.isNull());
        QVERIFY(!models[1].image.isNull());
    }

    // The real bundle: eight and eight rows, the last two repeating the first two.
    void launchFillsBothTables() {
        kit::AppContext ctx;
        ctx.provide(std::make_shared<imaging::FilterTables>());
        app::AppDelegate delegate(ctx);
        QVERIFY(delegate.didFinishLaunching());
        const imaging::FilterTables& tables = ctx.service<imaging::FilterTables>();
        const auto categories = tables.categories();
        const auto models = tables.models();
        QCOMPARE(categories.size(), 8);
        QCOMPARE(models.size(), 8);
        QCOMPARE(categories[0].items.first(), QString("none"));
        QCOMPARE(models[0].color, QColor(136, 121, 196));
        QCOMPARE(models[2].color, QColor(93, 83, 83));
        QCOMPARE(models[5].color, QColor(213, 148, 136));
        for (int i = 0; i < 8; ++i) {
            QVERIFY(!models[i].image.isNull());
            QVERIFY(!models[i].highlightedImage.isNull());
            // The literal is a float because QCOMPARE needs both sides to have the same type.
            QCOMPARE(models[i].color.alphaF(), 1.0f);
        }
        for (int i : {0, 1}) {
            QCOMPARE(models[i + 6].image, models[i].image);
            QCOMPARE(models[i + 6].color, models[i].color);
            QCOMPARE(models[i + 6].highlightedImage, models[i].highlightedImage);
        }
        // Keeps the repeat checks honest: if every row held one and the same picture, the loop
        // above would pass as well.
        QVERIFY(models[0].image != models[1].image);

        // Launching again replaces the rows.
        QVERIFY(app::finishLaunchSetup(ctx));
        // The reference still reads the same tables object, so 8 here, and not 16, shows that a
        // second launch does not append.
        QCOMPARE(tables.categories().size(), 8);
        QCOMPARE(tables.models().size(), 8);
    }

    // A context nobody launched makes the standard tables from its own
    // catalogue on first use.
    void contextMakesTheStandardTablesFromItsCatalogue() {
        QTemporaryDir tmp;
        writeBundle(tmp.path(), {"selection3"});
        kit::AppContext ctx;
        ctx.provide(std::make_shared<AssetCatalog>(tmp.path()));
        const imaging::FilterTables& tables = ctx.service<imaging::FilterTables>();
        QCOMPARE(tables.categories().size(), 8);
        QCOMPARE(tables.models().size(), 8);
        // Width 9 is 8 + 1 from writeBundle, which proves that the picture came from the provided
        // catalogue and not from the real bundle.
        QCOMPARE(tables.models()[0].image.size(), QSize(9, 8));
        QVERIFY(tables.models()[2].highlightedImage.isNull());
        QVERIFY(!tables.models()[1].highlightedImage.isNull());
    }
};

QTEST_MAIN(LaunchTest)
#include "test_launch.moc"
