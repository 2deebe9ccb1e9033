#pragma once
// What the photo sources report, one small interface per source. The base
// screen holds each delegate weakly (QPointer), so every delegate is a
// QObject; all operations run on the main thread.
#include "app/MediaItem.h"

#include <QImage>
#include <QList>
#include <QUrl>

class QWidget;

namespace glint::app {

// The camera picker and the gallery.
class ImageVideoMediaPickerDelegate {
public:
    virtual ~ImageVideoMediaPickerDelegate() = default;
    virtual void didPickImage(const QImage& image) = 0;
    virtual void didPickVideo(const QUrl& url) = 0;
    virtual void didCancelPicking() = 0;
};

// The image generator.
class ImagePlayGroundPostProcessingDelegate {
public:
    virtual ~ImagePlayGroundPostProcessingDelegate() = default;
    virtual void didReceivePlaygroundImage(const QImage& image) = 0;
    virtual void didCancelPlayground() = 0;
};

// "Load From Files".
class FileMediaPickerDelegate {
public:
    virtual ~FileMediaPickerDelegate() = default;
    virtual void didPickFiles(const QList<MediaItem>& items) = 0;
    virtual void didCancelFilePicking() = 0;
};

// A multi-photo picker (no screen offers one yet).
class PhotosMediaPickerDelegate {
public:
    virtual ~PhotosMediaPickerDelegate() = default;
    virtual void didPickPhotos(const QList<MediaItem>& items) = 0;
    virtual void didPickNoPhotos() = 0;
};

// What an image generator screen reports to the screen that opened it:
// the file of the generated image, or that the user cancelled. `generator`
// is the generator's own screen (alerts about its result show over it).
class ImageGenerationViewControllerDelegate {
public:
    virtual ~ImageGenerationViewControllerDelegate() = default;
    virtual void imageGeneratorDidCreateImageAt(QWidget* generator, const QString& path) = 0;
    virtual void imageGeneratorDidCancel(QWidget* generator) = 0;
};

}  // namespace glint::app
