#pragma once
// The rules that matched an element, kept for the next element that must match the same
// ones. Which rules match depends on the element's tag, classes, ID and state and on the
// same of every ancestor (unless a rule looks at attributes or siblings), so each element
// gets a number for that whole chain: an element whose parent has the same number and
// whose own names are the same matches the same rules, apart from the few rules that
// look at more, which are tried for each element. On a page of thousands of alike
// list items and links the cascade then sorts the rule store once per kind of element.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

class TProperties;

// Chain numbers: the document itself (the parent of top-level elements), and "unknown"
// for a record that was not combined, whose children are matched afresh.
inline constexpr std::uint64_t kRootChain = 1;
inline constexpr std::uint64_t kUnknownChain = 0;

// A rule that applies to an element, with what orders it.
struct TRankedRule {
    std::uint32_t Specificity;
    std::int32_t Serial; // records are numbered as made, so this is the order of the sheet
    const TProperties* Rule;
};

struct TMatchedRules {
    std::uint64_t Chain = kUnknownChain; // the element's own chain number
    // The rules that apply, in the order they are merged.
    std::vector<TRankedRule> Normal;
    std::vector<TRankedRule> Important;
    // The selector rules that may apply and look at attributes, siblings or places too, by
    // number: they are not in the lists above and are tried for each element.
    std::vector<int> ByFacts;
    // The normal rules merged into one record in their order, made on first use: merging
    // it gives what merging them one by one gives (when no link fonts follow each merge).
    mutable std::shared_ptr<const TProperties> Merged;
    bool Kept = false; // an entry of the cache, not an element's own list
};

class TMatchCache {
public:
    // The entry for an element under `parentChain`; nullptr when none is kept. The cache
    // forgets everything when the rule store's generation changes.
    const TMatchedRules* Find(std::uint64_t generation, std::uint64_t parentChain,
                              std::string_view tag, std::string_view cls, std::string_view id,
                              std::string_view pseudo);
    // Keeps `rules` (whose Chain is set here) and returns the kept entry.
    const TMatchedRules& Keep(std::uint64_t parentChain, std::string_view tag, std::string_view cls,
                              std::string_view id, std::string_view pseudo, TMatchedRules rules);
    // A chain number no other element has: for elements matched afresh.
    static std::uint64_t NewChain();

    // Entries kept at most; a page with more kinds of element starts the cache again.
    static constexpr std::size_t MaxEntries = 1U << 16;

private:
    struct TKey {
        std::uint64_t Parent = 0;
        std::string Tag, Class, ID, Pseudo;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyView {
        std::uint64_t Parent;
        std::string_view Tag, Class, ID, Pseudo;
    };
    struct THash {
        using is_transparent = void;
        std::size_t operator()(const TKeyView& k) const;
        std::size_t operator()(const TKey& k) const {
            return (*this)(TKeyView{k.Parent, k.Tag, k.Class, k.ID, k.Pseudo});
        }
    };
    struct TEqual {
        using is_transparent = void;
        static TKeyView View(const TKey& k) { return {k.Parent, k.Tag, k.Class, k.ID, k.Pseudo}; }
        static const TKeyView& View(const TKeyView& k) { return k; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            const TKeyView& x = View(a);
            const TKeyView& y = View(b);
            return x.Parent == y.Parent && x.Tag == y.Tag && x.Class == y.Class && x.ID == y.ID &&
                   x.Pseudo == y.Pseudo;
        }
    };
    std::unordered_map<TKey, TMatchedRules, THash, TEqual> Entries;
    std::uint64_t Generation = 0;
};

} // namespace qv
