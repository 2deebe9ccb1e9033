/*
 * Lays a source's cells out in one row, scrolls it and paints the visible part. relayout() turns
 * the source's counts, sizes and insets into rectangles in content coordinates, and painting, hit
 * testing and scrolling all work from that list, so a change in the source shows up in the
 * geometry only after reloadData() or a resize. The hidden horizontal scroll bar holds the offset:
 * drags, wheel and animations write to it, and its changes come back through scrollContentsBy().
 * Painting asks the source for each cell afresh and starts thumbnail loads, whose results return
 * through a watcher and trigger another repaint.
 */
#include "kit/Strip.h"

#include "fx/Parallel.h"

#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace glint::kit {
namespace {

// Sideways travel that turns a press into a drag; a move of exactly 6 still ends as a tap.
constexpr double kDragThreshold = 6;

}  // namespace

Strip::Strip(QWidget* parent) : QAbstractScrollArea(parent) {
    qRegisterMetaType<glint::kit::StripIndex>();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; border: none; }"));
    horizontalScrollBar()->setSingleStep(20);
}

// Ends the animation while the scroll bar it writes to still exists.
Strip::~Strip() {
    ++generation_;
    if (scrollAnimation_) scrollAnimation_->stop();
}

// Null empties the strip. Thumbnails stay cached by key across sources, so a new source that uses
// the same keys for other pictures needs dropThumbnails() as well.
void Strip::setSource(StripSource* source) {
    source_ = source;
    reloadData();
}

int Strip::numberOfSections() const { return source_ ? source_->numberOfSections() : 0; }

int Strip::numberOfItems(int section) const {
    if (!source_ || section < 0 || section >= source_->numberOfSections()) return 0;
    return source_->numberOfItems(section);
}

// Only repaints: the shadow lies outside the cell rectangles and takes no part in the layout.
void Strip::setCellShadow(const QColor& color, QPointF offset, double radius) {
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowRadius_ = std::max(0.0, radius);
    viewport()->update();
}

void Strip::setItemSpacing(double spacing) {
    spacing_ = spacing;
    reloadData();
}

void Strip::setCentredFrom(double width) {
    centredFrom_ = width;
    reloadData();
}

void Strip::reloadData() {
    // Comes before the selection is filtered, since findItem() looks in the rebuilt list. The
    // scroll bar keeps its value unless the new range cuts it short.
    relayout();
    // Drop selections that no longer exist.
    QList<StripIndex> kept;
    for (const auto& s : selection_)
        if (findItem(s)) kept.push_back(s);
    selection_ = kept;
    viewport()->update();
}

// The raised generation makes results of running loaders count as stale, and clearing the pending
// keys lets the coming repaint request the same thumbnails again at once.
void Strip::dropThumbnails() {
    ++generation_;
    thumbnails_.clear();
    pending_.clear();
    viewport()->update();
}

// Walks x through the sections. With insets of 5, spacing 10 and two cells 40 wide, the cells span
// 5 to 45 and 55 to 95, and the content is 100 wide.
void Strip::relayout() {
    items_.clear();
    sectionStart_.clear();
    double x = 0;
    const double h = viewport()->height();
    const int sections = numberOfSections();
    for (int s = 0; s < sections; ++s) {
        // Recorded for empty sections too, so a section number always indexes this list; an empty
        // section shares its start with the next one.
        sectionStart_.push_back(int(items_.size()));
        const QMarginsF in = source_->sectionInsets(s);
        x += in.left();
        const int n = source_->numberOfItems(s);
        for (int i = 0; i < n; ++i) {
            const QSizeF sz = source_->itemSize({s, i});
            // Centres the cell in the height left between the insets: height 80, top inset 10 and
            // a cell of 50 give 10 + 20 / 2 = 20.
            const double top = in.top() + (h - in.top() - in.bottom() - sz.height()) / 2;
            items_.push_back({{s, i}, QRectF(x, top, sz.width(), sz.height())});
            x += sz.width();
            // Spacing goes between cells of one section only; neighbouring sections are parted by
            // their insets.
            if (i + 1 < n) x += spacing_;
        }
        x += in.right();
    }
    contentWidth_ = x;
    const double w = viewport()->width();
    if (centredFrom_ > 0 && w >= centredFrom_ && x <= w && !items_.empty()) {
        // The cells themselves stand centred, whatever the insets around them.
        const double left = items_.front().rect.left(), right = items_.back().rect.right();
        // Cells from 5 to 95 in a strip 600 wide: floor((600 - 90) / 2) - 5 = 250, so the first
        // cell starts at 255. The floor puts that edge on a whole coordinate.
        const double shift = std::floor((w - (right - left)) / 2) - left;
        for (Item& it : items_) it.rect.translate(shift, 0);
    }
    updateScrollRange();
}

// Rounds up so that a fractional last cell can be scrolled fully into view: content of 700.4 in a
// width of 600 gives a maximum of 101. Content that fits gives a range of 0 to 0, which also
// resets the offset.
void Strip::updateScrollRange() {
    const int maxOffset = std::max(0, int(std::ceil(contentWidth_ - viewport()->width())));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, maxOffset);
}

// The pointer leads into items_ and holds only until the next relayout(). With section starts 0
// and 3 and five items, section 1 item 1 is entry 4, and item 2 reaches the end and yields null.
const Strip::Item* Strip::findItem(StripIndex index) const {
    if (index.section < 0 || index.section >= int(sectionStart_.size())) return nullptr;
    const int at = sectionStart_[index.section] + index.item;
    const int end = index.section + 1 < int(sectionStart_.size()) ? sectionStart_[index.section + 1]
                                                                  : int(items_.size());
    if (index.item < 0 || at >= end) return nullptr;
    return &items_[at];
}

QRectF Strip::itemRect(StripIndex index) const {
    const Item* it = findItem(index);
    return it ? it->rect : QRectF();
}

double Strip::scrollOffset() const { return horizontalScrollBar()->value(); }

void Strip::setScrollOffset(double x, bool animated) {
    QScrollBar* bar = horizontalScrollBar();
    const int target = std::clamp(int(std::lround(x)), bar->minimum(), bar->maximum());
    // stop() in mid-run does not emit finished, so the deletion connected below would not happen;
    // it is scheduled here instead.
    if (scrollAnimation_) {
        scrollAnimation_->stop();
        scrollAnimation_->deleteLater();
    }
    if (!animated || target == bar->value() || !isVisible()) {
        bar->setValue(target);
        return;
    }
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(bar->value());
    anim->setEndValue(target);
    anim->setDuration(300);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    // Each step goes through the scroll bar, so an animated scroll repaints and emits scrolled()
    // just as a drag does.
    connect(anim, &QVariantAnimation::valueChanged, this,
            [bar](const QVariant& v) { bar->setValue(v.toInt()); });
    connect(anim, &QVariantAnimation::finished, anim, &QObject::deleteLater);
    scrollAnimation_ = anim;
    anim->start();
}

// Without `centre` it moves as little as needed: at offset 100 in a width of 300, an item from 380
// to 440 scrolls to 140, and one already in view leaves the offset alone. Centring near an end is
// limited by the clamp in setScrollOffset().
void Strip::scrollToItem(StripIndex index, bool animated, bool centre) {
    const Item* it = findItem(index);
    if (!it) return;
    const double w = viewport()->width();
    double x = scrollOffset();
    if (centre) {
        x = it->rect.center().x() - w / 2;
    } else if (it->rect.left() < x) {
        x = it->rect.left();
    } else if (it->rect.right() > x + w) {
        x = it->rect.right() - w;
    }
    setScrollOffset(x, animated);
}

QList<StripIndex> Strip::visibleItems() const {
    QList<StripIndex> out;
    const double left = scrollOffset(), right = left + viewport()->width();
    for (const auto& it : items_)
        if (it.rect.right() > left && it.rect.left() < right) out.push_back(it.index);
    return out;
}

// Shifts the viewport point into content coordinates first. Gaps between cells give false and
// leave `out` untouched, and `out` may be null.
bool Strip::itemAt(QPointF p, StripIndex* out) const {
    const QPointF c(p.x() + scrollOffset(), p.y());
    for (const auto& it : items_)
        if (it.rect.contains(c)) {
            if (out) *out = it.index;
            return true;
        }
    return false;
}

QList<StripIndex> Strip::selectedItems() const { return selection_; }

// Unlike tapItem() it scrolls to the item and emits nothing. An unknown index keeps the current
// selection.
void Strip::selectItem(StripIndex index, bool animated, bool centre) {
    if (!findItem(index)) return;
    selection_ = {index};
    scrollToItem(index, animated, centre);
    viewport()->update();
}

void Strip::deselectAll() {
    selection_.clear();
    viewport()->update();
}

bool Strip::isItemSelected(StripIndex index) const { return selection_.contains(index); }

void Strip::tapItem(StripIndex index) {
    if (!findItem(index)) return;
    selection_ = {index};
    viewport()->update();
    // Emitted last, so a handler already sees the new selection and may reload the strip.
    emit itemTapped(index);
}

void Strip::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Cells are centred in the viewport's height, and both centring and scroll range depend on its
    // width.
    relayout();
}

// Called when the scroll bar's value changes, including when a shorter range after a reload pushes
// it back. Nothing is shifted on screen; the cells are painted anew at the new offset.
void Strip::scrollContentsBy(int, int) {
    viewport()->update();
    emit scrolled(scrollOffset());
}

void Strip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragging_ = false;
    pressPos_ = event->position();
    pressOffset_ = scrollOffset();
    // A press freezes a running scroll under the pointer.
    if (scrollAnimation_) scrollAnimation_->stop();
}

void Strip::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const double dx = event->position().x() - pressPos_.x();
    if (!dragging_ && std::abs(dx) > kDragThreshold) dragging_ = true;
    // Measured from the press rather than the last move, so rounding does not add up: pressed at
    // offset 100 and moved 20 to the left gives 120.
    if (dragging_) setScrollOffset(pressOffset_ - dx);
}

void Strip::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    pressed_ = false;
    // The end of a drag is not a tap.
    if (dragging_) {
        dragging_ = false;
        return;
    }
    StripIndex idx;
    if (itemAt(event->position(), &idx)) tapItem(idx);
}

void Strip::wheelEvent(QWheelEvent* event) {
    // Either wheel axis scrolls the strip sideways.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Pixel deltas count as they are; an angle of 120, one usual wheel notch, becomes 60. The axis
    // with the larger movement wins, the vertical one on a tie.
    double delta = 0;
    if (!pixels.isNull())
        delta = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    else
        delta = (std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) / 120.0 * 60;
    // Ignored when there is nothing to scroll, so that a parent can use the wheel instead.
    if (delta == 0 || horizontalScrollBar()->maximum() == 0) {
        event->ignore();
        return;
    }
    setScrollOffset(scrollOffset() - delta);
    event->accept();
}

void Strip::preloadAllThumbnails() {
    if (!source_) return;
    for (const auto& it : items_) {
        const StripCell cell = source_->cell(it.index);
        // Called for its side effect of starting the load; keys already loaded or pending start
        // nothing.
        if (cell.image.isNull()) resolvedImage(it.index, cell);
    }
}

QImage Strip::resolvedImage(StripIndex index, const StripCell& cell) {
    if (!cell.image.isNull() || !cell.loader || cell.thumbnailKey.isEmpty()) return cell.image;
    auto found = thumbnails_.constFind(cell.thumbnailKey);
    // A null result from a loader is cached like any other, so that loader is not run again until
    // dropThumbnails().
    if (found != thumbnails_.constEnd()) return *found;
    requestThumbnail(index, cell);
    return {};
}

void Strip::requestThumbnail(StripIndex index, const StripCell& cell) {
    // Cells that share a key share one load, and the source is told only the index that asked
    // first.
    if (pending_.contains(cell.thumbnailKey)) return;
    const QString key = cell.thumbnailKey;
    const quint64 generation = generation_;
    pending_.insert(key);
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so a loader that finishes quickly cannot slip past the signal.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, key, generation, index] {
        const QImage img = watcher->result();
        watcher->deleteLater();
        // Returns before touching pending_: the same key may have been requested again since, and
        // that newer load must stay listed.
        if (generation != generation_) return;  // the strip dropped its thumbnails meanwhile
        pending_.remove(key);
        thumbnails_.insert(key, img);
        // Told after the cache is filled, so a source that reloads the strip from here finds the
        // image.
        if (source_) source_->thumbnailLoaded(index, key, img);
        viewport()->update();
    });
    // On the program's one worker pool (never the UI thread).
    watcher->setFuture(fx::runOnPoolWithResult(cell.loader));
}

void Strip::paintEvent(QPaintEvent*) {
    if (!source_) return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double off = scrollOffset();
    const double w = viewport()->width();
    for (const auto& it : items_) {
        // Cells out of view are skipped before the source is asked, which is what keeps their
        // loaders from starting.
        if (it.rect.right() < off || it.rect.left() > off + w) continue;
        StripCell cell = source_->cell(it.index);
        cell.image = resolvedImage(it.index, cell);
        const QRectF r = it.rect.translated(-off, 0);
        const bool selected = selection_.contains(it.index);
        if (shadowColor_.alpha() > 0) drawCellShadow(p, r, cell, selected);
        drawCell(p, r, cell, selected);
    }
}

void Strip::drawCellShadow(QPainter& p, const QRectF& r, const StripCell& cell, bool selected) {
    // The cell drawn once into a layer of its own and turned into a
    // silhouette of the shadow's colour; copies of it at the offset, spread
    // over the radius, add up to the shadow's strength where they all meet.
    const double dpr = devicePixelRatioF();
    const QSize px(int(std::ceil(r.width() * dpr)), int(std::ceil(r.height() * dpr)));
    if (px.isEmpty()) return;
    QImage layer(px, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        lp.setFont(p.font());
        drawCell(lp, QRectF(QPointF(0, 0), r.size()), cell, selected);
        // Keeps the alpha of what was drawn and replaces its colour. The fill is opaque because
        // the shadow's strength comes from the painter's opacity below.
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor solid = shadowColor_;
        solid.setAlpha(255);
        lp.fillRect(QRectF(QPointF(0, 0), r.size()), solid);
    }
    // No radius gives 1 copy, a radius below 1 gives 9, a larger one 17.
    const int rings = shadowRadius_ <= 0 ? 0 : (shadowRadius_ < 1 ? 1 : 2);
    const int copies = 1 + rings * 8;
    // Held below 1: at full strength each single copy would be opaque and the edge would not fade.
    const double strength = std::min(shadowColor_.alphaF(), 0.98f);
    p.save();
    // Solves 1 - (1 - o)^copies = strength for o. A strength of 0.5 over 9 copies gives about
    // 0.074 each.
    p.setOpacity(1.0 - std::pow(1.0 - strength, 1.0 / copies));
    const QPointF at = r.topLeft() + shadowOffset_;
    p.drawImage(at, layer);
    for (int ring = 1; ring <= rings; ++ring)
        for (int i = 0; i < 8; ++i) {
            // The inner ring starts at 22.5 degrees and the outer at 45, so their copies are
            // staggered. With two rings and radius 6 they lie 3 and 6 out.
            const double a = (i + 0.5 * ring) * M_PI / 4;
            const double d = shadowRadius_ * ring / rings;
            p.drawImage(at + QPointF(std::cos(a) * d, std::sin(a) * d), layer);
        }
    p.restore();
}

void Strip::drawCell(QPainter& p, const QRectF& r, const StripCell& cell, bool selected) {
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(r, cell.cornerRadius, cell.cornerRadius);
    if (cell.background.alpha() > 0 && cell.layout != StripCell::Layout::Swatch)
        p.fillPath(clip, cell.background);

    // Sizes the image in points, so 200 pixels at a ratio of 2 count as 100. In modes that
    // overfill the box the extra is cut off, within any rounded clip already set.
    auto drawImageIn = [&](const QRectF& box, ContentMode mode) {
        if (cell.image.isNull()) return;
        const QSizeF isz(cell.image.width() / cell.image.devicePixelRatio(),
                         cell.image.height() / cell.image.devicePixelRatio());
        const QRectF target = imageRectForContentMode(isz, box.size(), mode).translated(box.topLeft());
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
        p.drawImage(target, cell.image, QRectF(0, 0, cell.image.width(), cell.image.height()));
        p.restore();
    };
    // Steps down by half a point until the title fits or the size reaches 6; callers elide what is
    // still too long.
    auto titleFont = [&](double width) {
        QFont f = p.font();
        f.setPointSizeF(cell.titlePointSize);
        f.setBold(cell.titleBold);
        if (cell.shrinkTitleToFit) {
            while (f.pointSizeF() > 6 && QFontMetricsF(f).horizontalAdvance(cell.title) > width - 4)
                f.setPointSizeF(f.pointSizeF() - 0.5);
        }
        return f;
    };

    switch (cell.layout) {
    case StripCell::Layout::ImageOnly:
        p.setClipPath(clip);
        if (cell.image.isNull() && cell.loader) p.fillPath(clip, QColor(255, 255, 255, 18));
        drawImageIn(r, cell.imageMode);
        break;
    case StripCell::Layout::IconAndTitle: {
        const double titleH = cell.title.isEmpty() ? 0 : cell.titlePointSize * 1.9;
        // The icon gives way to the title in a low cell. At height 60, icon 30 and an 11 point
        // title (20.9), the pair starts 4.55 below the top.
        const double icon = std::min(cell.iconSize, r.height() - titleH);
        const double top = r.top() + (r.height() - icon - titleH) / 2;
        if (cell.iconTint.isValid() && !cell.image.isNull()) {
            // The image's cache key changes with its pixels, so an altered icon gets a new tint. A
            // source that builds a new image on each call misses this cache every time.
            const QString key = QString::number(cell.image.cacheKey()) + cell.iconTint.name(QColor::HexArgb);
            auto found = tinted_.constFind(key);
            if (found == tinted_.constEnd()) {
                QImage t = cell.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QPainter tp(&t);
                tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tp.fillRect(t.rect(), cell.iconTint);
                tp.end();
                // Emptied before the insertion, so `found` stays valid for the drawing below.
                if (tinted_.size() > 256) tinted_.clear();
                found = tinted_.insert(key, t);
            }
            const QSizeF isz(found->width() / found->devicePixelRatio(),
                             found->height() / found->devicePixelRatio());
            const QRectF box(r.center().x() - icon / 2, top, icon, icon);
            const QRectF target =
                imageRectForContentMode(isz, box.size(), ContentMode::ScaleAspectFit).translated(box.topLeft());
            p.drawImage(target, *found, QRectF(0, 0, found->width(), found->height()));
        } else {
            drawImageIn(QRectF(r.center().x() - icon / 2, top, icon, icon), ContentMode::ScaleAspectFit);
        }
        if (!cell.title.isEmpty()) {
            const QRectF tr(r.left(), top + icon, r.width(), titleH);
            p.setFont(titleFont(r.width()));
            p.setPen(cell.titleColor);
            p.drawText(tr, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                       QFontMetricsF(p.font()).elidedText(cell.title, Qt::ElideRight, r.width()));
        }
        break;
    }
    case StripCell::Layout::ImageWithCaption: {
        p.setClipPath(clip);
        if (cell.image.isNull()) p.fillPath(clip, QColor(255, 255, 255, 18));
        drawImageIn(r, cell.imageMode);
        if (!cell.title.isEmpty()) {
            // At least 16 high: 11 points give 22, while 7 points would give only 14.
            const double barH = std::max(16.0, cell.titlePointSize * 2.0);
            const QRectF bar(r.left(), r.bottom() - barH, r.width(), barH);
            p.fillRect(bar, cell.titleBackground);
            p.setFont(titleFont(r.width()));
            p.setPen(cell.titleColor);
            p.drawText(bar, Qt::AlignCenter | Qt::TextSingleLine,
                       QFontMetricsF(p.font()).elidedText(cell.title, Qt::ElideRight, r.width() - 2));
        }
        break;
    }
    case StripCell::Layout::Caption:
        p.setFont(titleFont(r.width()));
        p.setPen(cell.titleColor);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetricsF(p.font()).elidedText(cell.title, Qt::ElideRight, r.width() - 4));
        break;
    case StripCell::Layout::Swatch: {
        const double d = std::min(r.width(), r.height());
        const QRectF ring(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
        // Leaves a gap of 3 inside the ring: in a 40 point cell with a border of 2 the inset is 5
        // and the disc 30 across.
        const double inset = std::max(4.0, cell.borderWidth + 3);
        p.setPen(Qt::NoPen);
        p.setBrush(cell.fill);
        p.drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
        if (cell.borderWidth > 0 && cell.borderColor.alpha() > 0) {
            const double bw = cell.borderWidth;
            p.setPen(QPen(cell.borderColor, bw));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(ring.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2));
        }
        // Leaves early with its own restore, since the rounded-rectangle borders below do not suit
        // a circle.
        p.restore();
        return;
    }
    }
    // Lifts the rounded clip so it does not cut into the smooth outer edge of the borders.
    p.setClipping(false);
    auto stroke = [&](const QColor& c, double width) {
        if (width <= 0 || c.alpha() == 0) return;
        p.setPen(QPen(c, width));
        p.setBrush(Qt::NoBrush);
        // Moved in by half the pen width to stay inside the cell. A corner radius of 8 with a
        // width of 2 is drawn at 7, so the outer edge keeps 8.
        const QRectF br = r.adjusted(width / 2, width / 2, -width / 2, -width / 2);
        p.drawRoundedRect(br, std::max(0.0, cell.cornerRadius - width / 2),
                          std::max(0.0, cell.cornerRadius - width / 2));
    };
    stroke(cell.borderColor, cell.borderWidth);
    if (selected) stroke(cell.selectedBorderColor, cell.selectedBorderWidth);
    p.restore();
}

}  // namespace glint::kit
