/*
 * Feeds the strip's cells from the tool list and turns a tapped cell into toolTapped with that
 * tool's index. The list is read by reference, and reloadData() makes the strip show its cells
 * afresh. The highlight is moved from outside through setHighlighted(): a tap alone does not
 * change it here.
 */
#include "text/TextToolStrip.h"
#include "kit/AssetCatalog.h"

namespace glint::text {

TextToolStrip::TextToolStrip(const TextToolList& tools, kit::AssetCatalog assets, QWidget* parent)
    : kit::Strip(parent), tools_(tools), assets_(std::move(assets)) {
    setItemSpacing(0);
    setCentredFrom(kit::kWideWindowWidth);
    setSource(this);
    connect(this, &kit::Strip::itemTapped, this, [this](kit::StripIndex i) { emit toolTapped(i.item); });
}

void TextToolStrip::setHighlighted(int index) {
    // Set before the reload, because toolCell() compares each cell's index with it.
    highlighted_ = index;
    reloadData();
}

int TextToolStrip::numberOfItems(int) const { return int(tools_.size()); }

QSizeF TextToolStrip::itemSize(kit::StripIndex) const { return QSizeF(70, 100); }

kit::StripCell TextToolStrip::cell(kit::StripIndex index) const { return toolCell(index.item); }

kit::StripCell TextToolStrip::toolCell(int index) const {
    const bool on = index == highlighted_;
    const TextToolLook& look = tools_.at(size_t(index))->look();
    kit::StripCell c;
    c.layout = kit::StripCell::Layout::IconAndTitle;
    c.image = assets_.requiredImage(on ? look.selectedIcon : look.icon);
    c.iconSize = 30;
    c.title = look.title;
    c.titleColor = on ? highlightColor() : QColor(Qt::black);
    c.titlePointSize = 11;
    c.shrinkTitleToFit = true;
    return c;
}

}  // namespace glint::text
