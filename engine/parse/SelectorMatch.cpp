#include "engine/parse/SelectorMatch.h"

#include <algorithm>

namespace qv {
namespace {

// Descendant and sibling combinators try several elements each; chained, they could
// try a great many on a hostile page. Past this many compound tests a selector counts as
// not matching.
constexpr int kMaxSteps = 4096;

bool HasClass(std::string_view list, std::string_view wanted) {
    while (!list.empty()) {
        const std::size_t dot = list.find('.');
        if (list.substr(0, dot) == wanted) {
            return true;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        list.remove_prefix(dot + 1);
    }
    return false;
}

bool HasWord(std::string_view text, std::string_view word) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        const std::size_t b = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        if (i > b && text.substr(b, i - b) == word) {
            return true;
        }
    }
    return false;
}

// The 1-based place `index` is a*n+b for some n >= 0.
bool NthMatches(std::pair<int, int> ab, std::size_t index) {
    const long long i = static_cast<long long>(index);
    const long long a = ab.first;
    const long long b = ab.second;
    if (a == 0) {
        return i == b;
    }
    const long long d = i - b;
    return d % a == 0 && d / a >= 0;
}

bool AttributeMatches(const TAttributeTest& t, const TElementFacts& e) {
    const std::string* have = e.Attribute(t.Name);
    if (have == nullptr) {
        return false;
    }
    const std::string_view v = *have;
    const std::string_view w = t.Value;
    switch (t.Op) {
    case 0:
        return true;
    case '=':
        return v == w;
    case '~':
        return !w.empty() && w.find(' ') == std::string_view::npos && HasWord(v, w);
    case '|':
        return v == w || (v.size() > w.size() && v.substr(0, w.size()) == w && v[w.size()] == '-');
    case '^':
        return !w.empty() && v.substr(0, w.size()) == w;
    case '$':
        return !w.empty() && v.size() >= w.size() && v.substr(v.size() - w.size()) == w;
    case '*':
        return !w.empty() && v.find(w) != std::string_view::npos;
    default:
        return false;
    }
}

// How ":last-child" is answered: by reading the page ahead, or taken as holding (or, inside
// ":not()", as failing) for a first pass that only rules elements out.
enum class TLastChild { Read, Assume, AssumeNot };

// `hovered`: the element is under the pointer (an ancestor of the hovered link).
bool CompoundMatches(const TCompoundSelector& c, const TElementFacts& e, std::string_view pseudo,
                     TLastChild last, bool hovered = false) {
    const bool pseudoOk =
        c.Pseudo.empty() || c.Pseudo == pseudo || (hovered && c.Pseudo == "hover");
    if ((!c.Tag.empty() && c.Tag != e.Tag) || (!c.ID.empty() && c.ID != e.ID) || !pseudoOk ||
        (c.FirstChild && e.Index != 1)) {
        return false;
    }
    for (const std::string& cls : c.Classes) {
        if (!HasClass(e.Class, cls)) {
            return false;
        }
    }
    for (const auto& ab : c.NthChild) {
        if (!NthMatches(ab, e.Index)) {
            return false;
        }
    }
    for (const TAttributeTest& t : c.Attributes) {
        if (!AttributeMatches(t, e)) {
            return false;
        }
    }
    const TLastChild inverse = last == TLastChild::Assume      ? TLastChild::AssumeNot
                               : last == TLastChild::AssumeNot ? TLastChild::Assume
                                                               : TLastChild::Read;
    for (const TCompoundSelector& n : c.Not) {
        if (CompoundMatches(n, e, pseudo, inverse)) {
            return false;
        }
    }
    // Last: it may read the page ahead.
    if (!c.LastChild || last == TLastChild::Assume) {
        return true;
    }
    return last == TLastChild::Read && e.IsLastChild();
}

class TMatcher {
public:
    TMatcher(const TComplexSelector& s, const TElementFacts& self, std::string_view pseudo,
             const TAncestors& a, TLastChild last)
        : S(s), Self(self), SelfPseudo(pseudo), A(a), Last(last) {
        if (A.Stack != nullptr) {
            Count = std::min(A.Count, A.Stack->Count());
        }
    }

    bool Run() { return Match(static_cast<int>(S.Parts.size()) - 1, Self, SelfPseudo, 1); }

private:
    // Level 0 is the element itself, 1 its parent and so on up to the record below the
    // outermost element, which is no element but holds the top-level siblings.
    const TProperties* RecordAt(std::size_t level) const {
        if (level == 0 || level > Count || A.Stack == nullptr || Count == 0) {
            return nullptr;
        }
        return (*A.Stack)[Count - level];
    }

    // `e` sits under the record at `parentLevel`; `hovered` when it holds the element
    // combined for its hover state.
    bool Match(int part, const TElementFacts& e, std::string_view pseudo, std::size_t parentLevel,
               bool hovered = false) {
        if (++Steps > kMaxSteps) {
            return false;
        }
        const TCompoundSelector& c = S.Parts[static_cast<std::size_t>(part)];
        if (!CompoundMatches(c, e, pseudo, Last, hovered)) {
            return false;
        }
        if (part == 0) {
            return true;
        }
        switch (c.Combinator) {
        case '>':
            return Ancestor(part - 1, parentLevel);
        case ' ':
            for (std::size_t level = parentLevel; level < Count; ++level) {
                if (Ancestor(part - 1, level)) {
                    return true;
                }
                if (Steps > kMaxSteps) {
                    return false;
                }
            }
            return false;
        case '+':
        case '~': {
            const TProperties* parent = RecordAt(parentLevel);
            if (parent == nullptr || e.Index < 2 || e.Index > parent->Children.size() + 1) {
                return false;
            }
            for (std::size_t i = e.Index - 1; i-- > 0;) {
                const TElementFacts& sibling = *parent->Children[i];
                if (Match(part - 1, sibling, sibling.Pseudo, parentLevel)) {
                    return true;
                }
                if (c.Combinator == '+' || Steps > kMaxSteps) {
                    return false;
                }
            }
            return false;
        }
        default:
            return false;
        }
    }

    // The element at `level` (an ancestor, never the bottom record) matches part..0.
    bool Ancestor(int part, std::size_t level) {
        if (level >= Count) {
            return false;
        }
        const TProperties* r = RecordAt(level);
        if (r == nullptr || r->Facts == nullptr) {
            return false;
        }
        return Match(part, *r->Facts, r->ElemPseudo, level + 1, SelfPseudo == "hover");
    }

    const TComplexSelector& S;
    const TElementFacts& Self;
    std::string_view SelfPseudo;
    const TAncestors& A;
    TLastChild Last;
    std::size_t Count = 0;
    int Steps = 0;
};

} // namespace

bool MatchesSelector(const TComplexSelector& selector, const TElementFacts& self,
                     std::string_view pseudo, const TAncestors& ancestors) {
    if (selector.Parts.empty()) {
        return false;
    }
    if (!selector.AsksLastChild) {
        return TMatcher(selector, self, pseudo, ancestors, TLastChild::Read).Run();
    }
    // Reading ahead costs a scan of the element's content: it is done only for elements
    // that the rest of the selector lets through ("td > :last-child" scans cells' children
    // alone, not every element of the page).
    return TMatcher(selector, self, pseudo, ancestors, TLastChild::Assume).Run() &&
           TMatcher(selector, self, pseudo, ancestors, TLastChild::Read).Run();
}

} // namespace qv
