#pragma once
// The editor's line icons (close, done, undo, redo, remove, brush, eraser),
// drawn in code so they stay crisp at any scale.
#include <QColor>
#include <QIcon>

namespace glint::editor {

enum class EditorGlyph { Close, Done, Undo, Redo, Remove, Brush, Eraser };

QIcon editorIcon(EditorGlyph glyph, const QColor& color, int points = 24);

}  // namespace glint::editor
