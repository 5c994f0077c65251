#pragma once
// Bounds on fonts a book may ask for (templates and pages come from the book).

namespace qv {

// The largest font height in pixels, either sign: far above any real text, and a height
// such as -2^31 has no negation.
inline constexpr int kMaxFontHeight = 10000;

} // namespace qv
