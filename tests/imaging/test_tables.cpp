// The constant catalogues, the module-wide state and checked table reads.
#include "imaging/Categories.h"
#include "imaging/EditorTables.h"
#include "imaging/ModuleState.h"
#include "imaging/TextTables.h"
#include "kit/Contract.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace glint::imaging;
using glint::kit::ContractBreach;
using glint::kit::ScopedThrowingContract;

// Pins the contents of the tables: sizes, first and last entries, and entries that a rule based on
// the index would get wrong. Strings are compared exactly as they stand, so any change of
// spelling, order or length in a table has to be made here too. The tests share no members, and
// each can run alone.
class TablesTest : public QObject {
    Q_OBJECT
private slots:
    // Tables made empty stay empty until assigned; assigning replaces both.
    void tablesStartEmptyAndAreReplacedWhole() {
        // A local object, so the assignments below cannot reach other tests.
        FilterTables tables;
        QVERIFY(tables.categories().isEmpty());
        QVERIFY(tables.models().isEmpty());
        tables.assign(makeFilterCategories(), {FilterModelCategory{}, FilterModelCategory{}});
        QCOMPARE(tables.categories().size(), 8);
        QCOMPARE(tables.models().size(), 2);
        // The second assignment is smaller on purpose: 8 categories become 1 and 2 models become
        // none. An assign that appended would leave 9 and 2.
        tables.assign({Category{QStringLiteral("One"), {"none"}}}, {});
        QCOMPARE(tables.categories().size(), 1);
        QVERIFY(tables.models().isEmpty());
    }

    void categoryRows() {
        const auto rows = makeFilterCategories();
        // Checked before the loop, because a failing QCOMPARE ends the test before a row that does
        // not exist is indexed.
        QCOMPARE(rows.size(), 8);
        const QStringList names = {"Intensity", "Antique", "Momentous", "Interim",
                                   "Wedding",   "B&W",     "Faithful",  "Insta"};
        // Runs parallel to the names above: "Intensity" has 7 items and "Insta" 17, 80 over all
        // eight rows.
        const QList<int> counts = {7, 10, 8, 8, 5, 10, 15, 17};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(rows[i].name, names[i]);
            QCOMPARE(rows[i].items.size(), counts[i]);
        }
        QCOMPARE(rows[0].items[0], QString("none"));
        QCOMPARE(rows[0].items[1], QString("Dreamy"));
        // Index 9 is the last of the 10 items in this row, so this pins the end of the numbered
        // run.
        QCOMPARE(rows[1].items[9], QString("OLD 10"));
        QCOMPARE(rows[5].items[0], QString("B&W 01"));
        QCOMPARE(rows[7].items[15], QString("Lo-Fi"));
        // Shared names point at the same asset.
        QVERIFY(rows[0].items.contains("Charm") && rows[7].items.contains("Charm"));
        // The same name may stand in more than one category, so a name alone does not tell which
        // category it was picked from.
        QVERIFY(rows[2].items.contains("Juno") && rows[7].items.contains("Juno"));
    }

    void screenMetricsArePositive() {
        // The bound is tighter than the test's name says: a scale between 0 and 1 fails too.
        QVERIFY(screenScale() >= 1);
    }

    void editorTableQuirks() {
        // Icons, selected icons and titles are parallel lists read with one index: 6 is
        // "highlight" in the first and "Highlights" in the last. An entry added to one needs its
        // partner in the others.
        QCOMPARE(adjustmentIcons().size(), 12);
        QCOMPARE(adjustmentSelectedIcons().size(), 12);
        QCOMPARE(adjustmentTitles().size(), 12);
        QCOMPARE(adjustmentIcons()[6], QString("highlight"));
        QCOMPARE(adjustmentTitles()[6], QString("Highlights"));
        QCOMPARE(adjustmentTitles()[7], QString("Shadows"));
        QCOMPARE(adjustmentSelectedIcons()[11], QString("vignette1"));

        QCOMPARE(faceToolTitles()[0], QString("Orignal"));
        QCOMPARE(faceToolSelectedIcons()[0], QString("ic_originalFace1"));
        QCOMPARE(faceToolIcons().size(), 6);

        QCOMPARE(gifEffectNames(),
                 QStringList({"Bubble", "confetti", "crackers", "hearts", "Particles"}));
        // The effect at this index is "crackers", but its thumbnail is "cracker-thumb", so a
        // thumbnail's name cannot be formed from the effect's name.
        QCOMPARE(gifEffectThumbnails()[2], QString("cracker-thumb"));

        QCOMPARE(brushPatternNames().size(), 23);
        // The pattern names count from 1 while the list counts from 0, so index 0 is "1" and index
        // 22 is "23".
        QCOMPARE(brushPatternNames().first(), QString("1"));
        QCOMPARE(brushPatternNames().last(), QString("23"));
    }

    // 15 sections, 90 items, contiguous catalogue entries 0..89.
    void filterSections() {
        QCOMPARE(filterSectionTitles().size(), kFilterSectionCount);
        QCOMPARE(filterSectionTitles()[2], QString("90's"));
        QCOMPARE(filterSectionTitles()[14], QString("JVFilm"));
        // The running sum of section sizes is the expected first entry of the next section.
        // Section 0 has 4 names, so section 1 has to start at 4; a gap or an overlap fails at the
        // section where it begins.
        int next = 0;
        for (int s = 0; s < kFilterSectionCount; ++s) {
            QCOMPARE(filterSectionFirstEntry(s), next);
            next += filterSectionNames(s).size();
        }
        QCOMPARE(next, 90);
        QCOMPARE(filterSectionNames(0), QStringList({"Original", "Delight", "Feel", "Slide1"}));
        QCOMPARE(filterSectionNames(4).last(), QString("VD8"));
        QCOMPARE(filterSectionNames(8), QStringList({"D1", "D2", "D3", "D4"}));
        // "D1" also opens section 8, so an item is identified by its section and position, not by
        // its name.
        QCOMPARE(filterSectionNames(9).first(), QString("D1"));
        QCOMPARE(filterSectionNames(9).last(), QString("D8"));
        // With 90 entries in all, a start of 82 leaves 8 for the last section.
        QCOMPARE(filterSectionFirstEntry(14), 82);
    }

    void effectTables() {
        const auto& thumbs = effectThumbnailNames();
        const auto& overlays = effectOverlayNames();
        QCOMPARE(effectCategoryNames().size(), 9);
        QCOMPARE(thumbs.size(), 9);
        QCOMPARE(overlays.size(), 9);
        // Thumbnails and overlays must agree in length category by category, as one index serves
        // both. Only the first and last categories have 20 entries, the seven between have 25.
        const QList<int> counts = {20, 25, 25, 25, 25, 25, 25, 25, 20};
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(thumbs[c].size(), counts[c]);
            QCOMPARE(overlays[c].size(), counts[c]);
        }
        QCOMPARE(thumbs[0][19], QString("pre_light20"));
        QCOMPARE(thumbs[8][0], QString("ic_frame1"));
        // The number in a name is the index plus one, but the ending changes from entry to entry,
        // so the names have to be listed and cannot be computed.
        QCOMPARE(overlays[0][0], QString("light1_screen"));
        QCOMPARE(overlays[0][2], QString("light3_colordodge"));
        QCOMPARE(overlays[0][6], QString("light7_lighten"));
        QCOMPARE(overlays[0][7], QString("light8_linerdodge"));
        QCOMPARE(overlays[0][9], QString("light10_lighten"));
        QCOMPARE(overlays[0][19], QString("light20_screen"));
        // The name is matched letter for letter, as with every overlay here.
        QCOMPARE(overlays[1][9], QString("retro10_ovelay"));
        QCOMPARE(overlays[1][24], QString("retro25_hardlight"));
        // In this category the number comes last, after the ending, where the other categories
        // checked have it before the underscore.
        QCOMPARE(overlays[2][0], QString("particle_screen1"));
        QCOMPARE(overlays[4][2], QString("dust3_screen"));
        QCOMPARE(overlays[4][3], QString("dust4_divide"));
        QCOMPARE(overlays[4][7], QString("dust8_screen"));
        QCOMPARE(overlays[4][8], QString("dust9_divide"));
        QCOMPARE(overlays[4][24], QString("dust25_divide"));
        // The ending itself holds a hyphen, so only the underscore separates it from the numbered
        // part.
        QCOMPARE(overlays[6][1], QString("film2_pass-through"));
        QCOMPARE(overlays[6][16], QString("film17_screen"));
        QCOMPARE(overlays[7][7], QString("bling8_lightercolor"));
        QCOMPARE(overlays[7][24], QString("bling25_lineardodge"));
        // Frames have no ending at all; code that splits an overlay name at the underscore has to
        // allow for that.
        QCOMPARE(overlays[8][19], QString("frame20"));
    }

    void textTables() {
        QCOMPARE(textFontNames().size(), 68);
        QCOMPARE(textFontNames()[0], QString("Helvetica Neue"));
        QCOMPARE(textFontNames()[16], QString("HeadlinerNo.45"));
        QCOMPARE(textFontNames()[67], QString("QuantumRegular"));
        QCOMPARE(textFontSamples().size(), 68);
        // The samples start over after 33 entries: 33 matches 0, and 65 matches 32. Two runs make
        // 66, and entries 66 and 67 have words of their own, which gives the 68 that the fonts
        // need.
        QCOMPARE(textFontSamples()[33], textFontSamples()[0]);
        QCOMPARE(textFontSamples()[0], QString("Clarity"));
        QCOMPARE(textFontSamples()[32], QString("Chaired"));
        QCOMPARE(textFontSamples()[65], QString("Chaired"));
        QCOMPARE(textFontSamples()[66], QString("Change"));
        QCOMPARE(textFontSamples()[67], QString("Enjoy"));

        const auto& palette = textColorPalette();
        QCOMPARE(palette.size(), 135);
        // The first entry is a name and not a colour, so the hex check below starts at index 1.
        QCOMPARE(palette[0], QString("color-wheel"));
        QCOMPARE(palette[1], QString("ffcbf2"));
        QCOMPARE(palette[134], QString("212529"));
        QCOMPARE(palette[107], QString("602437"));
        // The same colour stands twice in a row. Looking up an index by colour would find 107 for
        // both, so a selection is told apart by index only.
        QCOMPARE(palette[108], QString("602437"));
        // Anchored at both ends and lower case only: "ffcbf2" passes, while "#ffcbf2" and "FFCBF2"
        // do not.
        static const QRegularExpression sixHex("^[0-9a-f]{6}$");
        for (int i = 1; i < palette.size(); ++i)
            QVERIFY2(sixHex.match(palette[i]).hasMatch(), qPrintable(palette[i]));
    }

    void tableIndexOutsideStops() {
        // The reads outside a table below are expected to arrive as ContractBreach exceptions, so
        // the guard must be in place before the first of them and live until the test ends.
        ScopedThrowingContract guard;
        QCOMPARE(tableItem(adjustmentTitles(), 11, "adjustmentTitles"), QString("Vignette"));
        // The nearest indexes on either side of the valid range 0 to 11; the read of 11 above
        // shows that the last entry is still allowed.
        for (int bad : {-1, 12}) {
            try {
                tableItem(adjustmentTitles(), bad, "adjustmentTitles");
                // Reached only when the read did not throw.
                QFAIL("expected a contract stop");
            } catch (const ContractBreach& e) {
                const QString msg = QString::fromStdString(e.what());
                // The message must carry both the table's name and the bad index, so a stop can be
                // traced to its table.
                QVERIFY2(msg.contains("adjustmentTitles") && msg.contains(QString::number(bad)),
                         qPrintable(msg));
            }
        }
        // Sections run from 0 to 14, so 15 is the first past the end, and -1 tries the lower bound
        // through the other accessor.
        QVERIFY_THROWS_EXCEPTION(ContractBreach, filterSectionNames(15));
        QVERIFY_THROWS_EXCEPTION(ContractBreach, filterSectionFirstEntry(-1));
    }
};

// Makes the application object before the tests run. The class is declared in a source file, so
// its moc output has to be included after it.
QTEST_MAIN(TablesTest)
#include "test_tables.moc"
