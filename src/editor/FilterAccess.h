#pragma once
// The editor's hold on the filter-group catalogue: the entries its filter
// strip shows and applies, and the two shared sample images the previews
// and thumbnails are processed from.
#include "imaging/FilterCatalog.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace glint::editor {

using FilterEntry = imaging::PhotoProcessable;
using FilterList = imaging::FilterList;

inline FilterList makeEditorFilterList() { return imaging::makeFilterList(); }
inline QString filterName(const FilterEntry& e) { return e.name(); }
inline QImage filterThumbnail(const FilterEntry& e) { return e.thumbnailImage(); }
inline void setFilterThumbnail(FilterEntry& e, const QImage& image) { e.setThumbnailImage(image); }
inline QImage processFilter(FilterEntry& e, const QImage& image) { return e.process(image); }
inline void resetFilterSliders(FilterEntry& e) { e.resetSliders(); }

inline QImage editorFilterSampleImage() { return imaging::filterSampleImage(); }
inline void setEditorFilterSampleImage(const QImage& image) { imaging::setFilterSampleImage(image); }
inline QImage editorFilterThumbnailSource() { return imaging::filterThumbnailSource(); }
inline void setEditorFilterThumbnailSource(const QImage& image) { imaging::setFilterThumbnailSource(image); }

}  // namespace glint::editor
