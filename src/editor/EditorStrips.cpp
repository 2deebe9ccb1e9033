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


QImage stripThumbnailBase(const QImage& image, QSizeF cellPoints) {
    if (image.isNull()) return image;
    const double scale = kit::screenMetrics().scale;
    const QSize px(int(cellPoints.width() * scale), int(cellPoints.height() * scale));
    QImage out = image.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    return out;
}

int ToolStripSource::numberOfItems(int) const { return int(imaging::editorToolIcons().size()); }

QSizeF ToolStripSource::itemSize(StripIndex) const { return {70, 60}; }

StripCell ToolStripSource::cell(StripIndex idx) const {
    StripCell c;
    c.layout = StripCell::Layout::IconAndTitle;
    c.image = kit::AssetCatalog::image(imaging::tableItem(imaging::editorToolIcons(), idx.item, "editorToolIcons"));
    c.iconTint = theme::text();
    c.iconSize = 28;
    c.title = imaging::tableItem(imaging::editorToolTitles(), idx.item, "editorToolTitles");
    c.titleColor = theme::text();
    c.titlePointSize = 10.5;
    c.cornerRadius = 12;
    c.selectedBorderColor = Qt::transparent;
    return c;
}

}  // namespace glint::editor
