#pragma once
// The text label the colour slider recolours: none at start, set when the
// user picks the colour wheel for a text. A text service of the app context;
// a guarded pointer, so it reads as none once the label is gone, and the text
// screen clears it when that text is closed or the screen goes away.
#include <QPointer>

namespace glint::text {

class TextLabel;

struct TextSelection {
    QPointer<TextLabel> label;
};

}  // namespace glint::text
