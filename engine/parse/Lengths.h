#pragma once
// Conversion of CSS lengths to pixels and of font sizes to points.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

// Lengths and sizes a page gives (attributes and style values) are kept within this many
// pixels either way where they are read: far beyond any real page, and small enough that
// boxes built from many of them stay well inside the integer range.
inline constexpr int MaxPageLength = 100'000;

inline int ClampPageLength(std::int64_t pixels) {
    return static_cast<int>(std::clamp<std::int64_t>(pixels, -MaxPageLength, MaxPageLength));
}

// The longest numeric prefix of a text (sign, digits, decimal point; an 'e' ends it, so
// "1em" is 1 with the unit "em") and the trimmed rest. False when there is no number.
bool SplitNumberUnit(std::string_view text, double& number, std::string_view& unit);

// A length in pixels. Units in, cm, mm, pt, px, pc, em, ex, %, and vw, vh, vmin, vmax of
// the view laid out in (ViewportWidth, ViewportHeight); a bare number is a
// multiple of `base` when relative, else pixels; any other unit gives `deflt`. The result
// is clamped with ClampPageLength.
int LengthConv(std::string_view text, bool relative, int base, int deflt, int em, int ex);

// A font size in points relative to the current size; keywords scale the default size.
double FontConv(std::string_view text, double current, double defaultSize);

// Point sizes of the HTML font sizes 1 to 7 for a default size, in normal and in
// preformatted text. Index 0 is unused.
struct THtmlFontSizes {
    std::array<double, 8> Normal{};
    std::array<double, 8> Pre{};
    void Recompute(double defaultSize);
};

} // namespace qv
