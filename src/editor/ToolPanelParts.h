#pragma once
// The pieces the editor's panels are built from.
#include "editor/EditorIcons.h"

#include <QString>
#include <Qt>

class QHBoxLayout;
class QLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace glint::kit {
class Panel;
class Strip;
}

namespace glint::editor {

class FloatSlider;

QToolButton* iconButton(QWidget* parent, EditorGlyph glyph, const QString& name, bool accent = false);
kit::Strip* makeStrip(QWidget* parent, const QString& name, double height);
// A slider at most theme::kSliderMaxWidth wide.
FloatSlider* makeSlider(QWidget* parent, const QString& name);
// Aligns `widget` in `layout` or one of its nested layouts (no alignment:
// it fills its cell); false when it is in none of them.
bool alignInLayout(QLayout* layout, QWidget* widget, Qt::Alignment alignment);
// A panel's header row: cancel on the left, the title, done on the right.
QHBoxLayout* headerRow(QWidget* panel, const QString& title, QToolButton** cancel, QToolButton** done,
                       const QString& prefix);

// A tool panel with its header row and a column for the rest.
struct FullPanel {
    kit::Panel* panel = nullptr;
    QVBoxLayout* column = nullptr;
    QToolButton* cancel = nullptr;
    QToolButton* done = nullptr;
};
// A panel that covers the screen while open (for tools that hold their own
// composition).
FullPanel makeFullPanel(QWidget* screen, const QString& name, const QString& title);
// A panel of `height` points on the tool-panel surface that slides up from
// below, resting at `hiddenConstant` until its tool opens; its header's
// buttons are named `prefix` + "Cancel" and "Done".
FullPanel makeSlidingPanel(QWidget* screen, const QString& name, const QString& title, const QString& prefix,
                           double height, double hiddenConstant);

}  // namespace glint::editor
