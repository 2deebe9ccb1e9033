#pragma once
// The photo editor's constant catalogues: adjustments,
// filter-group sections, brush patterns, GIF overlays, effect categories with
// their thumbnails and overlays, and the face tools. Each table is built once
// on first use (thread-safe) and never changes; row r is strip item r.
#include <QList>
#include <QString>
#include <QStringList>

namespace glint::imaging {

// table[index], or a contract stop naming the table when index is outside it.
const QString& tableItem(const QStringList& table, int index, const char* tableName);

// Adjust strip.
const QStringList& adjustmentIcons();
const QStringList& adjustmentSelectedIcons();
const QStringList& adjustmentTitles();

// Filter-group strip: 15 sections. Section s, item i shows filter catalogue
// entry filterSectionFirstEntry(s) + i. A section outside 0..14 is a contract
// stop.
constexpr int kFilterSectionCount = 15;
const QStringList& filterSectionTitles();
const QStringList& filterSectionNames(int section);
int filterSectionFirstEntry(int section);

// Brush patterns "1".."23".
const QStringList& brushPatternNames();

// GIF overlays: bundle GIF names and their strip thumbnails.
const QStringList& gifEffectNames();
const QStringList& gifEffectThumbnails();

// Effects: nine categories; per category the strip thumbnails and the
// overlay images (parallel lists).
const QStringList& effectCategoryNames();
const QList<QStringList>& effectThumbnailNames();
const QList<QStringList>& effectOverlayNames();

// Face strip.
const QStringList& faceToolIcons();
const QStringList& faceToolSelectedIcons();
const QStringList& faceToolTitles();

}  // namespace glint::imaging
