#pragma once
// Decoding a photo the user picked (or the image generator made): scaled
// straight to at most the working side the editor needs, EXIF orientation
// applied, premultiplied ARGB32 at scale 1. A file that cannot be decoded
// gets a message for the user; a JPEG or PNG whose data stops early still
// opens, with a note that it is incomplete.
#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

namespace glint::imaging {

// The longest side a picked photo is decoded to. Editing works on a smaller
// copy; this keeps a 48-megapixel photo at 48 MB instead of 192 MB.
constexpr int kPickedPhotoMaxSide = 4096;

struct DecodedPhoto {
    QImage image;        // null when the file could not be decoded
    QString error;       // why, when image is null
    bool incomplete = false;  // the file's data stops before the picture ends
};

// Decodes `device` (opened for reading) or the file at `path`; `name` is the
// file name used in messages.
DecodedPhoto decodePhoto(const QString& path, int maxSide = kPickedPhotoMaxSide);
DecodedPhoto decodePhoto(QIODevice* device, const QString& name, int maxSide = kPickedPhotoMaxSide);

// Whether encoded JPEG or PNG data ends before its end marker (the file was
// cut short). Other formats, and data that is not a JPEG or PNG at all,
// answer false.
bool isTruncatedImageData(const QByteArray& data);

// The note shown when a photo opened incompletely.
QString incompletePhotoMessage(const QString& name);

}  // namespace glint::imaging
