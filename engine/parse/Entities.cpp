/*
 * Decodes HTML character references. Named entities live in one table built at compile time from
 * the Latin-1 list and the other entries, sorted by name so LookupEntity can search it by halving.
 * ScanReference reads one reference at an '&' and reports its kind, code point, length and whether
 * a ';' ended it. DecodeHtmlText and DecodeAttributeValue walk a text from '&' to '&', copying the
 * plain runs between references and appending each reference's expansion: UTF-16 for document
 * text, code-page bytes for attributes. AppendUnit turns code points into UTF-16, with a surrogate
 * pair above U+FFFF.
 */
#include "engine/parse/Entities.h"

#include "engine/parse/UrlHelpers.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <array>

namespace qv {
namespace {

// One table entry: the name, viewing a string literal, and its code point, which fits in 16 bits
// for every entry here.
struct TEntity {
    std::string_view Name;
    char16_t Code;
};

// The Latin-1 entities name U+00A0 to U+00FF in order.
constexpr std::string_view kLatin1[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

constexpr TEntity kOthers[] = {
    // Symbols and Greek letters.
    {"fnof", 402},
    {"Alpha", 913},
    {"Beta", 914},
    {"Gamma", 915},
    {"Delta", 916},
    {"Epsilon", 917},
    {"Zeta", 918},
    {"Eta", 919},
    {"Theta", 920},
    {"Iota", 921},
    {"Kappa", 922},
    {"Lambda", 923},
    {"Mu", 924},
    {"Nu", 925},
    {"Xi", 926},
    {"Omicron", 927},
    {"Pi", 928},
    {"Rho", 929},
    {"Sigma", 931},
    {"Tau", 932},
    {"Upsilon", 933},
    {"Phi", 934},
    {"Chi", 935},
    {"Psi", 936},
    {"Omega", 937},
    {"alpha", 945},
    {"beta", 946},
    {"gamma", 947},
    {"delta", 948},
    {"epsilon", 949},
    {"zeta", 950},
    {"eta", 951},
    {"theta", 952},
    {"iota", 953},
    {"kappa", 954},
    {"lambda", 955},
    {"mu", 956},
    {"nu", 957},
    {"xi", 958},
    {"omicron", 959},
    {"pi", 960},
    {"rho", 961},
    {"sigmaf", 962},
    {"sigma", 963},
    {"tau", 964},
    {"upsilon", 965},
    {"phi", 966},
    {"chi", 967},
    {"psi", 968},
    {"omega", 969},
    {"thetasym", 977},
    {"upsih", 978},
    {"piv", 982},
    {"bull", 8226},
    {"hellip", 8230},
    {"prime", 8242},
    {"Prime", 8243},
    {"oline", 8254},
    {"frasl", 8260},
    {"weierp", 8472},
    {"image", 8465},
    {"real", 8476},
    {"trade", 8482},
    {"alefsym", 8501},
    {"larr", 8592},
    {"uarr", 8593},
    {"rarr", 8594},
    {"darr", 8595},
    {"harr", 8596},
    {"crarr", 8629},
    {"lArr", 8656},
    {"uArr", 8657},
    {"rArr", 8658},
    {"dArr", 8659},
    {"hArr", 8660},
    {"forall", 8704},
    {"part", 8706},
    {"exist", 8707},
    {"empty", 8709},
    {"nabla", 8711},
    {"isin", 8712},
    {"notin", 8713},
    {"ni", 8715},
    {"prod", 8719},
    {"sum", 8721},
    {"minus", 8722},
    {"lowast", 8727},
    {"radic", 8730},
    {"prop", 8733},
    {"infin", 8734},
    {"ang", 8736},
    {"and", 8743},
    {"or", 8744},
    {"cap", 8745},
    {"cup", 8746},
    {"int", 8747},
    {"there4", 8756},
    {"sim", 8764},
    {"cong", 8773},
    {"asymp", 8776},
    {"ne", 8800},
    {"equiv", 8801},
    {"le", 8804},
    {"ge", 8805},
    {"sub", 8834},
    {"sup", 8835},
    {"nsub", 8836},
    {"sube", 8838},
    {"supe", 8839},
    {"oplus", 8853},
    {"otimes", 8855},
    {"perp", 8869},
    {"sdot", 8901},
    {"lceil", 8968},
    {"rceil", 8969},
    {"lfloor", 8970},
    {"rfloor", 8971},
    {"lang", 9001},
    {"rang", 9002},
    {"loz", 9674},
    {"spades", 9824},
    {"clubs", 9827},
    {"hearts", 9829},
    {"diams", 9830},
    // Markup-significant and internationalisation characters.
    {"quot", 34},
    {"amp", 38},
    {"lt", 60},
    {"gt", 62},
    {"OElig", 338},
    {"oelig", 339},
    {"Scaron", 352},
    {"scaron", 353},
    {"Yuml", 376},
    {"circ", 710},
    {"tilde", 732},
    {"ensp", 8194},
    {"emsp", 8195},
    {"thinsp", 8201},
    {"zwnj", 8204},
    {"zwj", 8205},
    {"lrm", 8206},
    {"rlm", 8207},
    {"ndash", 8211},
    {"mdash", 8212},
    {"lsquo", 8216},
    {"rsquo", 8217},
    {"sbquo", 8218},
    {"ldquo", 8220},
    {"rdquo", 8221},
    {"bdquo", 8222},
    {"dagger", 8224},
    {"Dagger", 8225},
    {"permil", 8240},
    {"lsaquo", 8249},
    {"rsaquo", 8250},
    {"euro", 8364},
    // Not in HTML 4.01; pages written for this viewer expect the typographic apostrophe.
    {"apos", 0x2019},
};
// Adding or removing an entity means changing EntityCount as well, or this assertion stops the
// build; BuildTable sizes its array from that count.
static_assert(std::size(kLatin1) + std::size(kOthers) == EntityCount);

// Sorted by byte order, which is case-sensitive; searched by halving.
constexpr std::array<TEntity, EntityCount> BuildTable() {
    // Runs at compile time. Each Latin-1 name takes 0xA0 plus its index (index 9, "copy", gives
    // 0xA9), the rest are copied as listed, and std::sort orders them all by std::string_view's
    // operator<, the same comparison LookupEntity searches with.
    std::array<TEntity, EntityCount> t{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::size(kLatin1); ++i) {
        t[n++] = {kLatin1[i], static_cast<char16_t>(0xA0 + i)};
    }
    for (const auto& e : kOthers) {
        t[n++] = e;
    }
    std::sort(t.begin(), t.end(),
              [](const TEntity& a, const TEntity& b) { return a.Name < b.Name; });
    return t;
}
constexpr auto kTable = BuildTable();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The ceiling numeric references clamp to; it lies past U+10FFFF, so an overlong number ends as
// U+FFFD instead of wrapping to a small code point.
constexpr std::uint32_t kSaturated = 0x7FFFFFFF;

// Example: U+1F600 less 0x10000 is 0xF600; its top ten bits give 0xD800 + 0x3D = 0xD83D and its
// low ten bits give 0xDC00 + 0x200 = 0xDE00.
void AppendUnit(std::u16string& out, std::uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else if (cp <= 0x10FFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(u'\uFFFD');
    }
}

} // namespace

int LookupEntity(std::string_view name) {
    // The comparison must match kTable's order, and the match must then be exact, so a prefix such
    // as "am" lands on "amp" but is still rejected.
    auto it = std::lower_bound(kTable.begin(), kTable.end(), name,
                               [](const TEntity& e, std::string_view n) { return e.Name < n; });
    return (it != kTable.end() && it->Name == name) ? it->Code : -1;
}

TReference ScanReference(std::string_view text) {
    TReference ref;
    // Fewer than two bytes, or no leading '&', give a None reference with Length 0.
    if (text.size() < 2 || text[0] != '&') {
        return ref;
    }
    std::size_t i = 1;
    if (text[1] == '#') {
        i = 2;
        std::uint32_t value = 0;
        // Each digit is added in 64 bits and the sum clamped, so once value reaches kSaturated
        // further digits keep it there: "&#99999999999;" reads as 0x7FFFFFFF.
        auto accumulate = [&value](std::uint32_t base, int digit) {
            const std::uint64_t v = std::uint64_t{value} * base + static_cast<unsigned>(digit);
            value = v > kSaturated ? kSaturated : static_cast<std::uint32_t>(v);
        };
        // After "&#x" at least one hex digit is required; "&#x;" and "&#xg" return None, so they
        // stay text.
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
            ++i;
            if (i >= text.size() || HexDigitValue(text[i]) < 0) {
                return ref;
            }
            while (i < text.size() && HexDigitValue(text[i]) >= 0) {
                accumulate(16, HexDigitValue(text[i++]));
            }
        } else {
            if (i >= text.size() || !IsDigit(text[i])) {
                return ref;
            }
            while (i < text.size() && IsDigit(text[i])) {
                accumulate(10, text[i++] - '0');
            }
        }
        ref.Kind = TReference::TKind::Numeric;
        ref.Value = value;
    } else {
        // The name runs over letters and digits, at most MaxEntityNameLength of them, and must
        // match whole: "&ampx" collects "ampx", which is no entity, so the reference is rejected
        // instead of being read as "&amp" followed by "x".
        while (i < text.size() && i <= MaxEntityNameLength &&
               (IsDigit(text[i]) || IsLetter(text[i]))) {
            ++i;
        }
        const int code = LookupEntity(text.substr(1, i - 1));
        if (code < 0) {
            return ref;
        }
        ref.Kind = TReference::TKind::Named;
        ref.Value = static_cast<std::uint32_t>(code);
    }
    // The ';' is optional and counted in Length only when present; Semicolon records it for
    // DecodesInAttribute.
    if (i < text.size() && text[i] == ';') {
        ref.Semicolon = true;
        ++i;
    }
    ref.Length = i;
    return ref;
}

void AppendNumericReference(std::u16string& out, std::uint32_t value, int codePage) {
    // Tab and the other control codes below 32 are never emitted as themselves; 127 to 159 are
    // read as one byte of codePage through DecodeCodePage.
    if (value == 9) {
        out.push_back(u' ');
    } else if (value < 32) {
        out.push_back(u'?');
    } else if (value >= 127 && value <= 159) {
        const char byte = static_cast<char>(value);
        out += DecodeCodePage(std::string_view(&byte, 1), codePage);
    } else {
        AppendUnit(out, value);
    }
}

void AppendReferenceBytes(std::string& out, const TReference& ref, int codePage) {
    const std::uint32_t v = ref.Value;
    if (v == 9) {
        out.push_back(' ');
    } else if (v < 32) {
        out.push_back('?');
    } else if (ref.Kind == TReference::TKind::Numeric && v >= 127 && v <= 159) {
        out.push_back(static_cast<char>(v));
    } else {
        // Other values are turned into UTF-16 first and then encoded, so a character the code page
        // lacks becomes whatever EncodeCodePage gives for it.
        std::u16string unit;
        AppendUnit(unit, v);
        out += EncodeCodePage(unit, codePage);
    }
}

bool DecodesInAttribute(const TReference& ref) {
    if (ref.Kind == TReference::TKind::None) {
        return false;
    }
    // Example: "&copy" (169) decodes without its ';', "&euro" (8364) stays as written, and
    // "&euro;" decodes.
    return !(ref.Kind == TReference::TKind::Named && ref.Value > 255 && !ref.Semicolon);
}

std::u16string DecodeHtmlText(std::string_view bytes, int codePage) {
    std::u16string out;
    out.reserve(bytes.size());
    // plain marks the start of the text not yet copied. Each run is decoded whole, so multi-byte
    // code-page sequences between references stay together, and an '&' that is no reference stays
    // inside the run.
    std::size_t plain = 0;
    std::size_t i = 0;
    while ((i = bytes.find('&', i)) != std::string_view::npos) {
        const TReference ref = ScanReference(bytes.substr(i));
        if (ref.Kind == TReference::TKind::None) {
            ++i;
            continue;
        }
        out += DecodeCodePage(bytes.substr(plain, i - plain), codePage);
        if (ref.Kind == TReference::TKind::Named) {
            // Every named code fits in one UTF-16 unit, so this cast loses nothing.
            out.push_back(static_cast<char16_t>(ref.Value));
        } else {
            AppendNumericReference(out, ref.Value, codePage);
        }
        i += ref.Length;
        plain = i;
    }
    out += DecodeCodePage(bytes.substr(plain), codePage);
    return out;
}

std::string DecodeAttributeValue(std::string_view bytes, int codePage) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t plain = 0;
    std::size_t i = 0;
    while ((i = bytes.find('&', i)) != std::string_view::npos) {
        const TReference ref = ScanReference(bytes.substr(i));
        // A skipped '&' stays in the current run and is copied as written.
        if (!DecodesInAttribute(ref)) {
            ++i;
            continue;
        }
        // Plain bytes are appended unchanged, since the result stays in the code page.
        out.append(bytes.substr(plain, i - plain));
        AppendReferenceBytes(out, ref, codePage);
        i += ref.Length;
        plain = i;
    }
    out.append(bytes.substr(plain));
    return out;
}

} // namespace qv
