/*
 * Turns colour text from a page into a TColorValue. It accepts named colours (including the
 * desktop's own colours), hex digits with or without '#', and rgb()/rgba() in comma or space form.
 * ColorFromString tries a name first, then the rgb parser or hex digits, and keeps its last
 * success in one static entry shared by all calls. Names are found by binary search in
 * kSortedColors, a copy of kColors sorted at compile time. Results from rgb and hex carry
 * PalRelative; named colours carry only their table value.
 */
#include "engine/parse/Colors.h"

#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace qv {
namespace {

// A colour name as written in lower case, with its value.
struct TNamedColor {
    std::string_view Name;
    TColorValue Value;
};

// Splits 0xRRGGBB into three bytes for RGBColor: 0x800000 gives 128, 0, 0.
constexpr TColorValue Hex(std::uint32_t rrggbb) {
    return RGBColor(static_cast<int>((rrggbb >> 16) & 0xFF), static_cast<int>((rrggbb >> 8) & 0xFF),
                    static_cast<int>(rrggbb & 0xFF));
}

// Row order does not matter for lookup, because ColorFromName searches the sorted copy; spelling
// variants such as "gray" and "grey" carry equal values.
constexpr TNamedColor kColors[] = {
    {"transparent", clNone},
    {"black", Hex(0x000000)},
    {"maroon", Hex(0x800000)},
    {"green", Hex(0x008000)},
    {"olive", Hex(0x808000)},
    {"navy", Hex(0x000080)},
    {"purple", Hex(0x800080)},
    {"teal", Hex(0x008080)},
    {"gray", Hex(0x808080)},
    {"silver", Hex(0xC0C0C0)},
    {"red", Hex(0xFF0000)},
    {"lime", Hex(0x00FF00)},
    {"yellow", Hex(0xFFFF00)},
    {"blue", Hex(0x0000FF)},
    {"fuchsia", Hex(0xFF00FF)},
    {"aqua", Hex(0x00FFFF)},
    {"white", Hex(0xFFFFFF)},
    {"aliceblue", Hex(0xF0F8FF)},
    {"antiquewhite", Hex(0xFAEBD7)},
    {"aquamarine", Hex(0x7FFFD4)},
    {"azure", Hex(0xF0FFFF)},
    {"beige", Hex(0xF5F5DC)},
    {"bisque", Hex(0xFFE4C4)},
    {"blanchedalmond", Hex(0xFFEBCD)},
    {"blueviolet", Hex(0x8A2BE2)},
    {"brown", Hex(0xA52A2A)},
    {"burlywood", Hex(0xDEB887)},
    {"cadetblue", Hex(0x5F9EA0)},
    {"chartreuse", Hex(0x7FFF00)},
    {"chocolate", Hex(0xD2691E)},
    {"coral", Hex(0xFF7F50)},
    {"cornflowerblue", Hex(0x6495ED)},
    {"cornsilk", Hex(0xFFF8DC)},
    {"crimson", Hex(0xDC143C)},
    {"cyan", Hex(0x00FFFF)},
    {"darkblue", Hex(0x00008B)},
    {"darkcyan", Hex(0x008B8B)},
    {"darkgoldenrod", Hex(0xB8860B)},
    {"darkgray", Hex(0xA9A9A9)},
    {"darkgreen", Hex(0x006400)},
    {"darkkhaki", Hex(0xBDB76B)},
    {"darkmagenta", Hex(0x8B008B)},
    {"darkolivegreen", Hex(0x556B2F)},
    {"darkorange", Hex(0xFF8C00)},
    {"darkorchid", Hex(0x9932CC)},
    {"darkred", Hex(0x8B0000)},
    {"darksalmon", Hex(0xE9967A)},
    {"darkseagreen", Hex(0x8FBC8F)},
    {"darkslateblue", Hex(0x483D8B)},
    {"darkslategray", Hex(0x2F4F4F)},
    {"darkturquoise", Hex(0x00CED1)},
    {"darkviolet", Hex(0x9400D3)},
    {"deeppink", Hex(0xFF1493)},
    {"deepskyblue", Hex(0x00BFFF)},
    {"dimgray", Hex(0x696969)},
    {"dodgerblue", Hex(0x1E90FF)},
    {"firebrick", Hex(0xB22222)},
    {"floralwhite", Hex(0xFFFAF0)},
    {"forestgreen", Hex(0x228B22)},
    {"gainsboro", Hex(0xDCDCDC)},
    {"ghostwhite", Hex(0xF8F8FF)},
    {"gold", Hex(0xFFD700)},
    {"goldenrod", Hex(0xDAA520)},
    {"greenyellow", Hex(0xADFF2F)},
    {"honeydew", Hex(0xF0FFF0)},
    {"hotpink", Hex(0xFF69B4)},
    {"indianred", Hex(0xCD5C5C)},
    {"indigo", Hex(0x4B0082)},
    {"ivory", Hex(0xFFFFF0)},
    {"khaki", Hex(0xF0E68C)},
    {"lavender", Hex(0xE6E6FA)},
    {"lavenderblush", Hex(0xFFF0F5)},
    {"lawngreen", Hex(0x7CFC00)},
    {"lemonchiffon", Hex(0xFFFACD)},
    {"lightblue", Hex(0xADD8E6)},
    {"lightcoral", Hex(0xF08080)},
    {"lightcyan", Hex(0xE0FFFF)},
    {"lightgoldenrodyellow", Hex(0xFAFAD2)},
    {"lightgreen", Hex(0x90EE90)},
    {"lightgray", Hex(0xD3D3D3)},
    {"lightpink", Hex(0xFFB6C1)},
    {"lightsalmon", Hex(0xFFA07A)},
    {"lightseagreen", Hex(0x20B2AA)},
    {"lightskyblue", Hex(0x87CEFA)},
    {"lightslategray", Hex(0x778899)},
    {"lightsteelblue", Hex(0xB0C4DE)},
    {"lightyellow", Hex(0xFFFFE0)},
    {"limegreen", Hex(0x32CD32)},
    {"linen", Hex(0xFAF0E6)},
    {"magenta", Hex(0xFF00FF)},
    {"mediumaquamarine", Hex(0x66CDAA)},
    {"mediumblue", Hex(0x0000CD)},
    {"mediumorchid", Hex(0xBA55D3)},
    {"mediumpurple", Hex(0x9370DB)},
    {"mediumseagreen", Hex(0x3CB371)},
    {"mediumslateblue", Hex(0x7B68EE)},
    {"mediumspringgreen", Hex(0x00FA9A)},
    {"mediumturquoise", Hex(0x48D1CC)},
    {"mediumvioletred", Hex(0xC71585)},
    {"midnightblue", Hex(0x191970)},
    {"mintcream", Hex(0xF5FFFA)},
    {"mistyrose", Hex(0xFFE4E1)},
    {"moccasin", Hex(0xFFE4B5)},
    {"navajowhite", Hex(0xFFDEAD)},
    {"oldlace", Hex(0xFDF5E6)},
    {"olivedrab", Hex(0x6B8E23)},
    {"orange", Hex(0xFFA500)},
    {"orangered", Hex(0xFF4500)},
    {"orchid", Hex(0xDA70D6)},
    {"palegoldenrod", Hex(0xEEE8AA)},
    {"palegreen", Hex(0x98FB98)},
    {"paleturquoise", Hex(0xAFEEEE)},
    {"palevioletred", Hex(0xDB7093)},
    {"papayawhip", Hex(0xFFEFD5)},
    {"peachpuff", Hex(0xFFDAB9)},
    {"peru", Hex(0xCD853F)},
    {"pink", Hex(0xFFC0CB)},
    {"plum", Hex(0xDDA0DD)},
    {"powderblue", Hex(0xB0E0E6)},
    {"rosybrown", Hex(0xBC8F8F)},
    {"royalblue", Hex(0x4169E1)},
    {"saddlebrown", Hex(0x8B4513)},
    {"salmon", Hex(0xFA8072)},
    {"sandybrown", Hex(0xF4A460)},
    {"seagreen", Hex(0x2E8B57)},
    {"seashell", Hex(0xFFF5EE)},
    {"sienna", Hex(0xA0522D)},
    {"skyblue", Hex(0x87CEEB)},
    {"slateblue", Hex(0x6A5ACD)},
    {"slategray", Hex(0x708090)},
    {"snow", Hex(0xFFFAFA)},
    {"springgreen", Hex(0x00FF7F)},
    {"steelblue", Hex(0x4682B4)},
    {"tan", Hex(0xD2B48C)},
    {"thistle", Hex(0xD8BFD8)},
    {"tomato", Hex(0xFF6347)},
    {"turquoise", Hex(0x40E0D0)},
    {"violet", Hex(0xEE82EE)},
    {"wheat", Hex(0xF5DEB3)},
    {"whitesmoke", Hex(0xF5F5F5)},
    {"yellowgreen", Hex(0x9ACD32)},
    {"grey", Hex(0x808080)},
    {"darkgrey", Hex(0xA9A9A9)},
    {"darkslategrey", Hex(0x2F4F4F)},
    {"dimgrey", Hex(0x696969)},
    {"lightgrey", Hex(0xD3D3D3)},
    {"lightslategrey", Hex(0x778899)},
    {"slategrey", Hex(0x708090)},
    // The desktop's own colours.
    {"scrollbar", SysColor(0)},
    {"background", SysColor(1)},
    {"activecaption", SysColor(2)},
    {"inactivecaption", SysColor(3)},
    {"menu", SysColor(4)},
    {"window", SysColor(5)},
    {"windowframe", SysColor(6)},
    {"menutext", SysColor(7)},
    {"windowtext", SysColor(8)},
    {"captiontext", SysColor(9)},
    {"activeborder", SysColor(10)},
    {"inactiveborder", SysColor(11)},
    {"appworkspace", SysColor(12)},
    {"highlight", SysColor(13)},
    {"highlighttext", SysColor(14)},
    {"buttonface", SysColor(15)},
    {"threedface", SysColor(15)},
    {"buttonshadow", SysColor(16)},
    {"threedshadow", SysColor(16)},
    {"graytext", SysColor(17)},
    {"buttontext", SysColor(18)},
    {"inactivecaptiontext", SysColor(19)},
    {"buttonhighlight", SysColor(20)},
    {"threedlightshadow", SysColor(20)},
    {"threeddarkshadow", SysColor(21)},
    {"threedhighlight", SysColor(22)},
    {"infotext", SysColor(23)},
    {"infobackground", SysColor(24)},
};
// Keeps the table in step with the count that the header publishes.
static_assert(std::size(kColors) == ColorNameCount);

// Sorted by plain string_view comparison; lower_bound in ColorFromName must use the same ordering
// or the search fails.
constexpr auto kSortedColors = [] {
    std::array<TNamedColor, std::size(kColors)> t{};
    std::copy(std::begin(kColors), std::end(kColors), t.begin());
    std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return t;
}();

// Saturates to the byte range: 300 gives 255, -5 gives 0.
int ClampByte(long v) {
    return static_cast<int>(std::clamp<long>(v, 0, 255));
}

// One component of rgb(...): an integer or a percentage of 255.
int RgbComponent(std::string_view part) {
    const std::string s = TrimAscii(part);
    // An empty component counts as 0.
    if (s.empty()) {
        return 0;
    }
    if (s.back() == '%') {
        // strtod reads the leading number and stops at '%'; an unreadable number gives 0, and the
        // negated test also sends NaN to 0.
        const double pct = std::strtod(s.c_str(), nullptr);
        if (!(pct > 0)) {
            return 0;
        }
        if (pct >= 100) {
            return 255;
        }
        // 20% gives 51.
        return ClampByte(std::lround(pct * 255 / 100)); // 50% is 127.5, which rounds up
    }
    // Reads digits up to the first non-digit, so "12.7" gives 12, then clamps.
    return ClampByte(std::strtol(s.c_str(), nullptr, 10));
}

// The alpha of rgba(...): a number from 0 to 1 or a percentage.
double AlphaComponent(std::string_view part) {
    const std::string s = TrimAscii(part);
    const double v = std::strtod(s.c_str(), nullptr);
    // "50%" gives 0.5; a bare "2" clamps to 1; an empty part reads as 0.
    const double a = !s.empty() && s.back() == '%' ? v / 100 : v;
    // A non-finite value such as "inf" counts as opaque.
    return std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 1.0;
}

// rgb(r, g, b), rgba(r, g, b, a) and the forms with spaces, "rgb(r g b / a)". Colours here
// have no alpha: a see-through colour is taken as it shows over white (the paper of
// nearly every page), and a fully transparent one is no colour.
bool ParseRgb(const std::string& s, TColorValue& color) {
    // Text before '(' is ignored, so "rgb" and "rgba" parse alike; a missing ')' takes the rest of
    // the string.
    const std::size_t open = s.find('(');
    if (open == std::string::npos) {
        return false;
    }
    std::size_t close = s.find(')', open);
    if (close == std::string::npos) {
        close = s.size();
    }
    std::string inner = s.substr(open + 1, close - open - 1);
    // If any comma is present, commas alone separate parts and spaces stay inside them to be
    // trimmed later; otherwise spaces and tabs separate parts too. '/' always separates.
    const bool commas = inner.find(',') != std::string::npos;
    for (char& c : inner) {
        if (c == '/' || (!commas && (c == ' ' || c == '\t'))) {
            c = ',';
        }
    }
    std::vector<std::string_view> parts;
    // Stops after four parts. Without commas, empty parts from runs of spaces are dropped: "255 0
    // 0 / 50%" becomes "255", "0", "0", "50%". With commas, empty parts are kept and read as 0.
    for (std::string_view rest = inner; parts.size() < 4;) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        if (!TrimAscii(part).empty() || commas) {
            parts.push_back(part);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    if (parts.size() < 3) {
        return false;
    }
    int r = RgbComponent(parts[0]);
    int g = RgbComponent(parts[1]);
    int b = RgbComponent(parts[2]);
    if (parts.size() == 4) {
        const double a = AlphaComponent(parts[3]);
        // Alpha at or below 0 yields clNone, even when the first three parts are present.
        if (a <= 0) {
            color = clNone;
            return true;
        }
        // Blends each channel over white: with a = 0.5 and c = 0, 255 - 127.5 rounds to 128; a = 1
        // leaves c unchanged.
        const auto overWhite = [a](int c) { return ClampByte(std::lround(255 - a * (255 - c))); };
        r = overWhite(r);
        g = overWhite(g);
        b = overWhite(b);
    }
    color = RGBColor(r, g, b) | PalRelative;
    return true;
}

// The single cached result, keyed by the normalised text together with the mustHaveHash flag.
struct TLastColor {
    std::string Text;
    bool MustHaveHash = false;
    TColorValue Value = 0;
    bool Valid = false;
};

} // namespace

bool ColorFromName(std::string_view name, TColorValue& color) {
    // Lookup ignores ASCII case and surrounding whitespace.
    const std::string key = LowerAscii(TrimAscii(name));
    auto it =
        std::lower_bound(kSortedColors.begin(), kSortedColors.end(), key,
                         [](const TNamedColor& c, const std::string& k) { return c.Name < k; });
    // lower_bound gives only the first name not less than the key, so an exact comparison is still
    // needed.
    if (it == kSortedColors.end() || it->Name != key) {
        return false;
    }
    color = it->Value;
    return true;
}

bool ColorFromString(std::string_view text, bool mustHaveHash, TColorValue& color) {
    // Pages repeat one colour many times; remember the last answer.
    static TLastColor last;
    const std::string s = LowerAscii(TrimAscii(text));
    if (s.empty()) {
        return false;
    }
    // The flag is part of the key because it changes the outcome for bare hex digits.
    if (last.Valid && last.MustHaveHash == mustHaveHash && last.Text == s) {
        color = last.Value;
        return true;
    }
    bool ok = false;
    // Names are tried only when the text neither starts with '#' nor contains "rgb(".
    if (s[0] != '#' && s.find("rgb(") == std::string::npos) {
        ok = ColorFromName(s, color);
    }
    // Any text containing "rgb" goes to ParseRgb, and a failure there gets no hex fallback.
    if (!ok && s.find("rgb") != std::string::npos) {
        ok = ParseRgb(s, color);
    } else if (!ok) {
        // Only the digits after the last '#' are read; anything before it is ignored.
        const std::size_t hash = s.rfind('#');
        if (hash == std::string::npos && mustHaveHash) {
            return false;
        }
        std::string digits = hash == std::string::npos ? s : s.substr(hash + 1);
        // Three or fewer digits are doubled: "f0a" becomes "ff00aa" and "5" becomes "55"; an empty
        // string stays empty and is rejected just below.
        if (digits.size() <= 3) {
            std::string doubled;
            for (char c : digits) {
                doubled += c;
                doubled += c;
            }
            digits = doubled;
        }
        // Up to 8 hex digits are accepted as they stand.
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of("0123456789abcdef") != std::string::npos) {
            return false;
        }
        // Only the low 24 bits are kept: "11223344" gives 0x223344, and "abcd" gives red 0, green
        // 0xab, blue 0xcd.
        const unsigned long rgb = std::strtoul(digits.c_str(), nullptr, 16) & 0xFFFFFF;
        color = RGBColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                         static_cast<int>(rgb & 0xFF)) |
                PalRelative;
        ok = true;
    }
    if (ok) {
        // Only successes are cached; text that fails is parsed again on each call.
        last = {s, mustHaveHash, color, true};
    }
    return ok;
}

} // namespace qv
