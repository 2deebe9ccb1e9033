#pragma once
// Previews at the size the picture is shown. The committed working image can
// hold far more pixels than the picture area shows (a wide window gives a
// working image up to kWorkingImageMaxPixels on a side); previews and live
// tool renders work on a copy of it at the picture's size on screen, in the
// screen's device pixels, and commits render from the working image itself.
// A preview must look like its commit, so an operation whose parameters are
// lengths in pixels (a blur radius, an unsharp radius) takes them times the
// proxy's factor.
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>

class QWidget;

namespace glint::editor {

// The scale the picture is shown and captured at: the screen's render scale,
// or the device pixel ratio of `shownIn` where that is larger.
double displayScale(const QWidget* shownIn);

// True when an area of `shownPoints` could be the fit of a picture of
// `picture`'s aspect rounded to whole points, as the picture area is: the
// picture fills such an area (stretched by no more than the rounding), so
// no sliver of nothing runs along an edge of what is shown, committed or
// saved.
bool fillsArea(QSizeF picture, QSizeF shownPoints);

// The pixel size of `source` aspect-fitted into `shownPoints` at `scale`
// (the area's whole pixels where the picture fills it), never larger than
// the source's own pixels (nor below one pixel a side). An empty source or
// area gives the source's own size.
QSize displayPixelSize(QSize sourcePixels, QSizeF shownPoints, double scale);

// A picture at the size it is shown.
struct DisplayProxy {
    // The proxy; the source itself (shared, not copied) when the source is
    // no larger than the picture on screen. Its size in points is the
    // source's, so drawing it in points lands where the source would.
    QImage image;
    // Proxy pixels per source pixel: 1 for the source itself, below 1 for a
    // reduced copy.
    double factor = 1;
    bool isReduced() const { return factor < 1; }
};

// `source` resized to `target` pixels as the picture area shows it: an area
// average of the pixels each output pixel covers when reduced (a filtered
// draw skips source pixels below half size, and drifts in look from an
// average above it), a filtered draw when enlarged.
QImage reducedForDisplay(const QImage& source, QSize target);

// The proxy of `source` for a picture of `shownPoints` at `scale`: reduced
// as the picture area draws it when the source is larger. A picture larger
// than a commit keeps (`keptPixels`, when given) is reduced to that size
// first, so a preview shows what its commit will look like.
DisplayProxy makeDisplayProxy(const QImage& source, QSizeF shownPoints, double scale, QSize keptPixels = {});

// Keeps the proxy last made, so every preview of one committed picture at one
// size shares one reduction.
class DisplayProxyCache {
public:
    DisplayProxy proxyOf(const QImage& source, QSizeF shownPoints, double scale, QSize keptPixels = {});
    // Starts making the proxy proxyOf() would give for the same arguments on
    // the worker pool, so that the first preview finds it made (or waits only
    // for the rest of it). Nothing when it is made or under way already.
    void prepare(const QImage& source, QSizeF shownPoints, double scale, QSize keptPixels = {});
    // Whether proxyOf() for these arguments takes a proxy made or under way.
    bool holds(const QImage& source, QSizeF shownPoints, double scale, QSize keptPixels = {}) const;
    void clear();

private:
    struct Key {
        qint64 source = 0;
        QSize pixels;
        QSize kept;
        bool operator==(const Key&) const = default;
    };
    struct Making;
    static Key keyOf(const QImage& source, QSizeF shownPoints, double scale, QSize keptPixels);

    Key key_;
    DisplayProxy proxy_;
    // The proxy being made in the background; it owns everything it reads
    // and writes, so it may outlive the cache.
    std::shared_ptr<Making> making_;
};

}  // namespace glint::editor
