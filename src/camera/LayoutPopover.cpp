/*
 * Offers the layouts as a row of icons in a popup that lives for one choice. The strip pulls its
 * items from the nested source, which describes each icon and hands out a loader for it. popUp()
 * ties the popup to an anchor and that anchor's window, place() derives the size and position from
 * them, and showing it reloads the strip at the stored layout. A tap sends the signal and then
 * closes the popup, which also destroys it.
 */
#include "camera/LayoutPopover.h"

#include "camera/CameraLayouts.h"
#include "kit/AssetCatalog.h"
#include "kit/Screen.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace glint::camera {

// Every item shows its highlighted icon; icons load on a worker and are
// kept by name, so a late icon always lands on its own item.
class LayoutPopover::Source : public kit::StripSource {
public:
    explicit Source(kit::AssetCatalog assets) : assets_(std::move(assets)) {}
    int numberOfItems(int) const override { return layoutCount(); }
    QSizeF itemSize(kit::StripIndex) const override { return {28, 28}; }
    QMarginsF sectionInsets(int) const override { return {15, 14, 15, 14}; }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::ImageOnly;
        c.imageMode = kit::ContentMode::ScaleAspectFit;
        // An index outside the layout table gets a cell without key or loader, and the table is
        // not read for it.
        if (!isValidLayout(index.item)) return c;
        const QString name = QLatin1String(layoutRow(index.item).pickedIcon);
        c.thumbnailKey = QStringLiteral("layout-icon:") + name;
        // The loader holds its own copies of the catalog and the name, so it does not reach back
        // into this source when it runs.
        c.loader = [assets = assets_, name] { return assets.image(name); };
        return c;
    }

private:
    kit::AssetCatalog assets_;
};

QSizeF LayoutPopover::popoverSize(double W) { return {W, 80}; }
QRectF LayoutPopover::stripFrame(double W) { return {0, 5, W - 35, 70}; }

LayoutPopover::LayoutPopover(kit::AssetCatalog assets, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), source_(new Source(std::move(assets))), strip_(new kit::Strip(this)) {
    setObjectName(QStringLiteral("layoutPopover"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing deletes the popup, so a caller that keeps a pointer to it must expect it to go after
    // a choice, Escape or an outside click.
    setAttribute(Qt::WA_DeleteOnClose);
    strip_->setObjectName(QStringLiteral("layoutStrip"));
    strip_->setItemSpacing(15);
    strip_->setSource(source_);
    place();
    connect(strip_, &kit::Strip::itemTapped, this, [this](kit::StripIndex index) {
        const int layout = index.item;
        strip_->scrollToItem(index, false, true);
        emit layoutChosen(layout);
        close();
    });
}

LayoutPopover::~LayoutPopover() {
    // The strip is a child widget and outlives this body, until QWidget's destructor deletes it,
    // so it has to let go of the source before the source is deleted.
    strip_->setSource(nullptr);
    delete source_;
}

int LayoutPopover::itemCount() const { return strip_->numberOfItems(0); }

void LayoutPopover::popUp(QWidget* anchor) {
    anchor_ = anchor;
    // A second popUp() may name an anchor in another window; the filter leaves the old one so that
    // only the current window moves the popup.
    if (anchorWindow_) anchorWindow_->removeEventFilter(this);
    anchorWindow_ = anchor ? anchor->window() : nullptr;
    if (anchorWindow_) anchorWindow_->installEventFilter(this);
    place();
    show();
    raise();
    activateWindow();
    strip_->setFocus();
}

void LayoutPopover::place() {
    const double W = kit::currentWindowSize(anchor_ ? anchor_.data() : parentWidget()).width();
    resize(popoverSize(W).toSize());
    const QRectF sf = stripFrame(W);
    // Centres the strip across the popup: at a width of 390 it is 355 wide and starts at 17.5
    // before rounding.
    strip_->setGeometry(QRectF(sf.x() + (W - sf.width()) / 2, sf.y(), sf.width(), sf.height()).toRect());
    if (!anchor_) return;
    const QWidget* window = anchor_->window();
    const QRect win(window->mapToGlobal(QPoint(0, 0)), window->size());
    QPoint at = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, anchor_->height() + 6));
    at.rx() -= width() / 2;
    // QRect::right() is one less than left plus width, hence the + 1. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires, when the popup is
    // wider than the window; it then sits at the window's left edge.
    at.setX(std::clamp(at.x(), win.left(), std::max(win.left(), win.right() + 1 - width())));
    move(at);
}

bool LayoutPopover::eventFilter(QObject* watched, QEvent* event) {
    // The window changed under the open popup: it follows, once the
    // window's screens have laid themselves out for the new size.
    if (watched == anchorWindow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        QMetaObject::invokeMethod(this, &LayoutPopover::place, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void LayoutPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    start_ = storedLayout();
    strip_->reloadData();
    strip_->scrollToItem({0, start_}, false, true);
}

void LayoutPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LayoutPopover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bg;
    // The half-pixel inset keeps the one-pixel outline wholly inside the widget.
    bg.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(bg, QColor(18, 18, 20, 235));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawPath(bg);
}

}  // namespace glint::camera
