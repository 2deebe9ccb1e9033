/*
 * Builds a modal message box with a row of buttons and runs the chosen action's handler.
 * showAlert() constructs the dialog and opens it without blocking; a button click and trigger()
 * both end in run(), which hides the alert, calls the handler and closes it. A process-wide
 * registry of guarded pointers lets visibleAlerts() find the alerts on screen without owning them.
 */
#include "kit/Alert.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace glint::kit {
namespace {
// A QPointer turns null when its alert is destroyed, so an entry left behind by an alert that
// closed without run() is harmless to readers that test it.
QList<QPointer<Alert>>& registry() {
    static QList<QPointer<Alert>> list;
    return list;
}
}  // namespace

Alert::Alert(QWidget* parent, const QString& title, const QString& message,
             QList<AlertAction> actions)
    : QDialog(parent ? parent->window() : nullptr), title_(title), message_(message),
      actions_(std::move(actions)) {
    // With no actions given, a plain OK without a handler is added, so there is a button to
    // dismiss the alert with.
    if (actions_.isEmpty()) actions_.append({QStringLiteral("OK"), AlertAction::Style::Cancel, {}});
    setWindowTitle(title);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("Alert");
    setStyleSheet(
        "#Alert { background: #f4f4f6; border-radius: 14px; }"
        "QLabel#AlertTitle { font-weight: 600; font-size: 15pt; color: #111; }"
        "QLabel#AlertMessage { font-size: 11pt; color: #333; }"
        "QPushButton { border: none; padding: 10px 16px; font-size: 12pt; color: #1a7f6e; }"
        "QPushButton[destructive=\"true\"] { color: #d0342c; }"
        "QPushButton[cancel=\"true\"] { font-weight: 600; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 8);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName("AlertTitle");
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    if (!message.isEmpty()) {
        auto* messageLabel = new QLabel(message, this);
        messageLabel->setObjectName("AlertMessage");
        messageLabel->setAlignment(Qt::AlignCenter);
        messageLabel->setWordWrap(true);
        layout->addWidget(messageLabel);
    }
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < actions_.size(); ++i) {
        auto* b = new QPushButton(actions_[i].title, this);
        // These property names must match the selectors in the style sheet above, which is what
        // colours a destructive button red and makes a cancel button bold.
        b->setProperty("destructive", actions_[i].style == AlertAction::Style::Destructive);
        b->setProperty("cancel", actions_[i].style == AlertAction::Style::Cancel);
        connect(b, &QPushButton::clicked, this, [this, i] { run(i); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setMinimumWidth(270);
    registry().append(this);
    if (parentWidget()) parentWidget()->installEventFilter(this);
}

bool Alert::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        const QWidget* window = parentWidget();
        // The dialog is a window of its own, so its position is in screen coordinates. A 400 x 800
        // window at (100, 50) puts a 270 x 200 alert at x = 100 + 200 - 135 = 165 and y = 50 + 400
        // - 100 = 350.
        const QPoint corner = window->mapToGlobal(QPoint(0, 0));
        setGeometry(QRect(QPoint(corner.x() + window->width() / 2 - width() / 2,
                                 corner.y() + window->height() / 2 - height() / 2),
                          size()));
    }
    return QDialog::eventFilter(watched, event);
}

QStringList Alert::actionTitles() const {
    QStringList t;
    for (const auto& a : actions_) t << a.title;
    return t;
}

// Takes the same path as a click. If two actions share a title, the first one runs; an unknown
// title changes nothing.
bool Alert::trigger(const QString& actionTitle) {
    for (int i = 0; i < actions_.size(); ++i)
        if (actions_[i].title == actionTitle) {
            run(i);
            return true;
        }
    return false;
}

void Alert::run(int index) {
    auto handler = actions_[index].handler;
    // Unregistered and hidden before the handler runs, so a handler that shows another alert or
    // asks for visibleAlerts() no longer finds this one. close() comes last because
    // WA_DeleteOnClose then has the alert deleted.
    registry().removeAll(QPointer<Alert>(this));
    hide();
    if (handler) handler();
    close();
}

QList<Alert*> Alert::visibleAlerts() {
    QList<Alert*> out;
    for (auto& a : registry())
        if (a && a->isVisible()) out << a.data();
    return out;
}

Alert* showAlert(QWidget* parent, const QString& title, const QString& message,
                 QList<AlertAction> actions) {
    auto* alert = new Alert(parent, title, message, std::move(actions));
    // open() returns at once, so the answer arrives through the action handlers. The returned
    // pointer is good only until the alert closes and is deleted.
    alert->open();
    return alert;
}

}  // namespace glint::kit
