#pragma once
// The text colour strip: one round button per palette entry (the first the
// colour wheel, then 134 colours), 30 points wide every 60 points, in a row
// that scrolls sideways. The chosen button is drawn 1.6 times larger; a tap
// chooses a button and scrolls it to the middle where the row allows.
#include "kit/AssetCatalog.h"

#include <QImage>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace glint::text {

// A palette entry as the text colour it gives: six hex digits, an optional
// leading "#", opaque; text that does not read as hex gives black.
QColor paletteTextColor(const QString& entry);

class ColorStrip : public QWidget {
    Q_OBJECT
public:
    // The colour wheel's image comes from `assets`.
    explicit ColorStrip(const kit::AssetCatalog& assets, QWidget* parent = nullptr);

    static constexpr double kButtonSize = 30;
    static constexpr double kPitch = 60;
    static constexpr double kTop = 25;
    static constexpr double kHighlightScale = 1.6;

    int count() const { return int(colours_.size()); }
    // A button's frame in the row's coordinates, before the highlight scale.
    QRectF buttonFrame(int index) const;
    QColor buttonColor(int index) const;
    int highlighted() const { return highlighted_; }
    double buttonScale(int index) const { return index == highlighted_ ? kHighlightScale : 1.0; }
    // The row's length: every button's pitch plus the view's width less 40.
    double contentWidth() const;
    double scrollOffset() const { return offset_; }
    double maxScrollOffset() const;
    void setScrollOffset(double offset, bool animated = false);
    // Ends a running scroll at its target.
    void finishScrolling();
    // The button under a point of the view (its drawn, scaled circle); -1 for none.
    int buttonAt(QPointF viewPoint) const;

    // Highlights the button, scrolls it to the middle and sends buttonTapped.
    void tapButton(int index);

signals:
    void buttonTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QColor> colours_;
    QImage wheel_;
    int highlighted_ = 1;
    double offset_ = 0;
    QPointer<QVariantAnimation> scroll_;
    QPointF pressPos_;
    double pressOffset_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
};

}  // namespace glint::text
