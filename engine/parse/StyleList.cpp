/*
 * Implements the rule store. Text-keyed records are made by AddRecord, Record, AddModifyProp and
 * AddObject, and IndexKey files each new key: its first simple selector's ID and class go into the
 * mention sets, and contextual keys go into buckets by the element part's tag, class, ID or
 * pseudo-class. Buckets are sorted lazily at the next lookup. Parsed selectors go into Selected
 * through AddSelectorRule, which returns a rule number that SetSelectorProp then fills, indexed by
 * the subject's ID, first class, tag or as universal. Most mutating calls go through Touch, which
 * changes Generation.
 */
#include "engine/parse/StyleList.h"

#include "engine/parse/Charsets.h"
#include "engine/parse/Colors.h"
#include "engine/parse/MatchCache.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <atomic>
#include <tuple>

namespace qv {
namespace {

// Splits at runs of spaces and drops empty pieces, so " a  b " gives "a" and "b".
std::vector<std::string_view> SplitSpaces(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') {
            ++i;
        }
        const std::size_t b = i;
        while (i < s.size() && s[i] != ' ') {
            ++i;
        }
        if (i > b) {
            out.push_back(s.substr(b, i - b));
        }
    }
    return out;
}

// A compound that tests only tag, classes, ID and link state, and stands to the compound on
// its left as descendant or child: what it matches follows from the chain of ancestors.
bool NamesOnly(const TCompoundSelector& c) {
    // Clears the fields a name-only compound may set; anything left, such as attributes, child
    // places, ":not()", a sibling combinator or another pseudo-class, makes the comparison with an
    // empty compound fail.
    TCompoundSelector rest = c;
    rest.Tag.clear();
    rest.Classes.clear();
    rest.ID.clear();
    if (rest.Pseudo == "link" || rest.Pseudo == "visited" || rest.Pseudo == "hover") {
        rest.Pseudo.clear();
    }
    if (rest.Combinator == ' ' || rest.Combinator == '>') {
        rest.Combinator = 0;
    }
    return rest == TCompoundSelector{};
}

} // namespace

// Cuts from the right in this order: the pseudo-class after the first ':', the ID after '#', the
// class after '.', and the rest is the tag. So "a.x#top:hover" gives Tag "a", Class "x", ID "top"
// and Pseudo "hover". Class keeps further dots ("p.a.b" gives "a.b"), and "::link" gives Pseudo
// ":link" with an empty tag.
TSimpleSelector TSimpleSelector::Parse(std::string_view text) {
    TSimpleSelector s;
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        s.Pseudo = std::string(text.substr(colon + 1));
        text = text.substr(0, colon);
    }
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        s.ID = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        s.Class = std::string(text.substr(dot + 1));
        text = text.substr(0, dot);
    }
    s.Tag = std::string(text);
    return s;
}

// Sorts every bucket first if a contextual rule was added since the last sort; the mutable buckets
// let this happen in a const lookup.
const TStyleList::TContextBucket* TStyleList::Bucket(const TBuckets& b,
                                                     std::string_view key) const {
    if (!ContextSorted) {
        SortContextRules();
    }
    auto it = b.find(key);
    return it == b.end() ? nullptr : &it->second;
}

const TStyleList::TRecords* TStyleList::Find(std::string_view key) const {
    auto it = Rules.find(key);
    return it == Rules.end() ? nullptr : &it->second;
}

// Sorted, so dumps do not depend on the unordered map's order.
std::vector<std::string> TStyleList::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(Rules.size());
    for (const auto& [key, records] : Rules) {
        if (!records.empty()) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

TProperties* TStyleList::First(std::string_view key) const {
    const TRecords* r = Find(key);
    return (r == nullptr || r->empty()) ? nullptr : r->front().get();
}

// Worked example: for "td 2153tr table ", parts are "2153tr" and "table", so the count is "2" and
// the digits "2153" leave sequence 153. The ancestors are "tr" then "table", and specificity is
// the sum for "td", "tr" and "table".
void TStyleList::IndexKey(const std::string& key, const TProperties* record) {
    const std::size_t space = key.find(' ');
    const std::string_view firstText = std::string_view(key).substr(0, space);
    TSimpleSelector first = TSimpleSelector::Parse(firstText);
    if (!first.ID.empty()) {
        IDs.insert(first.ID);
    }
    if (!first.Class.empty()) {
        Classes.insert(first.Class);
    }
    if (space == std::string::npos) {
        return;
    }
    // Contextual: "<element> <count><seq><nearest ancestor> <next ancestor> ...". The
    // ancestor count is the number of parts after the first, so the digits that follow it
    // are the sequence number; rules then sort by count and sequence as numbers.
    const auto parts = SplitSpaces(std::string_view(key).substr(space + 1));
    if (parts.empty()) {
        return;
    }
    TContextRule rule;
    rule.FirstText = std::string(firstText);
    rule.First = std::move(first);
    rule.Rule = record;
    std::string_view lead = parts[0];
    std::size_t digits = 0;
    while (digits < lead.size() && lead[digits] >= '0' && lead[digits] <= '9') {
        ++digits;
    }
    const std::string countText = std::to_string(parts.size());
    std::string_view seq = lead.substr(0, digits);
    // The count is stripped only when the digits begin with it. At most nine digits are read, so
    // Sequence stays below one billion.
    if (seq.substr(0, countText.size()) == countText) {
        seq.remove_prefix(countText.size());
    }
    for (char c : seq.substr(0, 9)) {
        rule.Sequence = rule.Sequence * 10 + (c - '0');
    }
    lead.remove_prefix(digits);
    if (!lead.empty()) {
        rule.Ancestors.push_back(TSimpleSelector::Parse(lead));
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        rule.Ancestors.push_back(TSimpleSelector::Parse(parts[i]));
    }
    rule.Specificity = KeySpecificity(rule.FirstText);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        if (i == 0) {
            part.remove_prefix(digits);
        }
        rule.Specificity += KeySpecificity(part);
    }
    for (const TSimpleSelector& a : rule.Ancestors) {
        rule.Needs.AddTag(a.Tag);
        rule.Needs.AddClasses(a.Class);
        rule.Needs.AddID(a.ID);
    }
    // The bucket is picked by the first field set in the order tag, class, ID, pseudo-class. So
    // "p.x" goes under tag "p", and ".a.b" goes under the whole class text "a.b".
    TBuckets* buckets = &TagRules;
    std::string bucketKey = rule.First.Tag;
    if (rule.First.Tag.empty()) {
        if (!rule.First.Class.empty()) {
            buckets = &ClassRules;
            bucketKey = rule.First.Class;
        } else if (!rule.First.ID.empty()) {
            buckets = &IDRules;
            bucketKey = rule.First.ID;
        } else {
            buckets = &PseudoRules;
            bucketKey = rule.First.Pseudo;
        }
    }
    (*buckets)[bucketKey].push_back(std::move(rule));
    // Marks the buckets out of order so that the next Bucket call sorts them.
    ContextSorted = false;
}

void TStyleList::SortContextRules() const {
    // Rules apply by element part, then by how many ancestors they name, then in the
    // order they were given; rules alike in all three keep the order they came in.
    auto order = [](const TContextRule& r) {
        // FirstText compares as text, not by specificity; stable_sort keeps ties in insertion
        // order.
        return std::make_tuple(std::string_view(r.FirstText), r.Ancestors.size(), r.Sequence);
    };
    for (TBuckets* buckets : {&TagRules, &ClassRules, &IDRules, &PseudoRules}) {
        for (auto& [key, bucket] : *buckets) {
            std::stable_sort(
                bucket.begin(), bucket.end(),
                [&](const TContextRule& a, const TContextRule& b) { return order(a) < order(b); });
        }
    }
    ContextSorted = true;
}

TStyleList::TStyleList() = default;
TStyleList::~TStyleList() = default;

// Made on first use; the const method works through the mutable pointer.
TMatchCache& TStyleList::Matches() const {
    if (!MatchMemo) {
        MatchMemo = std::make_unique<TMatchCache>();
    }
    return *MatchMemo;
}

// The counter is static and shared by every list, so each call gives a value that no earlier call
// on any list returned.
void TStyleList::Touch() {
    static std::atomic<std::uint64_t> next{0};
    RulesGeneration = ++next;
}

// Past MaxRules, each call replaces Dropped with a fresh record and returns it. What the caller
// sets there never reaches Rules or the indexes.
TProperties& TStyleList::AddRecord(std::string_view key) {
    if (RuleCount >= MaxRules) {
        Dropped = std::make_unique<TProperties>();
        return *Dropped;
    }
    TRecords& records = Rules[std::string(key)];
    records.push_back(std::make_unique<TProperties>());
    ++RuleCount;
    TProperties* record = records.back().get();
    IndexKey(std::string(key), record);
    return *record;
}

// Edits the first record under the key and adds one only when there is none; AddObject instead
// always appends.
TProperties& TStyleList::Record(std::string_view key) {
    if (TProperties* existing = First(key)) {
        return *existing;
    }
    return AddRecord(key);
}

void TStyleList::AddModifyProp(std::string_view selector, std::string_view cssName,
                               std::string_view value) {
    Touch();
    TPropIndex p;
    if (!PropertyIndex(cssName, p)) {
        return;
    }
    // A plain substring test, so any selector text holding ":hover" turns hover handling on.
    if (selector.find(":hover") != std::string_view::npos) {
        Hover = true;
    }
    // A colour that does not parse drops the whole declaration. For ":link" it is also written
    // into existing "::hover" and "::visited" records, and for ":visited" only into "::hover";
    // missing records are skipped.
    if (p == TPropIndex::Color) {
        TColorValue c = 0;
        if (!ColorFromString(value, false, c)) {
            return;
        }
        if (selector == ":link" || selector == ":visited") {
            for (std::string_view state : {"::hover", "::visited"}) {
                if (selector == ":visited" && state == "::visited") {
                    continue;
                }
                if (TProperties* r = First(state)) {
                    r->Set(p, value);
                }
            }
        }
    }
    Record(selector).Set(p, value);
    // A property on "a" also goes to the built-in "::link" record.
    if (selector == "a") {
        Record("::link").Set(p, value);
    }
}

// The returned number is the rule's index in Selected. Each rule is filed under one key only: the
// subject's ID, else its first class, else its tag, else Universal. ForSelectorCandidates visits
// every one of those for an element, so a single key is enough to reach it.
int TStyleList::AddSelectorRule(const TComplexSelector& selector, bool important) {
    Touch();
    // RuleCount also counts text-keyed records, so both kinds share the MaxRules limit.
    if (RuleCount >= MaxRules || selector.Parts.empty()) {
        return -1;
    }
    ++RuleCount;
    const int n = static_cast<int>(Selected.size());
    TSelectorRule rule;
    rule.Selector = selector;
    rule.Rule = std::make_unique<TProperties>();
    rule.Important = important;
    rule.ChainOnly = std::all_of(selector.Parts.begin(), selector.Parts.end(), NamesOnly);
    const TCompoundSelector& subject = selector.Parts.back();
    if (!subject.ID.empty()) {
        ByID[subject.ID].push_back(n);
    } else if (!subject.Classes.empty()) {
        ByClass[subject.Classes.front()].push_back(n);
    } else if (!subject.Tag.empty()) {
        ByTag[subject.Tag].push_back(n);
    } else {
        Universal.push_back(n);
    }
    for (const TCompoundSelector& part : selector.Parts) {
        if (!part.Attributes.empty()) {
            Attributes = true;
        }
        // Attribute tests inside ":not()" also read the element's attributes, so they set the flag
        // too.
        for (const TCompoundSelector& inner : part.Not) {
            Attributes = Attributes || !inner.Attributes.empty();
        }
        if (part.Pseudo == "hover") {
            Hover = true;
        }
    }
    Selected.push_back(std::move(rule));
    return n;
}

void TStyleList::SetSelectorProp(int rule, std::string_view cssName, std::string_view value) {
    Touch();
    // Ignores numbers out of range, including the -1 that AddSelectorRule returns for a dropped
    // rule.
    if (rule < 0 || static_cast<std::size_t>(rule) >= Selected.size()) {
        return;
    }
    TPropIndex p;
    if (!PropertyIndex(cssName, p)) {
        return;
    }
    // As in AddModifyProp, a colour that does not parse is not stored.
    if (p == TPropIndex::Color) {
        TColorValue c = 0;
        if (!ColorFromString(value, false, c)) {
            return;
        }
    }
    Selected[static_cast<std::size_t>(rule)].Rule->Set(p, value);
}

void TStyleList::AddObject(std::string_view selector, const TProperties& record) {
    Touch();
    AddRecord(selector).Copy(record);
}

// Media stays, as the header says, but its recorded answers are forgotten so the next read asks
// again.
void TStyleList::Clear() {
    Touch();
    Custom.Clear();
    Rules.clear();
    TagRules.clear();
    ClassRules.clear();
    IDRules.clear();
    PseudoRules.clear();
    // Empty buckets are in order, so the next lookup need not sort.
    ContextSorted = true;
    IDs.clear();
    Classes.clear();
    Selected.clear();
    ByID.clear();
    ByClass.clear();
    ByTag.clear();
    Universal.clear();
    Attributes = false;
    ImportedSheets = 0;
    RuleCount = 0;
    // The same starting value a newly built list has.
    SeqNo = 10;
    Hover = false;
    Media.ForgetAsked();
}

// Takes inherited properties, charset, code page and default font name from the "default" record
// when there is one. The font size always comes from the list, and ElemTag is "default" in both
// cases.
std::unique_ptr<TProperties> TStyleList::CreateBottomRecord() const {
    auto bottom = std::make_unique<TProperties>();
    if (const TProperties* def = First("default")) {
        bottom->Inherit("default", *def);
        bottom->CharSet = def->CharSet;
        bottom->CodePage = def->CodePage;
        bottom->DefFontName = def->DefFontName;
    }
    bottom->DefFontSize = DefFontSize;
    bottom->ElemTag = "default";
    return bottom;
}

} // namespace qv
