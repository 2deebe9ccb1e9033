#pragma once
// The editor's tool strip, and what the tools' strips share (each tool
// serves its own strips).
#include "kit/Strip.h"

#include <QImage>
#include <vector>

namespace glint::editor {

class EditorTool;

// The tool strip: each tool's own icon and title, in tool-strip order.
class ToolStripSource : public kit::StripSource {
public:
    explicit ToolStripSource(const std::vector<EditorTool*>& tools) : tools_(tools) {}
    int numberOfItems(int section) const override;
    QSizeF itemSize(kit::StripIndex index) const override;
    kit::StripCell cell(kit::StripIndex index) const override;

private:
    const std::vector<EditorTool*>& tools_;
};

// A sample photo cut down to a strip cell's pixels, so grading a thumbnail
// touches a few thousand pixels, not the whole photo.
QImage stripThumbnailBase(const QImage& image, QSizeF cellPoints);

}  // namespace glint::editor
