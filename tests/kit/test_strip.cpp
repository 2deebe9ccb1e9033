// The strip's cell shadows: cast by what a cell draws, moved by the offset
// and spread over the radius; none unless asked for.
#include "kit/Strip.h"

#include <QPainter>
#include <QtTest>

using namespace glint::kit;

namespace {

// One opaque white 40 x 40 cell, 20 points from the strip's left edge.
class OneCell : public StripSource {
public:
    int numberOfItems(int) const override { return 1; }
    QSizeF itemSize(StripIndex) const override { return {40, 40}; }
    // Left and right are 20, top and bottom 10. With the 40 x 40 item the cell covers x 20 to 60
    // and y 10 to 50, which exactly fills the strip's height of 60.
    QMarginsF sectionInsets(int) const override { return QMarginsF(20, 10, 20, 10); }
    StripCell cell(StripIndex) const override {
        StripCell c;
        c.layout = StripCell::Layout::Caption;
        c.background = Qt::white;
        return c;
    }
};

int lightness(const QImage& image, QPoint at) { return qGray(image.pixel(at)); }

}  // namespace

class StripTest : public QObject {
    Q_OBJECT
private slots:
    void cellShadows_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("darkRight");
        QTest::addColumn<bool>("darkAbove");
        // Offset and radius are set here too, so the transparent colour alone has to switch the
        // shadow off.
        QTest::newRow("none") << QColor(Qt::transparent) << QPointF(4, 0) << 2.0 << false << false;
        QTest::newRow("hard, to the right") << QColor(0, 0, 0, 128) << QPointF(4, 0) << 0.0 << true << false;
        // The offset has no vertical part, so only the blur can darken the point above the cell;
        // with radius 0 that point stays clear.
        QTest::newRow("soft, to the right") << QColor(0, 0, 0, 128) << QPointF(4, 0) << 3.0 << true << true;
    }
    void cellShadows() {
        QFETCH(QColor, color);
        QFETCH(QPointF, offset);
        QFETCH(double, radius);
        QFETCH(bool, darkRight);
        QFETCH(bool, darkAbove);
        // Declared before the strip, which is given a pointer to it, so it is destroyed after the
        // strip.
        OneCell source;
        Strip strip;
        strip.resize(140, 60);
        strip.setSource(&source);
        strip.setCellShadow(color, offset, radius);
        // The strip laid over a grey ground.
        QImage shot(strip.viewport()->size(), QImage::Format_RGB32);
        shot.fill(QColor(200, 200, 200));
        {
            QPainter p(&shot);
            p.drawImage(0, 0, strip.viewport()->grab().toImage());
        }
        const QRectF cell = strip.itemRect({0, 0});
        // Far to the right of the cell, beyond the reach of a shadow moved by 4 and spread over 3.
        const int background = lightness(shot, QPoint(130, 30));
        // Two points past the edge, at x 62: a shadow moved by 4 reaches to 64 and covers it.
        const int right = lightness(shot, QPoint(int(cell.right()) + 2, int(cell.center().y())));
        const int above = lightness(shot, QPoint(int(cell.center().x()), int(cell.top()) - 2));
        // The shadow also falls behind the cell's centre, so pure white there shows that the cell
        // is painted over it.
        QCOMPARE(lightness(shot, cell.center().toPoint()), 255);
        // Half-opaque black takes a ground of 200 down to about 100, far past the margin of 30.
        // The blurred edge above is much fainter, hence the margin of 5 there.
        QCOMPARE(right < background - 30, darkRight);
        QCOMPARE(above < background - 5, darkAbove);
    }
};

QTEST_MAIN(StripTest)
#include "test_strip.moc"
