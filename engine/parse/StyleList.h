#pragma once
// The document's rule store: selector keys to property records, indexed so that the
// cascade looks up only the keys an element can match, never every rule.
//
// Keys are lower-case: "tag", ".class" (several classes sorted and joined by '.'), "#id",
// ":pseudo" and their combinations in the order tag, class, ID, pseudo-class; "::link",
// "::visited" and "::hover" hold the built-in link colours; "default" is the bottom
// record. A contextual key is the element's simple selector, a space, the number of
// ancestor parts and a sequence number run together, then the ancestors' simple
// selectors from nearest to farthest, each followed by a space.

#include "engine/parse/CustomProperties.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"
#include "engine/parse/Selector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qv {

class TMatchCache;

struct TSimpleSelector {
    std::string Tag;
    std::string Class;
    std::string ID;
    std::string Pseudo;
    static TSimpleSelector Parse(std::string_view text);
};

// A size a page's media query compared the view with, and the answer it got then.
struct TMediaSizeTest {
    bool Height = false; // the view's height, else its width
    char Op = '=';       // '>' at least, '<' at most, '=' equal, 'o' portrait
    double Px = 0;
    bool Held = false;
};

// What media queries are asked about: the output and the width of the view in pixels.
struct TMediaContext {
    bool Print = false;
    int Width = 800;
    int Height = 600;
    // What the page's queries asked, so that printing or a new size reads the page again
    // only when an answer would change. Bounded: a page asks about a handful of sizes.
    mutable bool AskedOutput = false;
    mutable std::vector<TMediaSizeTest> SizeTests;
    static constexpr std::size_t MaxSizeTests = 256;
    void ForgetAsked() {
        AskedOutput = false;
        SizeTests.clear();
    }
};

// A rule whose selector needs more than a text key: combinators other than descendant,
// attribute tests, the universal selector, ":first-child", ":not()"; and every
// "!important" declaration, whatever its selector.
struct TSelectorRule {
    TComplexSelector Selector;
    std::unique_ptr<TProperties> Rule;
    bool Important = false;
    // The selector looks only at names and link states of the element and its ancestors,
    // not at attributes, siblings or places among them.
    bool ChainOnly = true;
};

struct TDefaultStyleSettings {
    std::string FontName = "Times New Roman";
    std::string PreFontName = "Courier New";
    int MarginWidth = 10;
    int MarginHeight = 5;
    int CharSet = 1;
    bool UnderlineLinks = true;
    TColorValue HoverColor = clBlack;
    TColorValue VisitedColor = RGBColor(0x80, 0, 0x80);
    TColorValue LinkColor = RGBColor(0, 0, 0xFF);
    TColorValue TextColor = clBlack;
    double FontSize = 12;
};

class TStyleList {
public:
    using TRecords = std::vector<std::unique_ptr<TProperties>>;

    TStyleList();
    ~TStyleList();

    // Records a page may hold, its own rules and the built-in ones together. Further rules
    // are read and dropped: a sheet of a hundred thousand rules would otherwise cost
    // seconds per page, and no real book comes near the number.
    static constexpr std::size_t MaxRules = 20'000;

    // Sets a property of a selector's record, making the record when needed.
    void AddModifyProp(std::string_view selector, std::string_view cssName, std::string_view value);
    // Stores a copy of a record under a selector, after any already there.
    void AddObject(std::string_view selector, const TProperties& record);
    // The next contextual sequence number, as decimal text.
    std::string NextSeqNumber() { return std::to_string(SeqNo++); }
    void Clear();
    // Clears and builds the built-in rules.
    void Initialize(const TDefaultStyleSettings& settings);

    // The records of a key in the order stored; nullptr when there is none.
    const TRecords* Find(std::string_view key) const;
    TProperties* First(std::string_view key) const;
    std::size_t Count() const { return RuleCount; }
    // Every key that holds records, sorted; for dumps and checks, not for the cascade.
    std::vector<std::string> Keys() const;

    // Makes an empty rule for a parsed selector and returns its number, or -1 past
    // MaxRules; SetSelectorProp fills it.
    int AddSelectorRule(const TComplexSelector& selector, bool important);
    void SetSelectorProp(int rule, std::string_view cssName, std::string_view value);
    const std::vector<TSelectorRule>& SelectorRules() const { return Selected; }
    bool HasSelectorRules() const { return !Selected.empty(); }
    // Whether some selector tests attributes, so elements must keep theirs.
    bool UsesAttributes() const { return Attributes; }
    // The selector rules that may match an element, by the subject's ID, classes and tag,
    // and those whose subject names none of them; `visit` gets each rule's number.
    template <class F>
    void ForSelectorCandidates(std::string_view tag, std::string_view classes, std::string_view id,
                               F&& visit) const {
        auto bucket = [&](const TRuleIndex& index, std::string_view key) {
            auto it = index.find(key);
            if (it != index.end()) {
                for (int n : it->second) {
                    visit(n);
                }
            }
        };
        if (!id.empty()) {
            bucket(ByID, id);
        }
        while (!classes.empty()) {
            const std::size_t dot = classes.find('.');
            bucket(ByClass, classes.substr(0, dot));
            classes = dot == std::string_view::npos ? std::string_view() : classes.substr(dot + 1);
        }
        bucket(ByTag, tag);
        for (int n : Universal) {
            visit(n);
        }
    }

    // Style sheets brought in by "@import" so far; bounded against loops.
    int ImportedSheets = 0;
    static constexpr int MaxImportedSheets = 64;
    // Kept through Clear: it describes the view, not the document.
    TMediaContext Media;

    // The rules matched so far, by kind of element; the cascade keeps them here.
    TMatchCache& Matches() const;

    bool HasHoverRules() const { return Hover; }
    // Changes whenever a rule is added or changed, and is never the same for two lists, so
    // results worked out from the rules can be kept while it stays the same.
    std::uint64_t Generation() const { return RulesGeneration; }
    double DefaultFontSize() const { return DefFontSize; }
    const THtmlFontSizes& HtmlFontSizes() const { return FontSizes; }
    const TDefaultStyleSettings& Settings() const { return Defaults; }

    // Makes the bottom record of a document's property stack.
    std::unique_ptr<TProperties> CreateBottomRecord() const;

    // Contextual rules whose element part names this tag, class, ID or pseudo-class, in
    // the order they apply.
    struct TContextRule {
        std::string FirstText;
        TSimpleSelector First;
        std::vector<TSimpleSelector> Ancestors; // nearest first
        TFeatureFilter Needs;                   // what the ancestors must have between them
        long Sequence = 0;
        std::uint32_t Specificity = 0;
        const TProperties* Rule = nullptr;
    };
    using TContextBucket = std::vector<TContextRule>;
    const TContextBucket* TagContext(std::string_view tag) const { return Bucket(TagRules, tag); }
    const TContextBucket* ClassContext(std::string_view c) const { return Bucket(ClassRules, c); }
    const TContextBucket* IDContext(std::string_view id) const { return Bucket(IDRules, id); }
    const TContextBucket* PseudoContext(std::string_view ps) const {
        return Bucket(PseudoRules, ps);
    }

    // Whether any key names this ID or class list, so the cascade can skip the keys that
    // cannot exist.
    bool MentionsID(std::string_view id) const { return IDs.count(std::string(id)) > 0; }
    bool MentionsClass(std::string_view cls) const { return Classes.count(std::string(cls)) > 0; }

    // The custom properties the page's sheets set so far, for var(...) in later values.
    TCustomProperties Custom;

private:
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using TBuckets = std::unordered_map<std::string, TContextBucket, THash, std::equal_to<>>;
    const TContextBucket* Bucket(const TBuckets& b, std::string_view key) const;
    // Contextual rules are appended as they come and put in order when next looked up:
    // keeping each bucket sorted on every insertion cost quadratic time on large sheets.
    void SortContextRules() const;

    TProperties& Record(std::string_view key);
    TProperties& AddRecord(std::string_view key);
    void IndexKey(const std::string& key, const TProperties* record);

    using TRuleIndex = std::unordered_map<std::string, std::vector<int>, THash, std::equal_to<>>;
    std::vector<TSelectorRule> Selected;
    TRuleIndex ByID, ByClass, ByTag;
    std::vector<int> Universal;
    bool Attributes = false;

    std::unordered_map<std::string, TRecords, THash, std::equal_to<>> Rules;
    mutable TBuckets TagRules, ClassRules, IDRules, PseudoRules;
    mutable bool ContextSorted = true;
    std::unordered_set<std::string> IDs, Classes;
    std::size_t RuleCount = 0;
    // Takes what is set on rules past MaxRules, which nothing reads.
    std::unique_ptr<TProperties> Dropped;
    int SeqNo = 10;
    void Touch();
    std::uint64_t RulesGeneration = 0;
    mutable std::unique_ptr<TMatchCache> MatchMemo;
    bool Hover = false;
    double DefFontSize = 12;
    THtmlFontSizes FontSizes;
    TDefaultStyleSettings Defaults;
};

} // namespace qv
