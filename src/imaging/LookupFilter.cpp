#include "imaging/LookupFilter.h"

#include "fx/LookupCube.h"
#include "kit/AssetCatalog.h"

#include <list>
#include <mutex>
#include <utility>

namespace glint::imaging {

namespace {

// A cube costs about 6 MB (float data plus two 8-bit tables), more once its
// grading table is built; the strips walk through every lookup, so only the
// most recently used few are kept. Four: twelve held 48 MB more after a run
// along the lookup strip, a third of the editor's growth over every tool with
// a 12 MP photo at 1280x1000, while a cube evicted and asked for again is
// rebuilt in about 17 ms (BM_CubeBuildCold, load 18). The camera's chosen
// lookup and the two a tap compares stay within four.
constexpr size_t kCacheCapacity = 4;

struct Entry {
    QString key;
    std::once_flag built;
    std::shared_ptr<const fx::ColorCube> cube;
};

// Both live as long as the process: a worker still grading a thumbnail
// while the program exits must not meet a cache being destroyed.
std::mutex& cacheMutex() {
    static auto* m = new std::mutex;
    return *m;
}

// Most recently used first.
std::list<std::shared_ptr<Entry>>& cacheEntries() {
    static auto* entries = new std::list<std::shared_ptr<Entry>>;
    return *entries;
}

std::shared_ptr<Entry> entryFor(const QString& key) {
    std::lock_guard lock(cacheMutex());
    auto& entries = cacheEntries();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if ((*it)->key == key) {
            entries.splice(entries.begin(), entries, it);
            return entries.front();
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->key = key;
    entries.push_front(entry);
    while (entries.size() > kCacheCapacity) entries.pop_back();
    return entry;
}

}  // namespace

std::shared_ptr<const fx::ColorCube> lookupCubeNamed(const kit::AssetCatalog& assets, const QString& name) {
    const auto entry = entryFor(assets.bundleDir() + QLatin1Char('\n') + name);
    // Built outside the cache lock: other names stay available meanwhile, and
    // callers asking for this name wait for the one build.
    std::call_once(entry->built, [&] {
        // Read for the cube alone: the cube is what stays.
        const QImage lookup = assets.readImage(name);
        if (auto cube = fx::filterWithLookupImage(lookup, kLookupCubeDimension))
            entry->cube = std::make_shared<const fx::ColorCube>(std::move(*cube));
    });
    return entry->cube;
}

void clearLookupCubeCache() {
    std::lock_guard lock(cacheMutex());
    cacheEntries().clear();
}

QImage applyLookupFilter(const kit::AssetCatalog& assets, const QImage& image, const QString& lookupName,
                         float intensity, int threads) {
    if (image.isNull() || lookupName == QLatin1String("none")) return image;
    const auto cube = lookupCubeNamed(assets, lookupName);
    if (!cube) return image;
    return fx::applyColorCube(image, *cube, intensity, threads);
}

}  // namespace glint::imaging
