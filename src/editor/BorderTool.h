#pragma once
// The Border tool: the photo on a square coloured background, moved, scaled
// and turned by the user; Done renders the square into the committed picture.
//
// The photo inside the Border tool's coloured square. The user moves it by
// dragging, scales it with the wheel or a pinch, and turns it with
// Shift+wheel or a two-finger rotation; moving, scaling and turning combine
// freely. The placement (offset from the square's centre, scale, rotation)
// lives in this view and carries over from one visit of the tool to the next.
#include "editor/EditorTool.h"
#include "kit/ImageView.h"

#include <QPointF>
#include <QTransform>
#include <memory>

namespace glint::kit {
class Panel;
}

class QHBoxLayout;

namespace glint::editor {

class FloatSlider;

class BorderPhotoView : public kit::ImageView {
    Q_OBJECT
public:
    // The photo starts shrunk to this share of the square.
    static constexpr double kInitialScale = 0.8;
    static constexpr double kMinimumScale = 0.1;
    static constexpr double kMaximumScale = 4.0;

    explicit BorderPhotoView(QWidget* parent = nullptr);

    QPointF offset() const { return offset_; }
    double scale() const { return scale_; }
    double rotationDegrees() const { return rotation_; }
    // The photo's transform about the view's centre, offset included.
    QTransform photoTransform() const;
    // Where the photo is drawn before the transform (aspect-fit in the view).
    QRectF photoRect() const;

    // A drag by `delta` points.
    void pan(QPointF delta);
    // A pinch step: multiplies the scale, keeps the rotation.
    void pinch(double factor);
    // A rotation step.
    void rotate(double degrees);
    // The size slider: sets the scale, keeps the rotation and the place.
    void setScaleFactor(double scale);
    // Puts the photo back in the middle of the square (each opening).
    void recentre();

signals:
    void placementChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointF offset_;
    double scale_ = kInitialScale;
    double rotation_ = 0;
    QPointF lastDrag_;
    bool dragging_ = false;
};

class BorderTool : public EditorTool {
    Q_OBJECT
public:
    explicit BorderTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Border"), QStringLiteral("border")}; }
    ~BorderTool() override;

    void build() override;
    bool open() override;
    void done() override;
    void cancel() override;
    bool isOpen() const override;
    void relayout() override;
    QList<kit::Strip*> strips() const override { return {colorStrip_}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override;

    // Paints the square in colour `index` of the palette.
    void chooseColor(int index);
    // The size slider moved.
    void setPhotoScale(double value);

    kit::Panel* panel() const { return panel_; }
    kit::Strip* colorStrip() const { return colorStrip_; }
    // The coloured square (what Done commits) and the photo in it.
    QWidget* containerView() const { return containerView_; }
    BorderPhotoView* photoView() const { return photoView_; }
    // The colour last chosen (the strip marks it).
    int colorIndex() const { return colorIndex_; }

private:
    // The square as wide as the screen, or the largest that fits above the controls.
    void placeSquare();
    kit::Panel* panel_ = nullptr;
    kit::Strip* colorStrip_ = nullptr;
    FloatSlider* scaleSlider_ = nullptr;
    QHBoxLayout* sizeRow_ = nullptr;
    QWidget* sizeCaption_ = nullptr;
    QWidget* containerView_ = nullptr;
    BorderPhotoView* photoView_ = nullptr;
    int colorIndex_ = 0;
    bool colored_ = false;
    std::unique_ptr<kit::StripSource> source_;
};

}  // namespace glint::editor
