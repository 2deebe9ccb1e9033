#pragma once
// The text screen's tools, in strip order.
#include "text/TextTool.h"

#include <QString>
#include <memory>
#include <vector>

namespace glint::text {

using TextToolList = std::vector<std::unique_ptr<TextTool>>;
TextToolList makeTextToolList();

// Case toggle: upper case becomes lower case, anything else upper case.
QString toggledCase(const QString& text);
// Alignment step: centred, left, right, centred again; others unchanged.
Qt::Alignment steppedAlignment(Qt::Alignment alignment);

}  // namespace glint::text
