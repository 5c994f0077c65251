#pragma once
// Case-insensitive comparison of 8-bit text, as the desktop's locale sorts words.
//
// The order: control characters, then punctuation and symbols, then digits, then letters
// (case ignored, accented letters right after their base letter), then other scripts.
// The hyphen and the apostrophe are ignored except to break ties, so "ab" < "a-c" and
// "coop" < "co-op". Two strings compare equal exactly when they are equal after case
// folding, so the order is total on case-folded names.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// <0, 0 or >0. Bytes are read in the system code page.
int CompareTextLocale(std::string_view a, std::string_view b);
inline bool SameTextLocale(std::string_view a, std::string_view b) {
    return CompareTextLocale(a, b) == 0;
}

// A key that is equal for two strings exactly when CompareTextLocale finds them equal;
// for hashing names case-insensitively.
std::string FoldKey(std::string_view text);

// ASCII-only case-insensitive equality, for identifiers (component and property names).
bool SameTextAscii(std::string_view a, std::string_view b);

// Case mapping of 8-bit text in the system code page, and of UTF-16 text.
std::string UpperCaseLocale(std::string_view text);
std::string LowerCaseLocale(std::string_view text);
std::u16string UpperCase16(std::u16string_view text);
std::u16string LowerCase16(std::u16string_view text);

// Full Unicode case folding ("Größe" and "GRÖSSE" both give "grösse"), for searching
// text whatever its letter case.
std::u16string FoldCase16(std::u16string_view text);
// A number that changes when the Unicode data behind FoldCase16 does, so a search index
// folded by one build can tell it is read by a build that folds differently.
std::uint32_t FoldCaseStamp();

} // namespace qv
