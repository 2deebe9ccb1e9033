// Where the share menu opens: clear of the button it belongs to and inside
// the window, whatever room each side of the button leaves.
#include "kit/ShareMenu.h"

#include <QtTest>

using glint::kit::ShareMenu;

class ShareMenuTest : public QObject {
    Q_OBJECT
private slots:
    void placement_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("menu");
        QTest::addColumn<QString>("side");  // "above", "below" or "over"
        const QSize menu(174, 158);
        QTest::newRow("button at the bottom") << QRect(0, 0, 390, 844) << QRect(95, 756, 200, 52) << menu << "above";
        QTest::newRow("wide window, offset on the desktop")
            << QRect(300, 200, 1280, 1000) << QRect(840, 1112, 200, 52) << menu << "above";
        QTest::newRow("button at the top") << QRect(0, 0, 390, 844) << QRect(300, 12, 60, 40) << menu << "below";
        QTest::newRow("button in a corner, right edge")
            << QRect(0, 0, 390, 844) << QRect(340, 780, 44, 44) << menu << "above";
        QTest::newRow("no room either side") << QRect(0, 0, 390, 300) << QRect(95, 120, 200, 52) << menu << "over";
    }
    void placement() {
        QFETCH(QRect, window);
        QFETCH(QRect, anchor);
        QFETCH(QSize, menu);
        QFETCH(QString, side);
        const QRect placed(ShareMenu::placement(menu, anchor, window), menu);
        QVERIFY2(window.contains(placed), qPrintable(QString("%1,%2").arg(placed.x()).arg(placed.y())));
        if (side == "above") QVERIFY(placed.bottom() < anchor.top());
        else if (side == "below") QVERIFY(placed.top() > anchor.bottom());
        else QVERIFY(placed.intersects(anchor));
        // Centred on the button where the window leaves room for it.
        const QRect centred(QPoint(anchor.center().x() - menu.width() / 2, placed.y()), menu);
        if (window.adjusted(8, 0, -8, 0).contains(centred)) QCOMPARE(placed.x(), centred.x());
    }
};

QTEST_MAIN(ShareMenuTest)
#include "test_sharemenu.moc"
