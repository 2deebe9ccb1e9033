#pragma once
// A short message shown over the bottom of the window. A passing one fades
// by itself; a failure stays until the user clicks it or presses a key.
#include <QString>

class QWidget;

namespace glint::kit {

// Shows the toast over the widget's window for about two seconds.
void showToast(QWidget* anchor, const QString& message);
// Shows a failure's message over the widget's window until it is clicked or
// a key is pressed in that window.
void showFailureToast(QWidget* anchor, const QString& message);
// The last message shown (tests).
QString lastToastMessage();

}  // namespace glint::kit
