#pragma once
// Byte tests shared by the parts of the HTML reader.

#include "engine/parse/Entities.h"
#include "engine/parse/HtmlTokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    kCurrentByte = 32, // may become the current character as it is: plain or white space
};

constexpr std::array<std::uint8_t, 256> MakeByteClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        std::uint8_t k = 0;
        if (b > '\r' && c != '<') {
            k |= kPlainByte | kCurrentByte;
        }
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || c == '_') {
            k |= kTagNameByte;
        }
        if (alnum || c == '-') {
            k |= kAttrNameByte;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            k |= kTextSpace | kCurrentByte;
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

// Sixteen source bytes at a time where the machine has the instructions for it (every
// x86-64 has): the loops below find the end of a run without looking at each byte.
#if defined(__SSE2__)
inline constexpr std::size_t kBlock = 16;
inline __m128i LoadBlock(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// The bytes of the block at or below CR, as a bit mask.
inline unsigned ControlBytes(__m128i x) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(kCr)), x)));
}
inline unsigned BytesEqual(__m128i x, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(c))));
}
#endif

// The first index from i (below limit) that ends a quoted value read in one pass: the
// quote, a '<' or a byte up to CR; limit when there is none. `reference` is set when a
// '&' lies before it.
inline std::size_t ScanQuoted(const char* src, std::size_t i, std::size_t limit, char quote,
                              bool& reference) {
#if defined(__SSE2__)
    for (; i + kBlock <= limit; i += kBlock) {
        const __m128i x = LoadBlock(src + i);
        const unsigned stop = ControlBytes(x) | BytesEqual(x, quote) | BytesEqual(x, '<');
        const unsigned amp = BytesEqual(x, '&');
        if (stop != 0) {
            const unsigned before = (stop & (0U - stop)) - 1U; // the bits below the first stop
            reference |= (amp & before) != 0;
            return i + static_cast<std::size_t>(std::countr_zero(stop));
        }
        reference |= amp != 0;
    }
#endif
    for (; i < limit; ++i) {
        const char b = src[i];
        if (!IsClass(b, kPlainByte) || b == quote) {
            break;
        }
        reference |= b == '&';
    }
    return i;
}

// The first index from i (below limit) whose byte is not taken into text as it stands
// without a look at its neighbours: a byte up to CR, a space, '<' or '&'.
inline std::size_t SkipWordBytes(const char* src, std::size_t i, std::size_t limit) {
#if defined(__SSE2__)
    for (; i + kBlock <= limit; i += kBlock) {
        const __m128i x = LoadBlock(src + i);
        const unsigned stop = ControlBytes(x) | BytesEqual(x, ' ') | BytesEqual(x, '<') |
                              BytesEqual(x, '&');
        if (stop != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(stop));
        }
    }
#endif
    while (i < limit && IsClass(src[i], kTextWord) && src[i] != ' ') {
        ++i;
    }
    return i;
}

// Whether the byte is printable ASCII other than '<' and '&'. Only printable ASCII reads
// the same in every code page text may go straight from: some map control bytes (0x1A,
// 0x1C, 0x7F) to one another.
inline bool IsPrintableAscii(char b) {
    return b >= ' ' && b < '\x7F';
}
inline bool IsSimpleText(char b) {
    return IsPrintableAscii(b) && b != '<' && b != '&';
}

#if defined(__SSE2__)
// The bytes of the block that are not printable ASCII, as a bit mask. Signed compares: bytes
// from 0x80 on count as below the space.
inline unsigned UnprintableBytes(__m128i x) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(x, _mm_set1_epi8(' ')))) |
           BytesEqual(x, '\x7F');
}
#endif

// The first index from i (below limit) that ends simple text, which is taken into a token
// as it stands: a byte that is not simple, or a space after a space (`afterSpace` tells
// whether the byte before i is one).
inline std::size_t SkipSimpleText(const char* src, std::size_t i, std::size_t limit,
                                  bool afterSpace) {
#if defined(__SSE2__)
    unsigned carry = afterSpace ? 1U : 0U;
    for (; i + kBlock <= limit; i += kBlock) {
        const __m128i x = LoadBlock(src + i);
        const unsigned bad = UnprintableBytes(x) | BytesEqual(x, '<') | BytesEqual(x, '&');
        const unsigned spaces = BytesEqual(x, ' ');
        const unsigned stop = bad | (spaces & ((spaces << 1) | carry));
        if (stop != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(stop));
        }
        carry = spaces >> (kBlock - 1);
    }
    afterSpace = carry != 0;
#endif
    for (; i < limit; ++i) {
        const char b = src[i];
        if (!IsSimpleText(b) || (b == ' ' && afterSpace)) {
            break;
        }
        afterSpace = b == ' ';
    }
    return i;
}

// The number of leading bytes of `s` that are printable ASCII.
inline std::size_t PrintablePrefix(std::string_view s) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + kBlock <= s.size(); i += kBlock) {
        const unsigned bad = UnprintableBytes(LoadBlock(s.data() + i));
        if (bad != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(bad));
        }
    }
#endif
    while (i < s.size() && IsPrintableAscii(s[i])) {
        ++i;
    }
    return i;
}

// The upper-case key of a tag or attribute name of `length` bytes at `name` (letters,
// digits, '_' and '-' only); `end` is the end of the buffer it lies in. Names longer than
// a key holds get a key that no table has.
inline TNameKey UpperNameKey(const char* name, std::size_t length, const char* end) {
    TNameKey key;
    key.Length = length;
    if (length > MaxKeyedName) {
        return key;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (end - name >= static_cast<std::ptrdiff_t>(MaxKeyedName)) {
            std::uint64_t w[2];
            std::memcpy(w, name, sizeof w);
            // Bytes past the name are cut off; of the name bytes, just the lower-case
            // letters have both 0x40 and 0x20 set, and lose the 0x20.
            if (length < 8) {
                w[0] &= (std::uint64_t{1} << (8 * length)) - 1;
                w[1] = 0;
            } else if (length < 16) {
                w[1] &= (std::uint64_t{1} << (8 * (length - 8))) - 1;
            }
            for (std::uint64_t& x : w) {
                x ^= ((x & (x << 1)) & 0x4040404040404040ULL) >> 1;
            }
            key.Lo = w[0];
            key.Hi = w[1];
            return key;
        }
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto u = static_cast<std::uint64_t>(static_cast<unsigned char>(Upper(name[i])));
        if (i < 8) {
            key.Lo |= u << (8 * i);
        } else {
            key.Hi |= u << (8 * (i - 8));
        }
    }
    return key;
}

// The name bytes of a key, in order.
inline void AssignKeyName(const TNameKey& key, std::string& out) {
    char bytes[MaxKeyedName];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &key.Lo, 8);
        std::memcpy(bytes + 8, &key.Hi, 8);
    } else {
        for (std::size_t i = 0; i < MaxKeyedName; ++i) {
            bytes[i] = static_cast<char>((i < 8 ? key.Lo >> (8 * i) : key.Hi >> (8 * (i - 8))) &
                                         0xFF);
        }
    }
    out.assign(bytes, std::min(key.Length, MaxKeyedName));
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
inline std::int32_t QuotedNumberOfTrimmed(std::string_view value) {
    std::string_view s = Trim(value);
    if (s.empty() || !(s[0] == '+' || s[0] == '-' || s[0] == '.' || IsDigit(s[0]))) {
        return 0;
    }
    if (s.find('%') == s.size() - 1) {
        s.remove_suffix(1);
    }
    return HtmlNumber(s);
}
inline std::int32_t QuotedNumber(std::string_view value) {
    // Most values are words: the first character settles it (a lone "%" is no number).
    if (!value.empty() && static_cast<unsigned char>(value[0]) > ' ' && value[0] != '+' &&
        value[0] != '-' && value[0] != '.' && !IsDigit(value[0])) {
        return 0;
    }
    return QuotedNumberOfTrimmed(value);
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
