#pragma once
// The user's photo library on the desktop: a "Glint" folder inside the
// Pictures folder. Every save writes a new file under a name that did not
// exist before; an existing file is never replaced, and a half-written file
// never appears under its final name.
#include <QImage>
#include <QString>

#include <functional>

namespace glint::kit {

struct PhotoSaveResult {
    bool ok = false;
    QString path;   // the new file when ok
    QString error;  // a sentence for the user when not ok
};

class PhotoLibrary {
public:
    // The Pictures folder: $XDG_PICTURES_DIR when set, else the system's
    // pictures location (the home folder when it has none).
    static QString picturesDir();
    // Saves the image as PNG into `folder` under a new name made from
    // `baseName` (no suffix).
    static PhotoSaveResult saveImage(const QImage& image, const QString& folder,
                                     const QString& baseName);

    // The base name a save made now uses ("Glint 2024-05-01 at 14.03.22").
    static QString timestampedBaseName();
};

// Where the app's saves go: a service of the app context, which a test
// provides with a folder of its own.
struct AlbumFolder {
    QString dir;  // empty: PhotoLibrary::picturesDir()/Glint
    QString path() const;
    // Saves the image as PNG into the album under a new timestamped name.
    PhotoSaveResult save(const QImage& image) const;
};

// Writes encoded image data into `folder` under `baseName.suffix`, or under
// `baseName-2.suffix`, `-3`... when that exists: the data goes into a
// temporary file first, which is then linked under the first free name
// without replacing anything. Returns the final path, or an empty string
// with `error` set.
QString writeNewFile(const QByteArray& data, const QString& folder, const QString& baseName,
                     const QString& suffix, QString* error);
// The same with the data written by `write` into the temporary file's
// descriptor as it is made; `write` returns 0, the errno of a failed
// write, or -1 when it failed for a reason of its own (`error` is then
// left empty for the caller to fill).
QString writeNewFile(const std::function<int(int fd)>& write, const QString& folder, const QString& baseName,
                     const QString& suffix, QString* error);

}  // namespace glint::kit
