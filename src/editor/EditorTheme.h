#pragma once
// The editor's colours and metrics: a dark screen with light text and the
// accent "43d5b8".
#include "kit/Strip.h"

#include <QColor>
#include <QString>

namespace glint::editor::theme {

inline QColor accent() { return QColor(0x43, 0xd5, 0xb8); }
inline QColor screen() { return QColor(0x0e, 0x0e, 0x10); }
inline QColor surface() { return QColor(0x1c, 0x1c, 0x1f); }
inline QColor raised() { return QColor(0x2a, 0x2a, 0x2e); }
inline QColor text() { return QColor(0xf2, 0xf2, 0xf4); }
inline QColor secondaryText() { return QColor(0x9a, 0x9a, 0xa1); }
inline QColor captionBar() { return QColor(0x25, 0x25, 0x25); }
// The face strip's selected label colour (a hair greener than the accent).
inline QColor faceSelected() { return QColor(67, 214, 185); }

// Style sheet shared by the editor's buttons and sliders.
QString styleSheet();

constexpr double kTopBarHeight = 56;
constexpr double kToolStripPanelHeight = 104;
constexpr double kPanelHeaderHeight = 48;
constexpr double kPanelCornerRadius = 18;
// Windows at least this wide centre the strips, cap the sliders' width and
// keep the picture clear of an open tool panel.
using kit::kWideWindowWidth;
constexpr int kSliderMaxWidth = 480;

}  // namespace glint::editor::theme
