/*
 * Turns upper-case tag and attribute names into TSymbol values and answers questions about where a
 * symbol sits in the enumeration. While compiling, the name tables are copied, sorted by name and
 * loaded into two fixed open-addressing hashes. A lookup packs the name into a key, probes from
 * its hash slot, and stops at a match or at an empty slot. Start, end and attribute symbols fill
 * consecutive ranges of the enumeration. The range tests, the start/end conversions and the
 * name-by-symbol lookup are offset arithmetic over those ranges, and static assertions hold the
 * ranges in place.
 */
#include "engine/parse/Symbols.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qv {
namespace {

// One row of a name table: the upper-case name as written in documents and the symbol it reads as.
struct TNameEntry {
    std::string_view Name;
    TSymbol Symbol;
};

// Expands each X(Enumerator, "NAME") pair into a row. kTags lists the tags with an end symbol
// first and then the rest, the same order as the start symbols in TSymbol, and SymbolName relies
// on that order to index kTags by offset.
#define QV_ENTRY(e, n) TNameEntry{n, TSymbol::e},
constexpr TNameEntry kTags[] = {QV_TAGS_WITH_END(QV_ENTRY) QV_TAGS_WITHOUT_END(QV_ENTRY)};
#undef QV_ENTRY
// Ties the table to TagCount (57 tags with an end plus 24 without, 81 in all), which the range
// checks below also use.
static_assert(std::size(kTags) == TagCount);

// The attribute table in its documented order. VALUE appears twice; names that are also
// tag names share the tag's start symbol.
constexpr TNameEntry kAttributes[] = {
    {"HREF", TSymbol::Href},
    {"NAME", TSymbol::Name},
    {"SRC", TSymbol::Src},
    {"ALT", TSymbol::Alt},
    {"ALIGN", TSymbol::Align},
    {"TEXT", TSymbol::Text},
    {"BGCOLOR", TSymbol::BgColor},
    {"LINK", TSymbol::Link},
    {"BACKGROUND", TSymbol::Background},
    {"COLSPAN", TSymbol::ColSpan},
    {"ROWSPAN", TSymbol::RowSpan},
    {"BORDER", TSymbol::Border},
    {"CELLPADDING", TSymbol::CellPadding},
    {"CELLSPACING", TSymbol::CellSpacing},
    {"VALIGN", TSymbol::VAlign},
    {"WIDTH", TSymbol::Width},
    {"START", TSymbol::Start},
    {"VALUE", TSymbol::Value},
    {"TYPE", TSymbol::Type},
    {"CHECKBOX", TSymbol::CheckBox},
    {"RADIO", TSymbol::Radio},
    {"METHOD", TSymbol::Method},
    {"ACTION", TSymbol::Action},
    {"CHECKED", TSymbol::Checked},
    {"SIZE", TSymbol::Size},
    {"MAXLENGTH", TSymbol::MaxLength},
    {"COLS", TSymbol::Cols},
    {"ROWS", TSymbol::Rows},
    {"MULTIPLE", TSymbol::Multiple},
    {"VALUE", TSymbol::Value},
    {"SELECTED", TSymbol::Selected},
    {"FACE", TSymbol::Face},
    {"COLOR", TSymbol::Color},
    {"TRANSP", TSymbol::Transp},
    {"CLEAR", TSymbol::Clear},
    {"ISMAP", TSymbol::IsMap},
    {"BORDERCOLOR", TSymbol::BorderColor},
    {"USEMAP", TSymbol::UseMap},
    {"SHAPE", TSymbol::Shape},
    {"COORDS", TSymbol::Coords},
    {"NOHREF", TSymbol::NoHref},
    {"HEIGHT", TSymbol::Height},
    {"PLAIN", TSymbol::Plain},
    {"TARGET", TSymbol::Target},
    {"NORESIZE", TSymbol::NoResize},
    {"SCROLLING", TSymbol::Scrolling},
    {"HSPACE", TSymbol::HSpace},
    {"LANGUAGE", TSymbol::Language},
    {"FRAMEBORDER", TSymbol::FrameBorder},
    {"MARGINWIDTH", TSymbol::MarginWidth},
    {"MARGINHEIGHT", TSymbol::MarginHeight},
    {"LOOP", TSymbol::Loop},
    {"ONCLICK", TSymbol::OnClick},
    {"WRAP", TSymbol::Wrap},
    {"NOSHADE", TSymbol::NoShade},
    {"HTTP-EQUIV", TSymbol::HttpEquiv},
    {"CONTENT", TSymbol::Content},
    {"ENCTYPE", TSymbol::EncType},
    {"VLINK", TSymbol::VLink},
    {"OLINK", TSymbol::OLink},
    {"ACTIVE", TSymbol::Active},
    {"VSPACE", TSymbol::VSpace},
    {"CLASS", TSymbol::Class},
    {"ID", TSymbol::Id},
    {"STYLE", TSymbol::Style},
    {"REL", TSymbol::Rel},
    {"REV", TSymbol::Rev},
    {"NOWRAP", TSymbol::NoWrap},
    {"BORDERCOLORLIGHT", TSymbol::BorderColorLight},
    {"BORDERCOLORDARK", TSymbol::BorderColorDark},
    {"CHARSET", TSymbol::CharSet},
    {"RATIO", TSymbol::Ratio},
    {"TITLE", TSymbol::Title},
    {"ONFOCUS", TSymbol::OnFocus},
    {"ONBLUR", TSymbol::OnBlur},
    {"ONCHANGE", TSymbol::OnChange},
    {"SPAN", TSymbol::Span},
    {"TABINDEX", TSymbol::TabIndex},
    {"BGPROPERTIES", TSymbol::BgProperties},
    {"DISABLED", TSymbol::Disabled},
    {"TOPMARGIN", TSymbol::TopMargin},
    {"LEFTMARGIN", TSymbol::LeftMargin},
    {"LABEL", TSymbol::Label},
    {"READONLY", TSymbol::ReadOnly},
};
// The 84 rows are 75 attribute-only names, eight names whose symbols are tag start symbols, and
// the second VALUE row.
static_assert(std::size(kAttributes) == AttributeTableSize);

// Copies a table and sorts the copy by name at compile time. The two VALUE rows carry the same
// symbol, so their order after the sort does not matter.
template <std::size_t N>
constexpr std::array<TNameEntry, N> SortedByName(const TNameEntry (&table)[N]) {
    std::array<TNameEntry, N> out{};
    std::copy(std::begin(table), std::end(table), out.begin());
    std::sort(out.begin(), out.end(),
              [](const TNameEntry& a, const TNameEntry& b) { return a.Name < b.Name; });
    return out;
}

// The sorted copies only feed BuildHash; SymbolName still reads kTags and kAttributes in their
// declared order.
constexpr auto kTagsByName = SortedByName(kTags);
constexpr auto kAttributesByName = SortedByName(kAttributes);

// The reader looks a name up for every tag and attribute it reads, so the tables are
// found through a small open-addressing hash of the packed name rather than by halving.
// A slot holds the whole key and its symbol: a probe is one memory access.
constexpr std::size_t kHashBits = 8;
// 256 slots, indexed by the top 8 bits of the hash.
constexpr std::size_t kHashSlots = std::size_t{1} << kHashBits;

// Mixes both key words with two 64-bit multiplications and keeps the top kHashBits bits, which
// gives a start slot from 0 to 255.
constexpr std::size_t HashName(const TNameKey& p) {
    const std::uint64_t h = (p.Lo ^ (p.Hi * 0xC2B2AE3D27D4EB4FULL)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h >> (64 - kHashBits));
}

// A slot keeps its own copy of the key, so a probe compares Lo, Hi and Length without going back
// to the name table.
struct TSlot {
    std::uint64_t Lo = 0;
    std::uint64_t Hi = 0;
    std::uint32_t Length = 0; // 0: the slot is empty
    TSymbol Symbol = TSymbol::None;
};

struct TNameHash {
    std::array<TSlot, kHashSlots> Slots{};
};

template <std::size_t N> constexpr TNameHash BuildHash(const std::array<TNameEntry, N>& table) {
    // With at most 84 names in 256 slots, more than half the slots stay empty. Every probe
    // sequence in BuildHash and FindName therefore reaches an empty slot and ends.
    static_assert(N < kHashSlots / 2, "the hash needs room to spare");
    TNameHash hash;
    for (std::size_t i = 0; i < N; ++i) {
        // An empty name would pack to length 0 and look like an empty slot. Throwing here turns an
        // empty or over-long row into a compile error.
        if (table[i].Name.empty() || table[i].Name.size() > MaxKeyedName) {
            throw "a name that cannot be packed"; // fails the constant evaluation
        }
        const TNameKey key = MakeNameKey(table[i].Name);
        // Entries are placed in table order, so of two equal names the first is found.
        std::size_t h = HashName(key);
        // Linear probing: step to the next slot, wrapping from 255 back to 0, until a free one
        // turns up.
        while (hash.Slots[h].Length != 0) {
            h = (h + 1) % kHashSlots;
        }
        hash.Slots[h] = {key.Lo, key.Hi, static_cast<std::uint32_t>(key.Length), table[i].Symbol};
    }
    return hash;
}

constexpr auto kTagHash = BuildHash(kTagsByName);
constexpr auto kAttributeHash = BuildHash(kAttributesByName);

// The symbol of the name, or None when the table does not have it.
TSymbol FindName(const TNameHash& hash, const TNameKey& key) {
    // No stored entry can have these lengths, so such keys return None without probing.
    if (key.Length == 0 || key.Length > MaxKeyedName) {
        return TSymbol::None;
    }
    // Probes from the hash slot with the same wrap as BuildHash. The full-key test runs before the
    // empty test, and no stored entry has Length 0, so an empty slot never matches a key that
    // passed the guard.
    for (std::size_t h = HashName(key);; h = (h + 1) % kHashSlots) {
        const TSlot& slot = hash.Slots[h];
        if (slot.Lo == key.Lo && slot.Hi == key.Hi && slot.Length == key.Length) {
            return slot.Symbol;
        }
        if (slot.Length == 0) {
            return TSymbol::None;
        }
    }
}

// With seven special tokens first, these are 7, 88 and 145.
constexpr auto kFirstStart = static_cast<std::size_t>(TSymbol::Html);
constexpr auto kFirstEnd = static_cast<std::size_t>(TSymbol::HtmlEnd);
constexpr auto kFirstAttribute = static_cast<std::size_t>(TSymbol::Href);
// These assertions pin the layout that the range tests and EndSymbolOf/StartSymbolOf compute with.
// The end symbols begin right after all 81 start symbols, and the attribute-only symbols begin
// right after the 57 end symbols.
static_assert(kFirstEnd == kFirstStart + TagCount);
static_assert(kFirstAttribute == kFirstEnd + TagsWithEnd);

std::size_t Index(TSymbol s) {
    return static_cast<std::size_t>(s);
}

// These are the eight tag start symbols that the attribute table also uses as attribute names.
// IsAttribute counts them even though they lie in the start range.
bool IsSharedAttribute(TSymbol s) {
    switch (s) {
    case TSymbol::Title:
    case TSymbol::Link:
    case TSymbol::Selected:
    case TSymbol::Wrap:
    case TSymbol::Style:
    case TSymbol::Span:
    case TSymbol::Label:
    case TSymbol::ReadOnly:
        return true;
    default:
        return false;
    }
}

// Upper-cases ASCII letters only; every other byte, including those of multi-byte characters,
// passes through unchanged.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// A name longer than a key can hold is unlisted before any key is built.
TSymbol LookupTag(std::string_view upperName, bool endTag) {
    if (upperName.size() > MaxKeyedName) {
        return TSymbol::UnlistedTag;
    }
    return LookupTag(MakeNameKey(upperName), endTag);
}

// After the hash lookup, an end tag is mapped to its end symbol. For a tag without one, such as
// BR, the result is UnlistedTag rather than the start symbol.
TSymbol LookupTag(const TNameKey& upperName, bool endTag) {
    const TSymbol symbol = FindName(kTagHash, upperName);
    if (symbol == TSymbol::None) {
        return TSymbol::UnlistedTag;
    }
    if (!endTag) {
        return symbol;
    }
    const TSymbol end = EndSymbolOf(symbol);
    return end == TSymbol::None ? TSymbol::UnlistedTag : end;
}

TSymbol LookupTagName(std::string_view name, bool endTag, int* level) {
    if (level != nullptr) {
        *level = 0;
    }
    // The longest table tag name is BLOCKQUOTE, 10 bytes, so the 12-byte limit rejects nothing the
    // table holds. Only the first 12 bytes of the buffer are ever written.
    char upper[13];
    if (name.empty() || name.size() > 12) {
        return TSymbol::UnlistedTag;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        upper[i] = Upper(name[i]);
    }
    std::string_view up(upper, name.size());
    // Headings are matched before the table. "h3" becomes "H3", sets level 3 and returns Heading,
    // or HeadingEnd for an end tag. "H0" and "H7" to "H9" are unlisted. A second character that is
    // not a digit falls through to the table, which holds no such two-letter H name.
    if (up.size() == 2 && up[0] == 'H' && up[1] >= '0' && up[1] <= '9') {
        if (up[1] < '1' || up[1] > '6') {
            return TSymbol::UnlistedTag;
        }
        if (level != nullptr) {
            *level = up[1] - '0';
        }
        return endTag ? TSymbol::HeadingEnd : TSymbol::Heading;
    }
    // The table holds "H" for the heading symbol, so a bare H must be refused here. Otherwise it
    // would read as a heading with level 0.
    if (up == "H") {
        return TSymbol::UnlistedTag;
    }
    return LookupTag(up, endTag);
}

// A name shared with a tag returns the tag's start symbol: "STYLE" gives TSymbol::Style.
TSymbol LookupAttribute(std::string_view upperName) {
    if (upperName.size() > MaxKeyedName) {
        return TSymbol::UnlistedAttribute;
    }
    return LookupAttribute(MakeNameKey(upperName));
}

TSymbol LookupAttribute(const TNameKey& upperName) {
    const TSymbol symbol = FindName(kAttributeHash, upperName);
    return symbol == TSymbol::None ? TSymbol::UnlistedAttribute : symbol;
}

// Start symbols occupy indices 7 to 87.
bool IsTagStart(TSymbol s) {
    return Index(s) >= kFirstStart && Index(s) < kFirstEnd;
}

// End symbols occupy indices 88 to 144.
bool IsTagEnd(TSymbol s) {
    return Index(s) >= kFirstEnd && Index(s) < kFirstAttribute;
}

// Attribute-only symbols run from 145 up to SymbolCount (220); the shared tag symbols are added on
// top.
bool IsAttribute(TSymbol s) {
    return (Index(s) >= kFirstAttribute && Index(s) < SymbolCount) || IsSharedAttribute(s);
}

// Only the first 57 start symbols have an end, and the offset carries over. Title is 8, so 8 − 7 +
// 88 = 89, which is TitleEnd.
TSymbol EndSymbolOf(TSymbol start) {
    if (Index(start) >= kFirstStart && Index(start) < kFirstStart + TagsWithEnd) {
        return static_cast<TSymbol>(Index(start) - kFirstStart + kFirstEnd);
    }
    return TSymbol::None;
}

// The inverse of EndSymbolOf: TitleEnd, 89, gives 89 − 88 + 7 = 8, which is Title.
TSymbol StartSymbolOf(TSymbol end) {
    if (IsTagEnd(end)) {
        return static_cast<TSymbol>(Index(end) - kFirstEnd + kFirstStart);
    }
    return TSymbol::None;
}

// Start and end symbols both index kTags by their offset within their own range. This works
// because the tags with an end come first in kTags. The heading symbol gives "H".
std::string_view SymbolName(TSymbol s) {
    if (IsTagStart(s)) {
        return kTags[Index(s) - kFirstStart].Name;
    }
    if (IsTagEnd(s)) {
        return kTags[Index(s) - kFirstEnd].Name;
    }
    // Attribute-only symbols are found by a linear scan in declared order. The shared symbols were
    // already answered by the tag branch, which gives the same name.
    if (Index(s) >= kFirstAttribute && Index(s) < SymbolCount) {
        for (const auto& e : kAttributes) {
            if (e.Symbol == s) {
                return e.Name;
            }
        }
    }
    // Special tokens and Count_ fall through to an empty view.
    return {};
}

} // namespace qv
