/*
 * Keeps one process-wide guarded pointer behind a getter and a setter; slot() creates it empty on
 * first use.
 */
#include "text/SelectedLabel.h"
#include "text/TextLabel.h"

#include <QPointer>

namespace glint::text {
namespace {
QPointer<TextLabel>& slot() {
    static QPointer<TextLabel> label;
    return label;
}
}  // namespace

TextLabel* selectedTextLabel() { return slot().data(); }
void setSelectedTextLabel(TextLabel* label) { slot() = label; }

}  // namespace glint::text
