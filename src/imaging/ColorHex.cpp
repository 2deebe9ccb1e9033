#include "imaging/ColorHex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace glint::imaging {
namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Reads an unsigned hex number from text starting at `pos`; nullopt when
// there is no digit. Saturates at the largest 64-bit value.
std::optional<std::uint64_t> scanHex(const QString& text, qsizetype pos) {
    const qsizetype n = text.size();
    while (pos < n && text[pos].isSpace()) ++pos;
    // "0x" counts as a prefix only when a hex digit follows; otherwise the
    // "0" alone is the number.
    if (pos + 2 < n && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X') &&
        hexDigit(text[pos + 2]) >= 0)
        pos += 2;
    std::uint64_t value = 0;
    bool any = false;
    bool saturated = false;
    for (; pos < n; ++pos) {
        const int d = hexDigit(text[pos]);
        if (d < 0) break;
        any = true;
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) saturated = true;
        if (!saturated) value = (value << 4) | std::uint64_t(d);
    }
    if (!any) return std::nullopt;
    return saturated ? std::numeric_limits<std::uint64_t>::max() : value;
}

}  // namespace

QColor colorFromHexString(const QString& hex, double alpha) {
    const qsizetype start = hex.startsWith(u'#') ? 1 : 0;
    const std::uint64_t v = scanHex(hex, start).value_or(0);
    QColor colour = QColor::fromRgb(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
    colour.setAlphaF(std::isnan(alpha) ? 1.0f : float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

}  // namespace glint::imaging
