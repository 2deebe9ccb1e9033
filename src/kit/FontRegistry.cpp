#include "kit/FontRegistry.h"
#include "kit/AssetCatalog.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace glint::kit {

// The name table lives in FontTable.cpp (kept apart: it is long and grows with
// the bundle's fonts).
const QHash<QString, FontFace>& fontTable();

void FontRegistry::loadBundleFonts() {
    static QMutex mutex;
    static bool loaded = false;
    QMutexLocker lock(&mutex);
    if (loaded) return;
    loaded = true;
    QDir dir(AssetCatalog(AssetCatalog::defaultBundleDir()).fontsDir());
    const QStringList files = dir.entryList({"*.ttf", "*.otf", "*.TTF", "*.OTF", "*.woff"},
                                            QDir::Files, QDir::Name);
    for (const QString& f : files) QFontDatabase::addApplicationFont(dir.filePath(f));
}

FontFace FontRegistry::face(const QString& name) {
    const auto& table = fontTable();
    auto it = table.constFind(name);
    if (it != table.constEnd()) return *it;
    return FontFace{QStringLiteral("DejaVu Sans"), QString(), 400, false, {}};
}

bool FontRegistry::isAvailable(const QString& name) {
    loadBundleFonts();
    const auto& table = fontTable();
    auto it = table.constFind(name);
    if (it == table.constEnd()) return false;
    // hasFamily also finds families that several foundries provide ("Nimbus Sans [URW]").
    return QFontDatabase::hasFamily(it->family);
}

QFont FontRegistry::font(const QString& name, double pointSize) {
    loadBundleFonts();
    const FontFace f = face(name);
    QFont font;
    font.setFamilies(QStringList{f.family} + f.fallbacks);
    // The style name picks the face itself; weight and slant pick the
    // fallbacks' faces (they match the face's own, so nothing is synthesised
    // for the face).
    if (!f.style.isEmpty()) font.setStyleName(f.style);
    font.setWeight(QFont::Weight(f.weight));
    font.setItalic(f.italic);
    if (pointSize > 0) font.setPointSizeF(pointSize);
    return font;
}

QStringList FontRegistry::names() {
    QStringList n = fontTable().keys();
    n.sort();
    return n;
}

}  // namespace glint::kit
