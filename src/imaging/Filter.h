#pragma once
// The editor's filters: something with a name and a thumbnail that
// processes a picture and can put its sliders back.
#include "fx/filters/FilterGroup.h"
#include "fx/filters/FilterKind.h"

#include <QImage>
#include <QString>

#include <memory>
#include <utility>

namespace glint::imaging {

class PhotoProcessable {
public:
    virtual ~PhotoProcessable() = default;
    virtual QString name() const = 0;
    // Made and stored by the editor's filter strip the first time it shows
    // the filter; null until then.
    virtual QImage thumbnailImage() const = 0;
    virtual void setThumbnailImage(const QImage& image) = 0;
    // The processed picture; never fails (the input comes back unchanged
    // when processing is not possible).
    virtual QImage process(const QImage& image) = 0;
    // Returns every slider of the filter to its default.
    virtual void resetSliders() = 0;
};

// A PhotoProcessable over one filter kind or one filter group (anything with
// `QImage apply(const QImage&) const` returning null on failure).
template <class T>
class Filter final : public PhotoProcessable {
public:
    Filter(QString name, fx::FilterSliders sliders, std::shared_ptr<T> internalFilter, QImage thumbnailImage = {})
        : name_(std::move(name)),
          sliders_(std::move(sliders)),
          internalFilter_(std::move(internalFilter)),
          thumbnailImage_(std::move(thumbnailImage)) {}

    QString name() const override { return name_; }
    const fx::FilterSliders& sliders() const { return sliders_; }
    const std::shared_ptr<T>& internalFilter() const { return internalFilter_; }
    QImage thumbnailImage() const override { return thumbnailImage_; }
    void setThumbnailImage(const QImage& image) override { thumbnailImage_ = image; }

    QImage process(const QImage& image) override {
        QImage result = internalFilter_ ? internalFilter_->apply(image) : QImage();
        if (result.isNull()) result = image;
        return result;
    }

    void resetSliders() override {
        for (const auto& s : sliders_) s->reset();
    }

private:
    const QString name_;
    const fx::FilterSliders sliders_;
    const std::shared_ptr<T> internalFilter_;
    QImage thumbnailImage_;
};

}  // namespace glint::imaging
