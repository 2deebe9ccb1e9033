#pragma once
// A sheet of choices that slides up over the bottom of a screen: a title, a
// message and one button per action, the destructive ones in red. Each
// button closes the sheet and then runs its action; Escape or a click outside
// the cards does what the Cancel-style action does (or just closes the sheet
// when it has none). The sheet lives inside the screen that shows it.
#include "kit/Alert.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace glint::app {

class ActionSheet : public QWidget {
    Q_OBJECT
public:
    ActionSheet(QWidget* host, const QString& title, const QString& message,
                QList<kit::AlertAction> actions);

    QString title() const { return title_; }
    QString message() const { return message_; }
    QStringList actionTitles() const;
    QList<kit::AlertAction::Style> actionStyles() const;
    // The colour of the ordinary buttons.
    void setTintColor(const QColor& colour);

    // Shows the sheet over its host.
    void present();
    // Runs the action of that title as a tap would; false when there is none.
    bool trigger(const QString& actionTitle);
    // Escape or a click outside: the Cancel-style action, else just closes.
    void dismissWithoutChoice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void relayout();
    void restyle();
    QString title_;
    QString message_;
    QList<kit::AlertAction> actions_;
    QColor tint_ = QColor(0x43, 0xd5, 0xb8);
    QWidget* card_ = nullptr;
    QWidget* cancelCard_ = nullptr;
    QList<QWidget*> buttons_;
};

}  // namespace glint::app
