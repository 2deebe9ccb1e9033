#pragma once
// The editor's sizing rules: how a received photo becomes the working image,
// where the picture sits on the screen, and fitting an image into a size.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace glint::editor {

// Largest working image, in pixels on each side. Normal photos come out far
// below it; an extreme panorama or a huge scale is shrunk to fit it.
constexpr int kWorkingImageMaxPixels = 4096;

// The factor that turns a received image of `imagePoints` into the working
// image for a screen `viewWidth` points wide: a landscape image (height less
// than width) gets a height of 4/3 of the view width, any other image the
// view width.
double workingImageFactor(QSizeF imagePoints, double viewWidth);

// The working image's size in points: the received size times the factor,
// shrunk further (aspect kept) when it would exceed kWorkingImageMaxPixels
// on a side at `scale`.
QSizeF workingImageSize(QSizeF imagePoints, double viewWidth, double scale);

// The received image redrawn at the working size (transparent context at
// `scale`); null for an empty or zero-size image.
QImage makeWorkingImage(const QImage& received, double viewWidth, double scale);

// True when the editor can take the image: decoded, with a positive size.
bool isEditableImage(const QImage& image);

// The largest rectangle of the image's aspect ratio centred in the view.
QRectF containerFitRect(QSizeF imagePoints, QSizeF viewSize);

// A new transparent image of `size` points at `scale` with the image drawn
// centred and aspect-fitted; a null image gives a transparent image. An
// image of exactly that size, scale and format (premultiplied ARGB32) is
// what the drawing would give: that image itself, shared.
QImage aspectFitImage(const QImage& image, QSizeF size, double scale);

// The image redrawn into at most maxPixels x maxPixels pixels (aspect kept);
// images already inside are returned as they are.
QImage boundedImage(const QImage& image, int maxPixels);

// Lookup names as the colour strip shows them: a letter that follows a
// non-letter (or starts the text) is upper case, every other letter lower
// case ("OLD 01" -> "Old 01", "Lo-Fi" stays, "B&W 01" stays).
QString capitalizedLookupName(const QString& name);

// True when the two images hold the same picture.
bool samePicture(const QImage& a, const QImage& b);

}  // namespace glint::editor
