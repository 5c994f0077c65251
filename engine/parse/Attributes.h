#pragma once
// The attributes of the tag the reader read last.

#include "engine/parse/FreeList.h"
#include "engine/parse/Symbols.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TProperties;

struct TAttribute {
    TSymbol Symbol = TSymbol::UnlistedAttribute;
    std::string Name;  // upper-cased as read
    std::string Value; // references decoded; empty when the attribute has no value
    std::int32_t NumValue = 0;
    std::int32_t CodePage = 0; // the document code page when the tag was read

    TAttribute() = default;
    TAttribute(TSymbol symbol, std::string name, std::string value, std::int32_t numValue,
               std::int32_t codePage)
        : Symbol(symbol), Name(std::move(name)), Value(std::move(value)), NumValue(numValue),
          CodePage(codePage) {}
};

// Parses the declarations of a STYLE attribute into a record: the style sheet parser's
// ParseInlineStyle, unless a test installs another (nullptr restores it).
using TInlineStyleParser = std::function<void(std::string_view declarations, TProperties& into)>;
void SetInlineStyleParser(TInlineStyleParser parser);

class TAttributeList {
public:
    TAttributeList();
    TAttributeList(TAttributeList&&) noexcept;
    TAttributeList& operator=(TAttributeList&&) noexcept;
    ~TAttributeList();

    TAttribute* Add(std::unique_ptr<TAttribute> attribute) {
        return Items.Add(std::move(attribute));
    }
    void Clear();
    // Clears the list, handing its attributes to `spare` instead of freeing them, so that a
    // reader can fill them again without allocating.
    void ClearInto(std::vector<std::unique_ptr<TAttribute>>& spare);
    std::size_t Count() const { return Items.Count(); }
    TAttribute* operator[](std::size_t i) const { return Items[i]; }

    // The first attribute with the symbol, or nullptr.
    TAttribute* Find(TSymbol symbol) const;
    // One NAME=value line per attribute, in source order.
    std::vector<std::string> CreateStringList() const;
    // The CLASS value lower-cased; several names sorted and joined by '.', which is how
    // the rule store keys classes ("Note  Big" gives "big.note").
    std::string GetClass() const;
    // The ID lower-cased (cached until Clear), or empty.
    const std::string& GetID() const;
    std::string GetTitle() const;
    // A fresh record holding the STYLE attribute's properties; nullptr when the tag has no
    // STYLE. The list drops its share at the next request, the element's record keeps its
    // own (to remake link fonts later).
    std::shared_ptr<TProperties> GetStyle();

    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }

private:
    TFreeList<TAttribute> Items;
    std::shared_ptr<TProperties> Style;
    mutable std::string CachedID;
    mutable bool IDKnown = false;
};

} // namespace qv
