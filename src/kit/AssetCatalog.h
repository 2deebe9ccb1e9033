#pragma once
// The bundle's images, GIFs and fonts, looked up by the exact names the app
// uses (case, spaces, "&" and "-" kept). Files live in the bundle directory:
//   images/<name>.png (or .jpg), gifs/<name>.gif, fonts/...
// The bundle directory is $GLINT_BUNDLE_DIR, else "bundle" next to the
// executable, else the build tree's bundle.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace glint::kit {

class AssetCatalog {
public:
    static QString bundleDir();
    // Overrides the bundle directory (tests); an empty path restores the default.
    static void setBundleDir(const QString& dir);

    // Optional lookups: a null image / empty path when the name is missing.
    static QImage image(const QString& name);
    static QString imagePath(const QString& name);
    static QString gifPath(const QString& name);
    static QByteArray gifData(const QString& name);
    static QString fontsDir();

    // Required lookups: a missing name is a contract breach naming it.
    static QImage requiredImage(const QString& name);
    static QString requiredGifPath(const QString& name);
};

}  // namespace glint::kit
