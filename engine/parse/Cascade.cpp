// The cascade of one element: inheritance is done; here the rules that match are merged
// by specificity and then by their order in the sheets, then the inline style, then the
// "!important" declarations, then relative font sizes resolved.

#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"
#include "engine/parse/SelectorMatch.h"
#include "engine/parse/StyleList.h"

#include <algorithm>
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

// A rule that applies to the element being combined, with what orders it.
struct TCandidate {
    std::uint32_t Specificity;
    std::int32_t Serial; // records are numbered as made, so this is the order of the sheet
    const TProperties* Rule;
};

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

void TProperties::CombineRules(const TStyleList& styles, const std::string& tag,
                               const std::string& cls, const std::string& id, const std::string& ps,
                               const TProperties* inlineStyle, const TAncestors& ancestors) {
    // Scratch lists reused from element to element; nothing below combines another record.
    thread_local std::vector<TCandidate> normal;
    thread_local std::vector<TCandidate> important;
    normal.clear();
    important.clear();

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

    // Rules that need the sibling and attribute facts, and every "!important" one.
    if (styles.HasSelectorRules()) {
        std::shared_ptr<const TElementFacts> self = Facts;
        if (self == nullptr || self->Tag != tag) {
            auto made = std::make_shared<TElementFacts>();
            made->Tag = tag;
            made->Class = cls;
            made->ID = id;
            made->Pseudo = ps;
            self = std::move(made);
        }
        const auto& rules = styles.SelectorRules();
        styles.ForSelectorCandidates(tag, cls, id, [&](int n) {
            const TSelectorRule& r = rules[static_cast<std::size_t>(n)];
            const std::string& wanted = r.Selector.Parts.back().Pseudo;
            const bool ancestorHover =
                ps == "hover" && wanted.empty() &&
                std::any_of(r.Selector.Parts.begin(), r.Selector.Parts.end() - 1,
                            [](const TCompoundSelector& c) { return c.Pseudo == "hover"; });
            if (!ancestorHover && (state ? wanted != ps : !(wanted.empty() || wanted == ps))) {
                return;
            }
            if (MatchesSelector(r.Selector, *self, ps, ancestors)) {
                (r.Important ? important : normal)
                    .push_back({r.Selector.Specificity, r.Rule->Serial, r.Rule.get()});
            }
        });
    }

    SortCandidates(normal);
    for (const TCandidate& c : normal) {
        Merge(*c.Rule);
    }
    if (inlineStyle != nullptr) {
        Merge(*inlineStyle);
    }
    if (!important.empty()) {
        // Important declarations of the sheets beat the inline style, except the inline
        // style's own important ones.
        SortCandidates(important);
        const std::bitset<PropCount>* keep =
            inlineStyle != nullptr && inlineStyle->ImportantInline.any()
                ? &inlineStyle->ImportantInline
                : nullptr;
        for (const TCandidate& c : important) {
            Merge(*c.Rule, keep);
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

void TProperties::MakeLinkFonts(const TStyleList& styles, const TAncestors& ancestors) {
    auto above = [&](const TProperties& base, std::string_view state, const TProperties* nearer) {
        auto temp = std::make_unique<TProperties>();
        temp->Inherit(ElemTag, base);
        TAncestors a = ancestors;
        // The temporary records stand above the link: the link and any state between
        // them are their nearest ancestors.
        std::array<const TProperties*, 2> extra{};
        int n = 0;
        if (nearer != nullptr) {
            extra[static_cast<std::size_t>(n++)] = nearer;
        }
        extra[static_cast<std::size_t>(n++)] = this;
        a.Extra = extra;
        a.ExtraCount = n;
        temp->Facts = Facts;
        temp->Combine(styles, ElemTag, ElemClass, ElemID, state, {}, ElemInline, a);
        return temp;
    };
    HasLinkFonts = false; // the states are made from this record's own fonts
    LinkFonts[LFont] = FontInfo();
    auto visited = above(*this, "visited", nullptr);
    LinkFonts[VFont] = visited->FontInfo();
    auto visitedHover = above(*visited, "hover", visited.get());
    LinkFonts[HVFont] = visitedHover->FontInfo();
    auto hover = above(*this, "hover", nullptr);
    LinkFonts[HLFont] = hover->FontInfo();
    HasLinkFonts = true;
}

} // namespace qv
