/*
 * Turns strip rows into titles and asset names, and keeps a single marked row for both strips.
 * Each strip gets its cells from a Source that reads the mark back from the owner, so a choice
 * just changes the state and repaints. A tap runs choose(), which updates the overlay name and the
 * mark, then announces the result. Loaded thumbnails cause another repaint, in which the strips
 * can pick them up.
 */
#include "camera/OverlayStrips.h"

#include "camera/CameraThumbnails.h"
#include "imaging/ModuleState.h"
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"

namespace glint::camera {
namespace {
const QSizeF kCell(60, 80);
const QColor kAccent(0x43, 0xd5, 0xb8);
}  // namespace

// Row 0 is counted too, so the last picture row is one less than the count: 20 for glitter, 35 for
// frames.
int overlayRowCount(OverlayKind kind) { return kind == OverlayKind::Glitter ? 21 : 36; }

QString overlayTitle(OverlayKind kind, int row) {
    if (row <= 0) return QStringLiteral("None");
    // Padded to two digits, unlike the asset names below: frame row 7 is titled "FM07" while its
    // picture is "bframe7".
    return QStringLiteral("%1%2").arg(kind == OverlayKind::Glitter ? "GL" : "FM").arg(row, 2, 10, QLatin1Char('0'));
}

QString overlayThumbnailName(OverlayKind kind, int row) {
    if (row <= 0) return QStringLiteral("none");
    return QStringLiteral("%1%2").arg(kind == OverlayKind::Glitter ? "glthumb" : "pre_bframe").arg(row);
}

QString overlayImageName(OverlayKind kind, int row) {
    // The count is the first invalid row, so frame row 35 still has a name and row 36 gives an
    // empty one.
    if (row <= 0 || row >= overlayRowCount(kind)) return {};
    return QStringLiteral("%1%2").arg(kind == OverlayKind::Glitter ? "glitter" : "bframe").arg(row);
}

// Serves one strip. It stores no selection of its own and asks the owner each time a cell is
// built, so a repaint is enough to move the border.
class OverlayStrips::Source : public kit::StripSource {
public:
    Source(OverlayStrips* owner, OverlayKind kind) : owner_(owner), kind_(kind) {}
    int numberOfItems(int) const override { return overlayRowCount(kind_); }
    QSizeF itemSize(kit::StripIndex) const override { return kCell; }
    QMarginsF sectionInsets(int) const override { return {10, 0, 10, 0}; }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::ImageWithCaption;
        c.cornerRadius = 5;
        c.background = QColor(255, 255, 255, 18);
        c.title = overlayTitle(kind_, index.item);
        c.titlePointSize = 9.5;
        // Glitter titles sit on white; frame titles on the dark caption bar.
        c.titleBackground = kind_ == OverlayKind::Glitter ? QColor(Qt::white) : QColor(0x25, 0x25, 0x25);
        c.titleColor = kind_ == OverlayKind::Glitter ? QColor(0x1c, 0x1c, 0x1f) : QColor(Qt::white);
        // markedRow() answers -1 for the kind that isn't marked, which no item matches, so the
        // border appears in one strip at most. Before the first choice not even "None" has it.
        if (owner_->markedRow(kind_) == index.item) {
            c.borderColor = kAccent;
            c.borderWidth = 2;
        }
        const QString name = overlayThumbnailName(kind_, index.item);
        const double scale = imaging::screenScale();
        // The loader captures copies of the catalogue, name and scale, so it doesn't depend on
        // this object when it runs. The prefix sets these keys apart from others in the shared
        // thumbnail service; the "none" cells of both strips have the same key and the same size.
        c.image = owner_->thumbnails_.image(QStringLiteral("overlay-cell:") + name, [assets = owner_->assets_, name, scale] {
            return CameraThumbnails::coverScaled(assets.image(name), kCell, scale);
        });
        return c;
    }

private:
    OverlayStrips* owner_;
    OverlayKind kind_;
};

OverlayStrips::OverlayStrips(kit::AppContext& ctx, QObject* parent)
    : QObject(parent), glitterSource_(new Source(this, OverlayKind::Glitter)),
      frameSource_(new Source(this, OverlayKind::Frame)), glitter_(new kit::Strip), frame_(new kit::Strip),
      thumbnails_(ctx.service<CameraThumbnails>()), assets_(ctx.service<kit::AssetCatalog>()) {
    glitter_->setObjectName(QStringLiteral("glittercollectionView"));
    frame_->setObjectName(QStringLiteral("framecollectionView"));
    glitter_->setItemSpacing(8);
    frame_->setItemSpacing(8);
    for (kit::Strip* s : {glitter_.data(), frame_.data()}) {
        s->setCellShadow(QColor(0, 0, 0, 128), QPointF(0.5, 0), 0.5);
        s->setCentredFrom(kit::kWideWindowWidth);
    }
    glitter_->setSource(glitterSource_);
    frame_->setSource(frameSource_);
    connect(glitter_, &kit::Strip::itemTapped, this, [this](kit::StripIndex i) { choose(OverlayKind::Glitter, i.item); });
    connect(frame_, &kit::Strip::itemTapped, this, [this](kit::StripIndex i) { choose(OverlayKind::Frame, i.item); });
    // Either strip may have been destroyed by its panel by now; the QPointers then read as null.
    connect(&thumbnails_, &CameraThumbnails::loaded, this, [this] {
        if (glitter_) glitter_->viewport()->update();
        if (frame_) frame_->viewport()->update();
    });
}

OverlayStrips::~OverlayStrips() {
    // Strips not yet handed to a panel are ours; handed ones forget us.
    for (QPointer<kit::Strip>* s : {&glitter_, &frame_}) {
        // Null when the panel that owned the strip has already destroyed it.
        if (!*s) continue;
        (*s)->setSource(nullptr);
        // A strip with a parent belongs to that parent; deleting it here too would take it from
        // its panel.
        if (!(*s)->parent()) delete s->data();
    }
    // Deleted last, once the surviving strips have let go of them.
    delete glitterSource_;
    delete frameSource_;
}

int OverlayStrips::markedRow(OverlayKind kind) const { return kind == markedKind_ ? markedRow_ : -1; }

void OverlayStrips::choose(OverlayKind kind, int row) {
    // An invalid row changes nothing and sends no signal.
    if (row < 0 || row >= overlayRowCount(kind)) return;
    if (row == 0) {
        isOverlay_ = false;
    } else {
        isOverlay_ = true;
        frameName_ = overlayImageName(kind, row);
    }
    // Row 0 is marked as well, so "None" gets the border after it is chosen. For example,
    // choose(Frame, 12) sets "bframe12" and marks frame row 12, and the glitter strip loses its
    // mark. That is why both strips are repainted below.
    markedKind_ = kind;
    markedRow_ = row;
    // The strip's own selection is not drawn; the border follows markedRow.
    if (glitter_) {
        glitter_->deselectAll();
        glitter_->viewport()->update();
    }
    if (frame_) {
        frame_->deselectAll();
        frame_->viewport()->update();
    }
    // Sent last, so a listener that reads isOverlay(), frameName() or markedRow() sees the new
    // choice.
    emit overlayChanged(isOverlay_, isOverlay_ ? frameName_ : QString());
}

}  // namespace glint::camera
