#pragma once
// Decoding a photo the user picked (or the image generator made): scaled
// straight to at most the working side the editor needs, EXIF orientation
// applied, premultiplied ARGB32 at scale 1. A file that cannot be decoded
// gets a message for the user; a JPEG or PNG whose data stops early still
// opens, with a note that it is incomplete.
//
// A JPEG is decoded by the JPEG library at the smallest of its reduced
// sizes (M/8 of the stored size, M = 1..8) that still covers the working
// side, then shrunk to it by area averaging: a 48-megapixel photo is never
// decoded in full. Other formats go through the toolkit's reader, which
// decodes a PNG row by row into its scaled size.
//
// Every decode can be abandoned from another thread: it stops at its next
// band of rows and answers with no image and `abandoned` set.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>

class QIODevice;

namespace glint::imaging {

// The longest side a picked photo is decoded to. Editing works on a smaller
// copy; this keeps a 48-megapixel photo at 48 MB instead of 192 MB.
constexpr int kPickedPhotoMaxSide = 4096;

struct DecodedPhoto {
    QImage image;        // null when the file could not be decoded
    QString error;       // why, when image is null
    bool incomplete = false;  // the file's data stops before the picture ends
    bool abandoned = false;   // the decode was called off before it finished
};

// Decodes `device` (opened for reading) or the file at `path`; `name` is the
// file name used in messages. Setting `abandon` stops the decode early.
DecodedPhoto decodePhoto(const QString& path, int maxSide = kPickedPhotoMaxSide,
                         const std::atomic_bool* abandon = nullptr);
DecodedPhoto decodePhoto(QIODevice* device, const QString& name, int maxSide = kPickedPhotoMaxSide,
                         const std::atomic_bool* abandon = nullptr);

// The JPEG path alone: `jpeg` decoded to at most `maxSide` on its longest
// side with its EXIF orientation applied. Null when the data is no JPEG
// the library decodes to colour (CMYK, say), or is too damaged to start;
// decodePhoto then falls back to the toolkit's reader. `fastIdct` trades
// accuracy for speed at full size (reduced sizes have their own transform).
QImage decodeJpegToSize(const QByteArray& jpeg, int maxSide, bool fastIdct = false,
                        const std::atomic_bool* abandon = nullptr);

// Whether encoded JPEG or PNG data ends before its end marker (the file was
// cut short). Other formats, and data that is not a JPEG or PNG at all,
// answer false.
bool isTruncatedImageData(const QByteArray& data);

// The note shown when a photo opened incompletely.
QString incompletePhotoMessage(const QString& name);

}  // namespace glint::imaging
