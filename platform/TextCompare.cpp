/*
 * Compares 8-bit text without regard to case by turning each string into three weight lists and
 * comparing them in order. The primary list holds the base character classes, the secondary list
 * holds accents, and the last list holds the positions of ignored hyphens and apostrophes. When
 * both strings are pure ASCII, a fast path reads a compile-time table directly. Other strings are
 * decoded from the system code page, case-folded with ICU, split into code points and weighed
 * through their NFD decomposition. The folded text settles anything the weights leave equal. The
 * case-mapping helpers wrap ICU UnicodeString over UTF-16 and, for 8-bit text, round-trip through
 * the code page.
 */
#include "platform/TextCompare.h"

#include "platform/CodePage.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <vector>

namespace qv {
namespace {

// Punctuation and symbols in the order the desktop sorts them. The hyphen and the
// apostrophe are missing on purpose: they only break ties.
constexpr std::string_view kPunctuationOrder = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

// Each class gets its own range, so class decides order before the character does. The 32 control
// codes and DEL stay below 0x40, the 31 punctuation marks fill 0x40 to 0x5E, and digits fill 0x80
// to 0x89. Letters run from 0x100 in steps of two, and any other code point adds to 0x10000, so it
// sorts after all ASCII.
constexpr std::uint32_t kControlBase = 1;
constexpr std::uint32_t kPunctBase = 0x40;
constexpr std::uint32_t kDigitBase = 0x80;
constexpr std::uint32_t kLetterBase = 0x100;
constexpr std::uint32_t kOtherBase = 0x10000;

// Primary weight of each ASCII character; 0 marks the ignorable hyphen and apostrophe.
constexpr std::array<std::uint32_t, 128> MakeAsciiWeights() {
    // The table starts zeroed. The loops below assign 126 of the 128 entries, so only '-' and '\''
    // keep weight 0, which both comparison paths read as ignorable.
    std::array<std::uint32_t, 128> w{};
    for (std::uint32_t c = 0; c < 0x20; ++c) {
        w[c] = kControlBase + c;
    }
    w[0x7F] = kControlBase + 0x20;
    for (std::uint32_t i = 0; i < kPunctuationOrder.size(); ++i) {
        w[static_cast<unsigned char>(kPunctuationOrder[i])] = kPunctBase + i;
    }
    for (std::uint32_t c = '0'; c <= '9'; ++c) {
        w[c] = kDigitBase + (c - '0');
    }
    for (std::uint32_t c = 'a'; c <= 'z'; ++c) {
        // Letters take even weights: 'a' is 0x100, 'b' 0x102, 'z' 0x132.
        w[c] = kLetterBase + (c - 'a') * 2;
        // The upper-case letter shares its lower-case weight, so case never decides a primary
        // comparison.
        w[c - 'a' + 'A'] = w[c];
    }
    return w;
}
constexpr auto kAscii = MakeAsciiWeights();

bool IsIgnorable(char16_t c) {
    return c == u'-' || c == u'\'';
}

// The three lists are compared one after the other. A later list matters only when all earlier
// ones are equal.
struct Weights {
    std::vector<std::uint32_t> primary;
    std::vector<std::uint32_t> secondary; // accents, one per primary weight
    // The position is the index in code points of the folded text. For "co-op" this list holds 2
    // << 8 | 0x2D, which is 0x22D.
    std::vector<std::uint32_t> ties;      // position << 8 | character of ignored marks
};

// Decomposes one case-folded character into its weights: an accented Latin letter
// sorts at its base letter, with the accent as secondary difference.
void AddCharacter(char32_t c, std::uint32_t position, Weights& w) {
    if (c < 0x80) {
        if (IsIgnorable(static_cast<char16_t>(c))) {
            // An ignorable adds no primary or secondary weight. Only its position and character
            // are kept, so it can break ties later.
            w.ties.push_back(position << 8 | c);
            return;
        }
        w.primary.push_back(kAscii[c]);
        // Every primary weight gets a matching secondary entry, so a combining mark that follows
        // can fold into the right one.
        w.secondary.push_back(0);
        return;
    }
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(err);
    icu::UnicodeString decomposed;
    // This branch applies only when the first unit of the decomposition is an ASCII letter. For
    // example, 'é' decomposes to 'e' plus U+0301, so it gets primary 0x108 (the weight of 'e') and
    // secondary 0x301.
    if (U_SUCCESS(err) && nfd->getDecomposition(static_cast<UChar32>(c), decomposed) &&
        decomposed.length() > 0 && decomposed.charAt(0) < 0x80 &&
        kAscii[decomposed.charAt(0)] >= kLetterBase) {
        w.primary.push_back(kAscii[decomposed.charAt(0)]);
        std::uint32_t accent = 0;
        for (int i = 1; i < decomposed.length(); ++i) {
            accent = accent * 31 + decomposed.charAt(i);
        }
        // A decomposition with no trailing marks gives accent 0. It is stored as 1 so the
        // character still sorts after its plain base letter, whose secondary is 0.
        w.secondary.push_back(accent == 0 ? 1 : accent);
        return;
    }
    // A combining mark after another character folds into that character's secondary weight. "e"
    // followed by U+0301 gives 0 * 31 + 0x301, the same weights as a precomposed 'é'. A mark at
    // the very start finds no secondary weight and falls through.
    if (u_getCombiningClass(static_cast<UChar32>(c)) != 0 && !w.secondary.empty()) {
        w.secondary.back() = w.secondary.back() * 31 + static_cast<std::uint32_t>(c);
        return;
    }
    // A character that is neither ASCII nor an accented Latin letter sorts by its own code point
    // above all ASCII classes, with no accent.
    w.primary.push_back(kOtherBase + static_cast<std::uint32_t>(c));
    w.secondary.push_back(0);
}

// The UnicodeString aliases the input read-only. Case folding then writes into a buffer of its
// own, and the result is copied out.
std::u16string Fold16(std::u16string_view text) {
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    s.foldCase();
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()),
                          static_cast<size_t>(s.length()));
}

Weights WeightsOf(std::string_view text) {
    Weights w;
    // Case folding happens before weighing, so the letters on both sides reach AddCharacter in a
    // single case.
    const std::u16string folded = Fold16(DecodeCodePage(text, CP_ACP));
    std::uint32_t position = 0;
    for (size_t i = 0; i < folded.size(); ++i, ++position) {
        char32_t c = folded[i];
        // A high surrogate followed by a low one becomes one code point, and `i` skips the low
        // unit. `position` still advances only once, so tie positions count code points. A lone
        // surrogate passes on as its own value.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < folded.size() && folded[i + 1] >= 0xDC00 &&
            folded[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (folded[i + 1] - 0xDC00);
            ++i;
        }
        AddCharacter(c, position, w);
    }
    return w;
}

// Compares lexicographically. When one list is a prefix of the other, the shorter list comes
// first.
template <class V> int CompareVectors(const V& a, const V& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return 0;
}

bool IsAscii(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

// The common case, names in plain ASCII, without decoding or allocating.
int CompareAscii(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        while (i < a.size() && kAscii[static_cast<unsigned char>(a[i])] == 0) {
            ++i;
        }
        while (j < b.size() && kAscii[static_cast<unsigned char>(b[j])] == 0) {
            ++j;
        }
        if (i == a.size() || j == b.size()) {
            break;
        }
        const auto wa = kAscii[static_cast<unsigned char>(a[i])];
        const auto wb = kAscii[static_cast<unsigned char>(b[j])];
        if (wa != wb) {
            return wa < wb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // One string ran out of weighed characters first, and that string sorts first.
    if (i != a.size() || j != b.size()) {
        return i == a.size() ? -1 : 1;
    }
    // Equal but for hyphens and apostrophes: fewer of them first, then by where they
    // stand and which they are.
    std::vector<std::uint32_t> ta;
    // These entries use the same position << 8 | character form that WeightsOf builds. For ASCII,
    // byte positions equal code-point positions. "coop" gives an empty list and "co-op" gives one
    // entry, so "coop" comes first.
    std::vector<std::uint32_t> tb;
    for (size_t k = 0; k < a.size(); ++k) {
        if (kAscii[static_cast<unsigned char>(a[k])] == 0) {
            ta.push_back(static_cast<std::uint32_t>(k) << 8 | static_cast<unsigned char>(a[k]));
        }
    }
    for (size_t k = 0; k < b.size(); ++k) {
        if (kAscii[static_cast<unsigned char>(b[k])] == 0) {
            tb.push_back(static_cast<std::uint32_t>(k) << 8 | static_cast<unsigned char>(b[k]));
        }
    }
    return CompareVectors(ta, tb);
}

} // namespace

int CompareTextLocale(std::string_view a, std::string_view b) {
    // Only a pair of all-ASCII strings takes the fast path. A single byte of 0x80 or above on
    // either side sends both through decoding and ICU.
    if (IsAscii(a) && IsAscii(b)) {
        return CompareAscii(a, b);
    }
    const Weights wa = WeightsOf(a);
    const Weights wb = WeightsOf(b);
    if (int r = CompareVectors(wa.primary, wb.primary)) {
        return r;
    }
    if (int r = CompareVectors(wa.secondary, wb.secondary)) {
        return r;
    }
    if (int r = CompareVectors(wa.ties, wb.ties)) {
        return r;
    }
    // Whatever the weights do not tell apart is decided by the folded text, so that only
    // case-folded equal strings compare equal.
    const std::string ka = FoldKey(a);
    const std::string kb = FoldKey(b);
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

std::string FoldKey(std::string_view text) {
    // Lowering only A to Z in ASCII gives the same bytes as ICU folding followed by UTF-8
    // encoding. Keys from the two branches therefore compare consistently.
    if (IsAscii(text)) {
        std::string key(text);
        for (char& c : key) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return key;
    }
    return Utf16ToUtf8(Fold16(DecodeCodePage(text, CP_ACP)));
}

// Strings of different byte lengths are never equal. Only A to Z are folded, and bytes of 0x80 and
// above must match exactly.
bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

std::u16string UpperCase16(std::u16string_view text) {
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    // Uses the root locale, so only the default Unicode mappings apply and no language-specific
    // casing rules.
    s.toUpper(icu::Locale::getRoot());
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()),
                          static_cast<size_t>(s.length()));
}

std::u16string LowerCase16(std::u16string_view text) {
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    s.toLower(icu::Locale::getRoot());
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()),
                          static_cast<size_t>(s.length()));
}

std::u16string FoldCase16(std::u16string_view text) {
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    // U_FOLD_CASE_DEFAULT is the same option Fold16 uses by default, so both produce the same
    // folding.
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()),
                          static_cast<size_t>(s.length()));
}

std::uint32_t FoldCaseStamp() {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    return (std::uint32_t{version[0]} << 24) | (std::uint32_t{version[1]} << 16) |
           (std::uint32_t{version[2]} << 8) | version[3];
}

std::string UpperCaseLocale(std::string_view text) {
    // The text is decoded, mapped in UTF-16 and encoded back, so letters outside ASCII are mapped
    // as the code page represents them.
    return EncodeCodePage(UpperCase16(DecodeCodePage(text, CP_ACP)), CP_ACP);
}

std::string LowerCaseLocale(std::string_view text) {
    return EncodeCodePage(LowerCase16(DecodeCodePage(text, CP_ACP)), CP_ACP);
}

} // namespace qv
