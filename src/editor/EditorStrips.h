#pragma once
// What the strips still served by the editor hold and how their cells look
// (tools that own their strips serve them themselves).
#include "kit/Strip.h"

#include <QImage>

namespace glint::editor {

class EditViewController;

class EditorStripSource : public kit::StripSource {
public:
    enum class Kind { Tools };
    EditorStripSource(EditViewController* editor, Kind kind) : editor_(editor), kind_(kind) {}
    Kind kind() const { return kind_; }

    int numberOfSections() const override;
    int numberOfItems(int section) const override;
    QSizeF itemSize(kit::StripIndex index) const override;
    QMarginsF sectionInsets(int section) const override;
    kit::StripCell cell(kit::StripIndex index) const override;

private:
    EditViewController* editor_;
    Kind kind_;
};

// A sample photo cut down to a strip cell's pixels, so grading a thumbnail
// touches a few thousand pixels, not the whole photo.
QImage stripThumbnailBase(const QImage& image, QSizeF cellPoints);

}  // namespace glint::editor
