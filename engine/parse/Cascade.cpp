// The cascade of one element: inheritance is done; here the rules that match are merged
// by specificity and then by their order in the sheets, then the inline style, then the
// "!important" declarations, then relative font sizes resolved.

#include "engine/parse/HashMix.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/MatchCache.h"
#include "engine/parse/Properties.h"
#include "engine/parse/SelectorMatch.h"
#include "engine/parse/StyleList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qv {
namespace {

std::vector<std::string_view> SplitClasses(std::string_view list) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t dot = list.find('.', start);
        if (dot == std::string_view::npos) {
            dot = list.size();
        }
        if (dot > start) {
            out.push_back(list.substr(start, dot - start));
        }
        start = dot + 1;
    }
    return out;
}

// Every class of `wanted` is among the classes of `have` (both canonical lists).
bool HasClasses(std::string_view have, std::string_view wanted) {
    if (have == wanted) {
        return true;
    }
    if (wanted.size() >= have.size()) {
        return false; // a proper subset is shorter
    }
    while (!wanted.empty()) {
        const std::size_t dot = wanted.find('.');
        const std::string_view w = wanted.substr(0, dot);
        bool found = false;
        for (std::string_view rest = have; !rest.empty() && !found;) {
            const std::size_t d = rest.find('.');
            found = rest.substr(0, d) == w;
            rest = d == std::string_view::npos ? std::string_view() : rest.substr(d + 1);
        }
        if (!found) {
            return false;
        }
        wanted = dot == std::string_view::npos ? std::string_view() : wanted.substr(dot + 1);
    }
    return true;
}

// The nearest ancestor of a record being combined, or nullptr when it has none (the
// bottom record does not count).
const TProperties* Nearest(const TAncestors& a) {
    if (a.ExtraCount > 0) {
        return a.Extra[0];
    }
    if (a.Stack != nullptr && a.Count > 1 && a.Count <= a.Stack->Count()) {
        return (*a.Stack)[a.Count - 1];
    }
    return nullptr;
}

// `hovered`: the element is combined for its hover state, and the pointer over it is over
// every ancestor too ("li:hover > a").
bool MatchesAncestor(const TSimpleSelector& s, const TProperties& p, bool hovered) {
    return (s.Tag.empty() || s.Tag == p.ElemTag) &&
           (s.Class.empty() || HasClasses(p.ElemClass, s.Class)) &&
           (s.ID.empty() || s.ID == p.ElemID) &&
           (s.Pseudo.empty() || s.Pseudo == p.ElemPseudo || (hovered && s.Pseudo == "hover"));
}

// The selectors match ancestors in order, nearest first; ancestors between may be skipped.
bool MatchAncestors(const std::vector<TSimpleSelector>& parts, const TAncestors& a, bool hovered) {
    std::size_t part = 0;
    auto visit = [&](const TProperties* p) {
        if (part < parts.size() && p != nullptr && MatchesAncestor(parts[part], *p, hovered)) {
            ++part;
        }
        return part == parts.size();
    };
    for (int i = 0; i < a.ExtraCount; ++i) {
        if (visit(a.Extra[static_cast<std::size_t>(i)])) {
            return true;
        }
    }
    if (a.Stack != nullptr) {
        for (std::size_t i = std::min(a.Count, a.Stack->Count()); i > 1; --i) {
            if (visit((*a.Stack)[i - 1])) {
                return true;
            }
        }
    }
    return part == parts.size();
}

bool AsksHover(const std::vector<TSimpleSelector>& parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [](const TSimpleSelector& s) { return s.Pseudo == "hover"; });
}

} // namespace

namespace {

using TCandidate = TRankedRule;

void SortCandidates(std::vector<TCandidate>& list) {
    std::sort(list.begin(), list.end(), [](const TCandidate& a, const TCandidate& b) {
        if (a.Specificity != b.Specificity) {
            return a.Specificity < b.Specificity;
        }
        if (a.Serial != b.Serial) {
            return a.Serial < b.Serial;
        }
        return a.Rule < b.Rule;
    });
    // A rule reached through two keys counts once.
    list.erase(
        std::unique(list.begin(), list.end(),
                    [](const TCandidate& a, const TCandidate& b) { return a.Rule == b.Rule; }),
        list.end());
}

} // namespace

namespace {

// Whether a selector rule may apply to an element in state `ps` at all: a link's visited
// and hovered states take only the rules that ask for that state, or for hover on an
// ancestor when hovered; other elements take the rules that ask for no state or theirs.
bool AppliesInState(const TSelectorRule& r, const std::string& ps) {
    const bool state = ps == "hover" || ps == "visited";
    const std::string& wanted = r.Selector.Parts.back().Pseudo;
    const bool ancestorHover =
        ps == "hover" && wanted.empty() &&
        std::any_of(r.Selector.Parts.begin(), r.Selector.Parts.end() - 1,
                    [](const TCompoundSelector& c) { return c.Pseudo == "hover"; });
    return ancestorHover || (state ? wanted == ps : (wanted.empty() || wanted == ps));
}

// The selector rules of `candidates` (their numbers, each applying in the element's
// state) that apply to an element.
void CollectSelectorRules(const TStyleList& styles, const std::string& tag, const std::string& cls,
                          const std::string& id, const std::string& ps, const TAncestors& ancestors,
                          const std::shared_ptr<const TElementFacts>& facts,
                          const std::vector<int>& candidates, std::vector<TCandidate>& normal,
                          std::vector<TCandidate>& important) {
    if (candidates.empty()) {
        return;
    }
    std::shared_ptr<const TElementFacts> self = facts;
    if (self == nullptr || self->Tag != tag) {
        auto made = std::make_shared<TElementFacts>();
        made->Tag = tag;
        made->Class = cls;
        made->ID = id;
        made->Pseudo = ps;
        self = std::move(made);
    }
    const auto& rules = styles.SelectorRules();
    for (int n : candidates) {
        const TSelectorRule& r = rules[static_cast<std::size_t>(n)];
        if (MatchesSelector(r.Selector, *self, ps, ancestors)) {
            (r.Important ? important : normal)
                .push_back({r.Selector.Specificity, r.Rule->Serial, r.Rule.get()});
        }
    }
}

// Every rule of the store that applies to an element and follows from the names of the
// element and its ancestors, unsorted: `normal` and the "!important" ones of the selector
// rules. The selector rules that look at more are left out: their numbers go to
// `byFacts`.
void CollectRules(const TStyleList& styles, const std::string& tag, const std::string& cls,
                  const std::string& id, const std::string& ps, const TAncestors& ancestors,
                  const std::shared_ptr<const TElementFacts>& facts,
                  std::vector<TCandidate>& normal, std::vector<TCandidate>& important,
                  std::vector<int>& byFacts) {
    normal.clear();
    important.clear();
    byFacts.clear();

    auto apply = [&](const std::string& key) {
        if (const TStyleList::TRecords* records = styles.Find(key)) {
            const std::uint32_t specificity = KeySpecificity(key);
            for (const auto& r : *records) {
                normal.push_back({specificity, r->Serial, r.get()});
            }
        }
    };
    const bool state = ps == "hover" || ps == "visited";
    const bool hasID = !id.empty() && styles.MentionsID(id);
    const bool hasPs = !ps.empty();

    if (tag == "a" && hasPs) {
        apply("::" + ps);
    }
    if (!state) {
        apply(tag);
    }
    if (hasPs) {
        apply(":" + ps);
        apply(tag + ":" + ps);
    }
    if (hasID) {
        apply("#" + id);
        apply(tag + "#" + id);
        if (hasPs) {
            apply("#" + id + ":" + ps);
            apply(tag + "#" + id + ":" + ps);
        }
    }
    // Each single class of a list, then the whole list, as keys of their own.
    std::vector<std::string_view> classKeys;
    if (!cls.empty()) {
        if (cls.find('.') != std::string::npos) {
            classKeys = SplitClasses(cls);
        }
        classKeys.push_back(cls);
    }
    for (std::string_view c : classKeys) {
        const std::string one(c);
        if (!styles.MentionsClass(one)) {
            continue;
        }
        if (!state) {
            apply("." + one);
            apply(tag + "." + one);
        }
        if (hasPs) {
            apply("." + one + ":" + ps);
            apply(tag + "." + one + ":" + ps);
        }
        if (hasID) {
            apply("." + one + "#" + id);
            apply(tag + "." + one + "#" + id);
            if (hasPs) {
                apply("." + one + "#" + id + ":" + ps);
                apply(tag + "." + one + "#" + id + ":" + ps);
            }
        }
    }

    // Descendant rules kept under text keys.
    const TProperties* nearest = Nearest(ancestors);
    const bool filtered = nearest == nullptr || nearest->ChainFilterValid;
    const TFeatureFilter none;
    const TFeatureFilter& chain = nearest != nullptr ? nearest->ChainFilter : none;
    auto walk = [&](const TStyleList::TContextBucket* bucket) {
        if (bucket == nullptr) {
            return;
        }
        for (const auto& rule : *bucket) {
            // The filter first: a few word operations reject most rules of a large sheet
            // before any text is compared.
            if (filtered && !chain.MayContainAll(rule.Needs)) {
                continue;
            }
            const TSimpleSelector& f = rule.First;
            // The hover state also takes the rules that ask for hover on an ancestor only
            // ("li:hover a"): the pointer over the link is over them too.
            const bool pseudoOk = f.Pseudo.empty() ? (ps.empty() || ps == "link" ||
                                                      (ps == "hover" && AsksHover(rule.Ancestors)))
                                                   : f.Pseudo == ps;
            if ((f.Tag.empty() || f.Tag == tag) && (f.Class.empty() || HasClasses(cls, f.Class)) &&
                (f.ID.empty() || f.ID == id) && pseudoOk &&
                MatchAncestors(rule.Ancestors, ancestors, ps == "hover")) {
                normal.push_back({rule.Specificity, rule.Rule->Serial, rule.Rule});
            }
        }
    };
    walk(styles.TagContext(tag));
    for (std::string_view c : classKeys) {
        walk(styles.ClassContext(c));
    }
    if (hasPs) {
        walk(styles.PseudoContext(ps));
    }
    if (!id.empty()) {
        walk(styles.IDContext(id));
    }

    if (styles.HasSelectorRules()) {
        thread_local std::vector<int> byNames;
        byNames.clear();
        const auto& rules = styles.SelectorRules();
        styles.ForSelectorCandidates(tag, cls, id, [&](int n) {
            const TSelectorRule& r = rules[static_cast<std::size_t>(n)];
            if (AppliesInState(r, ps)) {
                (r.ChainOnly ? byNames : byFacts).push_back(n);
            }
        });
        CollectSelectorRules(styles, tag, cls, id, ps, ancestors, facts, byNames, normal,
                             important);
    }
}

} // namespace

namespace {

// The chain number children of the nearest ancestor are matched under.
std::uint64_t ParentChain(const TAncestors& ancestors) {
    if (ancestors.Stack != nullptr && ancestors.Count > ancestors.Stack->Count()) {
        return kUnknownChain;
    }
    const TProperties* nearest = Nearest(ancestors);
    return nearest != nullptr ? nearest->Chain : kRootChain;
}

// The rules that apply to an element, sorted: those that follow from names come from
// the cache when an element of the same chain was matched before, else are collected and
// kept for the next one; the rules that look at attributes, siblings or places are tried
// for each element. The result stays valid until the next call.
const TMatchedRules& MatchRules(const TStyleList& styles, const std::string& tag,
                                const std::string& cls, const std::string& id,
                                const std::string& ps, const TAncestors& ancestors,
                                const std::shared_ptr<const TElementFacts>& facts) {
    thread_local std::vector<TCandidate> normal;
    thread_local std::vector<TCandidate> important;
    thread_local TMatchedRules fresh;
    TMatchCache& cache = styles.Matches();
    const std::uint64_t parent = ParentChain(ancestors);
    const TMatchedRules* byNames = parent != kUnknownChain
                                       ? cache.Find(styles.Generation(), parent, tag, cls, id, ps)
                                       : nullptr;
    if (byNames == nullptr) {
        CollectRules(styles, tag, cls, id, ps, ancestors, facts, normal, important, fresh.ByFacts);
        SortCandidates(normal);
        SortCandidates(important);
        fresh.Kept = false;
        fresh.Merged.reset();
        fresh.Normal = normal;
        fresh.Important = important;
        if (parent != kUnknownChain) {
            byNames = &cache.Keep(parent, tag, cls, id, ps, fresh);
        } else {
            fresh.Chain = TMatchCache::NewChain();
            byNames = &fresh;
        }
    }
    if (byNames->ByFacts.empty()) {
        return *byNames;
    }
    normal.clear();
    important.clear();
    CollectSelectorRules(styles, tag, cls, id, ps, ancestors, facts, byNames->ByFacts, normal,
                         important);
    if (normal.empty() && important.empty()) {
        return *byNames;
    }
    if (byNames != &fresh) {
        fresh = *byNames;
        fresh.Kept = false;
        fresh.Merged.reset();
    }
    fresh.Normal.insert(fresh.Normal.end(), normal.begin(), normal.end());
    fresh.Important.insert(fresh.Important.end(), important.begin(), important.end());
    SortCandidates(fresh.Normal);
    SortCandidates(fresh.Important);
    return fresh;
}

} // namespace

void TProperties::CombineRules(const TStyleList& styles, const std::string& tag,
                               const std::string& cls, const std::string& id, const std::string& ps,
                               const TProperties* inlineStyle, const TAncestors& ancestors) {
    const TMatchedRules& rules = MatchRules(styles, tag, cls, id, ps, ancestors, Facts);
    Chain = rules.Chain;
    if (rules.Normal.size() > 1 && rules.Kept && !HasLinkFonts) {
        // Merging several rules one by one into a record that follows link fonts updates
        // those fonts from each in turn; otherwise only the last value of each property
        // counts, so alike elements merge the rules merged once.
        if (rules.Merged == nullptr) {
            auto merged = std::make_shared<TProperties>();
            // A new record holds a z-index of 0; the merged one takes it from the rules only.
            merged->Props[static_cast<std::size_t>(Idx(TPropIndex::ZIndex))].Clear();
            for (const TRankedRule& r : rules.Normal) {
                merged->Merge(*r.Rule);
            }
            rules.Merged = std::move(merged);
        }
        Merge(*rules.Merged);
    } else {
        for (const TRankedRule& r : rules.Normal) {
            Merge(*r.Rule);
        }
    }
    if (inlineStyle != nullptr) {
        Merge(*inlineStyle);
    }
    if (!rules.Important.empty()) {
        // Important declarations of the sheets beat the inline style, except the inline
        // style's own important ones.
        const std::bitset<PropCount>* keep =
            inlineStyle != nullptr && inlineStyle->ImportantInline.any()
                ? &inlineStyle->ImportantInline
                : nullptr;
        for (const TRankedRule& r : rules.Important) {
            Merge(*r.Rule, keep);
        }
    }
    TPropValue& size = Props[static_cast<std::size_t>(Idx(TPropIndex::FontSize))];
    if (size.IsText()) {
        const double parent = ParentFontSize > 0 ? ParentFontSize : styles.DefaultFontSize();
        size.SetDouble(FontConv(size.Text(), parent, styles.DefaultFontSize()));
    }
}

void TProperties::Combine(const TStyleList& styles, std::string_view tagIn, std::string_view clsIn,
                          std::string_view idIn, std::string_view psIn, std::string_view title,
                          std::shared_ptr<const TProperties> inlineStyle,
                          const TAncestors& ancestors) {
    const std::string tag(tagIn), cls(clsIn), id(idIn), ps(psIn);
    DefFontSize = styles.DefaultFontSize();
    CombineRules(styles, tag, cls, id, ps, inlineStyle.get(), ancestors);
    ElemTag = tag;
    ElemClass = cls;
    ElemID = id;
    ElemPseudo = ps;
    if (!title.empty()) {
        ElemTitle = std::string(title);
    }
    ElemInline = std::move(inlineStyle);
    CachedFont.reset();
    const TProperties* nearest = Nearest(ancestors);
    ChainFilter = nearest != nullptr ? nearest->ChainFilter : TFeatureFilter();
    ChainFilterValid = nearest == nullptr || nearest->ChainFilterValid;
    ChainFilter.AddTag(ElemTag);
    ChainFilter.AddClasses(ElemClass);
    ChainFilter.AddID(ElemID);
    if (ps == "link") {
        MakeLinkFonts(styles, ancestors);
    }
}

void TProperties::RemakeLinkFonts(const TStyleList& styles, const TAncestors& ancestors) {
    if (ElemPseudo == "link") {
        CachedFont.reset();
        MakeLinkFonts(styles, ancestors);
    }
}

namespace {

// What a link's font in one state is made of: the font it stands on, the rules that apply
// in that state, and the store they come from (its generation changes with every rule
// added or changed). The inherited record's font follows from the font it inherits, and
// rules replace whole properties, so equal keys give equal fonts.
struct TStateFontKey {
    std::uint64_t Generation = 0;
    std::string Tag;
    std::string State;
    ThtFontInfo Base;
    bool BaseSizeIsNumber = false;
    std::string DefFontName;
    std::vector<const TProperties*> Normal;
    std::vector<const TProperties*> Important;
    bool operator==(const TStateFontKey&) const = default;
};

void MixFont(std::size_t& h, const ThtFontInfo& font) {
    HashMix(h, std::hash<std::string>{}(font.Name));
    HashMix(h, std::hash<double>{}(font.Size));
    HashMix(h, static_cast<std::size_t>(font.Style));
    HashMix(h, static_cast<std::size_t>(font.Color));
}

struct TStateFontKeyHash {
    std::size_t operator()(const TStateFontKey& k) const {
        std::size_t h = std::hash<std::uint64_t>{}(k.Generation);
        HashMix(h, std::hash<std::string>{}(k.Tag));
        HashMix(h, std::hash<std::string>{}(k.State));
        MixFont(h, k.Base);
        for (const TProperties* r : k.Normal) {
            HashMix(h, std::hash<const void*>{}(r));
        }
        for (const TProperties* r : k.Important) {
            HashMix(h, std::hash<const void*>{}(r));
        }
        return h;
    }
};

struct TStateFont {
    ThtFontInfo Font;
    bool SizeIsNumber = false;
    bool operator==(const TStateFont&) const = default;
};

// A link's three state fonts at once. The link's chain number settles the rules of each
// state when none of them looks at attributes or siblings, so with the link's own font it
// settles the fonts.
struct TLinkFontsKey {
    std::uint64_t Generation = 0;
    std::uint64_t Chain = 0;
    TStateFont Own;
    std::string DefFontName;
    bool operator==(const TLinkFontsKey&) const = default;
};

struct TLinkFontsKeyHash {
    std::size_t operator()(const TLinkFontsKey& k) const {
        std::size_t h = std::hash<std::uint64_t>{}(k.Generation);
        HashMix(h, std::hash<std::uint64_t>{}(k.Chain));
        MixFont(h, k.Own.Font);
        return h;
    }
};

// The visited, hovered-visited and hovered fonts.
using TLinkStateFonts = std::array<ThtFontInfo, 3>;

// A page of thousands of links has a handful of distinct keys; the bound only guards
// against a page built to have more.
constexpr std::size_t MaxStateFonts = 4096;

} // namespace

void TProperties::MakeLinkFonts(const TStyleList& styles, const TAncestors& ancestors) {
    HasLinkFonts = false; // the states are made from this record's own fonts
    LinkFonts[LFont] = FontInfo();

    // The ancestors of a state's record: the link and any state between them are its
    // nearest ones.
    auto above = [&](const TProperties* nearer) {
        TAncestors a = ancestors;
        a.Extra = {};
        a.ExtraCount = 0;
        if (nearer != nullptr) {
            a.Extra[static_cast<std::size_t>(a.ExtraCount++)] = nearer;
        }
        a.Extra[static_cast<std::size_t>(a.ExtraCount++)] = this;
        return a;
    };
    auto combined = [&](const TProperties& base, std::string_view state, const TAncestors& a) {
        auto temp = std::make_unique<TProperties>();
        temp->Inherit(ElemTag, base);
        temp->Facts = Facts;
        temp->Combine(styles, ElemTag, ElemClass, ElemID, state, {}, ElemInline, a);
        return temp;
    };
    auto made = [](TProperties& record) {
        return TStateFont{record.FontInfo(), record[TPropIndex::FontSize].IsNumber()};
    };

    // Without an inline style a state's font is looked up by what it is made of; `key` is
    // left for storing what a miss makes.
    thread_local std::unordered_map<TStateFontKey, TStateFont, TStateFontKeyHash> memo;
    const bool keyed = ElemInline == nullptr;
    // Whether the three states' rules all follow from the chain, so the fonts may be kept
    // by it.
    bool settled = keyed && Chain != kUnknownChain;
    // `chain` is set to the state's chain number, for a state looked up above it.
    auto lookUp = [&](const TStateFont& base, std::string_view state, const TAncestors& a,
                      TStateFontKey& key, std::uint64_t* chain = nullptr) -> const TStateFont* {
        if (!keyed) {
            return nullptr;
        }
        const std::string ps(state);
        const TMatchedRules& rules = MatchRules(styles, ElemTag, ElemClass, ElemID, ps, a, Facts);
        if (chain != nullptr) {
            *chain = rules.Chain;
        }
        settled = settled && rules.ByFacts.empty();
        key.Generation = styles.Generation();
        key.Tag = ElemTag;
        key.State = ps;
        key.Base = base.Font;
        key.BaseSizeIsNumber = base.SizeIsNumber;
        key.DefFontName = DefFontName;
        key.Normal.clear();
        key.Important.clear();
        for (const TRankedRule& r : rules.Normal) {
            key.Normal.push_back(r.Rule);
        }
        for (const TRankedRule& r : rules.Important) {
            key.Important.push_back(r.Rule);
        }
        const auto found = memo.find(key);
        return found != memo.end() ? &found->second : nullptr;
    };
    auto keep = [&](TStateFontKey&& key, const TStateFont& font) {
        if (!keyed) {
            return;
        }
        if (memo.size() >= MaxStateFonts) {
            memo.clear();
        }
        memo.emplace(std::move(key), font);
    };

    const TStateFont own{LinkFonts[LFont], (*this)[TPropIndex::FontSize].IsNumber()};
    const TAncestors aboveLink = above(nullptr);

    thread_local std::unordered_map<TLinkFontsKey, TLinkStateFonts, TLinkFontsKeyHash> byChain;
    TLinkFontsKey chainKey;
    if (settled) {
        chainKey = {styles.Generation(), Chain, own, DefFontName};
        if (const auto found = byChain.find(chainKey); found != byChain.end()) {
            LinkFonts[VFont] = found->second[0];
            LinkFonts[HVFont] = found->second[1];
            LinkFonts[HLFont] = found->second[2];
            HasLinkFonts = true;
            return;
        }
    }

    std::unique_ptr<TProperties> visitedRecord;
    TStateFont visited;
    TStateFontKey visitedKey;
    std::uint64_t visitedChain = kUnknownChain;
    if (const TStateFont* hit = lookUp(own, "visited", aboveLink, visitedKey, &visitedChain)) {
        visited = *hit;
    } else {
        visitedRecord = combined(*this, "visited", aboveLink);
        visited = made(*visitedRecord);
        keep(std::move(visitedKey), visited);
    }
    LinkFonts[VFont] = visited.Font;

    // Hover over a visited link stands on the visited state. Looking it up needs only what
    // selectors see of that state's record, so a stand-in serves until a miss needs the
    // real one.
    thread_local TProperties visitedStandIn;
    const TProperties* visitedAncestor = visitedRecord.get();
    if (visitedAncestor == nullptr) {
        visitedStandIn.ElemTag = ElemTag;
        visitedStandIn.ElemClass = ElemClass;
        visitedStandIn.ElemID = ElemID;
        visitedStandIn.ElemPseudo = "visited";
        visitedStandIn.Facts = Facts;
        visitedStandIn.ChainFilter = ChainFilter;
        visitedStandIn.ChainFilterValid = ChainFilterValid;
        visitedStandIn.Chain = visitedChain;
        visitedAncestor = &visitedStandIn;
    }
    TStateFontKey visitedHoverKey;
    if (const TStateFont* hit = lookUp(visited, "hover", above(visitedAncestor), visitedHoverKey)) {
        LinkFonts[HVFont] = hit->Font;
    } else {
        if (visitedRecord == nullptr) {
            visitedRecord = combined(*this, "visited", aboveLink);
        }
        auto visitedHover = combined(*visitedRecord, "hover", above(visitedRecord.get()));
        const TStateFont font = made(*visitedHover);
        LinkFonts[HVFont] = font.Font;
        keep(std::move(visitedHoverKey), font);
    }
    visitedStandIn.Facts.reset();

    TStateFontKey hoverKey;
    if (const TStateFont* hit = lookUp(own, "hover", aboveLink, hoverKey)) {
        LinkFonts[HLFont] = hit->Font;
    } else {
        auto hover = combined(*this, "hover", aboveLink);
        const TStateFont font = made(*hover);
        LinkFonts[HLFont] = font.Font;
        keep(std::move(hoverKey), font);
    }
    if (settled) {
        if (byChain.size() >= MaxStateFonts) {
            byChain.clear();
        }
        byChain.emplace(std::move(chainKey),
                        TLinkStateFonts{LinkFonts[VFont], LinkFonts[HVFont], LinkFonts[HLFont]});
    }
    HasLinkFonts = true;
}

} // namespace qv
