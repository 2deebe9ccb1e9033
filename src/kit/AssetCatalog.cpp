/*
 * Finds bundle files by name and decodes images, keeping them in a size-bounded cache that copies
 * of a catalogue share. Lookups for images try the cache, then the path search, then the decoder,
 * and only image() stores what it decoded. The required variants call the optional ones and turn
 * an empty result into a contract breach.
 */
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCache>
#include <QImageReader>
#include <QMutex>

#include <algorithm>

namespace glint::kit {
namespace {
// Decoded images kept for reuse, bounded by size (cost in KiB): icons and
// thumbnails stay, a run through every full-size overlay does not pile up.
constexpr qsizetype kCacheBudgetKiB = 96 * 1024;
}  // namespace

// Lookups need the mutex as well as inserts, because QCache::object updates the order in which
// entries are evicted.
struct AssetCatalog::Cache {
    QMutex mutex;
    QCache<QString, QImage> images{kCacheBudgetKiB};
};

AssetCatalog::AssetCatalog(QString bundleDir) : dir_(std::move(bundleDir)), cache_(std::make_shared<Cache>()) {}

std::shared_ptr<AssetCatalog> AssetCatalog::makeDefault() {
    return std::make_shared<AssetCatalog>(defaultBundleDir());
}

QString AssetCatalog::defaultBundleDir() {
    const QByteArray env = qgetenv("GLINT_BUNDLE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // applicationDirPath needs an application object, so without one the search goes straight to
    // the built-in directory.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + "/bundle";
        if (QFileInfo(beside).isDir()) return beside;
    }
    return QStringLiteral(GLINT_DEFAULT_BUNDLE_DIR);
}

QString AssetCatalog::imagePath(const QString& name) const {
    // Refusing a slash keeps the name a plain file name inside the images folder.
    if (name.isEmpty() || name.contains('/')) return {};
    const QString dir = dir_ + "/images/";
    // When both files exist the .png wins.
    for (const char* ext : {".png", ".jpg"}) {
        const QString path = dir + name + QLatin1String(ext);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

namespace {
QImage decodeImage(const QString& path) {
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull()) return {};
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
}  // namespace

QImage AssetCatalog::readImage(const QString& name) const {
    {
        QMutexLocker lock(&cache_->mutex);
        // Copied under the lock: the cache owns the object and may delete it during another
        // thread's insert.
        if (const QImage* cached = cache_->images.object(name)) return *cached;
    }
    return decodeImage(imagePath(name));
}

QImage AssetCatalog::image(const QString& name) const {
    {
        QMutexLocker lock(&cache_->mutex);
        if (const QImage* cached = cache_->images.object(name)) return *cached;
    }
    // Decoding runs unlocked so a slow read does not hold up other threads; two may decode the
    // same name, and the later insert replaces the earlier.
    const QImage img = decodeImage(imagePath(name));
    // Failures are not cached, so a file added later is found by the next call.
    if (img.isNull()) return {};
    QMutexLocker lock(&cache_->mutex);
    // The cache takes ownership of the new QImage. At 4 bytes a pixel, 1000 x 1000 costs 3906 KiB;
    // images under 1 KiB still count as 1.
    cache_->images.insert(name, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes() / 1024));
    return img;
}

QImage AssetCatalog::requiredImage(const QString& name) const {
    QImage img = image(name);
    if (img.isNull())
        contractBreach(QStringLiteral("Missing bundle image \"%1\" (looked in %2/images)")
                           .arg(name, dir_));
    return img;
}

QString AssetCatalog::gifPath(const QString& name) const {
    if (name.isEmpty() || name.contains('/')) return {};
    const QString path = dir_ + "/gifs/" + name + ".gif";
    return QFileInfo::exists(path) ? path : QString();
}

QString AssetCatalog::requiredGifPath(const QString& name) const {
    const QString path = gifPath(name);
    if (path.isEmpty())
        contractBreach(QStringLiteral("Missing bundle GIF \"%1\" (looked in %2/gifs)")
                           .arg(name, dir_));
    return path;
}

QByteArray AssetCatalog::gifData(const QString& name) const {
    const QString path = gifPath(name);
    if (path.isEmpty()) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString AssetCatalog::fontsDir() const { return dir_ + "/fonts"; }

}  // namespace glint::kit
