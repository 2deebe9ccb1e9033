#include "kit/PhotoLibrary.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace glint::kit {
namespace {
QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Places `temp` under `target` only if nothing exists there: renameat2 with
// RENAME_NOREPLACE where the file system supports it, else a hard link.
// Returns 0, or the errno of the failure (EEXIST when the name is taken).
int placeWithoutReplacing(const QByteArray& temp, const QByteArray& target) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EEXIST) return EEXIST;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    if (::link(temp.constData(), target.constData()) == 0) {
        ::unlink(temp.constData());
        return 0;
    }
    return errno;
}
}  // namespace

QString PhotoLibrary::picturesDir() {
    const QString env = qEnvironmentVariable("XDG_PICTURES_DIR");
    if (!env.isEmpty()) return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    return dir;
}

QString AlbumFolder::path() const {
    if (!dir.isEmpty()) return dir;
    return QDir(PhotoLibrary::picturesDir()).filePath(QStringLiteral("Glint"));
}

PhotoSaveResult AlbumFolder::save(const QImage& image) const {
    return PhotoLibrary::saveImage(image, path(), PhotoLibrary::timestampedBaseName());
}

QString PhotoLibrary::timestampedBaseName() {
    return QStringLiteral("Glint ") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd 'at' hh.mm.ss"));
}

PhotoSaveResult PhotoLibrary::saveImage(const QImage& image, const QString& folder,
                                        const QString& baseName) {
    PhotoSaveResult result;
    if (image.isNull()) {
        result.error = QStringLiteral("There is no image to save.");
        return result;
    }
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            result.error = QStringLiteral("The image could not be encoded: %1").arg(writer.errorString());
            return result;
        }
    }
    QString error;
    const QString path = writeNewFile(data, folder, baseName, QStringLiteral("png"), &error);
    if (path.isEmpty()) {
        result.error = error;
        return result;
    }
    result.ok = true;
    result.path = path;
    return result;
}

QString writeNewFile(const QByteArray& data, const QString& folder, const QString& baseName,
                     const QString& suffix, QString* error) {
    auto failed = [&](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    const QString where = QDir::toNativeSeparators(folder);
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("The image could not be saved: the folder %1 could not be created.").arg(where));

    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".glint-XXXXXX.part")));
    if (!temp.open())
        return failed(QStringLiteral("The image could not be saved in %1: %2.").arg(where, temp.errorString()));
    // Written with the system's own calls, so that a full disk reads as
    // such ("No space left on device") and not as an unknown error.
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(temp.handle(), data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            return failed(QStringLiteral("The image could not be saved in %1: %2.")
                              .arg(where, systemError(n < 0 ? errno : ENOSPC)));
        done += n;
    }
    // Temporary files are private; a saved photo gets the user's usual mode.
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(temp.handle(), 0666 & ~mask);
    }
    if (::fsync(temp.handle()) != 0)
        return failed(QStringLiteral("The image could not be saved in %1: %2.").arg(where, systemError(errno)));
    const QByteArray tempPath = QFile::encodeName(temp.fileName());

    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1.%2").arg(baseName, suffix)
                                    : QStringLiteral("%1-%2.%3").arg(baseName).arg(n).arg(suffix);
        const QString target = QDir(folder).filePath(name);
        const int rc = placeWithoutReplacing(tempPath, QFile::encodeName(target));
        if (rc == 0) {
            // The temporary name is gone (renamed or unlinked); nothing to remove.
            temp.setAutoRemove(false);
            return target;
        }
        if (rc != EEXIST)
            return failed(QStringLiteral("The image could not be saved in %1: %2.").arg(where, systemError(rc)));
    }
    return failed(QStringLiteral("The image could not be saved in %1: no free file name.").arg(where));
}

}  // namespace glint::kit
