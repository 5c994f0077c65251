#pragma once
// What sibling and attribute selectors look at in an element, kept while its parent is
// open: the parent's record holds its children's facts in order, so "h1 + p" and
// ":first-child" can be answered without a document tree; ":last-child" reads ahead.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

struct TElementFacts {
    std::string Tag;    // lower-case
    std::string Class;  // canonical class list ("a.b")
    std::string ID;     // lower-case
    std::string Pseudo; // "link" for an anchor with HREF
    // Attribute names lower-case, values as written.
    std::vector<std::pair<std::string, std::string>> Attributes;
    // 1 for the first element child of its parent.
    std::size_t Index = 0;
    // The page source and where the element's content starts in it: whether another
    // element follows it in its parent is read ahead from there, once, and only when a
    // ":last-child" rule asks.
    const std::string* Source = nullptr;
    std::size_t ContentStart = 0;
    mutable signed char Last = -1; // not read yet

    bool IsLastChild() const;

    const std::string* Attribute(std::string_view name) const {
        for (const auto& [n, v] : Attributes) {
            if (n == name) {
                return &v;
            }
        }
        return nullptr;
    }
};

using TElementFactsList = std::vector<std::shared_ptr<const TElementFacts>>;

} // namespace qv
