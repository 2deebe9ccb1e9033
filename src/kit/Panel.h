#pragma once
// A tool panel pinned to the bottom edge of its parent by a bottom constant:
// 0 shows the panel flush with the bottom, a negative constant pushes it that
// many points below the edge. The constant is the panel's model value and
// changes at once; the panel's position on screen follows it, either at once
// or sliding over an animation, so code reading the constant always sees the
// layout it asked for.
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace glint::kit {

class Panel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double bottomConstant READ bottomConstant WRITE setBottomConstant)
public:
    // The panel spans the parent's width; height in points. A height <= 0
    // means "the parent's full height".
    explicit Panel(QWidget* parent, double height, double bottomConstant);

    double bottomConstant() const { return constant_; }
    // Sets the constant; the panel moves there over `seconds` (0: at once).
    void setBottomConstant(double constant, double seconds = 0);
    double panelHeight() const;

    // The on-screen offset currently drawn (differs from the constant while
    // a slide runs).
    double presentedConstant() const { return presented_; }
    bool isSliding() const;
    // Ends a running slide at its target.
    void finishSliding();

    // Background: a flat colour with rounded top corners (radius 0: square).
    void setSurface(const QColor& color, double topCornerRadius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    double height_;
    double constant_;
    double presented_;
    QColor surface_ = Qt::transparent;
    double radius_ = 0;
    QPointer<QVariantAnimation> slide_;
};

}  // namespace glint::kit
