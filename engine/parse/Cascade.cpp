// The cascade of one element: inheritance is done; here the rules of the store are merged
// from least to most specific, then the inline style, then relative font sizes resolved.

#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"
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

bool MatchesAncestor(const TSimpleSelector& s, const TProperties& p) {
    return (s.Tag.empty() || s.Tag == p.ElemTag) &&
           (s.Class.empty() || HasClasses(p.ElemClass, s.Class)) &&
           (s.ID.empty() || s.ID == p.ElemID) && (s.Pseudo.empty() || s.Pseudo == p.ElemPseudo);
}

// The selectors match ancestors in order, nearest first; ancestors between may be skipped.
bool MatchAncestors(const std::vector<TSimpleSelector>& parts, const TAncestors& a) {
    std::size_t part = 0;
    auto visit = [&](const TProperties* p) {
        if (part < parts.size() && p != nullptr && MatchesAncestor(parts[part], *p)) {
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

} // namespace

void TProperties::ApplyContext(const TStyleList& styles, const std::string& tag,
                               const std::string& cls, const std::string& id, const std::string& ps,
                               const TAncestors& ancestors) {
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
            const bool pseudoOk = f.Pseudo.empty() ? (ps.empty() || ps == "link") : f.Pseudo == ps;
            if ((f.Tag.empty() || f.Tag == tag) && (f.Class.empty() || f.Class == cls) &&
                (f.ID.empty() || f.ID == id) && pseudoOk &&
                MatchAncestors(rule.Ancestors, ancestors)) {
                Merge(*rule.Rule);
            }
        }
    };
    walk(styles.TagContext(tag));
    if (!cls.empty()) {
        walk(styles.ClassContext(cls));
    }
    if (!ps.empty()) {
        walk(styles.PseudoContext(ps));
    }
    // Rules whose element part is an ID alone ("div #menu") are walked too.
    if (!id.empty()) {
        walk(styles.IDContext(id));
    }
}

void TProperties::CombineOnce(const TStyleList& styles, const std::string& tag,
                              const std::string& cls, const std::string& id, const std::string& ps,
                              const TProperties* inlineStyle, const TAncestors& ancestors) {
    auto apply = [&](const std::string& key) {
        if (const TStyleList::TRecords* records = styles.Find(key)) {
            for (const auto& r : *records) {
                Merge(*r);
            }
        }
    };
    const bool state = ps == "hover" || ps == "visited";
    const bool hasCls = !cls.empty() && styles.MentionsClass(cls);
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
    }
    if (hasCls && !state) {
        apply("." + cls);
        apply(tag + "." + cls);
    }
    if (hasPs) {
        apply(tag + ":" + ps);
    }
    if (hasCls && hasPs) {
        apply("." + cls + ":" + ps);
        apply(tag + "." + cls + ":" + ps);
    }
    if (hasID) {
        apply("#" + id);
        apply(tag + "#" + id);
        if (hasCls) {
            apply("." + cls + "#" + id);
        }
        if (hasPs) {
            apply("#" + id + ":" + ps);
            apply(tag + "#" + id + ":" + ps);
        }
        if (hasCls) {
            apply(tag + "." + cls + "#" + id);
        }
        if (hasCls && hasPs) {
            apply("." + cls + "#" + id + ":" + ps);
            apply(tag + "." + cls + "#" + id + ":" + ps);
        }
    }
    ApplyContext(styles, tag, cls, id, ps, ancestors);
    if (inlineStyle != nullptr) {
        Merge(*inlineStyle);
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
    if (cls.find('.') != std::string::npos) {
        // Several classes: the rules of each single class, then those of the whole list.
        const auto single = SplitClasses(cls);
        for (std::size_t i = 0; i < single.size(); ++i) {
            CombineOnce(styles, tag, std::string(single[i]), id, ps,
                        i + 1 == single.size() ? inlineStyle.get() : nullptr, ancestors);
        }
    }
    CombineOnce(styles, tag, cls, id, ps, inlineStyle.get(), ancestors);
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
