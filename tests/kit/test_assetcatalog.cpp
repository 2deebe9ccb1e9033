// Bundle lookups by exact name, contract stops for required assets, and the
// user's settings.
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "kit/ImageContext.h"
#include "kit/UserDefaults.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace glint::kit;

class AssetCatalogTest : public QObject {
    Q_OBJECT
    QTemporaryDir bundle_;

private slots:
    void initTestCase() {
        QVERIFY(bundle_.isValid());
        QDir(bundle_.path()).mkpath("images");
        QDir(bundle_.path()).mkpath("gifs");
        QImage img(4, 3, QImage::Format_ARGB32);
        img.fill(Qt::red);
        for (const char* name : {"B&W 01", "Lo-Fi", "OLD 01", "light8_linerdodge"})
            QVERIFY(img.save(bundle_.path() + "/images/" + name + ".png"));
        QFile gif(bundle_.path() + "/gifs/Bubble.gif");
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write("GIF89a");
        gif.close();
        AssetCatalog::setBundleDir(bundle_.path());
    }
    void cleanupTestCase() { AssetCatalog::setBundleDir(QString()); }

    void exactNamesResolve_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("ampersand and space") << "B&W 01" << true;
        QTest::newRow("hyphen") << "Lo-Fi" << true;
        QTest::newRow("upper case") << "OLD 01" << true;
        QTest::newRow("case differs") << "old 01" << false;
        QTest::newRow("missing") << "B&W 11" << false;
        QTest::newRow("path escape") << "../images/Lo-Fi" << false;
        QTest::newRow("empty") << "" << false;
    }
    void exactNamesResolve() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const QImage img = AssetCatalog::image(name);
        QCOMPARE(!img.isNull(), found);
        if (found) {
            QCOMPARE(img.size(), QSize(4, 3));
            QCOMPARE(img.format(), QImage::Format_ARGB32_Premultiplied);
        }
    }

    void missingRequiredAssetStopsWithItsName() {
        ScopedThrowingContract guard;
        try {
            AssetCatalog::requiredImage("filtermodel7");
            QFAIL("expected a contract stop");
        } catch (const ContractBreach& e) {
            QVERIFY(QString::fromStdString(e.what()).contains("\"filtermodel7\""));
        }
        QVERIFY_THROWS_EXCEPTION(ContractBreach, AssetCatalog::requiredGifPath("hearts"));
        QVERIFY(!AssetCatalog::requiredGifPath("Bubble").isEmpty());
        QCOMPARE(AssetCatalog::gifData("Bubble"), QByteArray("GIF89a"));
        QVERIFY(AssetCatalog::gifPath("bubble").isEmpty());
    }

    void imageContextsCarryTheScale() {
        const QImage img = makeImageContext(QSizeF(100.5, 50), 2.0, false);
        QCOMPARE(img.size(), QSize(201, 100));
        QCOMPARE(img.devicePixelRatio(), 2.0);
        QCOMPARE(pointSize(img), QSizeF(100.5, 50));
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        QCOMPARE(makeImageContext(QSizeF(10, 10), 1.0, true).pixel(5, 5), qRgb(0, 0, 0));
        QVERIFY(makeImageContext(QSizeF(0, 10), 2.0).isNull());
        QVERIFY(makeImageContext(QSizeF(1e6, 1e6), 2.0).isNull());
    }

    void settingsReadMissingValuesAsZero() {
        QStandardPaths::setTestModeEnabled(true);
        UserDefaults::remove("popselect");
        QCOMPARE(UserDefaults::integer("popselect"), 0);
        QCOMPARE(UserDefaults::boolean("isRate"), false);
        UserDefaults::setValue("MtkHeight", 520.0);
        QCOMPARE(UserDefaults::number("MtkHeight"), 520.0);
        UserDefaults::setValue("isRate", true);
        QVERIFY(UserDefaults::boolean("isRate"));
        UserDefaults::remove("isRate");
        UserDefaults::remove("MtkHeight");
    }
};

QTEST_MAIN(AssetCatalogTest)
#include "test_assetcatalog.moc"
