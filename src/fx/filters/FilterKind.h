#pragma once
// Filter kinds: the image operations the editor's filters, adjustments, blur
// and face tools are made of. A kind has typed, named parameters with
// defaults; its scalar parameters are offered as sliders.
//
// Values. Every kind reads and writes encoded colour: the 8-bit values as
// stored in the image (sRGB-encoded), scaled to 0..1, unpremultiplied for
// colour work. The two tone-curve conversions are the only kinds that change
// the encoding, and they do so explicitly. Kinds whose meaning is a quantity
// of light (exposure in stops, white balance) decode to linear light inside,
// work there and encode again, so their inputs and outputs are still encoded.
//
// Geometry. Points and rectangles are in pixels of the image, origin at the
// top-left corner, y growing downwards. Every kind keeps the image's size and
// alpha (except the crop, whose purpose is to change the size); pixels near
// the edges read clamped neighbours, so nothing fades to transparent.
//
// Images come in as any QImage and go out as Format_ARGB32_Premultiplied with
// the input's device pixel ratio. A kind that cannot process an image (null
// input, out of memory, a failure in the imaging library) returns a null
// image and prints why.
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace glint::fx {

// A colour of a parameter: red, green, blue, alpha in 0..1 (not premultiplied).
struct FilterColor {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const FilterColor&) const = default;
};

enum class ParameterType { Scalar, Vector, Color, Extent };

using ParameterValue = std::variant<double, std::vector<double>, FilterColor, QRectF>;

struct FilterParameter {
    QString key;          // e.g. "intensity"
    QString displayName;  // e.g. "Intensity"
    ParameterType type = ParameterType::Scalar;
    ParameterValue defaultValue;
    ParameterValue value;
    // Slider range of a scalar parameter (values outside it are accepted).
    double sliderMin = 0, sliderMax = 1;
};

// An extent that covers every image ("no crop").
QRectF infiniteExtent();

class FilterKind {
public:
    virtual ~FilterKind();

    const QString& name() const { return name_; }
    const std::vector<FilterParameter>& parameters() const { return params_; }
    const FilterParameter* parameter(const QString& key) const;

    // Typed access; a key the kind does not have, or a value of the wrong
    // type or length, is a programming error: it throws std::logic_error.
    double scalar(const QString& key) const;
    std::vector<double> vector(const QString& key) const;
    FilterColor color(const QString& key) const;
    QRectF extent(const QString& key) const;
    void setScalar(const QString& key, double v);
    void setVector(const QString& key, std::vector<double> v);
    void setColor(const QString& key, FilterColor c);
    void setExtent(const QString& key, QRectF r);
    void setValue(const QString& key, const ParameterValue& v);

    void resetToDefaults();

    // True when the current parameters leave every image unchanged.
    virtual bool isIdentity() const { return false; }

    // The processed image, or a null image when processing failed.
    QImage apply(const QImage& image) const;

protected:
    explicit FilterKind(QString name) : name_(std::move(name)) {}
    void addScalar(const QString& key, const QString& display, double def, double min, double max);
    void addVector(const QString& key, const QString& display, std::vector<double> def);
    void addColor(const QString& key, const QString& display, FilterColor def);
    void addExtent(const QString& key, const QString& display, QRectF def);

    // Works on a premultiplied ARGB32 image that the kind may not modify;
    // returns a new premultiplied ARGB32 image of the same size, or null.
    virtual QImage render(const QImage& src) const = 0;

private:
    FilterParameter& find(const QString& key);
    const FilterParameter& find(const QString& key) const;

    QString name_;
    std::vector<FilterParameter> params_;
};

// A slider over one scalar parameter of a kind.
class FilterSlider {
public:
    FilterSlider(std::shared_ptr<FilterKind> kind, QString key);

    QString name() const;
    double minimum() const;
    double maximum() const;
    double defaultValue() const;
    double value() const;
    void setValue(double v);
    void reset();
    const std::shared_ptr<FilterKind>& kind() const { return kind_; }
    const QString& key() const { return key_; }

private:
    const FilterParameter& param() const;
    std::shared_ptr<FilterKind> kind_;
    QString key_;
};

using FilterSliders = std::vector<std::shared_ptr<FilterSlider>>;

// One slider for every scalar parameter of the kind, in parameter order.
FilterSliders slidersOf(const std::shared_ptr<FilterKind>& kind);

// Threads used by the kinds' own row-band work, the cube kernel and OpenCV
// (process-wide). 0 (the default) uses every core; 1 keeps everything on the
// calling thread.
void setFilterThreads(int threads);

// Resizes so the image covers size, then crops the centre: size x size pixels
// at device pixel ratio 1. A null result means the image could not be resized.
QImage resizeAspectFill(const QImage& image, QSize size);

}  // namespace glint::fx
