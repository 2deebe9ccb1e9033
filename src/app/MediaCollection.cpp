#include "app/MediaCollection.h"
#include "imaging/PhotoFile.h"
#include "imaging/PhotoOpener.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMutex>
#include <QPointer>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace glint::app {
namespace {
QMutex& folderMutex() { static QMutex m; return m; }
QString& folderOverride() { static QString s; return s; }
}  // namespace

QImage loadPickedImage(const QString& path, QString* error, QString* note) {
    imaging::DecodedPhoto photo = imaging::decodePhoto(path);
    if (error) *error = photo.error;
    if (note) *note = photo.incomplete ? imaging::incompletePhotoMessage(QFileInfo(path).fileName()) : QString();
    return photo.image;
}

QString videoCopyFolder() {
    QMutexLocker lock(&folderMutex());
    if (!folderOverride().isEmpty()) {
        QDir().mkpath(folderOverride());
        return folderOverride();
    }
    static QTemporaryDir runFolder(QDir::temp().filePath(QStringLiteral("glint-videos-XXXXXX")));
    return runFolder.path();
}

void setVideoCopyFolder(const QString& folder) {
    QMutexLocker lock(&folderMutex());
    folderOverride() = folder;
}

QString copyVideoToTemporaryFolder(const QString& source, QString* error) {
    const QString folder = videoCopyFolder();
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

void collectPickedDocuments(const QStringList& paths, QObject* context,
                            std::function<void(const QList<MediaItem>&)> done,
                            bool keepUndecodableImages) {
    struct Pick {
        QList<MediaItem> items;
        int pending = 0;
        std::function<void(const QList<MediaItem>&)> done;
        QPointer<QObject> context;
        bool finished = false;
        bool keepUndecodable = false;
        void finishOne() {
            if (--pending == 0 && !finished) {
                finished = true;
                if (!keepUndecodable)
                    items.removeIf([](const MediaItem& i) { return i.type == MediaType::image && i.thumbnail.isNull(); });
                if (context) done(items);
            }
        }
    };
    auto pick = std::make_shared<Pick>();
    pick->done = std::move(done);
    pick->context = context;
    pick->keepUndecodable = keepUndecodableImages;
    pick->pending = 1;  // held until every file has been looked at

    for (const QString& path : paths) {
        switch (classifyPickedFile(path)) {
        case PickedKind::Other:  // a photo under an odd name decodes all the same
        case PickedKind::Image: {
            // Decoded off the UI thread, in the place it was picked in.
            const qsizetype slot = pick->items.size();
            pick->items.append({QUrl::fromLocalFile(path), MediaType::image, QImage(), QString()});
            ++pick->pending;
            imaging::PhotoOpener::of(context).open(path, [pick, slot, path](const imaging::DecodedPhoto& photo) {
                MediaItem& item = pick->items[slot];
                item.thumbnail = photo.image;
                if (photo.image.isNull()) item.note = photo.error;
                else if (photo.incomplete) item.note = imaging::incompletePhotoMessage(QFileInfo(path).fileName());
                pick->finishOne();
            });
            break;
        }
        case PickedKind::Video: {
            ++pick->pending;
            auto* watcher = new QFutureWatcher<QPair<QString, QString>>(context);
            QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, pick] {
                const auto [copy, error] = watcher->result();
                if (copy.isEmpty()) qWarning().noquote() << "Failed to copy video: " + error;
                else pick->items.append({QUrl::fromLocalFile(copy), MediaType::video, QImage(), QString()});
                watcher->deleteLater();
                pick->finishOne();
            });
            watcher->setFuture(QtConcurrent::run([path] {
                QString error;
                const QString copy = copyVideoToTemporaryFolder(path, &error);
                return qMakePair(copy, error);
            }));
            break;
        }
        }
    }
    // Delivered from the event loop, also when no video needs copying.
    QMetaObject::invokeMethod(context, [pick] { pick->finishOne(); }, Qt::QueuedConnection);
}

}  // namespace glint::app
