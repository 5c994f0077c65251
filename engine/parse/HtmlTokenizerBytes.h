#pragma once
// Byte tests shared by the parts of the HTML reader.

#include "engine/parse/Entities.h"
#include "engine/parse/HtmlTokenizer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::htmlbytes {

constexpr char kCr = '\r';

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || IsUpperLetter(c);
}
inline bool IsHexDigit(char upper) {
    return IsDigit(upper) || (upper >= 'A' && upper <= 'F');
}
inline bool IsWordChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
inline char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline bool IsSpace(char c) {
    return c == ' ' || c == kCr;
}

// Byte classes for the loops that take bytes straight from the source.
enum : std::uint8_t {
    kPlainByte = 1,    // delivered by ReadChar as it stands: above CR and not '<'
    kTagNameByte = 2,  // letter, digit or '_'
    kAttrNameByte = 4, // letter, digit or '-'
    kTextWord = 8,     // taken into text as it stands: not white space, '<', '&' or 0 to 8
    kTextSpace = 16,   // space, tab, CR and LF
};

constexpr std::array<std::uint8_t, 256> MakeByteClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        std::uint8_t k = 0;
        if (b > '\r' && c != '<') {
            k |= kPlainByte;
        }
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || c == '_') {
            k |= kTagNameByte;
        }
        if (alnum || c == '-') {
            k |= kAttrNameByte;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            k |= kTextSpace;
        } else if (b > 8 && c != '<' && c != '&') {
            k |= kTextWord;
        }
        classes[static_cast<std::size_t>(b)] = k;
    }
    return classes;
}

inline constexpr std::array<std::uint8_t, 256> kByteClasses = MakeByteClasses();

inline bool IsClass(char b, std::uint8_t k) {
    return (kByteClasses[static_cast<unsigned char>(b)] & k) != 0;
}

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// The number of a quoted value: read from the trimmed value without a '%' at its end, and
// only when that starts like a number.
inline std::int32_t QuotedNumber(std::string_view value) {
    std::string_view s = Trim(value);
    // Most values are words: the first character settles it (a lone "%" is no number).
    if (s.empty() || !(s[0] == '+' || s[0] == '-' || s[0] == '.' || IsDigit(s[0]))) {
        return 0;
    }
    if (s.find('%') == s.size() - 1) {
        s.remove_suffix(1);
    }
    return HtmlNumber(s);
}

// Decodes the references of an attribute value; most values have none and are taken as
// they stand. The code page is asked only when a reference needs it.
template <class CodePage>
void DecodeValue(std::string_view raw, bool mayHaveReference, CodePage codePage,
                 std::string& value) {
    if (!mayHaveReference) {
        value.assign(raw);
    } else {
        value = DecodeAttributeValue(raw, codePage());
    }
}
template <class CodePage>
void DecodeValue(std::string_view raw, CodePage codePage, std::string& value) {
    DecodeValue(raw, raw.find('&') != std::string_view::npos, codePage, value);
}

} // namespace qv::htmlbytes
