#pragma once
// The editor's catalogue of 91 filters and the two sample pictures its
// previews and thumbnails are drawn from.
#include "fx/filters/FilterKinds.h"
#include "imaging/Filter.h"
#include "kit/AssetCatalog.h"

#include <QList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace glint::kit { class AppContext; }

namespace glint::imaging {

using FilterList = std::vector<std::shared_ptr<PhotoProcessable>>;

// A new catalogue (new filter objects on every call): entry 0 the median
// filter under its own name, entries 1..90 the groups "FilterGroup1" to
// "FilterGroup90" (1..20 of three kinds, 21..90 of two), every kind at its
// defaults, no thumbnails.
FilterList makeFilterList();

// The kinds of catalogue group k (1..90), in order.
QList<fx::FilterKindId> filterGroupKinds(int group);

// The two sample pictures of the editor's filter catalogue, a context
// service: the picture the filter previews are processed from (at first the
// asset "filtermodel3"), and the one the filter thumbnails are processed
// from (at first a 200 x 200 aspect-fill copy of it). A missing asset stops
// the program. Any thread.
class CatalogueImages {
public:
    explicit CatalogueImages(kit::AssetCatalog assets);
    // The images of the context's asset catalogue.
    static std::shared_ptr<CatalogueImages> makeDefault(kit::AppContext& context);

    QImage sampleImage();
    void setSampleImage(const QImage& image);
    QImage thumbnailSource();
    void setThumbnailSource(const QImage& image);

private:
    kit::AssetCatalog assets_;
    std::mutex mutex_;
    std::optional<QImage> sample_;
    std::optional<QImage> thumbnail_;
};

}  // namespace glint::imaging
