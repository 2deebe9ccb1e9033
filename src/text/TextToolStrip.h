#pragma once
// The text screen's tool strip: ten cells of 70 x 100, each a tool's icon
// over its title. The highlighted tool shows its selected icon and a teal
// title; the others their plain icon and a black title.
#include "kit/Strip.h"

namespace glint::text {

class TextToolStrip : public kit::Strip, private kit::StripSource {
    Q_OBJECT
public:
    explicit TextToolStrip(QWidget* parent = nullptr);

    static QColor highlightColor() { return QColor(77, 196, 200); }

    int highlighted() const { return highlighted_; }
    // Moves the highlight (the strip redraws its cells).
    void setHighlighted(int index);
    // What a tool's cell shows with the given tool highlighted.
    static kit::StripCell toolCell(int index, int highlighted);

signals:
    void toolTapped(int index);

private:
    int numberOfItems(int section) const override;
    QSizeF itemSize(kit::StripIndex index) const override;
    QMarginsF sectionInsets(int) const override { return QMarginsF(0, 0, 0, 0); }
    kit::StripCell cell(kit::StripIndex index) const override;

    int highlighted_ = 0;
};

}  // namespace glint::text
