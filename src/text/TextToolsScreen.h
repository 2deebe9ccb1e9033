#pragma once
// Puts the styling tools on a text screen: the tool strip in its strip
// area, the tools' sliders and the colour strip above it, the font list in the
// font panel and the colour slider in its panel, all acting on the screen's
// target text.
namespace glint::text {

class TextTools;
class TextViewController;

void installTextTools(TextViewController& screen);
// The tools installed on a screen (none before it loaded).
TextTools* textToolsOf(const TextViewController& screen);

}  // namespace glint::text
