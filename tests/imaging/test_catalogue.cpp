// Every catalogue table checked entry by entry against a fixture written out
// by hand: the kinds of each filter group in order, the items of each lookup
// category and the blend mode of each effect overlay. A swapped pair or a
// changed entry shows up as the one row that differs.
#include "fx/filters/FilterKinds.h"
#include "imaging/Categories.h"
#include "imaging/EditorTables.h"
#include "imaging/FilterCatalog.h"
#include "imaging/ImageHelpers.h"

#include <QFile>
#include <QtTest>

using namespace glint::imaging;
using K = glint::fx::FilterKindId;

namespace {

// A kind that is not in the table comes out as "kind N" instead of an empty string, so a new or
// unexpected kind still shows up readably in the row that differs.
QString kindPhrase(K kind) {
    static const QHash<K, QString> phrases = {
        {K::SepiaTone, "sepia tone"},
        {K::ColorControls, "colour controls"},
        {K::Median, "median"},
        {K::FalseColor, "false colour"},
        {K::TemperatureAndTint, "temperature and tint"},
        {K::ColorMonochrome, "colour monochrome"},
        {K::NoiseReduction, "noise reduction"},
        {K::HeightFieldFromMask, "height field from mask"},
        {K::ToneCurve, "tone curve"},
        {K::SRGBToLinear, "sRGB tone curve to linear"},
        {K::LinearToSRGB, "linear to sRGB tone curve"},
        {K::MinimumComponent, "minimum component"},
        {K::MaximumComponent, "maximum component"},
        {K::ColorPosterize, "colour posterize"},
        {K::Convolution7x7, "convolution 7x7"},
        {K::Convolution9Vertical, "convolution 9 vertical"},
        {K::Straighten, "straighten"},
        {K::Vignette, "vignette"},
        {K::PhotoChrome, "photo effect chrome"},
        {K::PhotoFade, "photo effect fade"},
        {K::PhotoInstant, "photo effect instant"},
        {K::PhotoMono, "photo effect mono"},
        {K::PhotoNoir, "photo effect noir"},
        {K::PhotoProcess, "photo effect process"},
        {K::PhotoTonal, "photo effect tonal"},
        {K::PhotoTransfer, "photo effect transfer"},
    };
    return phrases.value(kind, QStringLiteral("kind %1").arg(int(kind)));
}

// Modes without a phrase fall through to their enum number. DestinationOver, for example, would
// read "mode 21".
QString blendPhrase(BlendMode mode) {
    switch (mode) {
    case BlendMode::Multiply: return "multiply";
    case BlendMode::Screen: return "screen";
    case BlendMode::Overlay: return "overlay";
    case BlendMode::Lighten: return "lighten";
    case BlendMode::ColorDodge: return "colour dodge";
    case BlendMode::ColorBurn: return "colour burn";
    case BlendMode::SoftLight: return "soft light";
    case BlendMode::HardLight: return "hard light";
    case BlendMode::SourceAtop: return "source atop";
    default: return QStringLiteral("mode %1").arg(int(mode));
    }
}

// What the app holds for one fixture row.
QStringList actualRow(const QString& table, const QString& key) {
    QStringList out;
    if (table == "group") {
        // A group row has its bare number as the key. The order of the kinds is kept, so two
        // swapped kinds make the row fail.
        for (K kind : filterGroupKinds(key.toInt())) out << kindPhrase(kind);
        return out;
    }
    // The other two tables use keys of the form "row name". Only the first space splits them, so
    // "3 Two Words" gives row 3 and the name "Two Words".
    const int row = key.section(' ', 0, 0).toInt();
    const QString name = key.section(' ', 1);
    if (table == "category") {
        const auto categories = makeFilterCategories();
        // The bounds test must stand first, since it keeps the index from running past the end. On
        // a mismatch the message becomes the whole row, so the comparison fails and shows which
        // key was wrong.
        if (row >= categories.size() || categories[row].name != name) return {"no category " + key};
        return categories[row].items;
    }
    if (table == "blend") {
        if (row >= effectCategoryNames().size() || effectCategoryNames()[row] != name) return {"no effect category " + key};
        // There is no stored list of modes to read. The mode is computed for each overlay index,
        // so the row also fails when the number of overlays changes.
        for (int item = 0; item < effectOverlayNames()[row].size(); ++item)
            out << blendPhrase(blendModeForEffect(row, item));
        return out;
    }
    return {"unknown table " + table};
}

}  // namespace

// QtTest runs the _data slot first and then calls the test slot once for each row it added. The
// _data slot also compares the set of keys with the app's own tables, because a missing fixture
// line would otherwise just mean one test fewer.
class CatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void matchesTheFixture_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        QFile fixture(QFINDTESTDATA("imaging/fixtures/catalogue.txt"));
        QVERIFY2(fixture.open(QIODevice::ReadOnly), "the fixture is missing");
        // Collects the keys of each table in file order, so that missing, extra, repeated or
        // misplaced rows can be found after the loop.
        QMap<QString, QStringList> keys;
        while (!fixture.atEnd()) {
            // Trimming removes the line end but also a trailing tab. A row with an empty third
            // field therefore has two fields and fails the size check below.
            const QString line = QString::fromUtf8(fixture.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 3);
            keys[fields[0]] << fields[1];
            // Items are separated by a comma and a space. A comma alone does not split them.
            QTest::addRow("%s %s", qPrintable(fields[0]), qPrintable(fields[1]))
                << fields[0] << fields[1] << fields[2].split(", ");
        }
        // The fixture is whole: every group, lookup category and effect
        // category has its row, in order.
        QStringList groups, categories, effects;
        for (int k = 1; k <= 90; ++k) groups << QString::number(k);
        const auto lookups = makeFilterCategories();
        // The key must be put together exactly as actualRow takes it apart: number, one space,
        // name.
        for (int r = 0; r < lookups.size(); ++r) categories << QString::number(r) + ' ' + lookups[r].name;
        for (int c = 0; c < effectCategoryNames().size(); ++c)
            effects << QString::number(c) + ' ' + effectCategoryNames()[c];
        // value() gives an empty list for a table that is not in the fixture, so a table left out
        // altogether fails here too.
        QCOMPARE(keys.value("group"), groups);
        QCOMPARE(keys.value("category"), categories);
        QCOMPARE(keys.value("blend"), effects);
    }
    void matchesTheFixture() {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        QCOMPARE(actualRow(table, key), expected);
    }
};

// This main starts only a QCoreApplication, so nothing called from these tests may need a GUI
// application.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "test_catalogue.moc"
