#include "engine/parse/JapaneseText.h"

namespace qv {
namespace {

constexpr char kEsc = '\x1B';

// One JIS X 0208 row/cell pair (both 7-bit) as its Shift-JIS lead and trail bytes.
void AppendJisPair(std::string& out, unsigned c1, unsigned c2) {
    const unsigned lead = (c1 >= 33 && c1 <= 96) ? (c1 + 1) / 2 + 112 : (c1 + 1) / 2 + 176;
    unsigned trail = 0;
    if (c1 % 2 == 0) {
        trail = c2 + 126;
    } else {
        trail = c2 >= 96 ? c2 + 32 : c2 + 31;
    }
    out.push_back(static_cast<char>(lead & 0xFF));
    out.push_back(static_cast<char>(trail & 0xFF));
}

bool At(std::string_view text, std::size_t i, char a, char b, char c) {
    return i + 2 < text.size() && text[i] == a && text[i + 1] == b && text[i + 2] == c;
}

// A NUL would end the page where the reader meets it; the conversions never make one
// out of a byte that was not NUL already.
char NoNul(unsigned byte) {
    return byte == 0 ? ' ' : static_cast<char>(byte);
}

} // namespace

bool LooksLikeIso2022Jp(std::string_view text) {
    std::size_t i = text.find(kEsc);
    while (i != std::string_view::npos && !At(text, i, kEsc, '$', '@') &&
           !At(text, i, kEsc, '$', 'B')) {
        i = text.find(kEsc, i + 1);
    }
    if (i == std::string_view::npos) {
        return false;
    }
    for (i = text.find(kEsc, i + 3); i != std::string_view::npos; i = text.find(kEsc, i + 1)) {
        if (At(text, i, kEsc, '(', 'J') || At(text, i, kEsc, '(', 'B')) {
            return true;
        }
    }
    return false;
}

std::string Iso2022JpToShiftJis(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool doubleByte = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == kEsc && i + 2 < text.size()) {
            const char a = static_cast<char>(text[i + 1] & 0x7F);
            const char b = static_cast<char>(text[i + 2] & 0x7F);
            if (a == '(' && (b == 'B' || b == 'J')) {
                doubleByte = false;
                i += 3;
                continue;
            }
            if (a == '$' && (b == '@' || b == 'B')) {
                doubleByte = true;
                i += 3;
                continue;
            }
        }
        const unsigned c1 = static_cast<unsigned char>(text[i]) % 128;
        // Control bytes (line ends above all) pass through even in double-byte mode, so a
        // page that forgot to switch back keeps its lines.
        if (!doubleByte || c1 < 33 || i + 1 >= text.size()) {
            out.push_back(NoNul(c1));
            ++i;
            continue;
        }
        const unsigned c2 = static_cast<unsigned char>(text[i + 1]) % 128;
        AppendJisPair(out, c1, c2);
        i += 2;
    }
    return out;
}

std::string EucJpToShiftJis(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned c = static_cast<unsigned char>(text[i]);
        if (c <= 160 || i + 1 >= text.size()) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        AppendJisPair(out, c % 128, static_cast<unsigned char>(text[i + 1]) % 128);
        i += 2;
    }
    return out;
}

} // namespace qv
