#include "app/MediaCollection.h"
#include "imaging/PhotoFile.h"
#include "imaging/PhotoOpener.h"
#include "fx/Parallel.h"
#include "kit/Inbox.h"

#include <QPointer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

namespace glint::app {
namespace {

// One pick's collection, owned by the caller's context object. Video copies
// finish on the worker pool and come back through the inbox while the gate
// is open; the gate closes before the inbox goes, so a copy that finishes
// after the context is gone is dropped on the worker.
class PickCollection : public QObject {
public:
    struct Gate {
        std::mutex mutex;
        kit::Inbox* inbox = nullptr;
    };

    PickCollection(QObject* context, std::function<void(const QList<MediaItem>&)> done)
        : QObject(context), gate(std::make_shared<Gate>()), done_(std::move(done)) {
        gate->inbox = new kit::Inbox(this);
    }
    ~PickCollection() override {
        std::lock_guard lock(gate->mutex);
        gate->inbox = nullptr;
    }

    void add(const MediaItem& item) { items_.append(item); }
    // Holds the place of an item that arrives later; returns its index.
    qsizetype reserve(const MediaItem& item) {
        items_.append(item);
        return items_.size() - 1;
    }
    MediaItem& at(qsizetype index) { return items_[index]; }
    void keepUndecodableImages(bool keep) { keepUndecodable_ = keep; }
    void expectOne() { ++pending_; }
    // Called on the context's thread for each video and once when every
    // file has been looked at; the last call hands the list over.
    void finishOne() {
        if (--pending_ != 0) return;
        if (!keepUndecodable_)
            items_.removeIf([](const MediaItem& i) { return i.type == MediaType::image && i.thumbnail.isNull(); });
        done_(items_);
        deleteLater();
    }

    const std::shared_ptr<Gate> gate;

private:
    std::function<void(const QList<MediaItem>&)> done_;
    QList<MediaItem> items_;
    int pending_ = 1;  // held until every file has been looked at
    bool keepUndecodable_ = false;
};

}  // namespace

QString VideoCopyFolder::resolved() const {
    if (!path.isEmpty()) {
        QDir().mkpath(path);
        return path;
    }
    static QTemporaryDir runFolder(QDir::temp().filePath(QStringLiteral("glint-videos-XXXXXX")));
    return runFolder.path();
}

QString copyVideoToFolder(const QString& source, const QString& folder, QString* error) {
    if (folder.isEmpty()) {
        if (error) *error = QStringLiteral("no temporary folder");
        return {};
    }
    QFile input(source);
    if (!input.exists()) {
        if (error) *error = QStringLiteral("\"%1\" does not exist").arg(source);
        return {};
    }
    const QFileInfo info(source);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1; n < 100000; ++n) {
        const QString name = n == 1 ? base + suffix : QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix);
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target)) continue;
        // QFile::copy never replaces an existing file; a name taken in the
        // meantime makes it fail, and the next name is tried.
        if (QFile::copy(source, target)) return target;
        if (QFileInfo::exists(target)) continue;
        if (error) *error = QFile(source).errorString();
        return {};
    }
    if (error) *error = QStringLiteral("no free file name");
    return {};
}

PickedKind classifyPickedFile(const QString& path) {
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchDefault);
    if (type.name().startsWith(QLatin1String("image/"))) return PickedKind::Image;
    if (type.name().startsWith(QLatin1String("video/"))) return PickedKind::Video;
    return PickedKind::Other;
}

void collectPickedDocuments(const QStringList& paths, const QString& videoFolder, QObject* context,
                            std::function<void(const QList<MediaItem>&)> done,
                            bool keepUndecodableImages) {
    auto* pick = new PickCollection(context, std::move(done));
    pick->keepUndecodableImages(keepUndecodableImages);
    for (const QString& path : paths) {
        switch (classifyPickedFile(path)) {
        case PickedKind::Other:  // a photo under an odd name decodes all the same
        case PickedKind::Image: {
            // Decoded off the UI thread, in the place it was picked in.
            const qsizetype slot = pick->reserve({QUrl::fromLocalFile(path), MediaType::image, QImage(), QString()});
            pick->expectOne();
            imaging::PhotoOpener::of(context).open(
                path, [pick = QPointer<PickCollection>(pick), slot, path](const imaging::DecodedPhoto& photo) {
                    if (!pick) return;
                    MediaItem& item = pick->at(slot);
                    item.thumbnail = photo.image;
                    if (photo.image.isNull()) item.note = photo.error;
                    else if (photo.incomplete) item.note = imaging::incompletePhotoMessage(QFileInfo(path).fileName());
                    pick->finishOne();
                });
            break;
        }
        case PickedKind::Video: {
            pick->expectOne();
            fx::runOnPool([gate = pick->gate, pick, path, videoFolder] {
                QString error;
                const QString copy = copyVideoToFolder(path, videoFolder, &error);
                std::lock_guard lock(gate->mutex);
                if (!gate->inbox) return;  // the context is gone
                gate->inbox->post([pick, copy, error] {
                    if (copy.isEmpty()) qWarning().noquote() << "Failed to copy video: " + error;
                    else pick->add({QUrl::fromLocalFile(copy), MediaType::video, QImage(), QString()});
                    pick->finishOne();
                });
            });
            break;
        }
        }
    }
    // Delivered from the event loop, also when no video needs copying.
    pick->gate->inbox->post([pick] { pick->finishOne(); });
}

}  // namespace glint::app
