#pragma once
// Character rules of find and word selection.

#include <string>
#include <string_view>

namespace qv {

// Lower case with one unit per unit, so that an index in the result is an index in the
// text: characters whose lower case is longer or shorter stay as they are.
std::u16string LowerSameLength(std::u16string_view text);

// Characters a double click takes into a word: digits, ASCII letters and everything from
// U+00C0 up.
inline bool IsWordChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           c >= 0x00C0;
}

} // namespace qv
