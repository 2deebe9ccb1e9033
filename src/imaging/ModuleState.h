#pragma once
// Module-wide state shared by the camera, the editor and the text screen:
// the lookup image in use, the main screen's metrics and the layout button image names.
#include <QString>
#include <QStringList>

namespace glint::imaging {

// Name of the lookup image the camera's live filter applies; "Analog" at
// start. Written on the main thread, read on the camera's frame queue: each
// read returns one whole name (the value is exchanged under a lock).
QString currentFilterName();
void setCurrentFilterName(const QString& name);

// The main screen's size in points and its scale, read once.
double screenWidth();
double screenHeight();
double screenScale();

// Layout button images (24 rows, by layout number) and their selected state.
const QStringList& ratioShapeImageNames();
const QStringList& ratioShapeSelectedImageNames();

}  // namespace glint::imaging
