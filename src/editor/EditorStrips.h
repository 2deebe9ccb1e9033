#pragma once
// The editor's tool strip, and what the tools' strips share (each tool
// serves its own strips).
#include "kit/Strip.h"

#include <QImage>

namespace glint::editor {

// The tool strip: one icon and title per tool, in tool-strip order.
class ToolStripSource : public kit::StripSource {
public:
    int numberOfItems(int section) const override;
    QSizeF itemSize(kit::StripIndex index) const override;
    kit::StripCell cell(kit::StripIndex index) const override;
};

// A sample photo cut down to a strip cell's pixels, so grading a thumbnail
// touches a few thousand pixels, not the whole photo.
QImage stripThumbnailBase(const QImage& image, QSizeF cellPoints);

}  // namespace glint::editor
