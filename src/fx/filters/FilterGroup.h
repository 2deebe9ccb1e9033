#pragma once
// A named chain of filter kinds applied one after the other, first to last.
// Consecutive colour kinds run in one pass without rounding between them,
// and consecutive photo looks through one combined cube; kinds at their
// identity are skipped. Its sliders are those of its kinds, in order.
#include "fx/filters/FilterKind.h"

namespace glint::fx {

class FilterGroup {
public:
    FilterGroup(QString name, std::vector<std::shared_ptr<FilterKind>> kinds);

    const QString& name() const { return name_; }
    const std::vector<std::shared_ptr<FilterKind>>& kinds() const { return kinds_; }
    FilterSliders sliders() const;

    // The processed image, or a null image when a kind failed.
    QImage apply(const QImage& image) const;

private:
    QString name_;
    std::vector<std::shared_ptr<FilterKind>> kinds_;
};

}  // namespace glint::fx
