#pragma once
// The Brush tool's painting: pattern stamps turned along the stroke, the
// eraser, and the mouse on the canvas. The paint layer is a clear image the
// size of the picture, shown fitted over it on the canvas; strokes are
// painted in the picture's points, so painting and committing keep the
// picture's resolution whatever the canvas's size on screen.
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSizeF>

namespace glint::editor {

class EditViewController;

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

// The layer with a round-capped line of `width` points cleared to
// transparent from `from` to `to`.
QImage eraseLayer(const QImage& layer, QPointF from, QPointF to, double width);

// A clear paint layer the size and scale of `base` (null for a null base).
QImage blankBrushLayer(const QImage& base);

// Feeds the mouse on the paint layer to the editor's stroke handlers.
class BrushInput : public QObject {
    Q_OBJECT
public:
    explicit BrushInput(EditViewController* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditViewController* editor_;
    bool stroking_ = false;
};

}  // namespace glint::editor
