/*
 * Builds the editor's filter list from two tables of filter kinds, and holds the pictures that
 * previews and thumbnails start from. makeFilterList asks filterGroupKinds for the kinds of each
 * group number, makes fresh kind objects from them and wraps the resulting group as one list
 * entry. The tables are function-local statics, built on first use and only read afterwards.
 * CatalogueImages is separate from the list: it loads its pictures on first request and guards
 * both with one mutex.
 */
#include "imaging/FilterCatalog.h"

#include "kit/AppContext.h"
#include "kit/Contract.h"

namespace glint::imaging {

namespace {

using K = fx::FilterKindId;

// Groups 1 to 30, kind by kind.
const QList<QList<K>>& firstGroups() {
    // Row r holds group r + 1, and the order inside a row is the order in which the kinds are
    // handed to the group. Moving a row changes what an existing group number means.
    static const QList<QList<K>> table = {
        {K::SepiaTone, K::ColorControls, K::PhotoProcess},                 // 1
        {K::Median, K::FalseColor, K::PhotoFade},                          // 2
        {K::SepiaTone, K::Median, K::PhotoChrome},                         // 3
        {K::PhotoTransfer, K::PhotoProcess, K::PhotoInstant},              // 4
        {K::PhotoFade, K::PhotoTonal, K::PhotoChrome},                     // 5
        {K::PhotoNoir, K::SepiaTone, K::Median},                           // 6
        {K::SepiaTone, K::FalseColor, K::Median},                          // 7
        {K::PhotoTransfer, K::SepiaTone, K::PhotoFade},                    // 8
        {K::TemperatureAndTint, K::ColorMonochrome, K::PhotoInstant},      // 9
        {K::NoiseReduction, K::PhotoFade, K::Median},                      // 10
        {K::PhotoNoir, K::PhotoProcess, K::PhotoTonal},                    // 11
        {K::Median, K::FalseColor, K::HeightFieldFromMask},                // 12
        {K::Median, K::PhotoProcess, K::HeightFieldFromMask},              // 13
        {K::Median, K::PhotoFade, K::HeightFieldFromMask},                 // 14
        {K::PhotoChrome, K::PhotoProcess, K::HeightFieldFromMask},         // 15
        {K::PhotoTonal, K::PhotoInstant, K::HeightFieldFromMask},          // 16
        {K::Median, K::SepiaTone, K::HeightFieldFromMask},                 // 17
        {K::PhotoFade, K::PhotoProcess, K::Median},                        // 18
        {K::PhotoTonal, K::ToneCurve, K::ColorMonochrome},                 // 19
        {K::Median, K::SRGBToLinear, K::PhotoFade},                        // 20
        {K::SepiaTone, K::ColorControls},                                  // 21
        {K::Median, K::PhotoFade},                                         // 22
        {K::ToneCurve, K::Median},                                         // 23
        {K::PhotoTransfer, K::PhotoInstant},                               // 24
        {K::PhotoFade, K::PhotoTonal},                                     // 25
        {K::PhotoNoir, K::SepiaTone},                                      // 26
        {K::SepiaTone, K::FalseColor},                                     // 27
        {K::PhotoTransfer, K::PhotoFade},                                  // 28
        {K::TemperatureAndTint, K::ColorMonochrome},                       // 29
        {K::NoiseReduction, K::PhotoFade},                                 // 30
    };
    return table;
}

// Groups 31 to 90: six runs of ten sharing their first kind.
struct Run {
    // The group's first kind comes from here and its second from one entry of seconds, so a run
    // stands for as many two-kind groups as seconds has entries. The index arithmetic in
    // filterGroupKinds needs exactly ten.
    K first;
    QList<K> seconds;
};
const QList<Run>& runs() {
    static const QList<Run> table = {
        {K::ColorMonochrome,  // 31-40
         {K::FalseColor, K::PhotoChrome, K::PhotoFade, K::PhotoInstant, K::PhotoMono, K::PhotoNoir,
          K::PhotoProcess, K::PhotoTonal, K::PhotoTransfer, K::SepiaTone}},
        {K::Median,  // 41-50
         {K::PhotoInstant, K::PhotoFade, K::PhotoChrome, K::MinimumComponent, K::MaximumComponent,
          K::ColorPosterize, K::ColorMonochrome, K::TemperatureAndTint, K::SRGBToLinear, K::LinearToSRGB}},
        {K::NoiseReduction,  // 51-60
         {K::ColorPosterize, K::FalseColor, K::MaximumComponent, K::PhotoNoir, K::PhotoProcess, K::PhotoTonal,
          K::PhotoTransfer, K::SepiaTone, K::ColorControls, K::Convolution7x7}},
        {K::FalseColor,  // 61-70
         {K::MaximumComponent, K::MinimumComponent, K::PhotoChrome, K::PhotoFade, K::PhotoInstant, K::PhotoMono,
          K::PhotoNoir, K::PhotoProcess, K::PhotoTransfer, K::Vignette}},
        {K::PhotoChrome,  // 71-80
         {K::Convolution9Vertical, K::Vignette, K::SepiaTone, K::PhotoTransfer, K::PhotoTonal, K::PhotoProcess,
          K::PhotoNoir, K::PhotoMono, K::PhotoInstant, K::PhotoFade}},
        {K::ColorControls,  // 81-90
         {K::ColorMonochrome, K::ColorPosterize, K::FalseColor, K::PhotoChrome, K::PhotoFade, K::PhotoInstant,
          K::PhotoTonal, K::SepiaTone, K::Straighten, K::Vignette}},
    };
    return table;
}

}  // namespace

QList<fx::FilterKindId> filterGroupKinds(int group) {
    if (group >= 1 && group <= 30) return firstGroups()[group - 1];
    if (group >= 31 && group <= 90) {
        // The quotient picks the run and the remainder the second kind. Group 47 gives 16 / 10 =
        // 1, the Median run, and 16 % 10 = 6, ColorMonochrome, so the group is Median then
        // ColorMonochrome.
        const Run& run = runs()[(group - 31) / 10];
        return {run.first, run.seconds[(group - 31) % 10]};
    }
    // Reached for 0, negative numbers and anything above 90. No return follows, so this call must
    // not come back.
    kit::contractBreach(QString("There is no filter group %1").arg(group));
}

FilterList makeFilterList() {
    FilterList list;
    // One median entry plus 90 groups. With the median at index 0, group k sits at index k.
    list.reserve(91);
    auto median = fx::makeFilterKind(K::Median);
    // The sliders are taken from the same object that does the processing, so the wrapper's
    // resetSliders works on the sliders of this very filter.
    list.push_back(std::make_shared<Filter<fx::FilterKind>>(median->name(), fx::slidersOf(median), median));
    for (int k = 1; k <= 90; ++k) {
        const QString name = QString("FilterGroup%1").arg(k);
        std::vector<std::shared_ptr<fx::FilterKind>> kinds;
        for (K id : filterGroupKinds(k)) kinds.push_back(fx::makeFilterKind(id));
        // The kinds are moved into the group, so from here on the sliders have to be asked of the
        // group and not of the local vector.
        auto group = std::make_shared<fx::FilterGroup>(name, std::move(kinds));
        list.push_back(std::make_shared<Filter<fx::FilterGroup>>(name, group->sliders(), group));
    }
    return list;
}

CatalogueImages::CatalogueImages(kit::AssetCatalog assets) : assets_(std::move(assets)) {}

std::shared_ptr<CatalogueImages> CatalogueImages::makeDefault(kit::AppContext& context) {
    return std::make_shared<CatalogueImages>(context.service<kit::AssetCatalog>());
}

QImage CatalogueImages::sampleImage() {
    std::lock_guard lock(mutex_);
    // The asset is read only while no picture is held, so a picture set before the first request
    // means the asset is never loaded here.
    if (!sample_) sample_ = assets_.requiredImage("filtermodel3");
    return *sample_;
}

void CatalogueImages::setSampleImage(const QImage& image) {
    std::lock_guard lock(mutex_);
    // Even a null image counts as set: the optional is then filled, and sampleImage returns the
    // null image instead of going back to the asset.
    sample_ = image;
}

QImage CatalogueImages::thumbnailSource() {
    std::lock_guard lock(mutex_);
    if (!thumbnail_) {
        // Derived from the asset and not from sample_, so setSampleImage leaves the thumbnail
        // source as it was. Replacing both pictures takes both setters.
        const QImage resized = fx::resizeAspectFill(assets_.requiredImage("filtermodel3"), QSize(200, 200));
        // Checked before storing, so a failed resize is never kept as the thumbnail source.
        if (resized.isNull()) kit::contractBreach("Could not resize \"filtermodel3\" to 200 x 200");
        thumbnail_ = resized;
    }
    return *thumbnail_;
}

void CatalogueImages::setThumbnailSource(const QImage& image) {
    std::lock_guard lock(mutex_);
    thumbnail_ = image;
}

}  // namespace glint::imaging
