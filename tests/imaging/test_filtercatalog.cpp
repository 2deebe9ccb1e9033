// The editor's filter catalogue, its filters, the sample pictures and the
// benchmark registry.
#include "fx/filters/FilterKinds.h"
#include "imaging/Filter.h"
#include "imaging/FilterCatalog.h"
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace glint::imaging;
using glint::fx::FilterKindId;
using glint::test::maxChannelDifference;
using glint::test::naturalImage;

// QtTest passes column values through QVariant, which needs these types declared before addColumn
// and QFETCH can use them.
Q_DECLARE_METATYPE(glint::fx::FilterKindId)
Q_DECLARE_METATYPE(QList<glint::fx::FilterKindId>)

namespace {

// Gives null when the entry is not a group, as with the single Median filter at index 0. The
// pointer is borrowed, so the list must outlive it.
const Filter<glint::fx::FilterGroup>* groupFilter(const FilterList& list, int i) {
    return dynamic_cast<const Filter<glint::fx::FilterGroup>*>(list[size_t(i)].get());
}

// Finds the ids by name, comparing each kind of the group with a newly made kind of every id. This
// relies on names being unique: a shared name would add two ids and an unknown name none, and
// either would upset the comparison with the expected list.
QList<FilterKindId> kindIdsOf(const glint::fx::FilterGroup& group) {
    QList<FilterKindId> ids;
    for (const auto& k : group.kinds())
        for (FilterKindId id : glint::fx::allFilterKindIds())
            if (glint::fx::makeFilterKind(id)->name() == k->name()) ids << id;
    return ids;
}

// A kind that never manages to process anything.
class FailingKind final : public glint::fx::FilterKind {
public:
    FailingKind() : FilterKind("Failing") {}
protected:
    // A null image is how a kind reports failure. The filter around it has to turn that into its
    // own input.
    QImage render(const QImage&) const override { return {}; }
};

}  // namespace

class FilterCatalogTest : public QObject {
    Q_OBJECT
private slots:
    void catalogueStructure() {
        const FilterList list = makeFilterList();
        // One single filter at index 0 plus 90 groups. A group's number is therefore also its
        // index in the list.
        QCOMPARE(list.size(), size_t(91));
        QCOMPARE(list[0]->name(), QString("Median"));
        auto* median = dynamic_cast<const Filter<glint::fx::FilterKind>*>(list[0].get());
        QVERIFY(median);
        QCOMPARE(median->internalFilter()->name(), QString("Median"));
        for (int k = 1; k <= 90; ++k) {
            auto* f = groupFilter(list, k);
            QVERIFY(f);
            QCOMPARE(f->name(), QString("FilterGroup%1").arg(k));
            QCOMPARE(f->internalFilter()->name(), f->name());
            // Groups 1 to 20 hold three kinds and groups 21 to 90 hold two.
            QCOMPARE(int(f->internalFilter()->kinds().size()), k <= 20 ? 3 : 2);
            // A new catalogue carries no thumbnails yet.
            QVERIFY(f->thumbnailImage().isNull());
        }
    }

    // A sample of groups, with rows on both sides of the step from three kinds to two at 20 and
    // 21. The order within a row counts.
    void groupsHoldTheTabledKinds_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<FilterKindId>>("kinds");
        using K = FilterKindId;
        QTest::newRow("1") << 1 << QList<K>{K::SepiaTone, K::ColorControls, K::PhotoProcess};
        QTest::newRow("12") << 12 << QList<K>{K::Median, K::FalseColor, K::HeightFieldFromMask};
        QTest::newRow("20") << 20 << QList<K>{K::Median, K::SRGBToLinear, K::PhotoFade};
        QTest::newRow("21") << 21 << QList<K>{K::SepiaTone, K::ColorControls};
        QTest::newRow("30") << 30 << QList<K>{K::NoiseReduction, K::PhotoFade};
        QTest::newRow("31") << 31 << QList<K>{K::ColorMonochrome, K::FalseColor};
        QTest::newRow("40") << 40 << QList<K>{K::ColorMonochrome, K::SepiaTone};
        QTest::newRow("50") << 50 << QList<K>{K::Median, K::LinearToSRGB};
        QTest::newRow("60") << 60 << QList<K>{K::NoiseReduction, K::Convolution7x7};
        QTest::newRow("70") << 70 << QList<K>{K::FalseColor, K::Vignette};
        QTest::newRow("71") << 71 << QList<K>{K::PhotoChrome, K::Convolution9Vertical};
        QTest::newRow("89") << 89 << QList<K>{K::ColorControls, K::Straighten};
        QTest::newRow("90") << 90 << QList<K>{K::ColorControls, K::Vignette};
    }
    void groupsHoldTheTabledKinds() {
        QFETCH(int, group);
        QFETCH(QList<FilterKindId>, kinds);
        const FilterList list = makeFilterList();
        QCOMPARE(kindIdsOf(*groupFilter(list, group)->internalFilter()), kinds);
    }

    void everyCallBuildsNewFilters() {
        const FilterList a = makeFilterList(), b = makeFilterList();
        for (size_t i = 0; i < a.size(); ++i) {
            QVERIFY(a[i].get() != b[i].get());
            QCOMPARE(a[i]->name(), b[i]->name());
        }
        // A slider moved on one list leaves the other alone.
        auto* fa = groupFilter(a, 21);
        auto* fb = groupFilter(b, 21);
        // Sepia tone comes first in group 21, and the other list's first slider must still be at
        // its default of 1.0.
        fa->sliders()[0]->setValue(0.1);
        QCOMPARE(fb->sliders()[0]->value(), 1.0);
        // Comparing the pictures as well shows that the moved slider reaches the filtering and is
        // not just a stored number.
        QVERIFY(maxChannelDifference(a[21]->process(naturalImage(40, 30)), b[21]->process(naturalImage(40, 30))) > 0);
    }

    // Covers three ways to end up without a result. The "null" row also runs through the crop
    // group below, but with no picture to start from.
    void processGivesBackItsInputOnFailure_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("kind fails") << "kind";
        QTest::newRow("crop misses the picture") << "crop";
        QTest::newRow("null picture") << "null";
    }
    void processGivesBackItsInputOnFailure() {
        QFETCH(QString, why);
        QImage in = why == "null" ? QImage() : naturalImage(50, 40);
        std::shared_ptr<PhotoProcessable> filter;
        if (why == "kind") {
            filter = std::make_shared<Filter<glint::fx::FilterKind>>("Failing", glint::fx::FilterSliders{},
                                                                      std::make_shared<FailingKind>());
        } else {
            auto crop = glint::fx::makeFilterKind(FilterKindId::Crop);
            // The rectangle starts at (500, 500), far outside the 50 x 40 picture, so nothing is
            // left after the crop.
            crop->setExtent("rectangle", QRectF(500, 500, 10, 10));
            // The crop stands after sepia tone, so that the first kind can succeed before the
            // second fails. The filter must then return the untouched input and not the
            // half-finished toned picture.
            auto group = std::make_shared<glint::fx::FilterGroup>(
                "G", std::vector<std::shared_ptr<glint::fx::FilterKind>>{glint::fx::makeFilterKind(FilterKindId::SepiaTone), crop});
            filter = std::make_shared<Filter<glint::fx::FilterGroup>>("G", group->sliders(), group);
        }
        const QImage out = filter->process(in);
        // Equal cache keys mean that both images share the same data, which is stricter than equal
        // pixels. Two null images both have key 0, so the check holds for the null row as well.
        QCOMPARE(out.cacheKey(), in.cacheKey());
        QCOMPARE(out.isNull(), in.isNull());
    }

    void resetSlidersReturnsDefaults() {
        const FilterList list = makeFilterList();
        // Group 21: sepia tone, colour controls.
        auto* f = groupFilter(list, 21);
        QCOMPARE(f->sliders().size(), size_t(4));
        // The sliders are moved through the group, but the reset goes through the list entry. Both
        // must reach the same slider objects.
        for (const auto& s : f->sliders()) s->setValue(s->minimum());
        list[21]->resetSliders();
        for (const auto& s : f->sliders()) QCOMPARE(s->value(), s->defaultValue());
        // Group 4 (three looks) has no sliders; resetting does nothing.
        QVERIFY(groupFilter(list, 4)->sliders().empty());
        list[4]->resetSliders();
        QVERIFY(list[0]->name() == "Median");
    }

    void everyEntryProcessesTheThumbnailSource() {
        glint::kit::AppContext ctx;
        const QImage source = ctx.service<CatalogueImages>().thumbnailSource();
        QCOMPARE(source.size(), QSize(200, 200));
        const FilterList list = makeFilterList();
        // Names are collected instead of failing at the first one. The final comparison then
        // catches both a filter that unexpectedly does nothing and one that unexpectedly changes
        // the picture.
        QStringList unchanged;
        for (const auto& f : list) {
            const QImage out = f->process(source);
            QCOMPARE(out.size(), source.size());
            if (maxChannelDifference(out, source) == 0) unchanged << f->name();
        }
        // Colour controls, straighten and vignette are at their identity by default.
        QCOMPARE(unchanged, (QStringList{"FilterGroup89", "FilterGroup90"}));
    }

    void sampleImagesStartFromTheAsset() {
        glint::kit::AppContext ctx;
        CatalogueImages& images = ctx.service<CatalogueImages>();
        const QImage asset = ctx.service<glint::kit::AssetCatalog>().requiredImage("filtermodel3");
        QCOMPARE(maxChannelDifference(images.sampleImage(), asset), 0);
        QCOMPARE(images.thumbnailSource().size(), QSize(200, 200));
        // The editor's preview reset.
        const QImage working = naturalImage(300, 400);
        // The two pictures are set separately. Setting the thumbnail source must leave the sample
        // image alone, and the new source keeps its own size instead of being brought to 200 x
        // 200.
        images.setSampleImage(working);
        images.setThumbnailSource(asset);
        QCOMPARE(images.sampleImage().cacheKey(), working.cacheKey());
        QCOMPARE(images.thumbnailSource().size(), asset.size());
        // Another context keeps its own pictures.
        glint::kit::AppContext other;
        QCOMPARE(maxChannelDifference(other.service<CatalogueImages>().sampleImage(), asset), 0);
        QCOMPARE(other.service<CatalogueImages>().thumbnailSource().size(), QSize(200, 200));
    }

    // The pictures come from the context's own catalogue; without the asset
    // the first read stops naming it.
    void sampleImagesComeFromTheContextsCatalogue() {
        // Declared before the context, so the folder is deleted only after the context that reads
        // from it is gone.
        QTemporaryDir bundle;
        QVERIFY(bundle.isValid());
        QDir(bundle.path()).mkpath("images");
        QVERIFY(naturalImage(120, 80).save(bundle.path() + "/images/filtermodel3.png"));
        glint::kit::AppContext ctx;
        // The replacement catalogue has to be provided before the pictures are first read, or they
        // would not come from this folder.
        ctx.provide(std::make_shared<glint::kit::AssetCatalog>(bundle.path()));
        QCOMPARE(ctx.service<CatalogueImages>().sampleImage().size(), QSize(120, 80));
        // The asset here is 120 x 80, yet the thumbnail source is still 200 x 200: its size does
        // not follow the asset.
        QCOMPARE(ctx.service<CatalogueImages>().thumbnailSource().size(), QSize(200, 200));

        QTemporaryDir empty;
        glint::kit::AppContext bare;
        // Creating a catalogue over an empty folder must succeed. The missing asset only matters
        // once a picture is asked for.
        bare.provide(std::make_shared<glint::kit::AssetCatalog>(empty.path()));
        // Must be alive during the read below, where the breach is expected as an exception.
        glint::kit::ScopedThrowingContract guard;
        QVERIFY_THROWS_EXCEPTION(glint::kit::ContractBreach, bare.service<CatalogueImages>().sampleImage());
    }
};

QTEST_MAIN(FilterCatalogTest)
#include "test_filtercatalog.moc"
