#include "text/TextLabel.h"
#include "kit/FontRegistry.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace glint::text {

namespace {

// Text is laid out at this pixel size and scaled to the wanted size.
constexpr double kReferenceSize = 100.0;
// The smallest a shrinking text may get, as a share of its point size.
constexpr double kSmallestShrink = 0.05;

QFont referenceFont(const QString& name, double kernReference) {
    QFont f = kit::FontRegistry::font(name, 0);
    f.setPixelSize(int(kReferenceSize));
    f.setHintingPreference(QFont::PreferNoHinting);
    if (kernReference != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, kernReference);
    return f;
}

// Lays `text` out wrapped at `width` (reference units) and returns its height
// in reference units: 0 for an empty text.
double buildLayout(QTextLayout& layout, QString text, const QFont& font, double width, double spacing,
                   Qt::Alignment alignment) {
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(font);
    // The text runs in its own direction (that of its first letter with
    // one, as in the text box), while left and right stay where they are.
    QTextOption option(alignment | Qt::AlignAbsolute);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double y = 0;
    bool first = true;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(width, 0.0));
        if (!first) y += spacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        first = false;
    }
    layout.endLayout();
    return text.isEmpty() ? 0 : y;
}

// The letters' coverage as drawn through `painter`'s world transform, in
// the device's pixels: the glyphs' alpha only, whatever colours a colour
// glyph carries. `area` gets the mask's place in world pixels times `ratio`.
QImage glyphMask(QPainter* painter, const QTextLayout& layout, double ratio, QRect* area) {
    // Glyphs may reach past the lines' box (overhangs, marks): a margin of a
    // fifth of the reference size keeps them whole.
    const double pad = kReferenceSize / 5;
    const QRectF lines = layout.boundingRect().adjusted(-pad, -pad, pad, pad);
    const QTransform toPixels = painter->worldTransform() * QTransform::fromScale(ratio, ratio);
    QRect r = toPixels.mapRect(lines).toAlignedRect();
    if (const QPaintDevice* target = painter->device())
        r &= QRect(0, 0, int(std::ceil(target->width() * ratio)), int(std::ceil(target->height() * ratio)));
    if (r.isEmpty()) return {};
    QImage mask(r.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHints(painter->renderHints());
    p.setTransform(toPixels * QTransform::fromTranslate(-r.left(), -r.top()));
    p.setPen(Qt::black);
    layout.draw(&p, QPointF(0, 0));
    p.end();
    *area = r;
    return mask;
}

}  // namespace

void StickerContent::setSize(QSizeF size) {
    size = QSizeF(std::max(0.0, size.width()), std::max(0.0, size.height()));
    if (size == size_) return;
    prepareGeometryChange();
    size_ = size;
    sizeChanged();
    update();
}

QRectF StickerContent::contentRect() const {
    return QRectF(-size_.width() / 2, -size_.height() / 2, size_.width(), size_.height());
}

double heightForText(const QString& text, const QString& fontName, double pointSize, double width) {
    if (text.isEmpty() || !(pointSize > 0)) return 0;
    const double k = kReferenceSize / pointSize;
    QTextLayout layout;
    return buildLayout(layout, text, referenceFont(fontName, 0), width * k, 0, Qt::AlignHCenter) / k;
}

struct TextLabel::Cache {
    double pointSize = -1;
    double width = -1;
    double height = 0;
    QTextLayout layout;
    double drawnSize = -1;  // for the current label size
};

TextLabel::TextLabel(QGraphicsItem* parent) : StickerContent(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

TextLabel::~TextLabel() = default;

void TextLabel::invalidate() {
    cache_.reset();
    update();
    emit changed();
}

void TextLabel::sizeChanged() { cache_.reset(); }

void TextLabel::setText(const QString& text) {
    text_ = text;
    kern_ = 0;
    lineSpacing_ = 0;
    invalidate();
}

void TextLabel::setFont(const QString& name, double pointSize) {
    fontName_ = name;
    if (std::isfinite(pointSize) && pointSize > 0) pointSize_ = pointSize;
    invalidate();
}

void TextLabel::setTextColor(const QColor& color) {
    color_ = color;
    update();
    emit changed();
}

void TextLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    invalidate();
}

void TextLabel::setKern(double kern) {
    kern_ = std::isfinite(kern) ? kern : 0;
    invalidate();
}

void TextLabel::setLineSpacing(double spacing) {
    lineSpacing_ = std::isfinite(spacing) ? spacing : 0;
    invalidate();
}

void TextLabel::setShadow(const QColor& color, double radius, QPointF offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowRadius_ = std::max(0.0, radius);
    shadowOffset_ = offset;
    prepareGeometryChange();
    update();
    emit changed();
}

void TextLabel::setAdjustsFontSizeToFit(bool on) {
    shrinkToFit_ = on;
    invalidate();
}

const QTextLayout* TextLabel::layoutFor(double pointSize, double* height) const {
    const double width = size().width();
    if (!cache_) cache_ = std::make_unique<Cache>();
    if (cache_->pointSize != pointSize || cache_->width != width) {
        const double k = kReferenceSize / pointSize;
        cache_->height = buildLayout(cache_->layout, text_, referenceFont(fontName_, kern_ * k), width * k,
                                     lineSpacing_ * k, alignment_) / k;
        cache_->pointSize = pointSize;
        cache_->width = width;
    }
    if (height) *height = cache_->height;
    return &cache_->layout;
}

double TextLabel::measuredHeight(double width, double pointSize) const {
    if (text_.isEmpty() || !(pointSize > 0)) return 0;
    const double k = kReferenceSize / pointSize;
    QTextLayout layout;
    return buildLayout(layout, text_, referenceFont(fontName_, kern_ * k), width * k, lineSpacing_ * k,
                       alignment_) / k;
}

double TextLabel::drawnPointSize() const {
    if (!shrinkToFit_ || text_.isEmpty()) return pointSize_;
    if (!cache_) cache_ = std::make_unique<Cache>();
    if (cache_->drawnSize > 0) return cache_->drawnSize;
    const double available = size().height() + 0.5;
    double s = pointSize_;
    while (s > pointSize_ * kSmallestShrink && measuredHeight(size().width(), s) > available) s *= 0.94;
    cache_->drawnSize = std::max(s, pointSize_ * kSmallestShrink);
    return cache_->drawnSize;
}

void TextLabel::drawShadow(QPainter* painter, const QTextLayout& layout, double k) const {
    // A soft shadow that looks the same at any scale: the letters' shape
    // repeated at the offset, spread over the blur radius, in the shadow's
    // colour. The shape is the glyphs' coverage, so a colour glyph casts a
    // shadow, not copies of itself.
    const double ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QRect area;
    QImage shape = glyphMask(painter, layout, ratio, &area);
    if (shape.isNull()) return;
    const int rings = shadowRadius_ > 0 ? 2 : 0;
    const int samples = 1 + rings * 8;
    // Where every copy overlaps the shadow reaches (nearly) its own alpha.
    const double target = std::min(double(shadowColor_.alphaF()), 0.98);
    QColor c = shadowColor_;
    c.setAlphaF(1.0 - std::pow(1.0 - target, 1.0 / samples));
    {
        QPainter tint(&shape);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shape.rect(), c);
    }
    // Offsets are in the label's points: taken to the painter's untransformed
    // coordinates by its scale and turn, without its translation.
    const QTransform world = painter->worldTransform();
    const QTransform linear(world.m11(), world.m12(), world.m21(), world.m22(), 0, 0);
    const QRectF place(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio);
    auto drawAt = [&](QPointF offset) { painter->drawImage(place.translated(linear.map(offset * k)), shape); };
    painter->save();
    painter->resetTransform();
    drawAt(shadowOffset_);
    const double r = shadowRadius_;
    for (int ring = 1; ring <= rings; ++ring)
        for (int i = 0; i < 8; ++i) {
            const double a = (i + 0.5 * ring) * M_PI / 4;
            const double d = r * ring / rings;
            drawAt(shadowOffset_ + QPointF(std::cos(a) * d, std::sin(a) * d));
        }
    painter->restore();
}

void TextLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (text_.isEmpty() || size().isEmpty()) return;
    const double s = drawnPointSize();
    double h = 0;
    const QTextLayout* layout = layoutFor(s, &h);
    const QRectF r = contentRect();
    const double k = kReferenceSize / s;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->translate(r.left(), r.top() + (r.height() - h) / 2);
    painter->scale(1 / k, 1 / k);
    if (shadow_ && shadowColor_.alpha() > 0) drawShadow(painter, *layout, k);
    painter->setPen(color_);
    layout->draw(painter, QPointF(0, 0));
    painter->restore();
}

QRectF TextLabel::boundingRect() const {
    QRectF r = contentRect();
    if (shadow_) {
        const double spread = shadowRadius_ + 1;
        r |= contentRect().translated(shadowOffset_).adjusted(-spread, -spread, spread, spread);
    }
    // Letters may reach past the label's box (italic overhangs, a text drawn
    // smaller than it would need): a small margin keeps them repainted.
    return r.adjusted(-4, -4, 4, 4);
}

}  // namespace glint::text
