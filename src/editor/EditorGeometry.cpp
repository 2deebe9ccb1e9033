#include "editor/EditorGeometry.h"
#include "kit/ImageContext.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace glint::editor {

double workingImageFactor(QSizeF img, double viewWidth) {
    const double w = img.width(), h = img.height();
    if (w <= 0 || h <= 0) return 0;
    return h < w ? viewWidth * 4.0 / 3.0 / h : viewWidth / w;
}

QSizeF workingImageSize(QSizeF img, double viewWidth, double scale) {
    const double f = workingImageFactor(img, viewWidth);
    QSizeF out(img.width() * f, img.height() * f);
    if (out.isEmpty() || scale <= 0) return {};
    const double longest = std::max(out.width(), out.height()) * scale;
    if (longest > kWorkingImageMaxPixels) {
        const double shrink = kWorkingImageMaxPixels / longest;
        out = QSizeF(out.width() * shrink, out.height() * shrink);
    }
    // Never thinner than one pixel.
    const double minSide = 1.0 / scale;
    return {std::max(out.width(), minSide), std::max(out.height(), minSide)};
}

bool isEditableImage(const QImage& image) {
    return !image.isNull() && image.width() > 0 && image.height() > 0;
}

namespace {

// `image` at render scale `scale` on the same pixels. A QImage that changes
// its scale while another handle holds it copies every pixel first; this
// one reads the pixels where they are (kept alive with it) and copies them
// only if it is ever written to.
QImage sharedAtScale(const QImage& image, double scale) {
    auto* held = new QImage(image);
    QImage out(held->constBits(), held->width(), held->height(), held->bytesPerLine(), held->format(),
               [](void* info) { delete static_cast<QImage*>(info); }, held);
    out.setDevicePixelRatio(scale);
    return out;
}

}  // namespace

QImage makeWorkingImage(const QImage& received, double viewWidth, double scale) {
    if (!isEditableImage(received)) return {};
    const QSizeF size = workingImageSize(kit::pointSize(received), viewWidth, scale);
    // A photo that arrives with the working image's pixels already (a large
    // photo, decoded to the working side, in a wide window) is taken as it
    // is: drawn 1:1 it would come out the same, at the cost of a second copy.
    // (The pixel size is the image context's: the points times the scale, rounded up.)
    const QSize pixels(int(std::ceil(size.width() * scale - 1e-6)), int(std::ceil(size.height() * scale - 1e-6)));
    if (received.format() == QImage::Format_ARGB32_Premultiplied && received.size() == pixels)
        return sharedAtScale(received, scale);
    QImage out = kit::makeImageContext(size, scale, false);
    if (out.isNull()) return {};
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The context has whole pixels, rounded up from the size: the picture
    // covers all of them, or the last row or column would be partly
    // see-through in everything made from it.
    p.drawImage(QRectF(QPointF(0, 0), kit::pointSize(out)), received,
                QRectF(0, 0, received.width(), received.height()));
    return out;
}

QRectF containerFitRect(QSizeF img, QSizeF view) {
    if (img.width() <= 0 || img.height() <= 0 || view.isEmpty()) return {};
    const double s = std::min(view.width() / img.width(), view.height() / img.height());
    const double w = img.width() * s, h = img.height() * s;
    return {(view.width() - w) / 2, (view.height() - h) / 2, w, h};
}

QImage aspectFitImage(const QImage& image, QSizeF size, double scale) {
    const QSizeF isz = kit::pointSize(image);
    // An image that already has the context's pixels, scale and format
    // would be drawn onto it pixel for pixel: it is shared rather than
    // copied (the tools fit a snapshot of the picture area to a view of the
    // same size).
    if (!image.isNull() && image.format() == QImage::Format_ARGB32_Premultiplied &&
        image.devicePixelRatio() == scale && isz == size &&
        qint64(image.width()) * image.height() <= kit::kMaxContextPixels &&
        image.size() == QSize(int(std::ceil(size.width() * scale - 1e-6)), int(std::ceil(size.height() * scale - 1e-6))))
        return image;
    QImage out = kit::makeImageContext(size, scale, false);
    if (out.isNull() || image.isNull()) return out;
    if (isz.isEmpty()) return out;
    const double s = std::min(size.height() / isz.height(), size.width() / isz.width());
    const QRectF target((size.width() - isz.width() * s) / 2, (size.height() - isz.height() * s) / 2,
                        isz.width() * s, isz.height() * s);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image, QRectF(0, 0, image.width(), image.height()));
    return out;
}

QImage boundedImage(const QImage& image, int maxPixels) {
    if (image.isNull() || (image.width() <= maxPixels && image.height() <= maxPixels)) return image;
    QImage out = image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Keep the point size: the pixels shrink, the scale shrinks with them.
    out.setDevicePixelRatio(image.devicePixelRatio() * double(out.width()) / image.width());
    return out;
}

QString capitalizedLookupName(const QString& name) {
    QString out = name;
    bool afterLetter = false;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isLetter()) {
            out[i] = afterLetter ? c.toLower() : c.toUpper();
            afterLetter = true;
        } else {
            afterLetter = false;
        }
    }
    return out;
}

bool samePicture(const QImage& a, const QImage& b) {
    if (a.cacheKey() == b.cacheKey()) return true;
    if (a.size() != b.size()) return false;
    return a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
           b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace glint::editor
