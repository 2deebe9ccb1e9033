#pragma once
// The lookup-table filter categories the camera and the editor show: the
// category names with their lookup image names, and how each category is
// drawn (sample photo, title colour, highlight image). A context holds both
// tables (FilterTables); the launch fills them, and they are replaced whole.
#include <QColor>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace glint::kit {
class AppContext;
class AssetCatalog;
}  // namespace glint::kit

namespace glint::imaging {

struct Category {
    QString name;       // display name of the category
    QStringList items;  // lookup image names, in strip order (also asset names)
};

struct FilterModelCategory {
    QImage image;           // the category's sample photo
    QColor color;           // background of the filter cells' title label
    QImage highlightedImage;  // done-marker image when highlighted; null when absent
};

// The eight category rows, in strip order.
QList<Category> makeFilterCategories();
// The eight display rows, parallel to makeFilterCategories(). The sample
// photos "filtermodel1".."filtermodel6" must exist in `assets` (a missing
// one is a contract stop naming it); a missing "selectionN" leaves
// highlightedImage null.
QList<FilterModelCategory> makeFilterModelCategories(const kit::AssetCatalog& assets);

// The two tables of a context. Made empty; a context nobody filled makes the
// standard rows from its own asset catalogue on first use. Reads return a
// copy of the whole array (cheap, implicitly shared); assign() replaces both
// at once, so no reader sees one table of one launch and one of another.
// Thread-safe.
class FilterTables {
public:
    FilterTables() = default;
    static std::shared_ptr<FilterTables> makeDefault(kit::AppContext& context);

    QList<Category> categories() const;
    QList<FilterModelCategory> models() const;
    void assign(QList<Category> categories, QList<FilterModelCategory> models);

private:
    mutable QMutex mutex_;
    QList<Category> categories_;
    QList<FilterModelCategory> models_;
};

}  // namespace glint::imaging
