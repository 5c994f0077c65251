#pragma once
// The two Japanese encodings the reader turns into Shift-JIS before it reads a page:
// ISO-2022-JP (seven-bit, with escape sequences) and EUC-JP.

#include <string>
#include <string_view>

namespace qv {

// Whether the text switches to a double-byte set (ESC $ @ or ESC $ B) and, after the
// first such switch, back to a single-byte set (ESC ( J or ESC ( B).
bool LooksLikeIso2022Jp(std::string_view text);

std::string Iso2022JpToShiftJis(std::string_view text);
std::string EucJpToShiftJis(std::string_view text);

} // namespace qv
