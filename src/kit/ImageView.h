#pragma once
// A view that shows one image by a content mode, with a cross-dissolve to a
// new image. Painting uses QPainter only.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <QElapsedTimer>
#include <QTimer>

namespace glint::kit {

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center,
    Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight
};

// Where an image of imageSize (points) is drawn inside a view of viewSize.
QRectF imageRectForContentMode(QSizeF imageSize, QSizeF viewSize, ContentMode mode);

// A point in image coordinates (points, origin top left) in view coordinates.
QPointF viewPointForImagePoint(QPointF imagePoint, QSizeF imageSize, QSizeF viewSize,
                               ContentMode mode);

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }
    // Size of the image in points (pixels over its device pixel ratio).
    QSizeF imagePointSize() const;

    void setContentMode(ContentMode mode);

    // Changes the image with a cross-dissolve of the given length. The new
    // image is the view's image at once (readers and snapshots see it); only
    // the painting on screen fades.
    void transitionToImage(const QImage& image, double seconds);
    bool isTransitioning() const { return !fromImage_.isNull(); }

    // (0, 0) when the view shows no image.
    QPointF viewPointForImagePoint(QPointF imagePoint) const;

    void setBackgroundColor(const QColor& color);

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawImage(QPainter& p, const QImage& img, double opacity) const;
    QImage image_;
    QImage fromImage_;
    ContentMode mode_ = ContentMode::ScaleAspectFit;
    QColor background_ = Qt::transparent;
    QElapsedTimer clock_;
    double duration_ = 0;
    QTimer tick_;
};

}  // namespace glint::kit
