#pragma once
// A short message shown over the bottom of the window that fades by itself.
#include <QString>

class QWidget;

namespace glint::kit {

// Shows the toast over the widget's window for about two seconds.
void showToast(QWidget* anchor, const QString& message);
// The last message shown (tests).
QString lastToastMessage();

}  // namespace glint::kit
