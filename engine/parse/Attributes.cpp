/*
 * Holds the attributes of one tag and derives the values the cascade keys on. These are class
 * lists turned into sorted lower-case names, the lower-cased ID (cached until Clear), the title,
 * and a fresh property record parsed from STYLE through a replaceable parser. Lookups scan in
 * source order and take the first match.
 */
#include "engine/parse/Attributes.h"

#include "engine/parse/Properties.h"
#include "engine/parse/StylePars.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {
namespace {

// Tests may put a recorder in place of the style sheet parser's reader of declarations.
TInlineStyleParser& InlineParser() {
    // This is a function-local static, so the default is set on first use, and
    // SetInlineStyleParser replaces it for all later GetStyle calls.
    static TInlineStyleParser parser = ParseInlineStyle;
    return parser;
}

} // namespace

void SetInlineStyleParser(TInlineStyleParser parser) {
    InlineParser() = parser ? std::move(parser) : TInlineStyleParser(ParseInlineStyle);
}

TAttributeList::TAttributeList() = default;
TAttributeList::TAttributeList(TAttributeList&&) noexcept = default;
TAttributeList& TAttributeList::operator=(TAttributeList&&) noexcept = default;
TAttributeList::~TAttributeList() = default;

void TAttributeList::Clear() {
    Items.Clear();
    IDKnown = false;
    CachedID.clear();
}

void TAttributeList::ClearInto(std::vector<std::unique_ptr<TAttribute>>& spare) {
    // Walks from the last index down, so the indices still to be extracted stay below the one
    // removed.
    for (std::size_t i = Items.Count(); i-- > 0;) {
        spare.push_back(Items.Extract(i));
    }
    Clear();
}

TAttribute* TAttributeList::Find(TSymbol symbol) const {
    for (const auto& a : Items) {
        if (a->Symbol == symbol) {
            return a.get();
        }
    }
    return nullptr;
}

std::vector<std::string> TAttributeList::CreateStringList() const {
    std::vector<std::string> lines;
    lines.reserve(Items.Count());
    for (const auto& a : Items) {
        lines.push_back(a->Name + "=" + a->Value);
    }
    return lines;
}

std::string TAttributeList::GetClass() const {
    const TAttribute* a = Find(TSymbol::Class);
    if (a == nullptr) {
        return {};
    }
    std::string value = LowerAscii(TrimAscii(a->Value));
    // Every control character and the space count as separators.
    const auto space = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    // Most lists hold one name: nothing to split or sort.
    if (std::none_of(value.begin(), value.end(), space)) {
        return value;
    }
    std::vector<std::string_view> names;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && space(value[i])) {
            ++i;
        }
        const std::size_t b = i;
        while (i < value.size() && !space(value[i])) {
            ++i;
        }
        if (i > b) {
            names.push_back(std::string_view(value).substr(b, i - b));
        }
    }
    // Sorted so that the same names in any order give one key; duplicates are kept, so "a a" gives
    // "a.a".
    std::sort(names.begin(), names.end());
    std::string out;
    out.reserve(value.size());
    for (const std::string_view n : names) {
        if (!out.empty()) {
            out += '.';
        }
        out += n;
    }
    return out;
}

const std::string& TAttributeList::GetID() const {
    if (!IDKnown) {
        const TAttribute* a = Find(TSymbol::Id);
        // A missing ID is cached as empty, so later calls skip the search too.
        CachedID = a != nullptr ? LowerAscii(a->Value) : std::string();
        IDKnown = true;
    }
    return CachedID;
}

std::string TAttributeList::GetTitle() const {
    const TAttribute* a = Find(TSymbol::Title);
    return a != nullptr ? a->Value : std::string();
}

std::shared_ptr<TProperties> TAttributeList::GetStyle() {
    // The previous record's share is dropped first, so a tag without STYLE leaves none held.
    Style.reset();
    const TAttribute* a = Find(TSymbol::Style);
    if (a == nullptr) {
        return nullptr;
    }
    Style = std::make_shared<TProperties>();
    InlineParser()(a->Value, *Style);
    return Style;
}

} // namespace qv
