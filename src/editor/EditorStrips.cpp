/*
 * Feeds the tool strip from the editor's tool list and scales photos down for thumbnails. The
 * source refers to the list without copying it, so the list must outlive the source, and an item
 * number is a position in that list.
 */
#include "editor/EditorStrips.h"
#include "editor/EditorTheme.h"
#include "editor/EditorTool.h"
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "kit/Screen.h"

namespace glint::editor {

using kit::StripCell;
using kit::StripIndex;

QImage stripThumbnailBase(const QImage& image, QSizeF cellPoints) {
    if (image.isNull()) return image;
    const double scale = kit::screenMetrics().scale;
    const QSize px(int(cellPoints.width() * scale), int(cellPoints.height() * scale));
    // Expanding covers the cell and lets one side overhang, with no cropping: 400 x 300 for a 140
    // x 120 pixel cell becomes 160 x 120.
    QImage out = image.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    return out;
}

int ToolStripSource::numberOfItems(int) const { return int(tools_.size()); }

QSizeF ToolStripSource::itemSize(StripIndex) const { return {70, 60}; }

StripCell ToolStripSource::cell(StripIndex idx) const {
    // Checked before the casts to size_t below, which would turn -1 into a huge index.
    if (idx.item < 0 || idx.item >= int(tools_.size()))
        kit::contractBreach(QStringLiteral("The tool strip has no item %1").arg(idx.item));
    const ToolStripItem item = tools_[size_t(idx.item)]->stripItem();
    StripCell c;
    c.layout = StripCell::Layout::IconAndTitle;
    c.image = tools_[size_t(idx.item)]->assets().image(item.icon);
    c.iconTint = theme::text();
    c.iconSize = 28;
    c.title = item.title;
    c.titleColor = theme::text();
    c.titlePointSize = 10.5;
    c.cornerRadius = 12;
    c.selectedBorderColor = Qt::transparent;
    return c;
}

}  // namespace glint::editor
