/*
 * Shows a list of choices as cards over a dimmed host widget. The constructor builds the buttons
 * but leaves the sheet hidden; present() lays it out, shows it and takes the keyboard. Button
 * clicks go through trigger(), which closes the sheet and then runs the action's handler, while
 * Escape and presses outside the cards take the dismissal path. Closing also deletes the sheet, so
 * each one serves for a single choice and pointers to it must not be kept.
 */
#include "app/ActionSheet.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace glint::app {

ActionSheet::ActionSheet(QWidget* host, const QString& title, const QString& message,
                         QList<kit::AlertAction> actions)
    : QWidget(host), title_(title), message_(message), actions_(std::move(actions)) {
    setObjectName("ActionSheet");
    setAttribute(Qt::WA_DeleteOnClose);
    // Lets eventFilter() see the host's resizes, since a child widget does not follow its parent's
    // size by itself.
    host->installEventFilter(this);

    card_ = new QWidget(this);
    card_->setObjectName("SheetCard");
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(0, 14, 0, 0);
    layout->setSpacing(0);
    auto* titleLabel = new QLabel(title, card_);
    titleLabel->setObjectName("SheetTitle");
    titleLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(titleLabel);
    auto* messageLabel = new QLabel(message, card_);
    messageLabel->setObjectName("SheetMessage");
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    layout->addWidget(messageLabel);
    layout->addSpacing(12);

    cancelCard_ = new QWidget(this);
    cancelCard_->setObjectName("SheetCard");
    auto* cancelLayout = new QVBoxLayout(cancelCard_);
    cancelLayout->setContentsMargins(0, 0, 0, 0);

    // Reads the member, because the parameter was moved from in the initialiser list.
    for (int i = 0; i < actions_.size(); ++i) {
        const auto& a = actions_[i];
        auto* b = new QPushButton(a.title);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(54);
        // The style sheet selects on these dynamic properties, so they are set before restyle()
        // runs.
        b->setProperty("destructive", a.style == kit::AlertAction::Style::Destructive);
        b->setProperty("cancelStyle", a.style == kit::AlertAction::Style::Cancel);
        connect(b, &QPushButton::clicked, this, [this, i] { trigger(actions_[i].title); });
        // The last action stands on its own card, as a way out of the sheet.
        if (i == actions_.size() - 1 && actions_.size() > 1) {
            // Chosen by position, not by style: of three actions the first two share the main card
            // and the third stands alone. A single action stays on the main card and the second
            // card is hidden.
            b->setObjectName("SheetButtonAlone");
            cancelLayout->addWidget(b);
        } else {
            b->setObjectName("SheetButton");
            layout->addWidget(b);
        }
        buttons_ << b;
    }
    if (actions_.size() <= 1) cancelCard_->hide();
    setFocusPolicy(Qt::StrongFocus);
    restyle();
    hide();
}

// Rebuilds the whole style sheet, putting the tint into both button rules. Destructive buttons
// stay red whatever the tint, because their selectors carry an extra attribute and so outrank the
// plain ones.
void ActionSheet::restyle() {
    const QString tint = tint_.name();
    setStyleSheet(QStringLiteral(
        // Opaque: the buttons of the screen below must not show through.
        "#SheetCard { background: rgb(250,251,252); border-radius: 14px; }"
        "#SheetTitle { color: #6b7680; font-size: 10.5pt; font-weight: 600; padding: 0 16px; }"
        "#SheetMessage { color: #6b7680; font-size: 10pt; padding: 2px 16px 0 16px; }"
        "QPushButton#SheetButton { background: transparent; border: none; border-top: 1px solid #dde2e6;"
        "  color: %1; font-size: 14pt; }"
        "QPushButton#SheetButtonAlone { background: transparent; border: none; color: %1;"
        "  font-size: 14pt; font-weight: 600; }"
        "QPushButton#SheetButton[destructive=\"true\"], QPushButton#SheetButtonAlone[destructive=\"true\"]"
        "  { color: #e5484d; }"
        "QPushButton:pressed { background: rgba(0,0,0,18); border-radius: 0px; }").arg(tint));
}

void ActionSheet::setTintColor(const QColor& colour) {
    tint_ = colour;
    restyle();
}

QStringList ActionSheet::actionTitles() const {
    QStringList t;
    for (const auto& a : actions_) t << a.title;
    return t;
}

QList<kit::AlertAction::Style> ActionSheet::actionStyles() const {
    QList<kit::AlertAction::Style> s;
    for (const auto& a : actions_) s << a.style;
    return s;
}

// Lays out before showing, so the sheet first appears at the host's current size, and raises
// itself above the host's other children.
void ActionSheet::present() {
    relayout();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);  // Escape comes here
}

// Leaving without a choice counts as picking the first Cancel-style action, so its handler runs.
// If there is none, the sheet closes and no handler is called.
void ActionSheet::dismissWithoutChoice() {
    for (const auto& a : actions_)
        if (a.style == kit::AlertAction::Style::Cancel) {
            trigger(a.title);
            return;
        }
    hide();
    close();
}

void ActionSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismissWithoutChoice();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ActionSheet::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The second card counts only while visible; when hidden, it is never placed by relayout().
    if (!card_->geometry().contains(at) && !(cancelCard_->isVisible() && cancelCard_->geometry().contains(at))) {
        dismissWithoutChoice();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Finds the action by title, and the first match wins, so titles within a sheet should differ.
// Returns false and leaves the sheet open when none matches.
bool ActionSheet::trigger(const QString& actionTitle) {
    for (const auto& a : actions_) {
        if (a.title != actionTitle) continue;
        // A copy, because the handler may destroy the host, and with it this sheet and its action
        // list, while it is still running. Nothing of the sheet is touched after the call.
        auto handler = a.handler;
        hide();
        close();
        if (handler) handler();
        return true;
    }
    return false;
}

// Places the cards from the bottom up. In a 400 x 800 host the width is 380, x is 10 and the lower
// edge 776; a second card 54 high starts at 722, and the main card ends at 714. In a host 800 wide
// the width stops at 420 and x is 190.
void ActionSheet::relayout() {
    QWidget* host = parentWidget();
    setGeometry(host->rect());
    const int margin = 10;
    const int w = std::min(width() - 2 * margin, 420);
    const int x = (width() - w) / 2;
    int bottom = height() - margin - 14;
    if (actions_.size() > 1) {
        const int h = cancelCard_->sizeHint().height();
        cancelCard_->setGeometry(x, bottom - h, w, h);
        bottom -= h + 8;
    }
    card_->setFixedWidth(w);
    // The wrapped message makes the height depend on the width; the size hint serves when the
    // layout reports no such height.
    const int h = card_->layout()->heightForWidth(w) > 0 ? card_->layout()->heightForWidth(w)
                                                         : card_->sizeHint().height();
    card_->setGeometry(x, bottom - h, w, h);
}

bool ActionSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
    // Passes the base class's answer on, so the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ActionSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

}  // namespace glint::app
