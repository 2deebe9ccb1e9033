/*
 * Runs a chain of filter kinds over an image and gives back one premultiplied ARGB32 picture, or a
 * null one after a warning. One index walks the kinds: a run of colour kinds or of cube kinds goes
 * out as one batch, and a kind of neither family goes through its own apply. The image in hand
 * passes from step to step, with a flag that tells the caller's pixels from intermediates that may
 * be overwritten or recycled.
 */
#include "fx/filters/FilterGroup.h"

#include "fx/filters/FilterKinds.h"
#include "fx/filters/KindsInternal.h"

#include <QDebug>

namespace glint::fx {

FilterGroup::FilterGroup(QString name, std::vector<std::shared_ptr<FilterKind>> kinds)
    : name_(std::move(name)), kinds_(std::move(kinds)) {}

FilterSliders FilterGroup::sliders() const {
    FilterSliders out;
    for (const auto& k : kinds_) {
        auto s = slidersOf(k);
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

QImage FilterGroup::apply(const QImage& image) const {
    if (image.isNull()) {
        qWarning().noquote() << QString("%1: no image to process").arg(name_);
        return {};
    }
    QImage current = image;
    bool owned = false;  // current is an intermediate of this call, changed in place
    size_t i = 0;
    try {
        while (i < kinds_.size()) {
            const FilterKind* k = kinds_[i].get();
            if (k->isIdentity()) {
                ++i;
                continue;
            }
            const auto* colour = dynamic_cast<const ColorKind*>(k);
            const auto* look = dynamic_cast<const CubeKind*>(k);
            if (!colour && !look) {
                QImage next = k->apply(current);
                // Only an intermediate is offered as a spare, and only after the next image has
                // been made from it. If recycleImage declines it, the assignment below lets go of
                // it.
                if (owned) detail::recycleImage(std::move(current));
                current = std::move(next);
                owned = true;
                ++i;
            } else {
                // Gather the run of consecutive kinds of the same family.
                std::vector<const ColorKind*> colours;
                std::vector<const CubeKind*> looks;
                while (i < kinds_.size()) {
                    const FilterKind* n = kinds_[i].get();
                    // An identity kind does not end a run: colour, identity, colour still makes
                    // one pass over the pixels.
                    if (n->isIdentity()) { ++i; continue; }
                    const auto* c = dynamic_cast<const ColorKind*>(n);
                    const auto* l = dynamic_cast<const CubeKind*>(n);
                    // The first kind of another family ends the run with i still on it, so the
                    // outer loop handles it next.
                    if (colour && c) colours.push_back(c);
                    else if (look && l) looks.push_back(l);
                    else break;
                    ++i;
                }
                // Reusing the intermediate saves a large allocation per step.
                if (owned && current.format() == QImage::Format_ARGB32_Premultiplied) {
                    if (colour) applyColorKindsInPlace(current, colours);
                    else applyCubeKindsInPlace(current, looks);
                } else {
                    // While current is still the caller's image the result goes to a new one, so
                    // the caller's pixels stay unchanged.
                    const QImage src = current.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                    current = src.isNull() ? QImage() : colour ? applyColorKinds(src, colours) : applyCubeKinds(src, looks);
                    owned = true;
                }
            }
            if (current.isNull()) {
                qWarning().noquote() << QString("%1: processing the %2 x %3 image failed")
                                            .arg(name_).arg(image.width()).arg(image.height());
                return {};
            }
        }
    } catch (const std::bad_alloc&) {
        qWarning().noquote() << QString("%1: not enough memory for a %2 x %3 image")
                                    .arg(name_).arg(image.width()).arg(image.height());
        return {};
    } catch (const std::exception& e) {
        qWarning().noquote() << QString("%1: %2").arg(name_, QString::fromLocal8Bit(e.what()));
        return {};
    }
    // When every kind was skipped, current is still the input, in whatever format it came.
    current = current.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    current.setDevicePixelRatio(image.devicePixelRatio());
    return current;
}

}  // namespace glint::fx
