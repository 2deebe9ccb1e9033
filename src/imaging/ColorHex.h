#pragma once
// Colours from hex text such as "43d5b8" or "#212529".
#include <QColor>
#include <QString>

namespace glint::imaging {

// One leading "#" is dropped; then leading white space is skipped, an
// optional "0x"/"0X" accepted and hex digits read up to the first other
// character, as an unsigned 64-bit value (a value too large for 64 bits reads
// as the largest one). Red, green and blue come from bits 16-23, 8-15 and
// 0-7; text without hex digits gives black. Alpha is clamped to 0..1.
QColor colorFromHexString(const QString& hex, double alpha);

}  // namespace glint::imaging
