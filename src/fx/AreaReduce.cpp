/*
 * Shrinks a picture through OpenCV's area interpolation, with both matrices laid directly over the
 * QImage pixels so that nothing is copied in or out.
 */
#include "fx/AreaReduce.h"

#include <opencv2/imgproc.hpp>

namespace glint::fx {

QImage areaReduced(const QImage& source, QSize target) {
    if (source.isNull() || target.isEmpty() || target.width() > source.width() ||
        target.height() > source.height())
        return {};
    // Four bytes a pixel, alpha premultiplied, so colour averages weigh by coverage.
    const QImage from = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32_Premultiplied
                            ? source
                            : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(target, from.format());
    if (out.isNull()) return {};
    // The const_cast only satisfies the constructor; resize reads from this matrix. The stride is
    // passed because QImage may pad its rows.
    const cv::Mat in(from.height(), from.width(), CV_8UC4, const_cast<uchar*>(from.constBits()),
                     size_t(from.bytesPerLine()));
    cv::Mat to(out.height(), out.width(), CV_8UC4, out.bits(), size_t(out.bytesPerLine()));
    // The output already has the requested size and type, so resize writes into the image's own
    // memory instead of allocating.
    cv::resize(in, to, to.size(), 0, 0, cv::INTER_AREA);
    return out;
}

}  // namespace glint::fx
