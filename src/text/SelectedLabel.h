#pragma once
// The text label the colour slider recolours: none at start, set when the
// user picks the colour wheel for a text. A guarded pointer: it reads as none
// once the label is gone, and the text screen clears it when that text is
// closed or the screen goes away.
namespace glint::text {

class TextLabel;

TextLabel* selectedTextLabel();
void setSelectedTextLabel(TextLabel* label);

}  // namespace glint::text
