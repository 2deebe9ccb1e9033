#pragma once
// The editor's catalogue of 91 filters and the two sample pictures its
// previews and thumbnails are drawn from.
#include "fx/filters/FilterKinds.h"
#include "imaging/Filter.h"

#include <QList>
#include <vector>

namespace glint::imaging {

using FilterList = std::vector<std::shared_ptr<PhotoProcessable>>;

// A new catalogue (new filter objects on every call): entry 0 the median
// filter under its own name, entries 1..90 the groups "FilterGroup1" to
// "FilterGroup90" (1..20 of three kinds, 21..90 of two), every kind at its
// defaults, no thumbnails.
FilterList makeFilterList();

// The kinds of catalogue group k (1..90), in order.
QList<fx::FilterKindId> filterGroupKinds(int group);

// The picture the editor's filter previews are processed from; at first the
// asset "filtermodel3". A missing asset stops the program.
QImage filterSampleImage();
void setFilterSampleImage(const QImage& image);

// The picture the editor's filter thumbnails are processed from; at first a
// 200 x 200 aspect-fill copy of the asset "filtermodel3".
QImage filterThumbnailSource();
void setFilterThumbnailSource(const QImage& image);

}  // namespace glint::imaging
