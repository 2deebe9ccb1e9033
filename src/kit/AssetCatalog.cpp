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
QMutex& mutex() { static QMutex m; return m; }
QString& overrideDir() { static QString d; return d; }
// Decoded images kept for reuse, bounded by size (cost in KiB): icons and
// thumbnails stay, a run through every full-size overlay does not pile up.
constexpr qsizetype kCacheBudgetKiB = 96 * 1024;
QCache<QString, QImage>& cache() {
    static QCache<QString, QImage> c(kCacheBudgetKiB);
    return c;
}

QString defaultBundleDir() {
    const QByteArray env = qgetenv("GLINT_BUNDLE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + "/bundle";
        if (QFileInfo(beside).isDir()) return beside;
    }
    return QStringLiteral(GLINT_DEFAULT_BUNDLE_DIR);
}
}  // namespace

QString AssetCatalog::bundleDir() {
    QMutexLocker lock(&mutex());
    return overrideDir().isEmpty() ? defaultBundleDir() : overrideDir();
}

void AssetCatalog::setBundleDir(const QString& dir) {
    QMutexLocker lock(&mutex());
    overrideDir() = dir;
    cache().clear();
}

QString AssetCatalog::imagePath(const QString& name) {
    if (name.isEmpty() || name.contains('/')) return {};
    const QString dir = bundleDir() + "/images/";
    for (const char* ext : {".png", ".jpg"}) {
        const QString path = dir + name + QLatin1String(ext);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

QImage AssetCatalog::image(const QString& name) {
    {
        QMutexLocker lock(&mutex());
        if (const QImage* cached = cache().object(name)) return *cached;
    }
    const QString path = imagePath(name);
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull()) return {};
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QMutexLocker lock(&mutex());
    cache().insert(name, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes() / 1024));
    return img;
}

QImage AssetCatalog::requiredImage(const QString& name) {
    QImage img = image(name);
    if (img.isNull())
        contractBreach(QStringLiteral("Missing bundle image \"%1\" (looked in %2/images)")
                           .arg(name, bundleDir()));
    return img;
}

QString AssetCatalog::gifPath(const QString& name) {
    if (name.isEmpty() || name.contains('/')) return {};
    const QString path = bundleDir() + "/gifs/" + name + ".gif";
    return QFileInfo::exists(path) ? path : QString();
}

QString AssetCatalog::requiredGifPath(const QString& name) {
    const QString path = gifPath(name);
    if (path.isEmpty())
        contractBreach(QStringLiteral("Missing bundle GIF \"%1\" (looked in %2/gifs)")
                           .arg(name, bundleDir()));
    return path;
}

QByteArray AssetCatalog::gifData(const QString& name) {
    const QString path = gifPath(name);
    if (path.isEmpty()) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString AssetCatalog::fontsDir() { return bundleDir() + "/fonts"; }

}  // namespace glint::kit
