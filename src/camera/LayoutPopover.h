#pragma once
// The layout picker: a small popup under the layout button holding one
// strip of the 24 layout icons. It opens centred on the stored layout; a
// click on an icon reports that layout and closes the popup; a click
// outside or Escape closes it without a choice. It is as wide as the
// anchor's window is now, and follows that window when it is resized.
#include "kit/AssetCatalog.h"
#include "kit/Strip.h"

#include <QPointer>
#include <QWidget>

namespace glint::camera {

class LayoutPopover : public QWidget {
    Q_OBJECT
public:
    // The popup's size (W x 80) and the strip inside it (W - 35 wide, 70 tall).
    static QSizeF popoverSize(double W);
    static QRectF stripFrame(double W);

    // The icons come from `assets`.
    explicit LayoutPopover(kit::AssetCatalog assets, QWidget* parent = nullptr);
    ~LayoutPopover() override;

    // Shows the popup below `anchor` (kept inside the anchor's window),
    // scrolled so that the stored layout is in the middle.
    void popUp(QWidget* anchor);
    // Sizes and places the popup for the anchor's window as it is now.
    void place();

    kit::Strip* strip() const { return strip_; }
    int itemCount() const;
    // The layout in the middle of the strip when it opened.
    int startLayout() const { return start_; }

signals:
    void layoutChosen(int layout);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> anchor_;
    QPointer<QWidget> anchorWindow_;
    class Source;
    Source* source_;
    kit::Strip* strip_;
    int start_ = 2;
};

}  // namespace glint::camera
