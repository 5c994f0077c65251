#pragma once
// Selectors beyond the plain tag/class/ID/pseudo-class keys of the rule store: child,
// adjacent and sibling combinators, attribute tests, the universal selector,
// ":first-child", ":last-child", ":only-child", ":nth-child()" and ":not()" of one simple
// selector. A selector is kept
// as its compounds from left to right and matched from the right, as browsers do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

struct TAttributeTest {
    // 0 the attribute is there; '=' equal; '~' one of its space-separated words; '|'
    // equal or followed by '-'; '^' starts with; '$' ends with; '*' contains.
    char Op = 0;
    std::string Name; // lower-case
    std::string Value;
    bool operator==(const TAttributeTest&) const = default;
};

struct TCompoundSelector {
    std::string Tag; // lower-case; empty for any element
    std::vector<std::string> Classes;
    std::string ID;
    std::string Pseudo; // "link", "visited" or "hover"; empty for none
    std::vector<TAttributeTest> Attributes;
    bool FirstChild = false;
    bool LastChild = false;
    // ":nth-child(an+b)" as (a, b): the element's place among its siblings is a*n+b for
    // some n >= 0.
    std::vector<std::pair<int, int>> NthChild;
    // ":not(x)": each holds one simple selector that must not match.
    std::vector<TCompoundSelector> Not;
    // How this compound relates to the one on its left: ' ' descendant, '>' child,
    // '+' adjacent sibling, '~' later sibling; 0 for the leftmost.
    char Combinator = 0;
    bool operator==(const TCompoundSelector&) const = default;
};

struct TComplexSelector {
    std::vector<TCompoundSelector> Parts; // left to right; the last is the subject
    // IDs × 65536 + classes, attributes and pseudo-classes × 256 + tags, each capped.
    std::uint32_t Specificity = 0;
    // Only tags, classes, IDs and link states joined by descendant combinators: the form
    // the rule store keeps under text keys.
    bool Plain = true;
    // Some compound, or a ":not()" in one, asks ":last-child" (matching then reads ahead).
    bool AsksLastChild = false;
};

// Compounds a selector may chain; longer ones are dropped as unsupported.
inline constexpr std::size_t MaxSelectorParts = 16;

// Parses one selector of a group (no commas). Nothing when it uses something this engine
// cannot match (an unknown pseudo-class, a pseudo-element, a namespace), so the rule that
// holds it is dropped alone.
std::optional<TComplexSelector> ParseSelector(std::string_view text);

// Splits a selector group at the commas that are not inside brackets, parentheses or
// quotes.
std::vector<std::string_view> SplitSelectorGroup(std::string_view group);

// The specificity of a key of the rule store ("p.a.b", "a#top:hover"); the built-in
// "::link" records count as nothing.
std::uint32_t KeySpecificity(std::string_view key);

} // namespace qv
