#pragma once
// The screen base that opens the photo sources and reports what they return
// to four delegates: the camera picker and the gallery (an image), "Load
// From Files" (a list of MediaItem), an image generator (an image) and a
// multi-photo picker. It knows nothing of the screens that follow.
//
// Desktop sources: the gallery is a file dialog at the Pictures folder
// showing images; the document picker a file dialog for images;
// the camera picker a capture screen on the webcam. The dialogs come from
// kit::FilePicker, so tests answer them with paths.
#include "app/MediaPickerDelegates.h"
#include "kit/ViewController.h"

#include <QPointer>
#include <functional>

namespace glint::kit { class AppContext; }

namespace glint::app {

// The system's image generator, when this platform has one: a factory for
// its screen, reporting to the given delegate.
using ImageGeneratorFactory =
    std::function<kit::ViewController*(ImageGenerationViewControllerDelegate* delegate)>;

// What the photo sources ask the context: whether a camera can be opened
// (empty: the capture source the environment names is a test pattern, or the
// device list is not empty) and the image generator (empty: none, as on this
// desktop). Tests provide their own answers.
struct PhotoSourceServices {
    std::function<bool()> cameraAvailable;
    ImageGeneratorFactory imageGenerator;
};

template <class Interface>
class WeakDelegate {
public:
    void set(Interface* d) {
        iface_ = d;
        owner_ = dynamic_cast<QObject*>(d);
    }
    Interface* get() const { return owner_ ? iface_ : nullptr; }
private:
    Interface* iface_ = nullptr;
    QPointer<QObject> owner_;
};

class PhotoSources : public kit::ViewController,
                           public ImageGenerationViewControllerDelegate {
    Q_OBJECT
public:
    explicit PhotoSources(kit::AppContext& context, QWidget* parent = nullptr);

    // Delegates are held weakly: each must be a QObject.
    void setPhotoMediaPickerDelegate(PhotosMediaPickerDelegate* d) { photoMediaPickerDelegate_.set(d); }
    void setFileMediaPickerDelegate(FileMediaPickerDelegate* d) { fileMediaPickerDelegate_.set(d); }
    void setPlaygroundProcessDelegate(ImagePlayGroundPostProcessingDelegate* d) { playgroundProcessDelegate_.set(d); }
    void setImageVideoPickerDelegate(ImageVideoMediaPickerDelegate* d) { imageVideoPickerDelegate_.set(d); }
    PhotosMediaPickerDelegate* photoMediaPickerDelegate() const { return photoMediaPickerDelegate_.get(); }
    FileMediaPickerDelegate* fileMediaPickerDelegate() const { return fileMediaPickerDelegate_.get(); }
    ImagePlayGroundPostProcessingDelegate* playgroundProcessDelegate() const { return playgroundProcessDelegate_.get(); }
    ImageVideoMediaPickerDelegate* imageVideoPickerDelegate() const { return imageVideoPickerDelegate_.get(); }

    // Titles of the alerts for a picked photo that cannot be decoded, and
    // for one that is damaged and opened only in part.
    static const QString kUnreadablePhotoTitle;
    static const QString kDamagedPhotoTitle;

    // The capture screen on the front camera; with no camera, an alert says so.
    virtual void openCameraPicker();
    // A file dialog at the Pictures folder for one image.
    virtual void openLibraryPicker();

    // Results of the sources (the dialogs call these; tests may too).
    void imagePickerDidFinish(const QImage& image, const QUrl& mediaUrl = {});
    void imagePickerDidCancel();
    void documentPickerDidPickDocuments(const QStringList& paths);
    void documentPickerWasCancelled();
    void photoPickerDidFinish(const QStringList& paths);

    // Image generator results.
    void imageGeneratorDidCreateImageAt(QWidget* generator, const QString& path) override;
    void imageGeneratorDidCancel(QWidget* generator) override;

    bool isCameraAvailable() const;

protected:
    kit::AppContext& context() const { return context_; }

    // A file dialog for images; results go to the document-picker path.
    void presentDocumentPicker(bool multiple);
    // The generator's screen, presented; false when there is no generator.
    bool presentImageGenerator();

private:
    kit::AppContext& context_;
    WeakDelegate<PhotosMediaPickerDelegate> photoMediaPickerDelegate_;
    WeakDelegate<FileMediaPickerDelegate> fileMediaPickerDelegate_;
    WeakDelegate<ImagePlayGroundPostProcessingDelegate> playgroundProcessDelegate_;
    WeakDelegate<ImageVideoMediaPickerDelegate> imageVideoPickerDelegate_;
};

}  // namespace glint::app
