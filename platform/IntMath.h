#pragma once
// Integer arithmetic with the rounding layout and dialog units rely on.

#include <cstdint>

namespace qv {

// Windows' MulDiv: a × b / c rounded half away from zero; -1 when c is 0.
inline int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    return static_cast<int>((product < 0) != (c < 0) ? -quotient : quotient);
}

} // namespace qv
