// Hex text to colour, including the scanner's leniencies.
#include "imaging/ColorHex.h"
#include "imaging/TextTables.h"

#include <QtTest>

using glint::imaging::colorFromHexString;

class ColorHexTest : public QObject {
    Q_OBJECT
private slots:
    // Alpha comes only from the argument, never from the text. The three colour columns are the
    // low 24 bits of the number that was scanned.
    void parses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<double>("expectedAlpha");

        QTest::newRow("six digits") << "43d5b8" << 1.0 << 67 << 213 << 184 << 1.0;
        QTest::newRow("number sign, half alpha") << "#212529" << 0.5 << 0x21 << 0x25 << 0x29 << 0.5;
        QTest::newRow("upper case") << "FF0A54" << 1.0 << 255 << 10 << 84 << 1.0;
        // The text is read as the number 0x000fff, which gives red 0, green 15 and blue 255, not
        // white.
        QTest::newRow("no short form") << "fff" << 1.0 << 0 << 15 << 255 << 1.0;
        QTest::newRow("eight digits keep the low six") << "ff212529" << 1.0 << 0x21 << 0x25 << 0x29 << 1.0;
        QTest::newRow("no hex digit") << "zz" << 1.0 << 0 << 0 << 0 << 1.0;
        QTest::newRow("empty") << "" << 1.0 << 0 << 0 << 0 << 1.0;
        QTest::newRow("only a number sign") << "#" << 1.0 << 0 << 0 << 0 << 1.0;
        // The "c" is a hex digit and the "o" ends the scan, so the value is 0x00000c and blue is
        // 12.
        QTest::newRow("stops at first non-hex") << "color-wheel" << 1.0 << 0 << 0 << 12 << 1.0;
        QTest::newRow("leading white space") << " \t0a0b0c" << 1.0 << 10 << 11 << 12 << 1.0;
        // White space is skipped after the number sign has been dropped. In the next row the sign
        // is not the first character, so it stays, stops the scan at once and leaves 0.
        QTest::newRow("number sign then space") << "# 0a0b0c" << 1.0 << 10 << 11 << 12 << 1.0;
        QTest::newRow("space before number sign") << " #0a0b0c" << 1.0 << 0 << 0 << 0 << 1.0;
        QTest::newRow("only one number sign dropped") << "##0a0b0c" << 1.0 << 0 << 0 << 0 << 1.0;
        QTest::newRow("0x prefix") << "0x112233" << 1.0 << 0x11 << 0x22 << 0x33 << 1.0;
        QTest::newRow("0X prefix after sign") << "#0X112233" << 1.0 << 0x11 << 0x22 << 0x33 << 1.0;
        QTest::newRow("0x without digits reads 0") << "0xg" << 1.0 << 0 << 0 << 0 << 1.0;
        QTest::newRow("trailing junk") << "123456zz99" << 1.0 << 0x12 << 0x34 << 0x56 << 1.0;
        QTest::newRow("16 digits, largest value") << "ffffffffffffffff" << 1.0 << 255 << 255 << 255 << 1.0;
        // These 19 digits do not fit in 64 bits. Merely dropping the high bits would leave ef0123,
        // or 239, 1, 35; white shows that the value sticks at its maximum.
        QTest::newRow("overflow saturates") << "123456789abcdef0123" << 1.0 << 255 << 255 << 255 << 1.0;
        QTest::newRow("alpha above 1 clamps") << "000000" << 3.0 << 0 << 0 << 0 << 1.0;
        QTest::newRow("negative alpha clamps") << "ffffff" << -1.0 << 255 << 255 << 255 << 0.0;
    }

    void parses() {
        QFETCH(QString, text);
        QFETCH(double, alpha);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(double, expectedAlpha);
        const QColor c = colorFromHexString(text, alpha);
        // Text without a usable digit must still give a valid colour, namely black.
        QVERIFY(c.isValid());
        QCOMPARE(c.red(), red);
        QCOMPARE(c.green(), green);
        QCOMPARE(c.blue(), blue);
        // QColor keeps alpha in 16 bits, so 0.5 does not come back exactly. Comparing thousandths
        // absorbs that difference.
        QCOMPARE(qRound(c.alphaF() * 1000), qRound(expectedAlpha * 1000));
    }

    // Every palette colour converts to exactly its six digits.
    void paletteRoundTrips() {
        const auto& palette = glint::imaging::textColorPalette();
        // Entry 0 is left out of the check. The others must be six lower-case digits without a
        // number sign, because name() returns "#rrggbb" in lower case.
        for (int i = 1; i < palette.size(); ++i) {
            const QColor c = colorFromHexString(palette[i], 1.0);
            QCOMPARE(c.name().mid(1), palette[i]);
        }
    }
};

QTEST_MAIN(ColorHexTest)
#include "test_colorhex.moc"
