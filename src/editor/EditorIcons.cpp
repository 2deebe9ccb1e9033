/*
 * Paints line glyphs with QPainter into three transparent pixmaps, for pixel ratios 1, 2 and 3,
 * and gathers them in one QIcon, from which Qt picks the pixmap that suits the screen. editorIcon
 * prepares the painter, with its antialiasing, round pen and empty brush, and drawGlyph adds the
 * geometry, so the shapes come out as outlines in the given colour.
 */
#include "editor/EditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace glint::editor {

namespace {

// `s` is the side in pixels. At 48 the grid is scaled by 2, and the pen, 2 units wide, is scaled
// with it to 4 pixels, so strokes keep their weight relative to the shape.
void drawGlyph(QPainter& p, EditorGlyph glyph, double s) {
    // Drawn on a 24-unit grid.
    p.scale(s / 24.0, s / 24.0);
    switch (glyph) {
    case EditorGlyph::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case EditorGlyph::Done: {
        QPainterPath path;
        path.moveTo(5, 12.5);
        path.lineTo(10, 17.5);
        path.lineTo(19.5, 7);
        p.drawPath(path);
        break;
    }
    case EditorGlyph::Undo:
    case EditorGlyph::Redo: {
        // Redo is the undo arrow mirrored: a point at x lands at 24 - x, so the arrow tip at 5
        // moves to 19.
        if (glyph == EditorGlyph::Redo) {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        QPainterPath path;
        path.moveTo(9, 5);
        path.lineTo(5, 9);
        path.lineTo(9, 13);
        p.drawPath(path);
        QPainterPath arc;
        arc.moveTo(5, 9);
        arc.lineTo(14, 9);
        arc.cubicTo(17.5, 9, 20, 11.5, 20, 14.5);
        arc.cubicTo(20, 17.5, 17.5, 20, 14, 20);
        arc.lineTo(9, 20);
        p.drawPath(arc);
        break;
    }
    case EditorGlyph::Remove: {
        p.drawLine(QPointF(4.5, 7), QPointF(19.5, 7));
        p.drawLine(QPointF(9.5, 4), QPointF(14.5, 4));
        QPainterPath can;
        can.moveTo(6.5, 7);
        can.lineTo(7.5, 20);
        can.lineTo(16.5, 20);
        can.lineTo(17.5, 7);
        p.drawPath(can);
        break;
    }
    case EditorGlyph::Brush: {
        QPainterPath handle;
        handle.moveTo(19, 4);
        handle.lineTo(11, 13);
        p.drawPath(handle);
        QPainterPath tip;
        tip.moveTo(11, 13);
        tip.cubicTo(7, 12, 5, 15, 5, 19.5);
        tip.cubicTo(9, 19.5, 12, 18, 11, 13);
        p.drawPath(tip);
        break;
    }
    case EditorGlyph::Eraser: {
        QPainterPath body;
        body.moveTo(14, 4.5);
        body.lineTo(20, 10.5);
        body.lineTo(11, 19.5);
        body.lineTo(7, 19.5);
        body.lineTo(4, 16.5);
        body.closeSubpath();
        p.drawPath(body);
        p.drawLine(QPointF(9, 9.5), QPointF(15, 15.5));
        p.drawLine(QPointF(11, 19.5), QPointF(20, 19.5));
        break;
    }
    }
}

}  // namespace

QIcon editorIcon(EditorGlyph glyph, const QColor& color, int points) {
    QIcon icon;
    for (double dpr : {1.0, 2.0, 3.0}) {
        QPixmap pm(int(points * dpr), int(points * dpr));
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        drawGlyph(p, glyph, points * dpr);
        p.end();
        // Set after painting: with the ratio set earlier the painter would already scale by it,
        // and drawGlyph, which is given pixels, would draw a 2x glyph twice too large.
        pm.setDevicePixelRatio(dpr);
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace glint::editor
