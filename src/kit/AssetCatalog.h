#pragma once
// The bundle's images, GIFs and fonts, looked up by the exact names the app
// uses (case, spaces, "&" and "-" kept). Files live in the bundle directory:
//   images/<name>.png (or .jpg), gifs/<name>.gif, fonts/...
// A context service: the app's catalogue reads $GLINT_BUNDLE_DIR, else
// "bundle" next to the executable, else the build tree's bundle; a test
// provides one on a folder of its own.
//
// A catalogue is a small handle: copies read the same folder and share one
// decoded-image cache, so work handed to a worker thread takes a copy and
// never reaches back into the context. Every member is thread-safe.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace glint::kit {

class AssetCatalog {
public:
    explicit AssetCatalog(QString bundleDir);
    // The catalogue of the default bundle directory (the context's default).
    static std::shared_ptr<AssetCatalog> makeDefault();
    // $GLINT_BUNDLE_DIR, else "bundle" next to the executable, else the
    // build tree's bundle.
    static QString defaultBundleDir();

    QString bundleDir() const { return dir_; }

    // Optional lookups: a null image / empty path when the name is missing.
    QImage image(const QString& name) const;
    // The same image for a one-off use (a lookup image made into a colour
    // cube): the cached copy when there is one, else read afresh and not
    // kept.
    QImage readImage(const QString& name) const;
    QString imagePath(const QString& name) const;
    QString gifPath(const QString& name) const;
    QByteArray gifData(const QString& name) const;
    QString fontsDir() const;

    // Required lookups: a missing name is a contract breach naming it.
    QImage requiredImage(const QString& name) const;
    QString requiredGifPath(const QString& name) const;

private:
    struct Cache;
    QString dir_;
    std::shared_ptr<Cache> cache_;
};

}  // namespace glint::kit
