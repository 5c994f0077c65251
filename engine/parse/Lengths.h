#pragma once
// Conversion of CSS lengths to pixels and of font sizes to points.

#include <array>
#include <string_view>

namespace qv {

// The longest numeric prefix of a text (sign, digits, decimal point; an 'e' ends it, so
// "1em" is 1 with the unit "em") and the trimmed rest. False when there is no number.
bool SplitNumberUnit(std::string_view text, double& number, std::string_view& unit);

// A length in pixels. Units in, cm, mm, pt, px, pc, em, ex and %; a bare number is a
// multiple of `base` when relative, else pixels; any other unit gives `deflt`.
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
