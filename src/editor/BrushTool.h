#pragma once
// The Brush tool's painting: pattern stamps turned along the stroke, the
// eraser, and the mouse on the canvas. The paint layer is a clear image the
// size of the picture, shown fitted over it on the canvas; strokes are
// painted in the picture's points, so painting and committing keep the
// picture's resolution whatever the canvas's size on screen.
#include "editor/EditorTool.h"
#include "editor/ImageHistory.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <memory>

class QToolButton;

namespace glint::kit {
class ImageView;
class Panel;
}

namespace glint::editor {

class FloatSlider;
class TouchIndicatorGestureRecognizer;

// The pattern bitmap turned `degrees` counter-clockwise (as seen on screen)
// on the smallest canvas that holds it, with smooth sampling. Null when the
// pattern is null or no canvas can be made.
QImage rotatedPatternImage(double degrees, const QImage& pattern);

// The stamp angle for a move from `last` to `current`, in degrees: the
// pattern's top faces the way the stroke goes (0 moving up the screen, 90
// moving right).
double brushStrokeAngle(QPointF last, QPointF current);

// The layer with `stamp` drawn, scaled to fill, into the square of side
// `side` points centred on `centre`. Null when the layer is null.
QImage stampLayer(const QImage& layer, const QImage& stamp, QPointF centre, double side);
// The same stamp painted into `layer` itself.
void stampLayerInPlace(QImage& layer, const QImage& stamp, QPointF centre, double side);

// The layer with a round-capped line of `width` points cleared to
// transparent from `from` to `to`.
QImage eraseLayer(const QImage& layer, QPointF from, QPointF to, double width);
// The same segment cleared in `layer` itself.
void eraseLayerInPlace(QImage& layer, QPointF from, QPointF to, double width);

// A clear paint layer the size and scale of `base` (null for a null base).
QImage blankBrushLayer(const QImage& base);

// The Brush tool: a canvas over a snapshot of the picture where the mouse
// stamps the chosen pattern along its path or wipes paint away. Its strokes
// are a history of their own (the same kind as the photo's), which the
// editor's undo and redo keys step through while the tool works; Done
// commits the painted picture into the photo's history as one step.
class BrushTool : public EditorTool {
    Q_OBJECT
public:
    explicit BrushTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Brush"), QStringLiteral("brush")}; }
    ~BrushTool() override;

    void build() override;
    bool open() override;
    // Commits the painted picture (nothing rendered: the tool stays open).
    void done() override;
    void cancel() override;
    bool isOpen() const override;
    QList<kit::Strip*> strips() const override { return {patternStrip_}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override;
    void relayout() override;
    bool undo() override;
    bool redo() override;
    void closeForHistoryStep() override;

    // Strokes, with points in the paint layer view's coordinates.
    void beginStroke(QPointF viewPoint);
    void drawStroke(QPointF viewPoint);
    void endStroke();
    // The panel's undo and redo buttons: one stroke back or forward.
    void undoStroke();
    void redoStroke();
    // Pattern `index` of the strip for the next stamps.
    void selectPattern(int index);
    // The mode buttons: each mode keeps its own width.
    void chooseBrush();
    void chooseEraser();
    // The width slider moved (ignored while the tool is closed).
    void setWidth(double value);

    kit::Panel* panel() const { return panel_; }
    kit::Strip* patternStrip() const { return patternStrip_; }
    FloatSlider* slider() const { return slider_; }
    // The canvas: the snapshot with the paint layer over it.
    QWidget* canvasView() const { return canvasView_; }
    kit::ImageView* photoView() const { return photoView_; }
    kit::ImageView* paintView() const { return paintView_; }
    TouchIndicatorGestureRecognizer* touchIndicator() const;
    // The stroke history while the tool works (empty otherwise).
    ImageHistory* strokes() { return &strokes_; }

    bool isActive() const { return active_; }
    bool isErasing() const { return erasing_; }
    int brushWidth() const { return brushWidth_; }
    int eraserWidth() const { return eraserWidth_; }
    int patternIndex() const { return patternIndex_; }
    const QImage& pattern() const { return pattern_; }
    // The picture the tool opened on.
    const QImage& photo() const { return photo_; }
    // The photo with the paint layer over it, at the photo's size.
    QImage canvasImage() const;

private:
    void setupCanvas();
    void layoutCanvas();
    void updateCursor();
    QPointF layerPoint(QPointF viewPoint) const;

    kit::Panel* panel_ = nullptr;
    kit::Strip* patternStrip_ = nullptr;
    FloatSlider* slider_ = nullptr;
    QToolButton* brushButton_ = nullptr;
    QToolButton* eraserButton_ = nullptr;
    QWidget* canvasView_ = nullptr;
    kit::ImageView* photoView_ = nullptr;
    kit::ImageView* paintView_ = nullptr;
    QPointer<TouchIndicatorGestureRecognizer> touchIndicator_;
    QPointer<QObject> input_;
    std::unique_ptr<kit::StripSource> source_;
    // Lets the photo and the paint layer go once the panel is away.
    void releaseCanvas();

    ImageHistory strokes_;

    QImage photo_;
    QImage pattern_;
    int patternIndex_ = 0;
    bool erasing_ = false;
    int eraserWidth_ = 20;
    int brushWidth_ = 30;
    bool active_ = false;
    QPointF lastPoint_, currentPoint_;
};

// Feeds the mouse on the paint layer to the tool's strokes.
class BrushInput : public QObject {
    Q_OBJECT
public:
    explicit BrushInput(BrushTool* tool);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BrushTool* tool_;
    bool stroking_ = false;
};

}  // namespace glint::editor
