#pragma once
// The text screen's constant catalogues: fonts with their sample words, and
// the colour palette (also used by the editor's border tool).
// Built once on first use (thread-safe); row r is strip item r. Index them
// with tableItem() (EditorTables.h) for a checked read.
#include <QStringList>

namespace glint::imaging {

// 68 font family names and the word each font's cell shows.
const QStringList& textFontNames();
const QStringList& textFontSamples();

// 135 rows: "color-wheel" (the free colour picker's button image), then 134
// colours as six lower-case hex digits for colorFromHexString.
const QStringList& textColorPalette();

}  // namespace glint::imaging
