#include "imaging/PhotoFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace glint::imaging {
namespace {

// Decoding above this many megabytes is refused (a photo of about 250
// megapixels), whatever the format.
constexpr int kAllocationLimitMiB = 1024;
// Larger files are not read at all (no photo format needs this much).
constexpr qint64 kMaxFileBytes = qint64(512) << 20;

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

}  // namespace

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

DecodedPhoto decodePhoto(QIODevice* device, const QString& name, int maxSide) {
    DecodedPhoto out;
    const QByteArray data = device->readAll();
    if (data.isEmpty()) {
        out.error = QStringLiteral("\"%1\" could not be opened as a photo: the file is empty.").arg(name);
        return out;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // EXIF orientation
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QSize stored = reader.size();
    if (stored.isValid() && maxSide > 0 && std::max(stored.width(), stored.height()) > maxSide)
        reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        out.error = QStringLiteral("\"%1\" could not be opened as a photo: %2.").arg(name, reader.errorString());
        return out;
    }
    out.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.image.setDevicePixelRatio(1.0);
    out.incomplete = isTruncatedImageData(data);
    return out;
}

DecodedPhoto decodePhoto(const QString& path, int maxSide) {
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
    return decodePhoto(&file, name, maxSide);
}

}  // namespace glint::imaging
