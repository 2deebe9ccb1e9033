#pragma once
// The text screen's tool strip: a cell of 70 x 100 for each tool of the
// list, its icon over its title. The highlighted tool shows its selected icon
// and a teal title; the others their plain icon and a black title.
#include "kit/AssetCatalog.h"
#include "kit/Strip.h"
#include "text/TextToolList.h"

namespace glint::text {

class TextToolStrip : public kit::Strip, private kit::StripSource {
    Q_OBJECT
public:
    // `tools` outlives the strip; the icons come from `assets`.
    TextToolStrip(const TextToolList& tools, kit::AssetCatalog assets, QWidget* parent = nullptr);

    static QColor highlightColor() { return QColor(77, 196, 200); }

    int highlighted() const { return highlighted_; }
    // Moves the highlight (the strip redraws its cells).
    void setHighlighted(int index);
    // What the cell of the tool at `index` shows.
    kit::StripCell toolCell(int index) const;

signals:
    void toolTapped(int index);

private:
    int numberOfItems(int section) const override;
    QSizeF itemSize(kit::StripIndex index) const override;
    QMarginsF sectionInsets(int) const override { return QMarginsF(0, 0, 0, 0); }
    kit::StripCell cell(kit::StripIndex index) const override;

    const TextToolList& tools_;
    kit::AssetCatalog assets_;
    int highlighted_ = 0;
};

}  // namespace glint::text
