#pragma once
// Alerts: a title, a message and buttons, shown window-modal over the screen
// without blocking the caller. Each button runs its handler and closes the
// alert. Tests find the alert on screen through Alert::visibleAlerts().
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

namespace glint::kit {

struct AlertAction {
    enum class Style { Default, Cancel, Destructive };
    QString title;
    Style style = Style::Default;
    std::function<void()> handler;
};

class Alert : public QDialog {
    Q_OBJECT
public:
    Alert(QWidget* parent, const QString& title, const QString& message,
          QList<AlertAction> actions);

    QString title() const { return title_; }
    QString message() const { return message_; }
    QStringList actionTitles() const;
    // Runs the action of that title (as a click would); false when there is none.
    bool trigger(const QString& actionTitle);

    // Alerts currently shown, oldest first.
    static QList<Alert*> visibleAlerts();

protected:
    // Keeps the alert centred over its window when that window is resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(int index);
    QString title_;
    QString message_;
    QList<AlertAction> actions_;
};

// Shows an alert over the parent's window and returns it (it deletes itself
// when closed). With no actions, a single "OK" closes it.
Alert* showAlert(QWidget* parent, const QString& title, const QString& message,
                 QList<AlertAction> actions = {});

}  // namespace glint::kit
