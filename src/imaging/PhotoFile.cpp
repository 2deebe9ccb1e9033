#include "imaging/PhotoFile.h"

#include "fx/Parallel.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>

#include <jpeglib.h>

namespace glint::imaging {
namespace {

// Decoding above this many megabytes is refused (a photo of about 250
// megapixels), whatever the format.
constexpr int kAllocationLimitMiB = 1024;
// Larger files are not read at all (no photo format needs this much).
constexpr qint64 kMaxFileBytes = qint64(512) << 20;
// Rows the JPEG library hands over between looks at the abandon flag.
constexpr int kRowsPerBand = 64;

bool isAbandoned(const std::atomic_bool* abandon) {
    return abandon && abandon->load(std::memory_order_relaxed);
}

// Walks the marker segments of a JPEG: true when the data ends before the
// end-of-image marker.
bool jpegTruncated(const uchar* d, qsizetype n) {
    qsizetype i = 2;  // after the start-of-image marker
    for (;;) {
        if (i >= n) return true;
        if (d[i] != 0xFF) return false;  // not a marker: damaged, not cut short
        while (i + 1 < n && d[i + 1] == 0xFF) ++i;  // fill bytes
        if (i + 1 >= n) return true;
        const uchar marker = d[i + 1];
        i += 2;
        if (marker == 0xD9) return false;  // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (i + 2 > n) return true;
        const int length = (d[i] << 8) | d[i + 1];
        if (length < 2) return false;
        if (i + length > n) return true;
        i += length;
        if (marker != 0xDA) continue;
        // Entropy-coded data up to the next marker (a 0xFF not followed by a
        // stuffed zero or a restart marker).
        for (;;) {
            const void* ff = std::memchr(d + i, 0xFF, size_t(n - i));
            if (!ff) return true;
            qsizetype j = static_cast<const uchar*>(ff) - d;
            while (j + 1 < n && d[j + 1] == 0xFF) ++j;
            if (j + 1 >= n) return true;
            const uchar next = d[j + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                i = j + 2;
                continue;
            }
            i = j;
            break;
        }
    }
}

// Walks the chunks of a PNG: true when the data ends before the IEND chunk.
bool pngTruncated(const uchar* d, qsizetype n) {
    qsizetype i = 8;
    for (;;) {
        if (i + 8 > n) return true;
        const quint32 length = (quint32(d[i]) << 24) | (quint32(d[i + 1]) << 16) | (quint32(d[i + 2]) << 8) | d[i + 3];
        if (std::memcmp(d + i + 4, "IEND", 4) == 0) return false;
        if (length > 0x7fffffffu) return false;  // damaged, not cut short
        const qsizetype end = i + 12 + qsizetype(length);
        if (end > n) return true;
        i = end;
    }
}

// The JPEG library reports a fatal error by jumping back out of its calls.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jumpOnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}
void ignoreJpegMessage(j_common_ptr) {}

// The size a photo of `stored` pixels is decoded to (the same rounding the
// toolkit's reader used for its scaled size).
QSize workingSize(QSize stored, int maxSide) {
    if (maxSide <= 0 || std::max(stored.width(), stored.height()) <= maxSide) return stored;
    return stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
}

// Decodes the next `count` rows into `into`, from its row `first` on; false
// when the decode was abandoned first, or stopped giving rows.
bool readRows(jpeg_decompress_struct& info, const std::atomic_bool* abandon, QImage& into, int first, int count) {
    JSAMPROW rows[kRowsPerBand];
    for (int done = 0; done < count;) {
        if (isAbandoned(abandon)) return false;
        const int n = std::min(kRowsPerBand, count - done);
        for (int i = 0; i < n; ++i) rows[i] = into.scanLine(first + done + i);
        const int got = int(jpeg_read_scanlines(&info, rows, JDIMENSION(n)));
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

// `from` shrunk into `to` by area averaging.
void areaReduce(const QImage& from, int fromRows, QImage& to, int toFirst, int toRows) {
    const cv::Mat in(fromRows, from.width(), CV_8UC4, const_cast<uchar*>(from.constBits()), size_t(from.bytesPerLine()));
    cv::Mat out(toRows, to.width(), CV_8UC4, to.scanLine(toFirst), size_t(to.bytesPerLine()));
    cv::resize(in, out, out.size(), 0, 0, cv::INTER_AREA);
}

// Shrinks the decoded bands on the pool while the decoder reads the next
// one. Two band buffers take turns: while one band's shrink runs, the next
// is read into the other; a shrink no pool thread has started by the time
// its buffer is wanted again is run by the decoder itself. It lives in the
// frame that calls the JPEG library's caller, not in the frame the library
// jumps back to on an error, so it is always settled before its buffers go.
class BandShrinker {
public:
    BandShrinker() = default;
    BandShrinker(const BandShrinker&) = delete;
    BandShrinker& operator=(const BandShrinker&) = delete;
    ~BandShrinker() { settle(false); }

    // Band buffers of `size`, or false when they cannot be had.
    bool allocate(QSize size) {
        for (QImage& b : buffers_) {
            b = QImage(size, QImage::Format_ARGB32_Premultiplied);
            if (b.isNull()) return false;
        }
        return true;
    }

    // The buffer the next band is read into, once the shrink that last
    // used it is over.
    QImage& nextBuffer() {
        finish(jobs_[next_], true);
        return buffers_[next_];
    }

    // Starts shrinking the band just read into nextBuffer() (its first
    // `rows` rows) into `to`'s rows from `toFirst`.
    void shrink(int rows, QImage& to, int toFirst, int toRows) {
        jobs_[next_] = fx::PoolJob::start([from = &buffers_[next_], rows, to = &to, toFirst, toRows] {
            areaReduce(*from, rows, *to, toFirst, toRows);
        });
        next_ = 1 - next_;
    }

    // Waits for every shrink started; `run` false leaves the ones no thread
    // has started yet undone (the picture is not wanted any more).
    void settle(bool run) {
        for (auto& job : jobs_) finish(job, run);
    }

private:
    static void finish(std::shared_ptr<fx::PoolJob>& job, bool run) {
        if (job) job->finish(run);
        job.reset();
    }

    QImage buffers_[2];
    std::shared_ptr<fx::PoolJob> jobs_[2];
    int next_ = 0;
};

// Decodes into `out` at the smallest reduced size covering `target`, then
// shrinks that to `target`. Where the two heights share a small period (p
// decoded rows to q target rows, as 3750 to 3072 does in 625 to 512), the
// decode runs a band of p rows at a time, each shrunk as it arrives, so the
// reduced size is never held whole; the averages come out as from the
// whole picture, since no output row reaches across a band's edge. Each
// band is shrunk on the pool while the next one is read.
// Everything the jump back may touch lives in the caller's frame. False on
// a library error, or when the data is no colour or grey JPEG; the caller
// settles `shrinker` before it lets `out` go.
bool readJpeg(jpeg_decompress_struct& info, JpegErrors& errors, const QByteArray& data, int maxSide,
              bool fastIdct, const std::atomic_bool* abandon, QImage& out, QImage& band, BandShrinker& shrinker) {
    if (setjmp(errors.jump)) return false;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
    const QSize stored(int(info.image_width), int(info.image_height));
    if (qint64(stored.width()) * stored.height() * 4 > qint64(kAllocationLimitMiB) << 20) return false;
    const QSize target = workingSize(stored, maxSide);
    info.out_color_space = JCS_EXT_BGRA;  // ARGB32 in memory, opaque
    info.dct_method = fastIdct ? JDCT_IFAST : JDCT_ISLOW;
    info.scale_denom = 8;
    for (unsigned m = 1; m <= 8; ++m) {
        info.scale_num = m;
        jpeg_calc_output_dimensions(&info);
        if (int(info.output_width) >= target.width() && int(info.output_height) >= target.height()) break;
    }
    jpeg_start_decompress(&info);
    const QSize decoded(int(info.output_width), int(info.output_height));
    const bool reduce = decoded != target;
    const int period = std::gcd(decoded.height(), target.height());
    const int bandRows = decoded.height() / period, bandTargetRows = target.height() / period;
    const bool banded = reduce && bandRows <= decoded.height() / 2;
    out = QImage(reduce ? target : decoded, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return false;
    if (banded) {
        if (!shrinker.allocate(QSize(decoded.width(), bandRows))) return false;
        for (int b = 0; b < period; ++b) {
            if (!readRows(info, abandon, shrinker.nextBuffer(), 0, bandRows)) return false;
            shrinker.shrink(bandRows, out, b * bandTargetRows, bandTargetRows);
        }
    } else if (reduce) {
        band = QImage(decoded, QImage::Format_ARGB32_Premultiplied);
        if (band.isNull() || !readRows(info, abandon, band, 0, decoded.height())) return false;
        areaReduce(band, decoded.height(), out, 0, target.height());
    } else if (!readRows(info, abandon, out, 0, decoded.height())) {
        return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

// The EXIF orientation the file asks for (read from its header only).
QImageIOHandler::Transformations storedOrientation(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.transformation();
}

// The orientation applied the way the toolkit's reader applies it: mirror
// and flip first, then a quarter turn clockwise.
QImage oriented(QImage image, QImageIOHandler::Transformations t) {
    if (t == QImageIOHandler::TransformationNone) return image;
    if (t == QImageIOHandler::TransformationRotate270) return image.transformed(QTransform().rotate(270));
    image = std::move(image).mirrored(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90) image = image.transformed(QTransform().rotate(90));
    return image;
}

// A device that reads from memory until the decode is abandoned, then
// fails every read, so the toolkit's reader stops early too.
class AbandonableBuffer : public QBuffer {
public:
    explicit AbandonableBuffer(const std::atomic_bool* abandon) : abandon_(abandon) {}
protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (isAbandoned(abandon_)) return -1;
        return QBuffer::readData(data, maxSize);
    }
private:
    const std::atomic_bool* abandon_;
};

}  // namespace

QImage decodeJpegToSize(const QByteArray& jpeg, int maxSide, bool fastIdct, const std::atomic_bool* abandon) {
    if (jpeg.size() < 3 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8) return {};
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOnJpegError;
    errors.manager.output_message = ignoreJpegMessage;  // a cut-short file is told by its own note
    jpeg_create_decompress(&info);
    QImage decoded, band;
    BandShrinker shrinker;
    const bool ok = readJpeg(info, errors, jpeg, maxSide, fastIdct, abandon, decoded, band, shrinker);
    jpeg_destroy_decompress(&info);
    band = QImage();
    shrinker.settle(ok);
    if (!ok) return {};
    return oriented(std::move(decoded), storedOrientation(jpeg));
}

bool isTruncatedImageData(const QByteArray& data) {
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return jpegTruncated(d, n);
    static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    if (n >= 8 && std::memcmp(d, kPngSignature, 8) == 0) return pngTruncated(d, n);
    return false;
}

QString incompletePhotoMessage(const QString& name) {
    return QStringLiteral("\"%1\" is damaged: only part of the photo could be read.").arg(name);
}

DecodedPhoto decodePhoto(QIODevice* device, const QString& name, int maxSide, const std::atomic_bool* abandon) {
    DecodedPhoto out;
    const QByteArray data = device->readAll();
    if (data.isEmpty()) {
        out.error = QStringLiteral("\"%1\" could not be opened as a photo: the file is empty.").arg(name);
        return out;
    }
    // Whether the data was cut short is looked up on the pool meanwhile.
    bool truncated = false;
    const auto truncation = fx::PoolJob::start([&data, &truncated] { truncated = isTruncatedImageData(data); });
    out.image = decodeJpegToSize(data, maxSide, false, abandon);
    truncation->finish(true);
    out.incomplete = truncated;
    if (out.image.isNull() && !isAbandoned(abandon)) {
        // Not a JPEG the fast path takes: the toolkit's reader decodes it,
        // and names what is wrong when nothing can.
        AbandonableBuffer buffer(abandon);
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);  // EXIF orientation
        reader.setAllocationLimit(kAllocationLimitMiB);
        const QSize stored = reader.size();
        if (stored.isValid() && workingSize(stored, maxSide) != stored)
            reader.setScaledSize(workingSize(stored, maxSide));
        out.image = reader.read();
        if (out.image.isNull() && !isAbandoned(abandon)) {
            out.error = QStringLiteral("\"%1\" could not be opened as a photo: %2.").arg(name, reader.errorString());
            return out;
        }
    }
    if (isAbandoned(abandon)) {
        out = {};
        out.abandoned = true;
        return out;
    }
    out.image = std::move(out.image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.image.setDevicePixelRatio(1.0);
    return out;
}

DecodedPhoto decodePhoto(const QString& path, int maxSide, const std::atomic_bool* abandon) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DecodedPhoto out;
        out.error = file.exists() ? QStringLiteral("\"%1\" could not be opened as a photo: %2.")
                                        .arg(name, file.errorString())
                                  : QStringLiteral("\"%1\" no longer exists.").arg(name);
        return out;
    }
    if (file.size() > kMaxFileBytes) {
        DecodedPhoto out;
        out.error = QStringLiteral("\"%1\" could not be opened as a photo: the file is too large.").arg(name);
        return out;
    }
    return decodePhoto(&file, name, maxSide, abandon);
}

}  // namespace glint::imaging
