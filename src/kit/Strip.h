#pragma once
// One horizontal strip of choices (tools, filters, colours, patterns...):
// cells laid out left to right, section after section, scrolled sideways by
// drag, wheel or code. A StripSource says what the strip holds (sections,
// item counts, sizes, insets) and what each cell shows; the strip draws the
// cells itself, so a strip of hundreds of cells costs no widgets.
//
// Thumbnails that are slow to make are loaded lazily: a cell without an
// image but with a loader gets its loader run once, off the UI thread, the
// first time the cell comes into view; the result is kept by key and handed
// back to the source on the UI thread.
#include "kit/ImageView.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantAnimation>
#include <functional>
#include <vector>

namespace glint::kit {

// Screens at least this wide centre the strips whose cells fit.
inline constexpr double kWideWindowWidth = 600;

struct StripIndex {
    int section = 0;
    int item = 0;
    friend bool operator==(const StripIndex& a, const StripIndex& b) {
        return a.section == b.section && a.item == b.item;
    }
    friend bool operator!=(const StripIndex& a, const StripIndex& b) { return !(a == b); }
    friend bool operator<(const StripIndex& a, const StripIndex& b) {
        return a.section != b.section ? a.section < b.section : a.item < b.item;
    }
};

// What one cell shows.
struct StripCell {
    enum class Layout {
        ImageOnly,         // the image fills the cell
        IconAndTitle,      // a centred icon over a one-line title
        ImageWithCaption,  // the image fills the cell, a caption bar along its bottom
        Caption,           // the title alone, centred on the cell's background
        Swatch,            // a filled circle with an optional ring
    };
    Layout layout = Layout::ImageOnly;
    QImage image;
    ContentMode imageMode = ContentMode::ScaleAspectFill;
    double iconSize = 30;  // IconAndTitle: the icon's box in points
    // IconAndTitle: when valid, the icon is drawn as a silhouette of this
    // colour (its alpha kept), so icons of any style match the strip.
    QColor iconTint;

    QString title;
    QColor titleColor = Qt::white;
    QColor titleBackground = Qt::transparent;
    double titlePointSize = 11;
    bool titleBold = false;
    bool shrinkTitleToFit = false;

    QColor background = Qt::transparent;  // the cell's own background
    QColor fill = Qt::transparent;        // Swatch: the circle's colour
    double cornerRadius = 0;
    QColor borderColor = Qt::transparent;  // drawn inside the cell's edge
    double borderWidth = 0;
    // Border drawn while the strip's own selection holds the cell.
    QColor selectedBorderColor = Qt::transparent;
    double selectedBorderWidth = 0;

    // Lazy thumbnail: used when `image` is null. The loader runs on a worker
    // thread and must only read data it captured by value.
    QString thumbnailKey;
    std::function<QImage()> loader;
};

class StripSource {
public:
    virtual ~StripSource() = default;
    virtual int numberOfSections() const { return 1; }
    virtual int numberOfItems(int section) const = 0;
    virtual QSizeF itemSize(StripIndex index) const = 0;
    // Left, top, right and bottom insets of every item run of a section.
    virtual QMarginsF sectionInsets(int) const { return QMarginsF(5, 0, 5, 0); }
    virtual StripCell cell(StripIndex index) const = 0;
    // A lazily loaded thumbnail arrived (UI thread).
    virtual void thumbnailLoaded(StripIndex, const QString&, const QImage&) {}
};

class Strip : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit Strip(QWidget* parent = nullptr);
    ~Strip() override;

    // The source is not owned; it must outlive the strip or be reset first.
    void setSource(StripSource* source);
    StripSource* source() const { return source_; }

    // Re-reads counts, sizes and cells (keeps scroll position and selection
    // where they still exist). Loaded thumbnails are kept.
    void reloadData();
    // Forgets every loaded thumbnail (results still on their way are dropped).
    void dropThumbnails();

    int numberOfSections() const;
    int numberOfItems(int section) const;
    // The cell's rectangle in content coordinates (null when out of range).
    QRectF itemRect(StripIndex index) const;
    double contentWidth() const { return contentWidth_; }
    // Items at least partly inside the viewport, in order.
    QList<StripIndex> visibleItems() const;
    // The item under a viewport point, if any.
    bool itemAt(QPointF viewportPoint, StripIndex* out) const;

    double scrollOffset() const;
    void setScrollOffset(double x, bool animated = false);
    // Scrolls the item into view; centred horizontally when `centre`.
    void scrollToItem(StripIndex index, bool animated, bool centre = true);

    // The strip's own selection (one item at most), as a tap leaves it.
    QList<StripIndex> selectedItems() const;
    void selectItem(StripIndex index, bool animated, bool centre = true);
    void deselectAll();
    bool isItemSelected(StripIndex index) const;

    // Space between neighbouring cells (default 10 points).
    void setItemSpacing(double spacing);
    // From this width of the strip up, cells that fit in it stand centred
    // (a wide window); narrower, or with more cells than fit, they start at
    // the left. 0 (the default): always at the left.
    void setCentredFrom(double width);
    // A soft shadow under every cell, cast by what the cell draws (its
    // image, background, swatch or title): `color` with its alpha as the
    // shadow's strength, moved by `offset` and spread over `radius` points.
    // A transparent colour (the default) draws none.
    void setCellShadow(const QColor& color, QPointF offset, double radius);

    // Simulates a tap on the item: selects it and emits itemTapped.
    void tapItem(StripIndex index);

    // Lazy thumbnails not yet returned (tests wait for 0).
    int pendingThumbnailCount() const { return int(pending_.size()); }
    // Starts the loads of every cell of the strip, not only the visible ones.
    void preloadAllThumbnails();

signals:
    void itemTapped(glint::kit::StripIndex index);
    void scrolled(double offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Item {
        StripIndex index;
        QRectF rect;
    };
    void relayout();
    void updateScrollRange();
    void drawCell(QPainter& p, const QRectF& r, const StripCell& cell, bool selected);
    QImage resolvedImage(StripIndex index, const StripCell& cell);
    void requestThumbnail(StripIndex index, const StripCell& cell);
    const Item* findItem(StripIndex index) const;

    StripSource* source_ = nullptr;
    std::vector<Item> items_;
    std::vector<int> sectionStart_;  // index into items_ of each section's first item
    double contentWidth_ = 0;
    double spacing_ = 10;
    double centredFrom_ = 0;
    QList<StripIndex> selection_;
    void drawCellShadow(QPainter& p, const QRectF& r, const StripCell& cell, bool selected);
    QHash<QString, QImage> thumbnails_;
    QHash<QString, QImage> tinted_;
    QColor shadowColor_ = Qt::transparent;
    QPointF shadowOffset_;
    double shadowRadius_ = 0;
    QSet<QString> pending_;
    quint64 generation_ = 0;
    QPointer<QVariantAnimation> scrollAnimation_;
    QPointF pressPos_;
    double pressOffset_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
};

}  // namespace glint::kit

Q_DECLARE_METATYPE(glint::kit::StripIndex)
