#include "text/TextToolStrip.h"
#include "imaging/EditorTables.h"
#include "imaging/TextTables.h"
#include "kit/AssetCatalog.h"

namespace glint::text {

TextToolStrip::TextToolStrip(QWidget* parent) : kit::Strip(parent) {
    setItemSpacing(0);
    setSource(this);
    connect(this, &kit::Strip::itemTapped, this, [this](kit::StripIndex i) { emit toolTapped(i.item); });
}

void TextToolStrip::setHighlighted(int index) {
    highlighted_ = index;
    reloadData();
}

int TextToolStrip::numberOfItems(int) const { return int(imaging::textToolIcons().size()); }

QSizeF TextToolStrip::itemSize(kit::StripIndex) const { return QSizeF(70, 100); }

kit::StripCell TextToolStrip::cell(kit::StripIndex index) const { return toolCell(index.item, highlighted_); }

kit::StripCell TextToolStrip::toolCell(int index, int highlighted) {
    const bool on = index == highlighted;
    kit::StripCell c;
    c.layout = kit::StripCell::Layout::IconAndTitle;
    const QStringList& icons = on ? imaging::textToolSelectedIcons() : imaging::textToolIcons();
    c.image = kit::AssetCatalog::requiredImage(imaging::tableItem(icons, index, on ? "textToolSelectedIcons" : "textToolIcons"));
    c.iconSize = 30;
    c.title = imaging::tableItem(imaging::textToolTitles(), index, "textToolTitles");
    c.titleColor = on ? highlightColor() : QColor(Qt::black);
    c.titlePointSize = 11;
    c.shrinkTitleToFit = true;
    return c;
}

}  // namespace glint::text
