/*
 * Draws two linked rows of cells from the shared filter tables and turns taps and swipes into a
 * choice on the live grade. Section n is category n in both strips, so an index in one converts
 * straight into an index in the other. A choice goes to grade_ first, then to the strips'
 * selections, then out through titleChanged. Swipes keep their own place in the tables, apart from
 * the tapped cell. Scrolling takes a slower path: a press or wheel marks the strip, a timer waits
 * until it rests, and the other strip's selection then follows without touching the grade.
 */
#include "camera/CameraFilterStrips.h"

#include "camera/CameraThumbnails.h"
#include "imaging/Categories.h"
#include "imaging/LookupFilter.h"
#include "imaging/ModuleState.h"
#include "kit/AssetCatalog.h"

#include <QEvent>
#include <QPainter>

namespace glint::camera {
namespace {

const QColor kAccent(0x43, 0xd5, 0xb8);
const QSizeF kFilterCell(60, 80);
const QSizeF kCategoryCell(90, 25);

// Works in points, not pixels, because the painter scales by the image's pixel ratio. A 120 x 160
// image at ratio 2 is 60 x 80 points, so the marker is 27 points wide and sits at (16.5, 18.5), 8
// points above the middle to leave room for the caption. If either image is null, the thumbnail
// comes back unmarked.
QImage withMarker(const QImage& thumb, const QImage& marker) {
    if (thumb.isNull() || marker.isNull()) return thumb;
    QImage out = thumb.copy();
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF pts(out.width() / out.devicePixelRatio(), out.height() / out.devicePixelRatio());
    p.fillRect(QRectF(QPointF(0, 0), pts), QColor(0, 0, 0, 90));
    const double side = std::min(pts.width(), pts.height()) * 0.45;
    p.drawImage(QRectF((pts.width() - side) / 2, (pts.height() - side) / 2 - 8, side, side), marker);
    return out;
}

}  // namespace

// ---- sources ----------------------------------------------------------------

class CameraFilterStrips::CategorySource : public kit::StripSource {
public:
    // Only stores the owner: the sources are built before the owner's strips and tables, so
    // nothing of the owner may be read here.
    explicit CategorySource(CameraFilterStrips* owner) : owner_(owner) {}
    int numberOfSections() const override { return int(owner_->tables_.categories().size()); }
    // One item per section keeps category n at index {n, 0}, which the selectItem calls below rely
    // on.
    int numberOfItems(int) const override { return 1; }
    QSizeF itemSize(kit::StripIndex) const override { return kCategoryCell; }
    QMarginsF sectionInsets(int section) const override { return {section == 0 ? 10.0 : 4.0, 0, 4, 0}; }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::Caption;
        const auto cats = owner_->tables_.categories();
        if (index.section < 0 || index.section >= cats.size()) return c;
        c.title = cats[index.section].name;
        c.titlePointSize = 10.5;
        c.cornerRadius = kCategoryCell.height() / 2;
        const bool on = owner_->categoryStrip_ && owner_->categoryStrip_->isItemSelected(index);
        c.background = on ? kAccent : QColor(255, 255, 255, 28);
        c.titleColor = on ? QColor(0x0b, 0x1f, 0x1a) : QColor(0xe8, 0xe8, 0xec);
        c.titleBold = on;
        return c;
    }

private:
    CameraFilterStrips* owner_;
};

class CameraFilterStrips::FilterSource : public kit::StripSource {
public:
    explicit FilterSource(CameraFilterStrips* owner) : owner_(owner) {}
    int numberOfSections() const override { return int(owner_->tables_.categories().size()); }
    int numberOfItems(int section) const override {
        const auto cats = owner_->tables_.categories();
        return section >= 0 && section < cats.size() ? int(cats[section].items.size()) : 0;
    }
    QSizeF itemSize(kit::StripIndex) const override { return kFilterCell; }
    QMarginsF sectionInsets(int) const override { return {6, 0, 6, 0}; }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        const auto cats = owner_->tables_.categories();
        const auto models = owner_->tables_.models();
        if (index.section < 0 || index.section >= cats.size()) return c;
        const QStringList& items = cats[index.section].items;
        // Both parts of the index are checked before the name is read; a stale index yields a
        // plain default cell.
        if (index.item < 0 || index.item >= items.size()) return c;
        const QString name = items[index.item];
        const bool first = index.section == 0 && index.item == 0;
        c.layout = kit::StripCell::Layout::ImageWithCaption;
        c.cornerRadius = 5;
        c.title = first ? QStringLiteral("None") : name;
        c.titleColor = Qt::white;
        c.titlePointSize = 9.5;
        c.shrinkTitleToFit = true;
        c.background = QColor(255, 255, 255, 18);
        // The models list may be shorter than the categories, so each use of it is guarded and a
        // dark grey stands in for the colour.
        c.titleBackground = index.section < models.size() ? models[index.section].color : QColor(0x25, 0x25, 0x25);
        c.selectedBorderColor = kAccent;
        c.selectedBorderWidth = 2;

        const double scale = imaging::screenScale();
        QString key;
        std::function<QImage()> make;
        if (first) {
            // The "none" cell shows its own picture, ungraded.
            key = QStringLiteral("filter-cell:") + name;
            make = [assets = owner_->grade_.assets(), name, scale] {
                return CameraThumbnails::coverScaled(assets.image(name), kFilterCell, scale);
            };
        } else if (index.section < models.size()) {
            const QImage sample = models[index.section].image;
            // The section is part of the key because the same lookup name in two categories is
            // drawn on two different samples.
            key = QStringLiteral("filter-cell:%1:%2").arg(index.section).arg(name);
            // Captures values rather than the owner or this cell's locals, so the function does
            // not depend on how long they live. The sample is scaled before it is graded, which
            // spares running the lookup over the full picture.
            make = [assets = owner_->grade_.assets(), sample, name, scale] {
                return imaging::applyLookupFilter(assets, CameraThumbnails::coverScaled(sample, kFilterCell, scale), name,
                                                  1.0f, 1);
            };
        }
        c.image = owner_->thumbnails_.image(key, make);
        // The marker goes on after the cache lookup and onto a copy, so the thumbnail kept under
        // the key stays unmarked and can be shown again once doneShown_ is off.
        if (owner_->doneShown_ && owner_->swiped_ == index && index.section < models.size())
            c.image = withMarker(c.image, models[index.section].highlightedImage);
        return c;
    }

private:
    CameraFilterStrips* owner_;
};

// ---- strips -----------------------------------------------------------------

CameraFilterStrips::CameraFilterStrips(kit::AppContext& ctx, QWidget* parent)
    : QWidget(parent), categorySource_(new CategorySource(this)), filterSource_(new FilterSource(this)),
      categoryStrip_(new kit::Strip(this)), filterStrip_(new kit::Strip(this)), grade_(ctx),
      tables_(ctx.service<imaging::FilterTables>()), thumbnails_(ctx.service<CameraThumbnails>()) {
    setObjectName(QStringLiteral("cameraFilterStrips"));
    categoryStrip_->setObjectName(QStringLiteral("sectionCollectionView"));
    filterStrip_->setObjectName(QStringLiteral("filterCollectionView"));
    categoryStrip_->setItemSpacing(8);
    filterStrip_->setItemSpacing(8);
    categoryStrip_->setCentredFrom(kit::kWideWindowWidth);
    filterStrip_->setCentredFrom(kit::kWideWindowWidth);
    // Half-strength black shadows: a wider one under the category names.
    categoryStrip_->setCellShadow(QColor(0, 0, 0, 128), QPointF(1, 0), 2);
    filterStrip_->setCellShadow(QColor(0, 0, 0, 128), QPointF(0.5, 0), 0.5);
    categoryStrip_->setSource(categorySource_);
    filterStrip_->setSource(filterSource_);
    categoryStrip_->selectItem({0, 0}, false);

    connect(filterStrip_, &kit::Strip::itemTapped, this, [this](kit::StripIndex i) { chooseFilter(i); });
    connect(categoryStrip_, &kit::Strip::itemTapped, this, [this](kit::StripIndex i) { chooseCategory(i.section); });
    // A finished thumbnail changes no counts or sizes, so a repaint is enough and the strip keeps
    // its selection and position.
    connect(&thumbnails_, &CameraThumbnails::loaded, this,
            [this] { filterStrip_->viewport()->update(); });

    // Each scroll signal restarts this single-shot timer, so followScroll runs 250 ms after the
    // last one, not during the movement.
    settle_.setSingleShot(true);
    settle_.setInterval(250);
    connect(&settle_, &QTimer::timeout, this, &CameraFilterStrips::followScroll);
    for (kit::Strip* s : {categoryStrip_, filterStrip_}) {
        s->viewport()->installEventFilter(this);
        connect(s, &kit::Strip::scrolled, this, [this, s] {
            // Only the strip the user touched may start the timer. Without this test, the scroll
            // that followScroll causes in the other strip would set off a follow in return.
            if (s == userScrolled_) settle_.start();
        });
    }
    loadSwipeCategory(0);
}

// The strips are child widgets and outlive this body, as QWidget's destructor deletes them. They
// must let go of the sources before these are deleted, or they would hold dangling pointers.
CameraFilterStrips::~CameraFilterStrips() {
    categoryStrip_->setSource(nullptr);
    filterStrip_->setSource(nullptr);
    delete categorySource_;
    delete filterSource_;
}

// Heights are fixed and only the width follows the widget: categories take y 0 to 32, filters 32
// to 118.
void CameraFilterStrips::resizeEvent(QResizeEvent*) {
    const int w = width();
    const int top = 0;
    categoryStrip_->setGeometry(0, top, w, kCategoryHeight);
    filterStrip_->setGeometry(0, top + kCategoryHeight, w, kFilterHeight);
}

// Notes the touched strip before its viewport handles the event, so the mark is in place when the
// first scrolled signal arrives. The event itself is passed on.
bool CameraFilterStrips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel) {
        if (watched == categoryStrip_->viewport()) userScrolled_ = categoryStrip_;
        if (watched == filterStrip_->viewport()) userScrolled_ = filterStrip_;
    }
    return QWidget::eventFilter(watched, event);
}

// The text is stored before the signal goes out, so a slot that calls titleText() already gets the
// new one.
void CameraFilterStrips::showTitle(const QString& text, bool fades) {
    title_ = text;
    emit titleChanged(text, fades);
}

// A tap leaves swipeSection_ and swipeIndex_ alone: the next left swipe goes on from the last
// swipe, not from the tapped cell. Indexes outside the tables are ignored.
void CameraFilterStrips::chooseFilter(kit::StripIndex index) {
    const auto cats = tables_.categories();
    if (index.section < 0 || index.section >= cats.size() || index.item < 0 ||
        index.item >= cats[index.section].items.size())
        return;
    // Returns before any title or category change, so both keep showing the previous choice.
    if (index.section == 0 && index.item == 0) {
        grade_.turnOff();
        return;
    }
    const QString name = cats[index.section].items[index.item];
    grade_.choose(name);
    if (!filterStrip_->isItemSelected(index)) filterStrip_->selectItem(index, false);
    filterStrip_->scrollToItem(index, true);
    categoryStrip_->selectItem({index.section, 0}, true);
    showTitle(name, true);
}

// An empty category is refused up front because first() needs at least one item.
void CameraFilterStrips::chooseCategory(int section) {
    const auto cats = tables_.categories();
    if (section < 0 || section >= cats.size() || cats[section].items.isEmpty()) return;
    const QString name = cats[section].items.first();
    grade_.choose(name);
    filterStrip_->selectItem({section, 0}, true);
    categoryStrip_->selectItem({section, 0}, true);
    showTitle(name, true);
}

// Leaves swipeIndex_ as it is; a caller that moves to another category must reset it first. A
// section out of range gives an empty list.
void CameraFilterStrips::loadSwipeCategory(int section) {
    const auto cats = tables_.categories();
    swipeSection_ = section;
    swipeItems_ = section >= 0 && section < cats.size() ? cats[section].items : QStringList();
}

// swipeIndex_ names the item to show next, so it may equal the list's size between swipes. With
// three items, three swipes show 0, 1 and 2 and leave it at 3; the fourth finds 3 >= 3 and shows
// item 0 of the next category, or of category 0 after the last.
void CameraFilterStrips::swipeLeft() {
    const int sections = int(tables_.categories().size());
    if (sections == 0) return;
    // An empty list at index 0 means the last load found no items, so the same category is tried
    // again before it is passed over.
    if (swipeItems_.isEmpty() && swipeIndex_ == 0) loadSwipeCategory(swipeSection_);
    if (swipeIndex_ >= swipeItems_.size()) {
        swipeIndex_ = 0;
        loadSwipeCategory(swipeSection_ < sections - 1 ? swipeSection_ + 1 : 0);
        if (swipeItems_.isEmpty()) return;
    }
    const QString name = swipeItems_[swipeIndex_];
    grade_.choose(name);
    // Recorded before the repaint, since the filter source compares swiped_ with each cell to
    // place the marker.
    swiped_ = {swipeSection_, swipeIndex_};
    filterStrip_->selectItem(swiped_, false);
    categoryStrip_->selectItem({swipeSection_, 0}, true);
    doneShown_ = true;
    filterStrip_->viewport()->update();
    showTitle(name, true);
    ++swipeIndex_;
}

// The swipe position is kept, so the next left swipe shows the item after the last one shown
// rather than starting over.
void CameraFilterStrips::swipeRight() {
    grade_.turnOff();
    doneShown_ = false;
    filterStrip_->viewport()->update();
    showTitle(QStringLiteral("Original"), false);
}

void CameraFilterStrips::followScroll() {
    kit::Strip* from = userScrolled_;
    // Cleared before anything is selected, so the scrolling that follows is not taken for the
    // user's.
    userScrolled_ = nullptr;
    if (!from) return;
    kit::StripIndex centre;
    const QPointF mid(from->viewport()->width() / 2.0, from->viewport()->height() / 2.0);
    if (!from->itemAt(mid, &centre)) {
        // Between two cells: the nearest visible one decides.
        const auto visible = from->visibleItems();
        if (visible.isEmpty()) return;
        centre = visible[visible.size() / 2];
    }
    // Only the section carries over: filter {3, 5} selects category {3, 0}, and category 3 selects
    // filter {3, 0}. No lookup is chosen here and the title stays.
    if (from == filterStrip_) {
        categoryStrip_->selectItem({centre.section, 0}, true);
    } else {
        filterStrip_->selectItem({centre.section, 0}, true);
    }
}

}  // namespace glint::camera
