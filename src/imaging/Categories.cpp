/*
 * Builds the two filter tables and guards them with one mutex. makeDefault() runs both builders
 * and hands their results to assign(), which replaces both lists under a single lock; the getters
 * take the same lock while copying one list out. The tables are parallel by index, so a category
 * added, removed or moved in one builder needs the same change in the other.
 */
#include "imaging/Categories.h"
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"

namespace glint::imaging {

std::shared_ptr<FilterTables> FilterTables::makeDefault(kit::AppContext& context) {
    auto tables = std::make_shared<FilterTables>();
    tables->assign(makeFilterCategories(), makeFilterModelCategories(context.service<kit::AssetCatalog>()));
    return tables;
}

QList<Category> FilterTables::categories() const {
    QMutexLocker lock(&mutex_);
    return categories_;
}

QList<FilterModelCategory> FilterTables::models() const {
    QMutexLocker lock(&mutex_);
    return models_;
}

// The swap leaves the old lists in the by-value parameters, which outlive the lock, so any memory
// they held is released after the mutex is unlocked.
void FilterTables::assign(QList<Category> categories, QList<FilterModelCategory> models) {
    QMutexLocker lock(&mutex_);
    categories_.swap(categories);
    models_.swap(models);
}

// Item names are not unique across categories: "Charm" is in Intensity and Insta, "Juno" in
// Momentous and Insta. An item name alone therefore does not tell its category.
QList<Category> makeFilterCategories() {
    return {
        {QStringLiteral("Intensity"),
         {"none", "Dreamy", "Charm", "Analog", "Fade", "Floral", "Milky"}},
        {QStringLiteral("Antique"),
         {"OLD 01", "OLD 02", "OLD 03", "OLD 04", "OLD 05", "OLD 06", "OLD 07", "OLD 08",
          "OLD 09", "OLD 10"}},
        {QStringLiteral("Momentous"),
         {"Hidden", "Hilu", "Howlite", "Hyper", "Juno", "Life", "Look", "Matrix"}},
        {QStringLiteral("Interim"),
         {"CD 01", "CD 02", "CD 03", "CD 04", "CD 05", "WM 01", "WM 02", "WM 03"}},
        {QStringLiteral("Wedding"), {"WD 01", "WD 02", "WD 03", "WD 04", "WD 05"}},
        {QStringLiteral("B&W"),
         {"B&W 01", "B&W 02", "B&W 03", "B&W 04", "B&W 05", "B&W 06", "B&W 07", "B&W 08",
          "B&W 09", "B&W 10"}},
        {QStringLiteral("Faithful"),
         {"Apoc", "Ash", "Bleach", "Bmd", "Bob", "Blue", "Cine", "Emerald", "Fire", "Jakob",
          "Jungle", "Mid", "Moody", "Oak", "Plus"}},
        {QStringLiteral("Insta"),
         {"Boyz", "Brook", "Canon", "Charm", "Cin", "Aden", "Amaro", "Claren", "Crema",
          "Gingham", "Hefe", "Hudson", "Inkwell", "Juno", "Lark", "Lo-Fi", "Ludwig"}},
    };
}

QList<FilterModelCategory> makeFilterModelCategories(const kit::AssetCatalog& assets) {
    struct Row { int photo; int r, g, b; };
    // Six sample photos and six colours serve eight categories: the last two
    // rows repeat the first two.
    static constexpr Row rows[] = {
        {1, 136, 121, 196}, {2, 198, 127, 123}, {3, 93, 83, 83},   {4, 95, 170, 187},
        {5, 184, 201, 211}, {6, 213, 148, 136}, {1, 136, 121, 196}, {2, 198, 127, 123},
    };
    QList<FilterModelCategory> result;
    result.reserve(std::size(rows));
    // The photo number picks both image names: the seventh row has photo 1 and so gets
    // "filtermodel1" and "selection1", like the first.
    for (const Row& row : rows) {
        FilterModelCategory c;
        c.image = assets.requiredImage(QStringLiteral("filtermodel%1").arg(row.photo));
        c.color = QColor::fromRgb(row.r, row.g, row.b);
        c.highlightedImage = assets.image(QStringLiteral("selection%1").arg(row.photo));
        result.append(std::move(c));
    }
    return result;
}

}  // namespace glint::imaging
