#include "kit/PhotoLibrary.h"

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
#include <functional>
#include <unistd.h>

namespace glint::kit {
namespace {
QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Writes with the system's own calls, so that a full disk reads as such
// ("No space left on device") and not as an unknown error. Returns 0, or
// the errno of the failure.
int writeAll(int fd, const char* data, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

// An open file descriptor as a device an image writer can write into; it
// keeps the system's reason when a write fails.
class DescriptorWriter : public QIODevice {
public:
    explicit DescriptorWriter(int fd) : fd_(fd) {}
    bool isSequential() const override { return true; }
    int failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (failure_) return -1;
        failure_ = writeAll(fd_, data, size);
        return failure_ ? -1 : size;
    }

private:
    int fd_;
    int failure_ = 0;
};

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
    // The PNG goes straight into the new file as it is encoded: no copy of
    // the whole encoded picture is held in memory on the way.
    bool encodeFailed = false;
    QString encodeError;
    QString error;
    const QString path = writeNewFile(
        [&](int fd) {
            DescriptorWriter device(fd);
            device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            QImageWriter writer(&device, "png");
            if (writer.write(image)) return 0;
            if (device.failure()) return device.failure();
            encodeFailed = true;
            encodeError = writer.errorString();
            return -1;
        },
        folder, baseName, QStringLiteral("png"), &error);
    if (path.isEmpty()) {
        result.error = encodeFailed ? QStringLiteral("The image could not be encoded: %1").arg(encodeError) : error;
        return result;
    }
    result.ok = true;
    result.path = path;
    return result;
}

QString writeNewFile(const QByteArray& data, const QString& folder, const QString& baseName,
                     const QString& suffix, QString* error) {
    return writeNewFile([&](int fd) { return writeAll(fd, data.constData(), data.size()); }, folder, baseName,
                        suffix, error);
}

QString writeNewFile(const std::function<int(int fd)>& write, const QString& folder, const QString& baseName,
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
    if (const int rc = write(temp.handle())) {
        if (rc < 0) return failed(QString());
        return failed(QStringLiteral("The image could not be saved in %1: %2.").arg(where, systemError(rc)));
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
