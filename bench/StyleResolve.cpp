// Resolving the style of every element of a deep element stack against a store of 1,000
// rules, as a page with a large style sheet does. The peer is the same cascade done by
// trying every rule's selector on every element.

#include "engine/parse/StyleUn.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace qv;

// Each pass builds a stack of 40 records, one per element, and the item count reports the same 40
// per iteration.
constexpr int kDepth = 40;

// Appends instead of operator+ on a literal, which GCC 12 at -O3 warns about wrongly.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        out.append(p);
    }
    return out;
}
std::string Num(int n) {
    return std::to_string(n);
}

// An empty Class or ID means the element has none; the peer's matcher then fails any selector that
// asks for one.
struct TElement {
    std::string Tag, Class, ID;
};

// Tags repeat every 8 elements, a class goes on every third element and an ID on every fifth. For
// example, i = 15 gives tag "b", class "c105" (15 * 7 % 300) and ID "id45" (15 * 3 % 200), while i
// = 3 gives "ul" with class "c21" and no ID.
std::vector<TElement> MakeElements() {
    static const char* tags[] = {"div", "p", "span", "ul", "li", "table", "td", "b"};
    std::vector<TElement> out;
    for (int i = 0; i < kDepth; ++i) {
        TElement e;
        e.Tag = tags[i % 8];
        if (i % 3 == 0) {
            e.Class = Cat({"c", Num(i * 7 % 300)});
        }
        if (i % 5 == 0) {
            e.ID = Cat({"id", Num(i * 3 % 200)});
        }
        out.push_back(e);
    }
    return out;
}

// 1,000 rules: tag.class, class, ID, hover and contextual selectors, keyed as the style
// sheet parser keys them.
std::vector<std::pair<std::string, std::string>> MakeRules(TStyleList& styles) {
    // The five groups hold 300 + 200 + 200 + 100 + 200 = 1,000 keys. The contextual keys carry a
    // sequence number drawn from `styles`, so the same store must receive them.
    static const char* tags[] = {"div", "p", "span", "ul", "li", "table", "td", "b"};
    std::vector<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < 300; ++i) {
        keys.push_back({Cat({".c", Num(i)}), "color"});
    }
    for (int i = 0; i < 200; ++i) {
        keys.push_back({Cat({tags[i % 8], ".c", Num(i)}), "margin-left"});
    }
    for (int i = 0; i < 200; ++i) {
        keys.push_back({Cat({"#id", Num(i)}), "padding-top"});
    }
    for (int i = 0; i < 100; ++i) {
        keys.push_back({Cat({"a.c", Num(i), ":hover"}), "color"});
    }
    for (int i = 0; i < 200; ++i) {
        keys.push_back({Cat({tags[i % 8], " 1", styles.NextSeqNumber(), "div.c", Num(i), " "}),
                        "font-weight"});
    }
    return keys;
}

// The store is initialized before any rule goes in. Rules for "color" get a colour value and every
// other property gets "3px".
void BuildStore(TStyleList& styles) {
    styles.Initialize(TDefaultStyleSettings{});
    for (const auto& [key, prop] : MakeRules(styles)) {
        styles.AddModifyProp(key, prop, prop == "color" ? "#123456" : "3px");
    }
}

// For each element, the new record inherits from the current top before Add makes it the top.
// Combine then runs with the new record already on the stack, so TAncestors::OfTop sees it and its
// parents.
void BM_ResolveDeepStack(benchmark::State& state) {
    TStyleList styles;
    BuildStore(styles);
    const auto elements = MakeElements();
    for (auto _ : state) {
        TPropStack stack;
        stack.Add(styles.CreateBottomRecord());
        for (const auto& e : elements) {
            auto record = std::make_unique<TProperties>();
            record->Inherit(e.Tag, *stack.Last());
            TProperties* r = stack.Add(std::move(record));
            r->Combine(styles, e.Tag, e.Class, e.ID, {}, {}, nullptr, TAncestors::OfTop(stack));
        }
        benchmark::DoNotOptimize(stack.Last());
    }
    state.SetItemsProcessed(state.iterations() * kDepth);
}
BENCHMARK(BM_ResolveDeepStack);

// The same store with 1,000 more rules of the kinds sheets of today use (child, sibling
// and attribute selectors, ":not()", "!important"), kept apart from the text keys and
// found through the subject's ID, class or tag: the cost must stay near the one above.
void BM_ResolveWithSelectorRules(benchmark::State& state) {
    // Five selector forms are cycled by i % 5; i = 7 gives form 2, `b[title^="x7"]`. Rules with i
    // % 7 == 0 (143 of the 1,000) pass true as AddSelectorRule's second argument. Any text that
    // ParseSelector rejects adds no rule.
    TStyleList styles;
    BuildStore(styles);
    static const char* tags[] = {"div", "p", "span", "ul", "li", "table", "td", "b"};
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        switch (i % 5) {
        case 0:
            text = Cat({"div.c", Num(i % 300), " > ", tags[i % 8]});
            break;
        case 1:
            text = Cat({tags[i % 8], " + ", tags[(i + 1) % 8], ".c", Num(i % 300)});
            break;
        case 2:
            text = Cat({tags[i % 8], "[title^=\"x", Num(i), "\"]"});
            break;
        case 3:
            text = Cat({"ul li:not(.c", Num(i % 300), ") > ", tags[i % 8]});
            break;
        default:
            text = Cat({"#id", Num(i % 200), " ", tags[i % 8], ":first-child"});
            break;
        }
        const auto selector = ParseSelector(text);
        if (selector) {
            const int rule = styles.AddSelectorRule(*selector, i % 7 == 0);
            styles.SetSelectorProp(rule, "color", "#654321");
        }
    }
    const auto elements = MakeElements();
    for (auto _ : state) {
        TPropStack stack;
        stack.Add(styles.CreateBottomRecord());
        for (const auto& e : elements) {
            auto record = std::make_unique<TProperties>();
            record->Inherit(e.Tag, *stack.Last());
            auto facts = std::make_shared<TElementFacts>();
            facts->Tag = e.Tag;
            facts->Class = e.Class;
            facts->ID = e.ID;
            // Every element gets title="y", which never begins with "x", so the `[title^=...]`
            // rules are tried but none applies.
            facts->Attributes.emplace_back("title", "y");
            // The facts are attached against the parent record, before the new record is pushed.
            record->AttachFacts(*stack.Last(), std::move(facts));
            TProperties* r = stack.Add(std::move(record));
            r->Combine(styles, e.Tag, e.Class, e.ID, {}, {}, nullptr, TAncestors::OfTop(stack));
        }
        benchmark::DoNotOptimize(stack.Last());
    }
    state.SetItemsProcessed(state.iterations() * kDepth);
}
BENCHMARK(BM_ResolveWithSelectorRules);

// The peer: every rule's selector is tested against every element.
void BM_TryEveryRule(benchmark::State& state) {
    // Rules are rebuilt from the same key texts, and each carries the store's record for its key.
    // Rules whose key the store does not hold are dropped before timing.
    TStyleList styles;
    BuildStore(styles);
    struct TRule {
        TSimpleSelector First;
        std::vector<TSimpleSelector> Ancestors;
        const TProperties* Record;
    };
    std::vector<TRule> rules;
    TStyleList keysOnly;
    for (const auto& [key, prop] : MakeRules(keysOnly)) {
        (void)prop;
        // Only the contextual keys contain a space. For the others, npos makes the first part the
        // whole key and leaves Ancestors empty.
        const std::size_t space = key.find(' ');
        TRule r{TSimpleSelector::Parse(key.substr(0, space)), {}, styles.First(key)};
        if (space != std::string::npos) {
            std::string rest = key.substr(space + 1);
            // The text after the space begins with digits; these are skipped, and the ancestor
            // selector is read up to the trailing space.
            std::size_t d = 0;
            while (d < rest.size() && rest[d] >= '0' && rest[d] <= '9') {
                ++d;
            }
            r.Ancestors.push_back(TSimpleSelector::Parse(rest.substr(d, rest.find(' ', d) - d)));
        }
        if (r.Record != nullptr) {
            rules.push_back(std::move(r));
        }
    }
    const auto elements = MakeElements();
    // Empty parts of a selector match anything. Any pseudo-class fails the match, so the 100
    // ":hover" rules never apply here.
    auto matches = [](const TSimpleSelector& s, const TElement& e) {
        return (s.Tag.empty() || s.Tag == e.Tag) && (s.Class.empty() || s.Class == e.Class) &&
               (s.ID.empty() || s.ID == e.ID) && s.Pseudo.empty();
    };
    for (auto _ : state) {
        TPropStack stack;
        stack.Add(styles.CreateBottomRecord());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const TElement& e = elements[i];
            auto record = std::make_unique<TProperties>();
            record->Inherit(e.Tag, *stack.Last());
            for (const TRule& rule : rules) {
                if (!matches(rule.First, e)) {
                    continue;
                }
                bool ok = true;
                if (!rule.Ancestors.empty()) {
                    ok = false;
                    // Counts k from i - 1 down to 0, so any earlier element in the line satisfies
                    // the ancestor; only the first ancestor selector is checked.
                    for (std::size_t k = i; k-- > 0;) {
                        if (matches(rule.Ancestors[0], elements[k])) {
                            ok = true;
                            break;
                        }
                    }
                }
                if (ok) {
                    // Matching rules are merged in the order the keys were made.
                    record->Merge(*rule.Record);
                }
            }
            stack.Add(std::move(record));
        }
        benchmark::DoNotOptimize(stack.Last());
    }
    state.SetItemsProcessed(state.iterations() * kDepth);
}
BENCHMARK(BM_TryEveryRule);

} // namespace

BENCHMARK_MAIN();
