// The pieces the editor's panels are built from.
#include "editor/ToolPanelParts.h"
#include "editor/EditorTheme.h"
#include "editor/FloatSlider.h"
#include "kit/Panel.h"
#include "kit/Strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace glint::editor {

// An accent button gets a fixed dark glyph instead of the theme's text colour and carries the
// dynamic property "accent"; on other buttons that property stays unset.
QToolButton* iconButton(QWidget* parent, EditorGlyph glyph, const QString& name, bool accent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(editorIcon(glyph, accent ? QColor(0x0b, 0x1f, 0x1a) : theme::text(), 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(36, 36);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    if (accent) b->setProperty("accent", true);
    return b;
}

kit::Strip* makeStrip(QWidget* parent, const QString& name, double height) {
    auto* s = new kit::Strip(parent);
    s->setObjectName(name);
    // The fraction is cut off, not rounded: 72.9 becomes 72.
    s->setFixedHeight(int(height));
    return s;
}

FloatSlider* makeSlider(QWidget* parent, const QString& name) {
    auto* s = new FloatSlider(parent);
    s->setObjectName(name);
    // A slider never runs the width of a wide window.
    s->setMaximumWidth(theme::kSliderMaxWidth);
    s->setCursor(Qt::PointingHandCursor);
    return s;
}

// A panel's header row: cancel on the left, the title, extra buttons and
// done on the right.
QHBoxLayout* headerRow(QWidget* panel, const QString& title, QToolButton** cancel, QToolButton** done,
                       const QString& prefix) {
    // The row has no parent yet, so the caller must add it to a layout, which then owns it; the
    // buttons and the label belong to the panel. Both button pointers are written without a test
    // and must not be null.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    *cancel = iconButton(panel, EditorGlyph::Close, prefix + "Cancel");
    *done = iconButton(panel, EditorGlyph::Done, prefix + "Done", true);
    auto* label = new QLabel(title, panel);
    label->setObjectName("panelTitle");
    label->setAlignment(Qt::AlignCenter);
    row->addWidget(*cancel);
    // Equal stretches on both sides centre the title, since the two buttons have the same fixed
    // width.
    row->addStretch(1);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(*done);
    return row;
}

FullPanel makeFullPanel(QWidget* screen, const QString& name, const QString& title) {
    FullPanel out;
    out.panel = new kit::Panel(screen, 0, -1000);
    out.panel->setObjectName(name);
    out.panel->setSurface(theme::screen(), 0);
    out.column = new QVBoxLayout(out.panel);
    out.column->setContentsMargins(0, 4, 0, 16);
    out.column->setSpacing(8);
    out.column->addLayout(headerRow(out.panel, title, &out.cancel, &out.done, name));
    // The stretch holds the header at the top; a widget appended to the column later lands below
    // it.
    out.column->addStretch(1);
    return out;
}

FullPanel makeSlidingPanel(QWidget* screen, const QString& name, const QString& title, const QString& prefix,
                           double height, double hiddenConstant) {
    FullPanel out;
    out.panel = new kit::Panel(screen, height, hiddenConstant);
    out.panel->setObjectName(name);
    out.panel->setSurface(theme::surface(), theme::kPanelCornerRadius);
    out.column = new QVBoxLayout(out.panel);
    out.column->setContentsMargins(0, 4, 0, 14);
    out.column->setSpacing(6);
    // No stretch follows the header here, so what a tool appends comes straight after it.
    out.column->addLayout(headerRow(out.panel, title, &out.cancel, &out.done, prefix));
    return out;
}

bool alignInLayout(QLayout* layout, QWidget* widget, Qt::Alignment alignment) {
    if (!layout) return false;
    // QLayout::setAlignment() only finds a widget that sits directly in this layout, hence the
    // search through the nested ones below.
    if (layout->setAlignment(widget, alignment)) return true;
    // An item that holds a widget or a spacer has no layout; the null test at the top answers
    // false for it and the loop goes on.
    for (int i = 0; i < layout->count(); ++i)
        if (alignInLayout(layout->itemAt(i)->layout(), widget, alignment)) return true;
    return false;
}

}  // namespace glint::editor
