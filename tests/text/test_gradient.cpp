// Colour stops and the colour slider's track gradient.
#include "text/Gradient.h"

#include <QtTest>

using glint::text::Gradient;
using glint::text::HSBColor;
using glint::text::makeTrackGradient;

// Registers the type with Qt's meta-type system so addColumn and QFETCH can carry an HSBColor. The
// std::vector<HSBColor> columns rely on it too. The macro has to stand at global scope, outside
// any namespace.
Q_DECLARE_METATYPE(HSBColor)

namespace {

// Hue runs from 0 to 1 here, not in degrees. The three hues rise in this order, so a gradient from
// red to blue takes the rising-hue path.
const HSBColor kRed{0, 1, 1};
const HSBColor kGreen{0.33, 1, 1};
const HSBColor kBlue{0.66, 1, 1};

// Compares field by field. The default tolerance suits expected values written to four decimals:
// 0.1 / 0.157 = 0.63694 passes as 0.6369. A NaN in either colour makes a comparison false, so it
// fails the test.
bool near(const HSBColor& a, const HSBColor& b, double eps = 1e-4) {
    return std::fabs(a.hue - b.hue) < eps && std::fabs(a.saturation - b.saturation) < eps &&
           std::fabs(a.brightness - b.brightness) < eps;
}

// The failure text for QVERIFY2; the QByteArray converts implicitly to the const char* that the
// macro expects.
QByteArray describe(const HSBColor& c) {
    return QByteArray::number(c.hue, 'f', 4) + ", " + QByteArray::number(c.saturation, 'f', 4) + ", " +
           QByteArray::number(c.brightness, 'f', 4);
}

}  // namespace

// Checks how stops are paired and sorted, how a colour is read between them, and how the slider's
// track is built from them. Each _data slot fills the rows for the slot of the same name, which
// then runs once per row. The gradients are built afresh inside each test, so no state passes from
// one to the next.
class GradientTest : public QObject {
    Q_OBJECT
private slots:
    void construction_data() {
        QTest::addColumn<std::vector<HSBColor>>("colors");
        QTest::addColumn<std::vector<double>>("locations");
        QTest::addColumn<std::vector<HSBColor>>("expectedColors");
        QTest::addColumn<std::vector<double>>("expectedLocations");

        using C = std::vector<HSBColor>;
        using L = std::vector<double>;
        QTest::newRow("more colours than locations") << C{kRed, kGreen, kBlue} << L{0, 1} << C{kRed, kGreen} << L{0, 1};
        // The lists are cut to the shorter length before sorting: red keeps 0.5, its partner by
        // index, although 0.1 is the smallest location given.
        QTest::newRow("more locations than colours") << C{kRed} << L{0.5, 0.1, 0.9} << C{kRed} << L{0.5};
        QTest::newRow("out of order sorted") << C{kRed, kGreen, kBlue} << L{0.9, 0.1, 0.5}
                                             << C{kGreen, kBlue, kRed} << L{0.1, 0.5, 0.9};
        // Needs a stable sort: blue and green share 0.5, and blue comes first because it was given
        // first.
        QTest::newRow("equal locations keep their order") << C{kBlue, kRed, kGreen} << L{0.5, 0.2, 0.5}
                                                          << C{kRed, kBlue, kGreen} << L{0.2, 0.5, 0.5};
        QTest::newRow("no locations") << C{kRed} << L{} << C{} << L{};
    }
    void construction() {
        QFETCH(std::vector<HSBColor>, colors);
        QFETCH(std::vector<double>, locations);
        QFETCH(std::vector<HSBColor>, expectedColors);
        QFETCH(std::vector<double>, expectedLocations);
        const Gradient g(colors, locations);
        QVERIFY(g.colors() == expectedColors);
        QVERIFY(g.locations() == expectedLocations);
    }

    void colorAt_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<HSBColor>("expected");
        // Stops: red (0, 1, 1) at 0.2, a grey (0.5, 0, 0.4) at 0.6, blue at 0.8.
        QTest::newRow("before the first stop") << -3.0 << kRed;
        QTest::newRow("at the first stop") << 0.2 << kRed;
        // 0.4 is halfway from 0.2 to 0.6, so each field is the mean of the two stops: saturation
        // (1 + 0) / 2 = 0.5, brightness (1 + 0.4) / 2 = 0.7.
        QTest::newRow("between rising hues") << 0.4 << HSBColor{0.25, 0.5, 0.7};
        // Each field runs from its smaller to its larger value, so at the
        // grey stop the falling saturation and the rising brightness both
        // read their larger value.
        QTest::newRow("at an inner stop") << 0.6 << HSBColor{0.5, 1, 1};
        // The grey has saturation 0, so no reversal although the hue rises.
        QTest::newRow("out of a grey") << 0.7 << HSBColor{0.58, 0.5, 0.7};
        QTest::newRow("at the last stop") << 0.8 << kBlue;
        QTest::newRow("past the last stop") << 5.0 << kBlue;
        // NaN compares false with every location, so a change in the order or sense of the range
        // checks can alter this result.
        QTest::newRow("not a number") << std::nan("") << kRed;
    }
    void colorAt() {
        QFETCH(double, x);
        QFETCH(HSBColor, expected);
        const Gradient g({kRed, HSBColor{0.5, 0, 0.4}, kBlue}, {0.2, 0.6, 0.8});
        const HSBColor got = g.color(x);
        QVERIFY2(near(got, expected), describe(got));
    }

    // Where the hue falls from one stop to the next, the walk runs from the
    // first stop's values to the second's, not the other way round.
    void fallingHueRunsFromTheFirstStop() {
        const Gradient g({HSBColor{0.9, 1, 1}, HSBColor{0.5, 1, 0.2}}, {0, 1});
        // A quarter of the way: hue 0.9 - 0.25 * 0.4 = 0.8 and brightness 1 - 0.25 * 0.8 = 0.8.
        QVERIFY2(near(g.color(0.25), HSBColor{0.8, 1, 0.8}), describe(g.color(0.25)));
        // Just inside each end, so the interpolation itself must meet the stops there, without
        // help from the handling of positions outside them.
        QVERIFY2(near(g.color(1e-9), HSBColor{0.9, 1, 1}), describe(g.color(1e-9)));
        QVERIFY2(near(g.color(0.999999), HSBColor{0.5, 1, 0.2}), describe(g.color(0.999999)));
    }

    void emptyGradientIsBlack() {
        const Gradient empty;
        QCOMPARE(empty.color(0.5), HSBColor::black());
        // A location without a colour makes no stop, so this gradient is as empty as the default
        // one.
        QCOMPARE(Gradient({}, {0.5}).color(0), HSBColor::black());
    }

    void oneStopEverywhere() {
        const Gradient g({kGreen}, {0.5});
        QCOMPARE(g.color(0), kGreen);
        QCOMPARE(g.color(1), kGreen);
    }

    void trackGradientStops() {
        const Gradient g = makeTrackGradient(1, 0.15, 0.15);
        // White at 0, eleven hue stops, black at 1. The hue stops share the 0.7 left between the
        // two end zones: the first lies at 0.15 + 0.7 * 0.01 = 0.157, the second at 0.15 + 0.7 *
        // 0.1 = 0.22.
        const std::vector<double> expected = {0, 0.157, 0.22, 0.29, 0.36, 0.43, 0.5,
                                              0.57, 0.64, 0.71, 0.78, 0.843, 1};
        // A failed QCOMPARE leaves the function, so the indexing below stays in range.
        QCOMPARE(g.locations().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) QVERIFY(std::fabs(g.locations()[i] - expected[i]) < 1e-9);
        QCOMPARE(g.colors().front(), HSBColor::white());
        QCOMPARE(g.colors().back(), HSBColor::black());
        // Hue falls as the location rises, from 0.99 here to 0.01 at index 11. The extra
        // parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(g.colors()[1], (HSBColor{0.99, 1, 1}));
        QCOMPARE(g.colors()[11], (HSBColor{0.01, 1, 1}));
        // The saturation argument goes into every hue stop, not white or black.
        const Gradient pale = makeTrackGradient(0.3, 0.1, 0.2);
        QCOMPARE(pale.colors()[5].saturation, 0.3);
        // Unequal end zones tell the two arguments apart: the first hue stop is at 0.107, and
        // would be at 0.207 if they were swapped.
        QVERIFY(std::fabs(pale.locations()[1] - (0.7 * 0.01 + 0.1)) < 1e-12);
        QVERIFY(std::fabs(pale.locations()[11] - (0.7 * 0.99 + 0.1)) < 1e-12);
    }

    void trackGradientColours_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<HSBColor>("expected");
        QTest::newRow("white end") << 0.0 << HSBColor{1, 0, 1};
        // 0.1 / 0.157 = 0.6369 of the way. The hue rises from 0.99 towards white's 1, giving 0.99
        // + 0.01 * 0.6369 = 0.9964, while the saturation rises from 0.
        QTest::newRow("out of white") << 0.1 << HSBColor{0.9964, 0.6369, 1};
        // The stop itself holds hue 0.99, but an inner stop is read as the end of the segment
        // before it, where the hue has reached 1.
        QTest::newRow("first hue stop") << 0.157 << HSBColor{1, 1, 1};
        QTest::newRow("middle") << 0.5 << HSBColor{0.5, 1, 1};
        QTest::newRow("between hue stops") << 0.255 << HSBColor{0.85, 1, 1};
        // (0.9 - 0.843) / 0.157 = 0.3631 of the way into black. The hue falls here, so the
        // brightness runs from 1 down to 0.6369.
        QTest::newRow("into black") << 0.9 << HSBColor{0.0064, 1, 0.6369};
        QTest::newRow("black end") << 1.0 << HSBColor{0, 1, 0};
    }
    void trackGradientColours() {
        QFETCH(double, x);
        QFETCH(HSBColor, expected);
        const HSBColor got = makeTrackGradient(1, 0.15, 0.15).color(x);
        QVERIFY2(near(got, expected), describe(got));
    }

    // Out of white the saturation rises from 0 and the hue stays between 0.99
    // and 1, never passing through the other hues.
    void outOfWhiteStaysNearVioletRed() {
        const Gradient g = makeTrackGradient(1, 0.15, 0.15);
        // Below any real saturation, so the first sample passes the strict comparison.
        double lastSat = -1;
        for (double x = 0.001; x < 0.157; x += 0.01) {
            const HSBColor c = g.color(x);
            QVERIFY2(c.hue >= 0.99 && c.hue <= 1.0, describe(c));
            QVERIFY(c.saturation > lastSat);
            lastSat = c.saturation;
        }
    }

    void conversion_data() {
        QTest::addColumn<HSBColor>("hsb");
        QTest::addColumn<QColor>("rgb");
        QTest::newRow("white constant") << HSBColor::white() << QColor(255, 255, 255);
        QTest::newRow("black constant") << HSBColor::black() << QColor(0, 0, 0);
        QTest::newRow("hue 1 is red") << HSBColor{1, 1, 1} << QColor(255, 0, 0);
        QTest::newRow("cyan") << HSBColor{0.5, 1, 1} << QColor(0, 255, 255);
        // With saturation 0 the hue has no effect: each channel is 0.6 * 255 = 153.
        QTest::newRow("grey") << HSBColor{0.3, 0, 0.6} << QColor(153, 153, 153);
    }
    void conversion() {
        QFETCH(HSBColor, hsb);
        QFETCH(QColor, rgb);
        const QColor c = hsb.toColor();
        // Checked on its own because QColor::rgb() reports full opacity whatever the alpha is.
        QCOMPARE(c.alpha(), 255);
        // Compares the 8-bit channels; QColor's own == would also require the same colour spec.
        QCOMPARE(c.rgb(), rgb.rgb());
    }
};

// No application object is created; colour values and plain arithmetic do not need one.
QTEST_APPLESS_MAIN(GradientTest)
#include "test_gradient.moc"
