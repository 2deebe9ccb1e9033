// Filter kinds and groups: properties every kind must have, and the
// documented behaviour of the ones with a checkable meaning.
#include "fx/filters/FilterGroup.h"
#include "fx/filters/FilterKinds.h"
#include "fx/filters/KindsInternal.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <set>
#include <vector>

using namespace glint::fx;
using glint::test::maxChannelDifference;
using glint::test::naturalImage;
using glint::test::solidImage;

// Runs the filter kinds over small made-up pictures and checks the resulting pixels, size, format
// and alpha. Most checks are table-driven: a slot ending in _data declares typed columns and fills
// rows, and QtTest runs the slot of the same stem once per row, where QFETCH reads the columns
// back by name. The slot then builds a kind, applies it and compares against the input, a
// reference computed with OpenCV or a value worked out by hand. The types in those columns have to
// be known to the meta-type system, hence the declarations here. The filter thread count is the
// one setting changed outside a slot's own objects, and it must be put back afterwards.
Q_DECLARE_METATYPE(glint::fx::FilterKindId)
Q_DECLARE_METATYPE(glint::fx::ParameterValue)
Q_DECLARE_METATYPE(glint::fx::FilterColor)

namespace {

// A natural picture whose right half fades to transparent, premultiplied.
QImage translucentImage(int w, int h) {
    // The rows are read and written as QRgb below, so this relies on the picture having 32 bits
    // per pixel.
    QImage img = naturalImage(w, h, 7);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The fade reaches exactly 0 in the last column. For w = 97 the right half starts at x
            // = 48 and the divisor is 97 - 48 - 1 = 48, so x = 48 gives 255 and x = 96 gives 255 -
            // 48 * 255 / 48 = 0. For widths 1 and 2 the divisor would be 0, which the max with 1
            // prevents.
            const int a = x < w / 2 ? 255 : 255 - (x - w / 2) * 255 / std::max(1, w - w / 2 - 1);
            // Premultiplying keeps each colour channel at or below alpha, which
            // keepsSizeAlphaAndScale later demands of the output too.
            row[x] = qPremultiply(qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), a));
        }
    }
    return img;
}

// Builds a kind just to ask for its name, which is used to label table rows.
QString kindName(FilterKindId id) { return makeFilterKind(id)->name(); }

// An empty key leaves the kind at its defaults and ignores v. That lets tables mix rows for
// untouched kinds with rows that set one parameter, all with the same three columns.
std::shared_ptr<FilterKind> kindWith(FilterKindId id, const QString& key = {}, const ParameterValue& v = {}) {
    auto k = makeFilterKind(id);
    if (!key.isEmpty()) k->setValue(key, v);
    return k;
}

// Reads the stored pixel without detaching the image. There is no range check and no conversion:
// colour comes back premultiplied if the image is, and the image must have 32 bits per pixel.
QRgb at(const QImage& img, int x, int y) { return reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]; }

}  // namespace

// QtTest finds the tests through the private slots, so a new test has to be a slot, and its table
// must carry the same name plus _data. There is no shared set-up or member state; each slot makes
// its own kinds and pictures, so the slots do not depend on the order they run in.
class FilterKindsTest : public QObject {
    Q_OBJECT
private slots:
    // ---- identity --------------------------------------------------------------
    void identityReturnsItsInput_data() {
        // Column names and types must match the QFETCH calls in the test, and each row must stream
        // its values in the order the columns were added.
        QTest::addColumn<FilterKindId>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ParameterValue>("value");
        const ParameterValue none;
        // The rows with an empty key state that the kind does nothing at its defaults. The later
        // rows set the one parameter that switches the effect off.
        QTest::newRow("colour controls") << FilterKindId::ColorControls << QString() << none;
        QTest::newRow("temperature and tint") << FilterKindId::TemperatureAndTint << QString() << none;
        QTest::newRow("tone curve") << FilterKindId::ToneCurve << QString() << none;
        QTest::newRow("convolution 3x3") << FilterKindId::Convolution3x3 << QString() << none;
        QTest::newRow("convolution 7x7") << FilterKindId::Convolution7x7 << QString() << none;
        QTest::newRow("convolution 9 vertical") << FilterKindId::Convolution9Vertical << QString() << none;
        QTest::newRow("straighten") << FilterKindId::Straighten << QString() << none;
        QTest::newRow("vignette") << FilterKindId::Vignette << QString() << none;
        QTest::newRow("exposure") << FilterKindId::ExposureAdjust << QString() << none;
        QTest::newRow("constant colour multiply") << FilterKindId::ColorMultiply << QString() << none;
        QTest::newRow("crop") << FilterKindId::Crop << QString() << none;
        QTest::newRow("sepia at 0") << FilterKindId::SepiaTone << "intensity" << ParameterValue(0.0);
        QTest::newRow("monochrome at 0") << FilterKindId::ColorMonochrome << "intensity" << ParameterValue(0.0);
        QTest::newRow("blur radius 0") << FilterKindId::GaussianBlur << "radius" << ParameterValue(0.0);
        QTest::newRow("unsharp intensity 0") << FilterKindId::UnsharpMask << "intensity" << ParameterValue(0.0);
        QTest::newRow("bump scale 0") << FilterKindId::BumpDistortion << "scale" << ParameterValue(0.0);
        QTest::newRow("pinch scale 0") << FilterKindId::PinchDistortion << "scale" << ParameterValue(0.0);
        // The colour is far from white, so alpha 0 alone has to make this an identity.
        QTest::newRow("tint alpha 0") << FilterKindId::ColorMultiply << "color" << ParameterValue(FilterColor{0.3f, 0.8f, 0.7f, 0.f});
    }
    void identityReturnsItsInput() {
        QFETCH(FilterKindId, id);
        QFETCH(QString, key);
        QFETCH(ParameterValue, value);
        auto kind = kindWith(id, key, value);
        QVERIFY(kind->isIdentity());
        const QImage in = translucentImage(97, 61);
        const QImage out = kind->apply(in);
        // Two QImages have the same cacheKey only while they share the same unmodified data. This
        // therefore demands that an identity hands back its input rather than an equal copy.
        QCOMPARE(out.cacheKey(), in.cacheKey());
        QCOMPARE(maxChannelDifference(out, in), 0);
    }

    // Kinds that are not at their identity must visibly change a picture.
    void otherKindsChangeThePicture_data() {
        QTest::addColumn<FilterKindId>("id");
        // The rows come from the full list of ids, so a kind added to that list is tested without
        // touching this table. Kinds that are an identity at their defaults are left out, since
        // they could not pass.
        for (FilterKindId id : allFilterKindIds()) {
            auto k = makeFilterKind(id);
            if (!k->isIdentity()) QTest::newRow(qPrintable(k->name())) << id;
        }
    }
    void otherKindsChangeThePicture() {
        QFETCH(FilterKindId, id);
        auto kind = makeFilterKind(id);
        // Puts the distortion in the middle of the 120 x 80 picture, so that its effect is sure to
        // fall on pixels that are compared.
        if (id == FilterKindId::BumpDistortion || id == FilterKindId::PinchDistortion)
            kind->setVector("center", {60.0, 40.0});
        const QImage in = naturalImage(120, 80, 3);
        const QImage out = kind->apply(in);
        QVERIFY(!out.isNull());
        // A difference of 1 or 2 could come from rounding alone, so it does not count as a visible
        // change.
        QVERIFY2(maxChannelDifference(out, in) >= 4, "the kind left the picture (almost) as it was");
    }

    // ---- size, alpha, edges ---------------------------------------------------------
    // Kinds that move pixels (straighten, distortions) move alpha with them;
    // the others keep each pixel's alpha. None fades an opaque picture.
    void keepsSizeAlphaAndScale_data() {
        QTest::addColumn<FilterKindId>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ParameterValue>("value");
        // Each kind appears once at its defaults, identities included. The rows after these cover
        // settings at which a kind really works, because an identity would keep size and alpha
        // trivially.
        for (FilterKindId id : allFilterKindIds())
            QTest::newRow(qPrintable(kindName(id))) << id << QString() << ParameterValue();
        QTest::newRow("straighten 0.3") << FilterKindId::Straighten << "angle" << ParameterValue(0.3);
        QTest::newRow("vignette 1") << FilterKindId::Vignette << "intensity" << ParameterValue(1.0);
        QTest::newRow("vignette -5") << FilterKindId::Vignette << "intensity" << ParameterValue(-5.0);
        QTest::newRow("exposure +2") << FilterKindId::ExposureAdjust << "ev" << ParameterValue(2.0);
        QTest::newRow("blur 40") << FilterKindId::GaussianBlur << "radius" << ParameterValue(40.0);
        QTest::newRow("sharpen radius 7") << FilterKindId::UnsharpMask << "radius" << ParameterValue(7.0);
        QTest::newRow("grain") << FilterKindId::Convolution3x3 << "bias" << ParameterValue(0.1);
        QTest::newRow("tint") << FilterKindId::ColorMultiply << "color"
                              << ParameterValue(FilterColor{0.263f, 0.835f, 0.722f, 0.9f});
        QTest::newRow("warmth") << FilterKindId::TemperatureAndTint << "neutral" << ParameterValue(std::vector<double>{14500, 0});
        QTest::newRow("bump centred") << FilterKindId::BumpDistortion << "center" << ParameterValue(std::vector<double>{40, 30});
        QTest::newRow("pinch centred") << FilterKindId::PinchDistortion << "center" << ParameterValue(std::vector<double>{40, 30});
        // The rectangle runs from -5 to 195 both ways and so contains the whole 83 x 57 picture.
        // Crop must cut it down to the picture instead of growing the result; a smaller rectangle
        // would not belong in this table because the size has to stay.
        QTest::newRow("crop inside extent") << FilterKindId::Crop << "rectangle" << ParameterValue(QRectF(-5, -5, 200, 200));
    }
    void keepsSizeAlphaAndScale() {
        QFETCH(FilterKindId, id);
        QFETCH(QString, key);
        QFETCH(ParameterValue, value);
        auto kind = kindWith(id, key, value);
        const bool moves = id == FilterKindId::Straighten || id == FilterKindId::BumpDistortion ||
                           id == FilterKindId::PinchDistortion;
        for (bool opaque : {false, true}) {
            QImage in = opaque ? naturalImage(83, 57, 8) : translucentImage(83, 57);
            // A ratio other than the default 1 shows whether the kind carries it over to a newly
            // made image.
            in.setDevicePixelRatio(2.0);
            const QImage out = kind->apply(in);
            QVERIFY(!out.isNull());
            QCOMPARE(out.size(), in.size());
            QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(out.devicePixelRatio(), 2.0);
            for (int y = 0; y < in.height(); ++y)
                for (int x = 0; x < in.width(); ++x) {
                    const QRgb o = at(out, x, y);
                    // Kinds that move pixels are held to the input's alpha only for the opaque
                    // picture, where it means that no transparent pixels are drawn in from
                    // outside. With the fading picture their alpha rightly ends up elsewhere.
                    if (opaque || !moves) QCOMPARE(qAlpha(o), qAlpha(at(in, x, y)));
                    // Premultiplied colour may not exceed alpha: with alpha 100, a red of 120
                    // stands for no real colour. Sharpening, a bias or brightening can push a
                    // channel past it unless the kind clamps to alpha.
                    QVERIFY(qRed(o) <= qAlpha(o) && qGreen(o) <= qAlpha(o) && qBlue(o) <= qAlpha(o));
                }
        }
    }

    // Neighbourhood kinds read clamped neighbours at the edges: an even
    // picture stays even right up to its border instead of darkening.
    void edgesAreClamped_data() {
        QTest::addColumn<FilterKindId>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ParameterValue>("value");
        QTest::newRow("median") << FilterKindId::Median << QString() << ParameterValue();
        QTest::newRow("noise reduction") << FilterKindId::NoiseReduction << QString() << ParameterValue();
        QTest::newRow("blur 10") << FilterKindId::GaussianBlur << QString() << ParameterValue();
        QTest::newRow("blur 35") << FilterKindId::GaussianBlur << "radius" << ParameterValue(35.0);
        QTest::newRow("unsharp") << FilterKindId::UnsharpMask << QString() << ParameterValue();
        QTest::newRow("straighten") << FilterKindId::Straighten << "angle" << ParameterValue(-0.4);
        // Nine weights of 1/9 add up to 1, so an even picture keeps its value. If neighbours
        // outside counted as 0, a corner pixel would have only 4 of its 9 inside, and 180 would
        // drop to 80.
        QTest::newRow("box 3x3") << FilterKindId::Convolution3x3 << "weights" << ParameterValue(std::vector<double>(9, 1.0 / 9));
        QTest::newRow("column 9") << FilterKindId::Convolution9Vertical << "weights" << ParameterValue(std::vector<double>(9, 1.0 / 9));
        // With the centre on the corner, three quarters of the distorted disc lie outside the
        // picture.
        QTest::newRow("bump at corner") << FilterKindId::BumpDistortion << "center" << ParameterValue(std::vector<double>{0, 0});
        QTest::newRow("pinch at corner") << FilterKindId::PinchDistortion << "center" << ParameterValue(std::vector<double>{0, 0});
    }
    void edgesAreClamped() {
        QFETCH(FilterKindId, id);
        QFETCH(QString, key);
        QFETCH(ParameterValue, value);
        // In a single-colour picture, moving or averaging pixels changes nothing, so any
        // difference has to come from what was read beyond the border. The allowance of 1 in the
        // check is for rounding.
        const QImage in = solidImage(90, 70, QColor(180, 90, 40));
        const QImage out = kindWith(id, key, value)->apply(in);
        QVERIFY(maxChannelDifference(out, in) <= 1);
    }

    // Noise reduction's vector step must give the table's bytes for every
    // pair of original and smoothed byte, including products that end in
    // exactly one half, and for a row length that is no multiple of the step.
    void noiseReductionLoopsAgree_data() {
        // The level is given in byte units: a fraction of 0.02 becomes 0.02 * 255 = 5.1.
        QTest::addColumn<float>("level");
        QTest::addColumn<float>("gain");
        QTest::newRow("default") << float(0.02 * 255.0) << 1.4f;
        QTest::newRow("lowest level") << float(1e-4 * 255.0) << 1.f;
        QTest::newRow("highest level, sharpest") << float(0.1 * 255.0) << 3.f;
        // Both numbers are exact as floats, and an odd whole number times 1.5 ends in exactly one
        // half, such as 3 * 1.5 = 4.5. Two loops that round halves differently come apart here.
        QTest::newRow("halves") << 2.f << 1.5f;
    }
    void noiseReductionLoopsAgree() {
        QFETCH(float, level);
        QFETCH(float, gain);
        std::vector<uchar> original, smoothed;
        // Lists the 256 * 256 = 65536 possible pairs. The 13 added below make 65549, an odd
        // length, so no vector step of an even number of bytes comes out even and the tail has to
        // be handled as well.
        for (int s = 0; s < 256; ++s)
            for (int m = 0; m < 256; ++m) {
                original.push_back(uchar(s));
                smoothed.push_back(uchar(m));
            }
        for (int i = 0; i < 13; ++i) {  // a ragged end
            // The cast wraps modulo 256, so 40 * 7 = 280 is stored as 24.
            original.push_back(uchar(40 * i));
            smoothed.push_back(uchar(255 - 20 * i));
        }
        const detail::NoiseOffsets table(level, gain);
        // noiseReductionRow takes the smoothed bytes in its second argument and overwrites them
        // with the result. Each run therefore needs its own copy, and smoothed itself stays intact
        // for the failure message.
        std::vector<uchar> vector = smoothed, portable = smoothed;
        detail::noiseReductionRow(original.data(), vector.data(), int(original.size()), table, VectorLoop::Auto);
        // The portable loop is the reference; the automatic choice must match it byte for byte,
        // with no tolerance.
        detail::noiseReductionRow(original.data(), portable.data(), int(original.size()), table, VectorLoop::Portable);
        for (size_t i = 0; i < original.size(); ++i)
            if (vector[i] != portable[i])
                QFAIL(qPrintable(QString("original %1, smoothed %2: %3 instead of %4")
                                     .arg(original[i]).arg(smoothed[i]).arg(vector[i]).arg(portable[i])));
    }

    // ---- colour kinds -------------------------------------------------------------------
    void greyKindsGiveEqualChannels_data() {
        QTest::addColumn<FilterKindId>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ParameterValue>("value");
        QTest::newRow("mono") << FilterKindId::PhotoMono << QString() << ParameterValue();
        QTest::newRow("noir") << FilterKindId::PhotoNoir << QString() << ParameterValue();
        QTest::newRow("tonal") << FilterKindId::PhotoTonal << QString() << ParameterValue();
        QTest::newRow("minimum component") << FilterKindId::MinimumComponent << QString() << ParameterValue();
        QTest::newRow("maximum component") << FilterKindId::MaximumComponent << QString() << ParameterValue();
        QTest::newRow("height field") << FilterKindId::HeightFieldFromMask << QString() << ParameterValue();
        // Monochrome takes its tone from the colour, so equal channels in the colour have to give
        // equal channels in the picture.
        QTest::newRow("grey monochrome") << FilterKindId::ColorMonochrome << "color" << ParameterValue(FilterColor{0.7f, 0.7f, 0.7f, 1.f});
    }
    void greyKindsGiveEqualChannels() {
        QFETCH(FilterKindId, id);
        QFETCH(QString, key);
        QFETCH(ParameterValue, value);
        // Premultiplying scales the three channels by the same alpha, so grey stays grey in the
        // fading half and can be compared without undoing it.
        const QImage in = translucentImage(128, 96);
        const QImage out = kindWith(id, key, value)->apply(in);
        QVERIFY(!out.isNull());
        int distinct = 0;
        std::set<int> seen;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb p = at(out, x, y);
                QCOMPARE(qRed(p), qGreen(p));
                QCOMPARE(qGreen(p), qBlue(p));
                if (seen.insert(qRed(p)).second) ++distinct;
            }
        QVERIFY(distinct > 2);  // grey, not a blank
    }

    void posterizeKeepsToItsLevels_data() {
        QTest::addColumn<double>("levels");
        QTest::newRow("2") << 2.0;
        QTest::newRow("4") << 4.0;
        QTest::newRow("default 6") << 6.0;
        QTest::newRow("30") << 30.0;
    }
    void posterizeKeepsToItsLevels() {
        QFETCH(double, levels);
        auto kind = kindWith(FilterKindId::ColorPosterize, "levels", levels);
        // The picture must be opaque: premultiplying with varying alpha would spread one level
        // over many byte values and the counts below would mean nothing.
        const QImage out = kind->apply(naturalImage(160, 120, 5));
        std::set<int> values[3];
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb p = at(out, x, y);
                values[0].insert(qRed(p));
                values[1].insert(qGreen(p));
                values[2].insert(qBlue(p));
            }
        // Levels are counted for each channel on its own. The lower bound of 2 rejects a flat
        // channel, so with 2 levels each channel must show exactly two values.
        for (const auto& v : values) {
            QVERIFY2(int(v.size()) <= int(levels), qPrintable(QString("%1 values").arg(v.size())));
            QVERIFY(v.size() >= 2);
        }
    }

    // A grey ramp, opaque and at half alpha: black stays black, white white,
    // mid grey becomes the colour, and the shades climb without a jump where
    // the dark half meets the light half.
    void monochromeRunsFromBlackThroughTheColourToWhite_data() {
        QTest::addColumn<FilterColor>("colour");
        QTest::newRow("default brown") << FilterColor{0.6f, 0.45f, 0.3f, 1.f};
        QTest::newRow("saturated blue") << FilterColor{0.05f, 0.2f, 0.95f, 1.f};
    }
    void monochromeRunsFromBlackThroughTheColourToWhite() {
        QFETCH(FilterColor, colour);
        // Row 0 holds the opaque greys and row 1 the same greys at alpha 128, which lets the two
        // be compared column by column.
        QImage ramp(256, 2, QImage::Format_ARGB32_Premultiplied);
        for (int x = 0; x < 256; ++x) {
            reinterpret_cast<QRgb*>(ramp.scanLine(0))[x] = qRgb(x, x, x);
            reinterpret_cast<QRgb*>(ramp.scanLine(1))[x] = qPremultiply(qRgba(x, x, x, 128));
        }
        const QImage out = kindWith(FilterKindId::ColorMonochrome, "color", colour)->apply(ramp);
        QVERIFY(!out.isNull());
        const float c[3] = {colour.r, colour.g, colour.b};
        auto channel = [](QRgb p, int i) { return i == 0 ? qRed(p) : i == 1 ? qGreen(p) : qBlue(p); };
        QCOMPARE(at(out, 0, 0), qRgb(0, 0, 0));
        QCOMPARE(at(out, 255, 0), qRgb(255, 255, 255));
        for (int i = 0; i < 3; ++i) {
            // 128 is the byte just above the middle, 127.5, so it lands near the colour and not
            // exactly on it. For the brown, red should be within 2 of 0.6 * 255 = 153.
            QVERIFY(std::abs(channel(at(out, 128, 0), i) - int(std::lround(c[i] * 255))) <= 2);
            for (int x = 1; x < 256; ++x) {
                const int step = channel(at(out, x, 0), i) - channel(at(out, x - 1, 0), i);
                // A straight climb from black to 0.95 * 255 = 242 over 128 shades rises about 1.9
                // a step. A limit of 3 leaves room for rounding but catches a jump at the join,
                // and a negative step means the shades run backwards.
                QVERIFY2(step >= 0 && step <= 3, qPrintable(QString("channel %1 jumps by %2 at %3").arg(i).arg(step).arg(x)));
            }
        }
        for (int x = 0; x < 256; x += 5) {
            // At alpha 128 one stored unit is worth about 255 / 128 = 2 units once
            // unpremultiplied. Rounding is magnified by that much, which is why a difference of up
            // to 3 is accepted.
            const QRgb opaque = at(out, x, 0), half = qUnpremultiply(at(out, x, 1));
            QCOMPARE(qAlpha(at(out, x, 1)), 128);
            for (int i = 0; i < 3; ++i) QVERIFY(std::abs(channel(opaque, i) - channel(half, i)) <= 3);
        }
    }

    // Colour kinds treat rows in blocks with a per-pixel remainder: a pixel
    // must come out the same wherever in the row it lies, at any alpha
    // (including 0 and colour that is not validly premultiplied).
    void colourKindsTreatEveryPixelAlike_data() {
        QTest::addColumn<FilterKindId>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ParameterValue>("value");
        QTest::newRow("sepia") << FilterKindId::SepiaTone << QString() << ParameterValue();
        QTest::newRow("controls") << FilterKindId::ColorControls << "contrast" << ParameterValue(1.8);
        QTest::newRow("monochrome") << FilterKindId::ColorMonochrome << QString() << ParameterValue();
        QTest::newRow("posterize") << FilterKindId::ColorPosterize << QString() << ParameterValue();
        QTest::newRow("false colour") << FilterKindId::FalseColor << QString() << ParameterValue();
    }
    void colourKindsTreatEveryPixelAlike() {
        QFETCH(FilterKindId, id);
        QFETCH(QString, key);
        QFETCH(ParameterValue, value);
        auto kind = kindWith(id, key, value);
        // 23 is no multiple of 4, 8 or 16, so blocks of any of those sizes leave a remainder at
        // the end of the row.
        const int w = 23;
        QImage row(w, 1, QImage::Format_ARGB32_Premultiplied);
        auto* px = reinterpret_cast<QRgb*>(row.scanLine(0));
        for (int x = 0; x < w; ++x) {
            // Mixes opaque, blank and partly transparent pixels along the row. Some alphas are
            // very low, such as (7 * 37) % 256 = 3 at x = 7, where dividing by alpha is most
            // sensitive.
            const int a = x % 5 == 0 ? 255 : x % 5 == 1 ? 0 : (x * 37) % 256;
            px[x] = qPremultiply(qRgba((x * 71) % 256, (x * 113 + 40) % 256, (x * 29 + 200) % 256, a));
        }
        // Colour without alpha (not validly premultiplied) comes out blank.
        px[1] = px[w - 1] = qRgba(9, 0, 0, 0);
        // The two pixels with colour but no alpha sit near the start and at the very end, so both
        // the block code and the remainder code meet one.
        const QImage whole = kind->apply(row);
        QVERIFY(!whole.isNull());
        for (int x = 0; x < w; ++x) {
            // A picture one pixel wide cannot fill a block, so it gives the per-pixel result for
            // that colour. The comparison is exact because even a difference of 1 would show as a
            // seam where the blocks end.
            const QImage one = kind->apply(row.copy(x, 0, 1, 1));
            QVERIFY(!one.isNull());
            QCOMPARE(at(whole, x, 0), at(one, 0, 0));
            if (qAlpha(px[x]) == 0) QCOMPARE(at(whole, x, 0), 0u);
        }
    }

    void srgbCurvesRoundTrip() {
        // Every 8-bit value through both curves, in a group (no rounding in
        // between) and through the curve functions.
        QImage ramp(256, 4, QImage::Format_ARGB32_Premultiplied);
        // Red runs up, green runs down, and blue takes 7 * x modulo 256, which visits each byte
        // once because 7 is odd. Each channel thus covers all 256 values, in different
        // combinations.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 256; ++x)
                reinterpret_cast<QRgb*>(ramp.scanLine(y))[x] = qRgb(x, 255 - x, (x * 7) & 255);
        // Rounding to bytes between the curves would lose dark shades: 10 decodes to 0.77, would
        // be stored as 1 and would encode back to 13, well outside the tolerance of 1.
        const FilterGroup there("there and back", {makeFilterKind(FilterKindId::SRGBToLinear),
                                                   makeFilterKind(FilterKindId::LinearToSRGB)});
        QVERIFY(maxChannelDifference(there.apply(ramp), ramp) <= 1);
        for (int v = 0; v < 256; ++v)
            QVERIFY(std::fabs(linearToSrgb(srgbToLinear(v / 255.f)) * 255.f - v) <= 1.f);
        // Direction: decoding darkens mid grey to about a fifth of the light.
        const QRgb mid = at(makeFilterKind(FilterKindId::SRGBToLinear)->apply(solidImage(4, 4, QColor(128, 128, 128))), 1, 1);
        // 128 / 255 is 0.502, which decodes to about 0.216, and 0.216 * 255 = 55. A round trip
        // alone would also pass with the two curves swapped; this would not.
        QVERIFY(qAbs(qRed(mid) - 55) <= 1);
    }

    void falseColourMapsBlackAndWhite_data() {
        QTest::addColumn<FilterColor>("c0");
        QTest::addColumn<FilterColor>("c1");
        QTest::newRow("defaults") << FilterColor{0.3f, 0.f, 0.f, 1.f} << FilterColor{1.f, 0.9f, 0.8f, 1.f};
        QTest::newRow("blue to yellow") << FilterColor{0.f, 0.f, 1.f, 1.f} << FilterColor{1.f, 1.f, 0.f, 1.f};
    }
    void falseColourMapsBlackAndWhite() {
        QFETCH(FilterColor, c0);
        QFETCH(FilterColor, c1);
        auto kind = makeFilterKind(FilterKindId::FalseColor);
        kind->setColor("color0", c0);
        kind->setColor("color1", c1);
        QImage in(2, 1, QImage::Format_ARGB32_Premultiplied);
        reinterpret_cast<QRgb*>(in.scanLine(0))[0] = qRgb(0, 0, 0);
        reinterpret_cast<QRgb*>(in.scanLine(0))[1] = qRgb(255, 255, 255);
        const QImage out = kind->apply(in);
        // One unit of slack is needed because a colour can fall between two bytes: 0.9 * 255 =
        // 229.5 may round either way.
        auto near = [](QRgb p, FilterColor c) {
            return qAbs(qRed(p) - qRound(c.r * 255)) <= 1 && qAbs(qGreen(p) - qRound(c.g * 255)) <= 1 &&
                   qAbs(qBlue(p) - qRound(c.b * 255)) <= 1;
        };
        QVERIFY(near(at(out, 0, 0), c0));
        QVERIFY(near(at(out, 1, 0), c1));
    }

    void lightKindsGoTheRightWay() {
        const QImage grey = solidImage(8, 8, QColor(128, 128, 128));
        // A bluish neutral re-lit as daylight: warmer.
        auto warm = kindWith(FilterKindId::TemperatureAndTint, "neutral", std::vector<double>{14500, 0});
        const QRgb w = at(warm->apply(grey), 3, 3);
        QVERIFY(qRed(w) > 128 + 5 && qBlue(w) < 128 - 5);
        // +1 EV doubles the light: mid grey (0.216 linear) becomes 0.432, 175 encoded.
        const QRgb e = at(kindWith(FilterKindId::ExposureAdjust, "ev", 1.0)->apply(grey), 3, 3);
        QVERIFY(qAbs(qRed(e) - 175) <= 1);
        // Multiply by the accent colour at full alpha.
        const QRgb t = at(kindWith(FilterKindId::ColorMultiply, "color", FilterColor{0.2f, 0.6f, 1.f, 1.f})
                              ->apply(solidImage(2, 2, QColor(200, 200, 200))), 0, 0);
        // The factors apply to the encoded bytes, not to linear light: 200 * 0.2 = 40 and 200 *
        // 0.6 = 120. Blue has factor 1 and has to come through unchanged.
        QVERIFY(qAbs(qRed(t) - 40) <= 1 && qAbs(qGreen(t) - 120) <= 1 && qBlue(t) == 200);
    }

    // ---- neighbourhood kinds ---------------------------------------------------------------
    void medianRemovesASpeck_data() {
        QTest::addColumn<QPoint>("speck");
        QTest::newRow("inside") << QPoint(10, 7);
        // With clamped edges a corner pixel fills 4 of the 9 places in its own 3 x 3 window, and
        // one on an edge fills 2. The background still holds at least 5, so the median removes the
        // speck completely.
        QTest::newRow("corner") << QPoint(0, 0);
        QTest::newRow("edge") << QPoint(19, 5);
    }
    void medianRemovesASpeck() {
        QFETCH(QPoint, speck);
        QImage in = solidImage(20, 15, QColor(60, 120, 30));
        in.setPixel(speck, qRgb(255, 255, 255));
        const QImage out = makeFilterKind(FilterKindId::Median)->apply(in);
        QCOMPARE(maxChannelDifference(out, solidImage(20, 15, QColor(60, 120, 30))), 0);
    }

    // The kinds that split the rows into bands (and runs) give the pixels of
    // the whole picture done at once, on any number of threads: the median
    // those of one OpenCV median over the picture, the height field those of
    // a single thread.
    void bandsGiveTheWholePicturesPixels_data() {
        QTest::addColumn<FilterKindId>("id");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("threads");
        QTest::newRow("median, one thread") << FilterKindId::Median << QSize(150, 101) << 1;
        // 301 rows divide evenly by neither 3 nor 8, so an equal split among the threads is
        // impossible.
        QTest::newRow("median, 3 threads") << FilterKindId::Median << QSize(1400, 301) << 3;
        QTest::newRow("median, every core") << FilterKindId::Median << QSize(1400, 301) << 0;
        QTest::newRow("median, more threads than bands") << FilterKindId::Median << QSize(1400, 301) << 8;
        QTest::newRow("median, one row") << FilterKindId::Median << QSize(1400, 1) << 0;
        QTest::newRow("height field, 3 threads") << FilterKindId::HeightFieldFromMask << QSize(1400, 301) << 3;
        QTest::newRow("height field, every core") << FilterKindId::HeightFieldFromMask << QSize(1400, 301) << 0;
    }
    void bandsGiveTheWholePicturesPixels() {
        QFETCH(FilterKindId, id);
        QFETCH(QSize, size);
        QFETCH(int, threads);
        const QImage in = translucentImage(size.width(), size.height());
        QImage whole;
        if (id == FilterKindId::Median) {
            // medianBlur keeps the destination's buffer only if its size and type already match
            // the source. The image is therefore allocated in full first, so that the result is
            // written straight into it.
            whole = QImage(in.size(), QImage::Format_ARGB32_Premultiplied);
            cv::Mat dst = detail::matOf(whole);
            cv::medianBlur(detail::constMatOf(in), dst, 3);
            // The median has run over the alpha channel as well, so the input's alpha has to be
            // put back before this can serve as the reference.
            detail::restoreAlpha(whole, in);
        } else {
            setFilterThreads(1);
            whole = makeFilterKind(id)->apply(in);
        }
        setFilterThreads(threads);
        const QImage banded = makeFilterKind(id)->apply(in);
        // Returns to the default before the comparisons, because a failing QCOMPARE leaves the
        // slot at once and would carry this row's thread count into later tests.
        setFilterThreads(0);
        QCOMPARE(banded.size(), in.size());
        // Checked before the plain image comparison so that a failure reports how far the pixels
        // are apart.
        QCOMPARE(maxChannelDifference(banded, whole), 0);
        QCOMPARE(banded, whole);
    }

    void largeBlursMatchAnExactGaussian_data() {
        QTest::addColumn<double>("sigma");
        QTest::newRow("4") << 4.0;
        QTest::newRow("10") << 10.0;
        QTest::newRow("20") << 20.0;
        QTest::newRow("45") << 45.0;
    }
    void largeBlursMatchAnExactGaussian() {
        QFETCH(double, sigma);
        QImage in = naturalImage(400, 300, 9);
        // Hard shapes are where a cheap blur shows its seams.
        for (int y = 100; y < 180; ++y)
            for (int x = 150; x < 260; ++x) in.setPixel(x, y, qRgb(250, 250, 250));
        cv::Mat exact;
        // A zero kernel size makes OpenCV derive it from sigma. Replicated borders correspond to
        // the clamped edges of the blur being tested, and the radius parameter is taken to be the
        // same sigma.
        cv::GaussianBlur(detail::constMatOf(in), exact, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        const QImage out = kindWith(FilterKindId::GaussianBlur, "radius", sigma)->apply(in);
        // Within a few pixels of the border the exact blur leans on the single
        // replicated edge pixel, the reduced one on a block of them; both are
        // clamped (edgesAreClamped), so only the inside is compared.
        const int margin = int(std::max(16.0, 2 * sigma));
        const cv::Rect inside(margin, margin, in.width() - 2 * margin, in.height() - 2 * margin);
        cv::Mat diff;
        cv::absdiff(detail::constMatOf(out)(inside), exact(inside), diff);
        double worst = 0;
        // minMaxLoc with locations or masks works on single-channel data, so the four channels are
        // laid side by side first; worst is then the largest difference in any channel, alpha
        // included.
        cv::minMaxLoc(diff.reshape(1), nullptr, &worst);
        QVERIFY2(worst <= 4, qPrintable(QString("differs by %1").arg(worst)));
    }

    void distortionsLeaveTheOutsideAlone_data() {
        QTest::addColumn<FilterKindId>("id");
        QTest::addColumn<double>("cx");
        QTest::addColumn<double>("cy");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("scale");
        QTest::newRow("bump") << FilterKindId::BumpDistortion << 60.0 << 50.0 << 30.0 << 0.5;
        QTest::newRow("dent") << FilterKindId::BumpDistortion << 60.0 << 50.0 << 30.0 << -0.2;
        // The disc reaches past the left and bottom borders of the 140 x 100 picture.
        QTest::newRow("bump over the edge") << FilterKindId::BumpDistortion << 5.0 << 90.0 << 25.0 << 0.4;
        QTest::newRow("pinch") << FilterKindId::PinchDistortion << 70.0 << 40.0 << 35.5 << 0.1;
        QTest::newRow("strong pinch") << FilterKindId::PinchDistortion << 70.0 << 40.0 << 20.0 << 2.0;
    }
    void distortionsLeaveTheOutsideAlone() {
        QFETCH(FilterKindId, id);
        QFETCH(double, cx);
        QFETCH(double, cy);
        QFETCH(double, radius);
        QFETCH(double, scale);
        auto kind = makeFilterKind(id);
        kind->setVector("center", {cx, cy});
        kind->setScalar("radius", radius);
        kind->setScalar("scale", scale);
        const QImage in = naturalImage(140, 100, 11);
        const QImage out = kind->apply(in);
        int changedInside = 0;
        for (int y = 0; y < in.height(); ++y)
            for (int x = 0; x < in.width(); ++x) {
                // Distance is measured from pixel centres. For the centre (60, 50) and radius 30,
                // pixel (90, 49) lies at 30.504 and must be untouched, while (89, 49) at 29.504
                // may change.
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                // Outside the disc the match must be exact, so resampling those pixels, even with
                // tiny errors, is not allowed.
                if (d >= radius) QCOMPARE(at(out, x, y), at(in, x, y));
                else if (at(out, x, y) != at(in, x, y)) ++changedInside;
            }
        // Without this, a kind that returned its input unchanged would pass.
        QVERIFY(changedInside > 0);
    }

    void cropKeepsTheRectangle() {
        auto crop = kindWith(FilterKindId::Crop, "rectangle", QRectF(10.2, 5, 30, 20.5));
        const QImage in = naturalImage(60, 40, 2);
        const QImage out = crop->apply(in);
        // A fractional rectangle grows outwards to whole pixels: x from 10.2 to 40.2 becomes 10 to
        // 41, which is 31 columns, and y from 5 to 25.5 becomes 5 to 26, which is 21 rows.
        QCOMPARE(out.size(), QSize(31, 21));
        QCOMPARE(at(out, 0, 0), at(in, 10, 5));
        crop->setExtent("rectangle", QRectF(100, 100, 10, 10));
        QVERIFY(crop->apply(in).isNull());  // misses the picture: a failure
    }

    // ---- groups and sliders ------------------------------------------------------------------
    void groupAppliesInOrder_data() {
        QTest::addColumn<FilterKindId>("first");
        QTest::addColumn<FilterKindId>("second");
        QTest::newRow("blur, posterize") << FilterKindId::GaussianBlur << FilterKindId::ColorPosterize;
        QTest::newRow("posterize, sepia") << FilterKindId::ColorPosterize << FilterKindId::SepiaTone;
        QTest::newRow("noir, fade") << FilterKindId::PhotoNoir << FilterKindId::PhotoFade;
        QTest::newRow("false colour, chrome") << FilterKindId::FalseColor << FilterKindId::PhotoChrome;
    }
    void groupAppliesInOrder() {
        QFETCH(FilterKindId, first);
        QFETCH(FilterKindId, second);
        const QImage in = naturalImage(120, 90, 4);
        // The same two kind objects serve the separate steps and both groups, so their parameters
        // cannot differ between the results.
        auto a = makeFilterKind(first), b = makeFilterKind(second);
        const QImage stepByStep = b->apply(a->apply(in));
        const QImage grouped = FilterGroup("g", {a, b}).apply(in);
        const QImage reversed = FilterGroup("r", {b, a}).apply(in);
        // Applying the kinds one at a time rounds to bytes in between, which a group need not do,
        // so small differences are accepted.
        QVERIFY(maxChannelDifference(grouped, stepByStep) <= 2);
        // The pairs are chosen so that order matters; if both orders gave similar pictures, the
        // check above could not tell whether the group kept to its own.
        QVERIFY(maxChannelDifference(reversed, grouped) > 8);
    }

    void groupListsAndResetsSliders() {
        auto sepia = makeFilterKind(FilterKindId::SepiaTone);
        auto controls = makeFilterKind(FilterKindId::ColorControls);
        FilterGroup group("g", {sepia, makeFilterKind(FilterKindId::PhotoFade), controls});
        const FilterSliders sliders = group.sliders();
        QStringList names;
        for (const auto& s : sliders) names << s->name();
        // Sliders follow the order of the kinds in the group. The fade in the middle contributes
        // none, so index 0 belongs to sepia and 1 to 3 belong to the colour controls.
        QCOMPARE(names, (QStringList{"Intensity", "Saturation", "Brightness", "Contrast"}));
        QCOMPARE(sliders[3]->minimum(), 0.25);
        QCOMPARE(sliders[3]->maximum(), 4.0);
        QCOMPARE(sliders[3]->defaultValue(), 1.0);
        sliders[0]->setValue(0.25);
        sliders[2]->setValue(0.3);
        // The values are read from the kinds, not the sliders, which shows that a slider writes
        // through to the very object that was put into the group.
        QCOMPARE(sepia->scalar("intensity"), 0.25);
        QCOMPARE(controls->scalar("brightness"), 0.3);
        for (const auto& s : sliders) s->reset();
        QCOMPARE(sepia->scalar("intensity"), 1.0);
        QCOMPARE(controls->scalar("brightness"), 0.0);
    }

    void misuseOfParametersIsStopped() {
        auto kind = makeFilterKind(FilterKindId::Vignette);
        // Misuse must raise a logic_error rather than be ignored: first an unknown key, then a
        // scalar set as a vector, then a 3 x 3 kernel given 2 weights instead of 9.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, kind->setScalar("inputRadius", 1.0));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, kind->setVector("radius", {1.0}));
        auto conv = makeFilterKind(FilterKindId::Convolution3x3);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, conv->setVector("weights", {1.0, 2.0}));
        kind->setScalar("intensity", -5);
        kind->resetToDefaults();
        QCOMPARE(kind->scalar("intensity"), 0.0);
    }

    void nullImagesFailCleanly() {
        // A null picture must come back as null from each kind, whether it is an identity or does
        // real work, and callers can test for failure the same way in both cases.
        for (FilterKindId id : allFilterKindIds()) QVERIFY(makeFilterKind(id)->apply(QImage()).isNull());
        QVERIFY(FilterGroup("g", {makeFilterKind(FilterKindId::Median)}).apply(QImage()).isNull());
    }

    void aspectFillCoversAndCentres() {
        QImage wide(400, 100, QImage::Format_ARGB32_Premultiplied);
        wide.fill(Qt::red);
        for (int y = 0; y < 100; ++y)
            for (int x = 175; x < 225; ++x) wide.setPixel(x, y, qRgb(0, 0, 255));
        // Filling 200 x 200 takes the larger scale, 200 / 100 = 2, which makes the picture 800 x
        // 200. The middle 200 columns correspond to source columns 150 to 249, so the blue band
        // from 175 to 224 lands at about 50 to 149: x = 100 is blue and x = 2 is red.
        const QImage out = resizeAspectFill(wide, QSize(200, 200));
        QCOMPARE(out.size(), QSize(200, 200));
        QCOMPARE(qBlue(out.pixel(100, 100)), 255);  // the middle of the picture stays in the middle
        QCOMPARE(qRed(out.pixel(2, 100)), 255);
    }
};

// Supplies main, which creates the application object and runs the slots. The generated moc code
// is included after it because a Q_OBJECT class defined in a source file needs its meta-object
// compiled in the same place.
QTEST_MAIN(FilterKindsTest)
#include "test_filterkinds.moc"
