// The colour slider: its hit area, the colours a press gives on and off the
// track, the bubble's states and the events it sends; and its host, which
// recolours the chosen label.
#include "text/ColorSlider.h"
#include "text/ColorSliderHost.h"
#include "text/TextSelection.h"
#include "text/TextLabel.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace glint::text;

Q_DECLARE_METATYPE(HSBColor)

namespace {

bool near(const HSBColor& a, const HSBColor& b, double eps = 1e-3) {
    return std::fabs(a.hue - b.hue) < eps && std::fabs(a.saturation - b.saturation) < eps &&
           std::fabs(a.brightness - b.brightness) < eps;
}

QByteArray describe(const HSBColor& c) {
    return QByteArray::number(c.hue, 'f', 4) + ", " + QByteArray::number(c.saturation, 'f', 4) + ", " +
           QByteArray::number(c.brightness, 'f', 4);
}

// A 400 x 200 parent with a horizontal 280 x 15 slider at (60, 85), its
// events recorded in order.
struct Rig {
    QStringList events;  // outlives the host: closing it cancels a press
    QWidget host;
    ColorSlider* slider;
    DefaultPreviewView* bubble;

    Rig() {
        host.resize(400, 200);
        slider = new ColorSlider(Orientation::Horizontal, Side::Top, &host);
        slider->setGeometry(60, 85, 280, 15);
        bubble = static_cast<DefaultPreviewView*>(slider->previewView());
        bubble->setAnimationDuration(0);
        QObject::connect(slider, &ColorSlider::touchDown, [this] { events << "down"; });
        QObject::connect(slider, &ColorSlider::valueChanged, [this] { events << "value"; });
        QObject::connect(slider, &ColorSlider::touchUpInside, [this] { events << "up inside"; });
        QObject::connect(slider, &ColorSlider::touchUpOutside, [this] { events << "up outside"; });
        QObject::connect(slider, &ColorSlider::touchCancel, [this] { events << "cancel"; });
        host.show();
    }
    // Mouse actions at points in the slider's coordinates, delivered where a
    // real pointer would: to the slider on its rectangle, else to the parent.
    QWidget* target(QPointF p) const { return slider->rect().contains(p.toPoint()) ? slider : (QWidget*)&host; }
    QPoint at(QPointF p) const {
        return target(p) == slider ? p.toPoint() : slider->mapToParent(p.toPoint());
    }
    void press(QPointF p) {
        pressTarget = target(p);
        QTest::mousePress(pressTarget, Qt::LeftButton, {}, at(p));
    }
    // After a press the pointer's events go to the widget that took the press.
    void move(QPointF p) {
        const QPoint q = pressTarget == slider ? p.toPoint() : slider->mapToParent(p.toPoint());
        QMouseEvent e(QEvent::MouseMove, q, pressTarget->mapToGlobal(q), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(pressTarget, &e);
    }
    void release(QPointF p) {
        const QPoint q = pressTarget == slider ? p.toPoint() : slider->mapToParent(p.toPoint());
        QTest::mouseRelease(pressTarget, Qt::LeftButton, {}, q);
    }
    QWidget* pressTarget = nullptr;
};

}  // namespace

class ColorSliderTest : public QObject {
    Q_OBJECT
private slots:
    void hitArea_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRectF>("area");
        QTest::newRow("thin track grows to 44 high, 20 wider") << QSize(280, 15) << QRectF(-10, -14.5, 300, 44);
        QTest::newRow("large control grows by 20") << QSize(100, 60) << QRectF(-10, -10, 120, 80);
        QTest::newRow("empty control") << QSize(0, 0) << QRectF(-22, -22, 44, 44);
    }
    void hitArea() {
        QFETCH(QSize, size);
        QFETCH(QRectF, area);
        ColorSlider slider(Orientation::Horizontal, nullptr);
        slider.resize(size);
        QCOMPARE(slider.hitArea(), area);
    }

    // Presses land on the slider only inside the 300 x 44 area around its
    // 280 x 15 track, also where the pointer is over the parent.
    void pressesInTheMargin_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("on the track") << QPointF(140, 7) << true;
        QTest::newRow("left margin") << QPointF(-9, 7) << true;
        QTest::newRow("right margin") << QPointF(289, 7) << true;
        QTest::newRow("above, within 14.5") << QPointF(140, -14) << true;
        QTest::newRow("below, within 14.5") << QPointF(140, 29) << true;
        QTest::newRow("too far left") << QPointF(-11, 7) << false;
        QTest::newRow("too far above") << QPointF(140, -15) << false;
        QTest::newRow("too far below") << QPointF(140, 30) << false;
    }
    void pressesInTheMargin() {
        QFETCH(QPointF, point);
        QFETCH(bool, accepted);
        Rig rig;
        rig.press(point);
        QCOMPARE(rig.slider->isTracking(), accepted);
        QCOMPARE(rig.events.contains("down"), accepted);
    }

    void pressColour_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<HSBColor>("expected");
        QTest::newRow("left end is white") << 0.0 << HSBColor::white();
        QTest::newRow("left margin clamps to white") << -8.0 << HSBColor::white();
        QTest::newRow("right end is black") << 280.0 << HSBColor::black();
        QTest::newRow("right margin clamps to black") << 288.0 << HSBColor::black();
        QTest::newRow("middle is cyan") << 140.0 << HSBColor{0.5, 1, 1};
    }
    void pressColour() {
        QFETCH(double, x);
        QFETCH(HSBColor, expected);
        Rig rig;
        rig.press(QPointF(x, 7));
        QVERIFY2(near(rig.slider->internalColor(), expected), describe(rig.slider->internalColor()));
        QCOMPARE(rig.events, QStringList({"down", "value"}));
    }

    // Off the track a horizontal slider reads saturation from the height in
    // the parent (top 1, bottom 0) and brightness from the width; a grey
    // keeps saturation 0 and only its brightness follows.
    void offTrackColour_data() {
        QTest::addColumn<double>("pressX");
        QTest::addColumn<QPointF>("inParent");
        QTest::addColumn<HSBColor>("expected");
        QTest::newRow("above, right") << 140.0 << QPointF(300, 20) << HSBColor{0.5, 0.9, 0.75};
        QTest::newRow("below, left") << 140.0 << QPointF(40, 180) << HSBColor{0.5, 0.1, 0.1};
        QTest::newRow("beyond the parent clamps") << 140.0 << QPointF(900, -50) << HSBColor{0.5, 1, 1};
        QTest::newRow("grey keeps saturation 0") << 0.0 << QPointF(100, 20) << HSBColor{1, 0, 0.25};
    }
    void offTrackColour() {
        QFETCH(double, pressX);
        QFETCH(QPointF, inParent);
        QFETCH(HSBColor, expected);
        Rig rig;
        rig.press(QPointF(pressX, 7));
        rig.move(rig.slider->mapFromParent(inParent));
        QVERIFY2(near(rig.slider->internalColor(), expected), describe(rig.slider->internalColor()));
    }

    void noParentOffTrackKeepsColour() {
        ColorSlider slider(Orientation::Horizontal, nullptr);
        slider.resize(280, 15);
        slider.beginTracking(QPointF(140, 7));
        const HSBColor before = slider.internalColor();
        slider.continueTracking(QPointF(140, -200));
        QCOMPARE(slider.internalColor(), before);
    }

    // The bubble rises 50 points above the pointer at 1.6 on the track, is
    // held where it was at 1.2 off it, follows the pointer again back on the
    // track without rising, and rests at 1.0 after the release.
    void bubbleStates() {
        Rig rig;
        QSignalSpy impacts(rig.bubble, &DefaultPreviewView::impactOccurred);
        rig.press(QPointF(100, 7));
        QCOMPARE(rig.bubble->lastState(), PreviewState::Active);
        QCOMPARE(rig.bubble->center(), QPointF(100, 7.5));
        QCOMPARE(rig.bubble->targetScale(), 1.6);
        QCOMPARE(rig.bubble->targetDisplacement(), QPointF(0, -50));
        QCOMPARE(rig.bubble->geometry().center().y(), 85 + 7 - 50);  // drawn above the pointer
        QVERIFY(rig.bubble->showsRing());

        rig.move(QPointF(150, 7));
        QCOMPARE(rig.bubble->center(), QPointF(150, 7.5));

        rig.move(QPointF(200, -60));  // off the track: held in place
        QCOMPARE(rig.bubble->lastState(), PreviewState::ActiveFixed);
        QCOMPARE(rig.bubble->center(), QPointF(150, 7.5));
        QCOMPARE(rig.bubble->targetScale(), 1.2);
        QCOMPARE(rig.bubble->targetDisplacement(), QPointF());
        QCOMPARE(impacts.count(), 1);
        QCOMPARE(impacts.at(0).at(0).value<Impact>(), Impact::Medium);

        rig.move(QPointF(220, 7));  // back on the track: follows, not raised
        QCOMPARE(rig.bubble->center(), QPointF(220, 7.5));
        QCOMPARE(rig.bubble->lastState(), PreviewState::ActiveFixed);
        QCOMPARE(rig.bubble->targetScale(), 1.2);

        rig.release(QPointF(220, 7));
        QCOMPARE(rig.bubble->lastState(), PreviewState::Inactive);
        QCOMPARE(rig.bubble->targetScale(), 1.0);
        QVERIFY(!rig.bubble->showsRing());
        QCOMPARE(impacts.count(), 2);
        QCOMPARE(impacts.at(1).at(0).value<Impact>(), Impact::Light);
    }

    void releaseFromTheTrackGivesNoImpact() {
        Rig rig;
        QSignalSpy impacts(rig.bubble, &DefaultPreviewView::impactOccurred);
        rig.press(QPointF(100, 7));
        rig.release(QPointF(100, 7));
        QCOMPARE(impacts.count(), 0);
    }

    void stateAnimatesFromWhereItIs() {
        Rig rig;
        rig.bubble->setAnimationDuration(10);  // long enough to catch midway
        rig.press(QPointF(100, 7));
        QCOMPARE(rig.bubble->presentedScale(), 1.0);
        QCOMPARE(rig.bubble->targetScale(), 1.6);
        rig.bubble->finishAnimation();
        QCOMPARE(rig.bubble->presentedScale(), 1.6);
        QCOMPARE(rig.bubble->presentedDisplacement(), QPointF(0, -50));
    }

    // The events of whole presses, in order. The release sends no value.
    void eventSequences_data() {
        QTest::addColumn<QList<QPointF>>("path");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("tap") << QList<QPointF>{{50, 7}} << QStringList{"down", "value", "up inside"};
        QTest::newRow("drag along") << QList<QPointF>{{50, 7}, {80, 7}, {90, 20}}
                                    << QStringList{"down", "value", "value", "value", "up inside"};
        QTest::newRow("drag away") << QList<QPointF>{{50, 7}, {50, -80}}
                                   << QStringList{"down", "value", "value", "up outside"};
        QTest::newRow("margin press, back over the track")
            << QList<QPointF>{{-5, 25}, {30, 7}} << QStringList{"down", "value", "value", "up inside"};
    }
    void eventSequences() {
        QFETCH(QList<QPointF>, path);
        QFETCH(QStringList, events);
        Rig rig;
        rig.press(path.first());
        for (qsizetype i = 1; i < path.size(); ++i) rig.move(path[i]);
        rig.release(path.last());
        QCOMPARE(rig.events, events);
        QVERIFY(!rig.slider->isTracking());
    }

    // The release colour is computed but not sent: a host listening for
    // values keeps the colour of the last move.
    void releaseColourIsNotSent() {
        Rig rig;
        QColor sent;
        QObject::connect(rig.slider, &ColorSlider::valueChanged, [&] { sent = rig.slider->color(); });
        rig.press(QPointF(100, 7));
        rig.move(QPointF(120, 7));
        const QColor lastMove = sent;
        rig.release(QPointF(200, 7));
        QCOMPARE(sent, lastMove);
        QVERIFY(rig.slider->color() != lastMove);
    }

    // A cancelled press puts the bubble back at rest and sends only the
    // cancel; a later release sends nothing.
    void cancel_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("escape") << 0;
        QTest::newRow("slider hidden") << 1;
        QTest::newRow("slider disabled") << 2;
    }
    void cancel() {
        QFETCH(int, how);
        Rig rig;
        rig.press(QPointF(100, 7));
        rig.move(QPointF(100, -80));
        rig.events.clear();
        if (how == 0) QTest::keyClick(rig.slider, Qt::Key_Escape);
        if (how == 1) rig.slider->hide();
        if (how == 2) rig.slider->setEnabled(false);
        QCOMPARE(rig.events, QStringList{"cancel"});
        QCOMPARE(rig.bubble->lastState(), PreviewState::Inactive);
        QCOMPARE(rig.bubble->targetScale(), 1.0);
        QVERIFY(!rig.slider->isTracking());
        rig.release(QPointF(100, 7));
        QCOMPARE(rig.events, QStringList{"cancel"});
    }

    void escapeWithoutPressIsNotTaken() {
        Rig rig;
        QTest::keyClick(rig.slider, Qt::Key_Escape);
        QVERIFY(rig.events.isEmpty());
    }

    // Setting the colour shows it in the bubble and rests the bubble, without
    // moving it, and is sent as a value.
    void settingTheColour() {
        Rig rig;
        rig.press(QPointF(100, 7));
        rig.release(QPointF(100, 7));
        rig.events.clear();
        rig.slider->setColor(QColor(0, 128, 255));
        QCOMPARE(rig.events, QStringList{"value"});
        QCOMPARE(rig.bubble->center(), QPointF(100, 7.5));
        QCOMPARE(rig.bubble->color().rgb(), QColor(0, 128, 255).rgb());
        QCOMPARE(rig.slider->color().rgb(), QColor(0, 128, 255).rgb());
        rig.slider->setColor(QColor());  // unreadable: full red
        QCOMPARE(rig.slider->internalColor(), (HSBColor{0, 1, 1}));
    }

    // Before the first layout the bubble goes where the colour sits on the
    // track; a hue of 0 (red, and black too) puts it at the start.
    void firstPlacement_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("x");
        QTest::newRow("red") << QColor(255, 0, 0) << 0.0;
        QTest::newRow("black") << QColor(0, 0, 0) << 0.0;
        QTest::newRow("cyan") << QColor(0, 255, 255) << (0.15 + 0.5 * 0.7) * 280;
        QTest::newRow("a grey reads hue 0") << QColor(200, 200, 200) << 0.0;
    }
    void firstPlacement() {
        QFETCH(QColor, colour);
        QFETCH(double, x);
        QWidget host;
        auto* slider = new ColorSlider(Orientation::Horizontal, Side::Top, &host);
        slider->setColor(colour);
        slider->setGeometry(0, 0, 280, 15);
        host.show();
        QVERIFY(std::fabs(slider->previewView()->center().x() - x) < 0.5);
        QCOMPARE(slider->previewView()->center().y(), 7.5);
        QCOMPARE(slider->previewView()->boundsSize(), QSizeF(25, 25));
    }

    void verticalSlider() {
        QWidget host;
        host.resize(100, 400);
        auto* slider = new ColorSlider(Orientation::Vertical, Side::Left, &host);
        slider->setGeometry(40, 50, 15, 280);
        host.show();
        QCOMPARE(slider->previewView()->boundsSize(), QSizeF(25, 25));
        slider->beginTracking(QPointF(7, 280));
        QCOMPARE(slider->internalColor(), HSBColor::black());
        slider->continueTracking(QPointF(7, 140));
        QVERIFY(near(slider->internalColor(), HSBColor{0.5, 1, 1}));
        // Off the track: saturation across, brightness up.
        slider->continueTracking(slider->mapFromParent(QPointF(75, 100)));
        QVERIFY2(near(slider->internalColor(), HSBColor{0.5, 0.75, 0.75}), describe(slider->internalColor()));
        QCOMPARE(slider->previewView()->center().x(), 7.5);
    }

    // The bubble is drawn in the window, so a raised bubble is not cut off by
    // a short panel, and it follows the slider when a panel around it moves
    // or hides.
    void bubbleLivesInTheWindow() {
        QWidget window;
        window.resize(400, 400);
        auto* panel = new QWidget(&window);
        panel->setGeometry(0, 300, 400, 90);
        TextSelection selection;
        auto* host = new ColorSliderHost(selection, panel);
        host->setGeometry(0, 0, 400, 90);
        window.show();
        ColorSliderPreview* bubble = host->colorSlider()->previewView();
        QCOMPARE(bubble->parentWidget(), &window);
        const QPoint before = bubble->geometry().center();
        // On the track's start, mid-height (whole pixels: within one).
        QVERIFY((before - QPoint(200 - 140, 300 + 45 - 15 + 7)).manhattanLength() <= 1);
        panel->move(0, 250);
        QCOMPARE(bubble->geometry().center(), before - QPoint(0, 50));
        host->colorSlider()->beginTracking(QPointF(140, 7));
        static_cast<DefaultPreviewView*>(bubble)->finishAnimation();
        QVERIFY(bubble->geometry().top() < panel->geometry().top());  // raised above the panel
        host->colorSlider()->endTracking(QPointF(140, 7));
        panel->hide();
        QVERIFY(!bubble->isVisible());
        panel->show();
        QVERIFY(bubble->isVisible());
    }

    // --- the host ---

    void hostPlacesTheSlider_data() {
        QTest::addColumn<QSize>("hostSize");
        QTest::newRow("screen panel") << QSize(390, 210);
        QTest::newRow("narrow, short") << QSize(200, 40);
    }
    void hostPlacesTheSlider() {
        QFETCH(QSize, hostSize);
        TextSelection selection;
        ColorSliderHost host(selection);
        host.resize(hostSize);
        host.show();
        const QRect r = host.colorSlider()->geometry();
        QCOMPARE(r.size(), QSize(280, 15));
        QCOMPARE(r.x() + r.width() / 2, hostSize.width() / 2);
        QCOMPARE(r.bottom() + 1, hostSize.height() / 2);
        QCOMPARE(host.colorSlider()->orientation(), Orientation::Horizontal);
    }

    void hostRecoloursTheChosenLabel() {
        TextSelection selection;
        ColorSliderHost host(selection);
        host.resize(390, 210);
        host.show();
        ColorSlider* slider = host.colorSlider();
        TextLabel bystander, chosen;
        bystander.setTextColor(Qt::black);
        chosen.setTextColor(Qt::black);

        slider->beginTracking(QPointF(140, 7));
        slider->endTracking(QPointF(140, 7));
        QCOMPARE(bystander.textColor(), QColor(Qt::black));

        selection.label = &chosen;
        slider->beginTracking(QPointF(0, 7));
        QCOMPARE(chosen.textColor().rgb(), QColor(Qt::white).rgb());
        slider->continueTracking(QPointF(140, 7));
        QCOMPARE(chosen.textColor().rgb(), QColor(0, 255, 255).rgb());
        slider->endTracking(QPointF(280, 7));  // the release colour is not applied
        QCOMPARE(chosen.textColor().rgb(), QColor(0, 255, 255).rgb());
        QCOMPARE(bystander.textColor(), QColor(Qt::black));
        slider->setColor(QColor(10, 20, 30));  // a colour set in code is sent too
        QCOMPARE(chosen.textColor().rgb(), QColor(10, 20, 30).rgb());
    }

    void labelGoneMeansNoChange() {
        TextSelection selection;
        ColorSliderHost host(selection);
        host.resize(390, 210);
        auto label = std::make_unique<TextLabel>();
        selection.label = label.get();
        label.reset();
        QVERIFY(!selection.label);
        host.colorSlider()->beginTracking(QPointF(100, 7));  // must not touch freed memory
        host.colorSlider()->endTracking(QPointF(100, 7));
    }
};

QTEST_MAIN(ColorSliderTest)
#include "test_colorslider.moc"
