#pragma once
// The lookup-table filter categories the camera and the editor show: the
// category names with their lookup image names, and how each category is
// drawn (sample photo, title colour, highlight image). Both tables are
// module-wide, empty until the launch fills them, and replaced as a whole.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace glint::imaging {

struct Category {
    QString name;       // display name of the category
    QStringList items;  // lookup image names, in strip order (also asset names)
};

struct FilterModelCategory {
    QImage image;           // the category's sample photo
    QColor color;           // background of the filter cells' title label
    QImage higligtedImage;  // done-marker image when highlighted; null when absent
};

// Module-wide tables: empty until the launch assigns them. Reads return a
// copy of the whole array (cheap, implicitly shared); assignment replaces it.
QList<Category> filterCategories();
void setFilterCategories(QList<Category> categories);
QList<FilterModelCategory> filterModelCategories();
void setFilterModelCategories(QList<FilterModelCategory> categories);

// The eight category rows, in strip order.
QList<Category> makeFilterCategories();
// The eight display rows, parallel to makeFilterCategories(). The sample
// photos "filtermodel1".."filtermodel6" must exist in the bundle (a missing
// one is a contract stop naming it); a missing "selectionN" leaves
// higligtedImage null.
QList<FilterModelCategory> makeFilterModelCategories();

}  // namespace glint::imaging
