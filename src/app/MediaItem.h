#pragma once
// One picked file as the photo sources hand it to the home screen.
#include <QImage>
#include <QMetaType>
#include <QString>
#include <QUrl>

namespace glint::app {

enum class MediaType { image, video };

struct MediaItem {
    QUrl url;         // the picked file; for a video, its copy in the temporary folder
    MediaType type = MediaType::image;
    QImage thumbnail;  // an image's full picture; null for a video
    // For the user, when set: why the image could not be decoded (null
    // thumbnail), or that it is damaged and opened only in part.
    QString note;
};

}  // namespace glint::app

Q_DECLARE_METATYPE(glint::app::MediaItem)
