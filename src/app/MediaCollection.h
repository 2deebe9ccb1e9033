#pragma once
// Turning picked files into images and MediaItem lists: images decoded with
// their EXIF orientation applied, videos copied into this run's temporary
// folder under names that are never reused.
#include "app/MediaItem.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace glint::app {

// Where picked videos are copied, kept in the app context: this run's
// temporary folder (created on first use, removed when the program ends)
// unless a test named another.
struct VideoCopyFolder {
    QString path;  // empty: this run's temporary folder
    QString resolved() const;
};

// Copies a video into `folder` under its own name, or under "name-2.ext",
// "name-3.ext"... when that is taken; nothing is replaced. Returns the
// copy's path, or empty with `error` set.
QString copyVideoToFolder(const QString& source, const QString& folder, QString* error = nullptr);

enum class PickedKind { Image, Video, Other };
// What a picked file is, by its content (falling back to its name).
PickedKind classifyPickedFile(const QString& path);

// Handles the files a document picker returned: images are decoded off the
// UI thread by the PhotoOpener of `context` (those that do not decode are
// left out; Escape over its busy display calls the whole pick off), videos
// copied into `videoFolder` on the worker pool (failures print "Failed to
// copy video: ..." and are left out), other
// files left out. `done` runs once, on the thread of `context` (the main
// thread), with the images in the order given followed by the videos in
// the order their copies finished. Nothing runs when `context` is gone.
// With `keepUndecodableImages`, an image file that does not decode is still
// listed, with a null thumbnail and the reason as its note (the photo
// picker's way). An image that decoded only in part carries a note too.
void collectPickedDocuments(const QStringList& paths, const QString& videoFolder, QObject* context,
                            std::function<void(const QList<MediaItem>&)> done,
                            bool keepUndecodableImages = false);

}  // namespace glint::app
