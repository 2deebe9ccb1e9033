#pragma once
// A short message shown over the bottom of the window, over every other
// widget of it. A passing one fades by itself; a failure stays until the
// user clicks it or presses a key.
#include <QString>

class QWidget;

namespace glint::kit {

// Shows the toast over the widget's window for about two seconds.
void showToast(QWidget* anchor, const QString& message);
// Shows a failure's message over the widget's window until it is clicked or
// a key is pressed in that window.
void showFailureToast(QWidget* anchor, const QString& message);
// A screen whose controls lie along its bottom keeps toasts above them:
// toasts anchored in `screen` stand clear of its bottom `points`, in any
// size of the window (0: the usual place).
void setToastClearance(QWidget* screen, int points);
// The last message shown (tests).
QString lastToastMessage();

}  // namespace glint::kit
