/*
 * Runs each photo source and turns its result into calls on the matching delegate. A dialog or
 * capture screen hands its answer to a DidFinish, DidPick or Cancelled method, which looks the
 * delegate up at that moment and does nothing when it is gone. Gallery and document picks are
 * decoded asynchronously, while a generated image is decoded on the spot. Callbacks hold the
 * screen through a QPointer and test it again after a delegate call, because the delegate may
 * close the screen.
 */
#include "app/PhotoSources.h"
#include "app/CameraPickerController.h"
#include "app/MediaCollection.h"
#include "imaging/PhotoFile.h"
#include "imaging/PhotoOpener.h"
#include "kit/Alert.h"
#include "kit/AppContext.h"
#include "kit/FilePicker.h"
#include "kit/PhotoLibrary.h"
#include "media/CaptureDevices.h"
#include "media/CaptureTypes.h"

#include <QFile>
#include <QFileInfo>

namespace glint::app {
const QString PhotoSources::kUnreadablePhotoTitle = QStringLiteral("Could Not Open Photo");
const QString PhotoSources::kDamagedPhotoTitle = QStringLiteral("Damaged Photo");

// The context is kept by reference, so it must outlive this screen.
PhotoSources::PhotoSources(kit::AppContext& context, QWidget* parent)
    : kit::ViewController(parent), context_(context) {}

// Answers in order of precedence: the check the context supplies, then the capture source named by
// the environment, then the device list.
bool PhotoSources::isCameraAvailable() const {
    const auto& check = context_.service<PhotoSourceServices>().cameraAvailable;
    if (check) return check();
    const media::CaptureSource source = media::CaptureSource::fromEnvironment();
    if (source.kind == media::CaptureSource::Kind::TestPattern) return true;
    // A named device decides alone: when its path does not exist the answer is false, even if
    // other cameras are listed.
    if (!source.devicePath.isEmpty()) return QFile::exists(source.devicePath);
    return !media::listCaptureDevices().isEmpty();
}

void PhotoSources::openCameraPicker() {
    if (!isCameraAvailable()) {
        kit::showAlert(this, QStringLiteral("No Camera"),
                       media::captureStateMessage(media::CaptureState::NoDevice));
        return;
    }
    auto* picker = new CameraPickerController;
    QPointer<PhotoSources> self(this);
    connect(picker, &CameraPickerController::didTakePhoto, this,
            [self](const QImage& image) { if (self) self->imagePickerDidFinish(image); });
    connect(picker, &CameraPickerController::didCancel, this,
            [self] { if (self) self->imagePickerDidCancel(); });
    present(picker, true);
}

void PhotoSources::openLibraryPicker() {
    kit::FilePickerOptions options;
    options.title = QStringLiteral("Gallery");
    options.directory = kit::PhotoLibrary::picturesDir();
    options.nameFilters = {kit::imageNameFilter()};
    QPointer<PhotoSources> self(this);
    // The answer comes through a callback, by which time this screen may be gone; an empty list
    // means the user cancelled.
    context_.service<kit::FilePicker>().pickFilesToOpen(this, options, [self](const QStringList& paths) {
        if (!self) return;
        if (paths.isEmpty()) {
            self->imagePickerDidCancel();
            return;
        }
        const QString name = QFileInfo(paths.first()).fileName();
        imaging::PhotoOpener::of(self).open(paths.first(), [self, name](const imaging::DecodedPhoto& photo) {
            if (!self) return;
            // A photo that does not decode ends here with the alert, and the delegate hears
            // nothing.
            if (photo.image.isNull()) {
                kit::showAlert(self, kUnreadablePhotoTitle, photo.error);
                return;
            }
            self->imagePickerDidFinish(photo.image);
            // The delegate has just run and may have destroyed this screen, hence the second test
            // of self. The name was captured earlier because the decoded photo is reported here
            // without its path.
            if (self && photo.incomplete) kit::showAlert(self, kDamagedPhotoTitle, imaging::incompletePhotoMessage(name));
        });
    });
}

// Reports a video, an image or both, the video first; a null image with an empty address reports
// nothing.
void PhotoSources::imagePickerDidFinish(const QImage& image, const QUrl& mediaUrl) {
    // The capture screen, when it is the one on top, goes first.
    if (auto* picker = qobject_cast<CameraPickerController*>(presentedViewController()))
        picker->dismiss(true);
    ImageVideoMediaPickerDelegate* d = imageVideoPickerDelegate();
    if (!d) return;
    if (mediaUrl.isValid() && !mediaUrl.isEmpty()) d->didPickVideo(mediaUrl);
    if (!image.isNull()) d->didPickImage(image);
}

void PhotoSources::imagePickerDidCancel() {
    if (auto* d = imageVideoPickerDelegate()) d->didCancelPicking();
}

void PhotoSources::presentDocumentPicker(bool multiple) {
    kit::FilePickerOptions options;
    options.title = QStringLiteral("Load From Files");
    options.directory = kit::PhotoLibrary::picturesDir();
    options.nameFilters = {kit::imageNameFilter()};
    options.multiple = multiple;
    QPointer<PhotoSources> self(this);
    context_.service<kit::FilePicker>().pickFilesToOpen(this, options, [self](const QStringList& paths) {
        if (!self) return;
        if (paths.isEmpty()) self->documentPickerWasCancelled();
        else self->documentPickerDidPickDocuments(paths);
    });
}

// Asks for undecodable images to be kept in the list, since their notes carry the reason shown to
// the user; they are filtered out here before the delegate sees the items.
void PhotoSources::documentPickerDidPickDocuments(const QStringList& paths) {
    QPointer<PhotoSources> self(this);
    // Resolved before the work starts, so the pool threads that copy videos receive a plain path
    // and never touch the context.
    const QString videoFolder = context_.service<VideoCopyFolder>().resolved();
    collectPickedDocuments(paths, videoFolder, this, [self](const QList<MediaItem>& picked) {
        if (!self) return;
        // An image that cannot be decoded is left out, and the user hears
        // why, as from the gallery.
        QList<MediaItem> items;
        QString unreadable;
        for (const MediaItem& item : picked) {
            if (item.type == MediaType::image && item.thumbnail.isNull()) {
                // Only the first reason is kept, so several bad files raise one alert. With A and
                // C unreadable and B good, the user sees A's note and the delegate gets B.
                if (unreadable.isEmpty()) unreadable = item.note;
                continue;
            }
            items.append(item);
        }
        if (!unreadable.isEmpty()) kit::showAlert(self, kUnreadablePhotoTitle, unreadable);
        // Called even when nothing decoded, so the delegate must accept an empty list.
        if (auto* d = self->fileMediaPickerDelegate()) d->didPickFiles(items);
        // The photo that opens is the first image: a damaged one is told.
        for (const MediaItem& item : items) {
            if (item.type != MediaType::image) continue;
            // items is local to this callback and stays valid whatever the delegate did, but the
            // screen may not.
            if (self && !item.note.isEmpty()) kit::showAlert(self, kDamagedPhotoTitle, item.note);
            break;
        }
    }, /*keepUndecodableImages=*/true);
}

void PhotoSources::documentPickerWasCancelled() {
    if (auto* d = fileMediaPickerDelegate()) d->didCancelFilePicking();
}

// Unlike the document path, this raises no alert: undecodable images reach the delegate with a
// null thumbnail and a note, and it has to deal with them.
void PhotoSources::photoPickerDidFinish(const QStringList& paths) {
    if (paths.isEmpty()) {
        if (auto* d = photoMediaPickerDelegate()) d->didPickNoPhotos();
        return;
    }
    QPointer<PhotoSources> self(this);
    const QString videoFolder = context_.service<VideoCopyFolder>().resolved();
    collectPickedDocuments(paths, videoFolder, this, [self](const QList<MediaItem>& items) {
        if (!self) return;
        if (auto* d = self->photoMediaPickerDelegate()) d->didPickPhotos(items);
    }, /*keepUndecodableImages=*/true);
}

void PhotoSources::imageGeneratorDidCreateImageAt(QWidget* generator, const QString& path) {
    // Failures are shown over the generator when it is given, and the delegate is not called for
    // them.
    QWidget* over = generator ? generator : this;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        kit::showAlert(over, QStringLiteral("Error!"), QStringLiteral("Error loading image data from URL"),
                       {{QStringLiteral("OK"), kit::AlertAction::Style::Default, {}}});
        return;
    }
    const imaging::DecodedPhoto photo = imaging::decodePhoto(&file, QFileInfo(path).fileName());
    if (photo.image.isNull()) {
        kit::showAlert(over, QStringLiteral("Error"), QStringLiteral("The generated image could not be read."),
                       {{QStringLiteral("OK"), kit::AlertAction::Style::Default, {}}});
        return;
    }
    // Taken before the delegate runs, as it may close this screen. The damage alert then goes over
    // this screen, not the generator, which may be closed too.
    QPointer<PhotoSources> self(this);
    if (auto* d = playgroundProcessDelegate()) d->didReceivePlaygroundImage(photo.image);
    if (self && photo.incomplete)
        kit::showAlert(self, kDamagedPhotoTitle, imaging::incompletePhotoMessage(QFileInfo(path).fileName()));
}

void PhotoSources::imageGeneratorDidCancel(QWidget*) {
    if (auto* d = playgroundProcessDelegate()) d->didCancelPlayground();
}

// False covers both an empty factory and a factory that returns null. The screen passes itself as
// the delegate, so results come back through the two imageGenerator methods above.
bool PhotoSources::presentImageGenerator() {
    const ImageGeneratorFactory& factory = context_.service<PhotoSourceServices>().imageGenerator;
    if (!factory) return false;
    kit::ViewController* generator = factory(this);
    if (!generator) return false;
    present(generator, true);
    return true;
}

}  // namespace glint::app
