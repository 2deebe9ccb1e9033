#include "editor/EditorStrips.h"
#include "editor/EditViewController.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorTheme.h"
#include "imaging/Categories.h"
#include "imaging/ColorHex.h"
#include "imaging/EditorTables.h"
#include "imaging/LookupFilter.h"
#include "imaging/TextTables.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageContext.h"
#include "kit/Screen.h"

#include <QPainter>

namespace glint::editor {

using kit::StripCell;
using kit::StripIndex;

int filterTileCount(int section) {
    if (section < 0 || section >= imaging::kFilterSectionCount) return 0;
    return int(imaging::filterSectionNames(section).size());
}

int filterEntryForTile(int section, int item) {
    return imaging::filterSectionFirstEntry(section) + item;
}

namespace {

// A lazily loaded bundle image.
std::function<QImage()> assetLoader(const QString& name) {
    return [name] { return kit::AssetCatalog::image(name); };
}

}  // namespace

QImage stripThumbnailBase(const QImage& image, QSizeF cellPoints) {
    if (image.isNull()) return image;
    const double scale = kit::screenMetrics().scale;
    const QSize px(int(cellPoints.width() * scale), int(cellPoints.height() * scale));
    QImage out = image.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    return out;
}

namespace {

}  // namespace

int EditorStripSource::numberOfSections() const {
    switch (kind_) {
    case Kind::FilterGroups: return imaging::kFilterSectionCount;
    default: return 1;
    }
}

int EditorStripSource::numberOfItems(int section) const {
    switch (kind_) {
    case Kind::Tools: return int(imaging::editorToolIcons().size());
    case Kind::FilterGroups: return filterTileCount(section);
    case Kind::FilterCategories: return int(imaging::filterSectionTitles().size());
    case Kind::BrushPatterns: return int(imaging::brushPatternNames().size());
    case Kind::Adjustments: return int(imaging::adjustmentIcons().size());
    case Kind::FaceTools: return int(imaging::faceToolIcons().size());
    }
    return 0;
}

QSizeF EditorStripSource::itemSize(StripIndex) const {
    switch (kind_) {
    case Kind::Tools: return {70, 60};
    case Kind::FilterGroups: return {75, 100};
    case Kind::FilterCategories: return {170, 30};
    case Kind::BrushPatterns: return {70, 70};
    case Kind::Adjustments: return {70, 60};
    case Kind::FaceTools: return {80, 88};
    }
    return {70, 60};
}

QMarginsF EditorStripSource::sectionInsets(int) const {
    // left, top, right, bottom
    if (kind_ == Kind::FilterGroups) return QMarginsF(20, 0, 5, 0);
    return QMarginsF(5, 0, 5, 0);
}

StripCell EditorStripSource::cell(StripIndex idx) const {
    const int i = idx.item;
    StripCell c;
    switch (kind_) {
    case Kind::Tools:
        c.layout = StripCell::Layout::IconAndTitle;
        c.image = kit::AssetCatalog::image(imaging::tableItem(imaging::editorToolIcons(), i, "editorToolIcons"));
        c.iconTint = theme::text();
        c.iconSize = 28;
        c.title = imaging::tableItem(imaging::editorToolTitles(), i, "editorToolTitles");
        c.titleColor = theme::text();
        c.titlePointSize = 10.5;
        c.cornerRadius = 12;
        c.selectedBorderColor = Qt::transparent;
        break;
    case Kind::FilterGroups: {
        c.layout = StripCell::Layout::ImageWithCaption;
        c.cornerRadius = 8;
        c.title = imaging::tableItem(imaging::filterSectionNames(idx.section), i, "filterSectionNames");
        c.titleColor = theme::text();
        c.titleBackground = theme::captionBar();
        c.titlePointSize = 9.5;
        c.shrinkTitleToFit = true;
        const int entry = filterEntryForTile(idx.section, i);
        const auto& filters = editor_->filters_;
        if (entry >= 0 && entry < int(filters.size())) {
            const auto& f = filters[entry];
            c.image = f->thumbnailImage();
            if (c.image.isNull() && entry < int(editor_->thumbnailFilters_.size())) {
                auto worker = editor_->thumbnailFilters_[entry];
                const QImage source = imaging::filterThumbnailSource();
                c.thumbnailKey = QStringLiteral("filter:%1:%2").arg(editor_->catalogueGeneration_).arg(entry);
                c.loader = [worker, source] { return worker->process(source); };
            }
            const auto selected = editor_->selectedFilter_.lock();
            if (selected && selected->name() == f->name()) {
                c.borderColor = theme::accent();
                c.borderWidth = 2;
            }
        }
        break;
    }
    case Kind::FilterCategories: {
        c.layout = StripCell::Layout::Caption;
        c.title = imaging::tableItem(imaging::filterSectionTitles(), i, "filterSectionTitles");
        c.titlePointSize = 11;
        c.cornerRadius = 15;
        if (i == editor_->categorySelection_) {
            c.background = theme::accent();
            c.titleColor = QColor(0x0b, 0x1f, 0x1a);
            c.titleBold = true;
        } else {
            c.background = theme::raised();
            c.titleColor = theme::secondaryText();
        }
        break;
    }
    case Kind::BrushPatterns:
        c.layout = StripCell::Layout::ImageOnly;
        c.imageMode = kit::ContentMode::ScaleAspectFit;
        c.background = theme::raised();
        c.cornerRadius = 10;
        c.thumbnailKey = QStringLiteral("brush:") + imaging::tableItem(imaging::brushPatternNames(), i, "brushPatternNames");
        c.loader = assetLoader(imaging::brushPatternNames()[i]);
        if (i == editor_->brushIndex_) {
            c.borderColor = theme::accent();
            c.borderWidth = 2;
        }
        break;
    case Kind::Adjustments: {
        const bool sel = i == editor_->adjustIndex_;
        c.layout = StripCell::Layout::IconAndTitle;
        c.image = kit::AssetCatalog::image(sel ? imaging::tableItem(imaging::adjustmentSelectedIcons(), i,
                                                                    "adjustmentSelectedIcons")
                                               : imaging::tableItem(imaging::adjustmentIcons(), i, "adjustmentIcons"));
        c.iconTint = sel ? theme::accent() : theme::secondaryText();
        c.iconSize = 26;
        c.title = imaging::tableItem(imaging::adjustmentTitles(), i, "adjustmentTitles");
        c.titleColor = sel ? theme::accent() : theme::secondaryText();
        c.titlePointSize = 10;
        break;
    }
    case Kind::FaceTools: {
        const bool sel = i == editor_->getindex_;
        c.layout = StripCell::Layout::IconAndTitle;
        c.image = kit::AssetCatalog::image(
            sel ? imaging::tableItem(imaging::faceToolSelectedIcons(), editor_->getindex_, "faceToolSelectedIcons")
                : imaging::tableItem(imaging::faceToolIcons(), i, "faceToolIcons"));
        c.iconTint = sel ? theme::faceSelected() : theme::secondaryText();
        c.iconSize = 36;
        c.title = imaging::tableItem(imaging::faceToolTitles(), i, "faceToolTitles");
        c.titleColor = sel ? theme::faceSelected() : theme::secondaryText();
        c.titlePointSize = 10.5;
        break;
    }
    }
    return c;
}

void EditorStripSource::thumbnailLoaded(StripIndex idx, const QString& key, const QImage& image) {
    if (kind_ != Kind::FilterGroups) return;
    // Keys carry the catalogue generation: a thumbnail of an older catalogue
    // is not stored in the new one.
    if (!key.startsWith(QStringLiteral("filter:%1:").arg(editor_->catalogueGeneration_))) return;
    const int entry = filterEntryForTile(idx.section, idx.item);
    if (entry >= 0 && entry < int(editor_->filters_.size()) && !image.isNull())
        editor_->filters_[entry]->setThumbnailImage(image);
}

}  // namespace glint::editor
