#pragma once
// Shows a translucent white circle under the mouse pointer while its button
// is pressed on a view, as long as a condition holds. The circle grows in on
// press, follows the pointer and shrinks away on release; a press made while
// an earlier circle is still shrinking gets a circle of its own. It only
// watches: the view and its other handlers still get every event.
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class QWidget;

namespace glint::editor {

class TouchIndicatorGestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended };

    // Watches `view`; `isActive` is asked on every event (circles show only
    // while it answers true).
    TouchIndicatorGestureRecognizer(QWidget* view, std::function<bool()> isActive, QObject* parent = nullptr);
    ~TouchIndicatorGestureRecognizer() override;

    QWidget* view() const { return view_; }
    State state() const { return state_; }
    // The circles on screen (growing, following or shrinking), each under
    // the key of its press.
    const QHash<quint64, QPointer<QWidget>>& activeTouches() const { return activeTouches_; }
    // The circle under the pressed button (null while none is pressed).
    QWidget* pressedCircle() const { return circleForPointer(kMousePointer); }

    static constexpr int kDiameter = 40;
    static constexpr double kSpringSeconds = 0.2;
    static constexpr double kRestScale = 0.01;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kMousePointer = -1;
    QWidget* circleForPointer(int pointerId) const;
    void pointerDown(int pointerId, QPointF at);
    void pointerMoved(int pointerId, QPointF at);
    void pointerUp(int pointerId);
    void addTouchIndicator(int pointerId, QPointF at);
    void removeTouchIndicator(quint64 key);

    QPointer<QWidget> view_;
    std::function<bool()> isActive_;
    State state_ = State::Possible;
    QHash<quint64, QPointer<QWidget>> activeTouches_;
    // Which circle each pressed pointer drives.
    QHash<int, quint64> pointerKeys_;
    quint64 nextKey_ = 1;
};

}  // namespace glint::editor
