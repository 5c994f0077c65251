#include "engine/parse/StylePars.h"

#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/MediaQuery.h"
#include "engine/parse/Properties.h"
#include "engine/parse/Selector.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace qv {
namespace {

// "@media screen" blocks inside one another are read this deep; deeper ones are skipped,
// which keeps the recursion bounded on hostile input.
constexpr int kMaxMediaDepth = 8;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNameChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '-';
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// "p.b.a" as "p.a.b", "a:hover#top" as "a#top:hover": the tag, then classes, IDs and
// pseudo-classes, each group sorted. The rule store looks keys up in this form.
std::string Canonical(std::string_view part) {
    const std::size_t first = part.find_first_of("#.:");
    std::string out(part.substr(0, first));
    if (first == std::string_view::npos) {
        return out;
    }
    std::vector<std::string_view> classes, ids, pseudos;
    std::size_t i = first;
    while (i < part.size()) {
        std::size_t next = part.find_first_of("#.:", i + 1);
        if (next == std::string_view::npos) {
            next = part.size();
        }
        const std::string_view component = part.substr(i, next - i);
        (component[0] == '.' ? classes : component[0] == '#' ? ids : pseudos).push_back(component);
        i = next;
    }
    for (auto* group : {&classes, &ids, &pseudos}) {
        std::sort(group->begin(), group->end());
        for (std::string_view c : *group) {
            out.append(c);
        }
    }
    return out;
}

class TReaderSource : public TStyleCharSource {
public:
    explicit TReaderSource(THtmlTokenizer& reader) : Reader(reader) {}
    char Next() override {
        Reader.ReadRawChar();
        return Reader.Ch();
    }
    char Peek() override { return Reader.Peek(); }

private:
    THtmlTokenizer& Reader;
};

class TSheetParser {
public:
    TSheetParser(TStyleList& styles, TStyleCharSource& source, bool linked, std::string_view base,
                 const TSheetLoader& loader, int depth)
        : Styles(styles), Source(source), Linked(linked), Base(linked ? base : std::string_view()),
          ImportBase(base), Loader(loader), Depth(depth) {}

    char Run(char first) {
        Accept(first);
        TopLevel(0, false);
        return Ch;
    }

private:
    char Raw() {
        const char c = Source.Next();
        return c == '\r' ? ' ' : c;
    }
    void GetCh() { Accept(Raw()); }

    // Makes `c` current, skipping "/* ... */". A comment still open at the end of the
    // text ends there; in a page, one still open at a '<' ends there too and delivers the
    // '<' (the STYLE end tag). A linked sheet has no end tag, so a '<' in its comments is
    // text like any other.
    void Accept(char c) {
        Ch = c == '\r' ? ' ' : c;
        while (Ch == '/' && Source.Peek() == '*') {
            Source.Next();
            for (;;) {
                Ch = Raw();
                if (Ch == 0 || (Ch == '<' && !Linked)) {
                    return;
                }
                if (Ch == '*' && Source.Peek() == '/') {
                    Source.Next();
                    Ch = Raw();
                    break;
                }
            }
        }
    }

    // Space, '-' and '>' between rules, so that "<!--" and "-->" around a sheet read
    // normally; '!' too before the first rule. A '<' counts only as the start of "<!":
    // any other '<' in a page is the end of the STYLE element.
    void SkipWrappers() {
        for (;;) {
            if (Ch == ' ' || Ch == '-' || Ch == '>' || (Ch == '!' && BeforeFirst)) {
                GetCh();
            } else if (Ch == '<' && Source.Peek() == '!') {
                GetCh();
                GetCh();
            } else if (Ch == '<' && Linked && BeforeFirst) {
                GetCh();
            } else {
                return;
            }
        }
    }

    void TopLevel(int depth, bool inBlock) {
        for (;;) {
            SkipWrappers();
            if (Ch == 0) {
                return;
            }
            if (Ch == '<') {
                if (!Linked) {
                    return;
                }
                while (Ch != ' ' && Ch != 0) {
                    GetCh();
                }
                continue;
            }
            if (inBlock && Ch == '}') {
                GetCh();
                return;
            }
            if (Ch == '@') {
                AtRule(depth);
            } else {
                Rule();
            }
            BeforeFirst = false;
        }
    }

    bool EndsSelector() const { return Ch == '{' || Ch == '<' || Ch == 0; }

    // One selector of a group, as the declarations are stored for it: under a text key
    // when the rule store can keep it so, otherwise as a parsed selector. Rules for the
    // parsed form and for "!important" declarations are made on first use.
    struct TTarget {
        std::string Key;
        TComplexSelector Selector;
        int Normal = -1;
        int Important = -1;
    };

    void Rule() {
        std::string group;
        while (!EndsSelector()) {
            group += Ch;
            GetCh();
        }
        SeenRule = true;
        if (Ch != '{') {
            return;
        }
        GetCh();
        std::vector<TTarget> targets;
        for (std::string_view text : SplitSelectorGroup(group)) {
            // "ul:first-of-type", "p::before": a selector this engine cannot match is dropped
            // alone, rather than cut down to a broader one.
            std::optional<TComplexSelector> selector = ParseSelector(text);
            if (!selector) {
                continue;
            }
            TTarget t;
            if (selector->Plain) {
                t.Key = PlainKey(*selector);
            }
            t.Selector = std::move(*selector);
            targets.push_back(std::move(t));
        }
        Declarations(targets);
    }

    // The rule store's text key of a plain selector (see SelectorKey).
    std::string PlainKey(const TComplexSelector& selector) {
        std::vector<std::string> parts;
        for (const TCompoundSelector& c : selector.Parts) {
            std::string part = c.Tag;
            std::vector<std::string> classes = c.Classes;
            std::sort(classes.begin(), classes.end());
            for (const std::string& cls : classes) {
                part += '.';
                part += cls;
            }
            if (!c.ID.empty()) {
                part += '#';
                part += c.ID;
            }
            if (!c.Pseudo.empty()) {
                part += ':';
                part += c.Pseudo;
            }
            parts.push_back(std::move(part));
        }
        if (parts.size() == 1) {
            return parts[0];
        }
        std::string key = parts.back();
        key += ' ';
        key += std::to_string(parts.size() - 1);
        key += Styles.NextSeqNumber();
        for (std::size_t k = parts.size() - 1; k-- > 0;) {
            key += parts[k];
            key += ' ';
        }
        return key;
    }

    void SkipSpaces() {
        while (Ch == ' ') {
            GetCh();
        }
    }

    void Declarations(std::vector<TTarget>& targets) {
        for (;;) {
            SkipSpaces();
            std::string name;
            while (IsNameChar(Ch)) {
                name += Lower(Ch);
                GetCh();
            }
            SkipSpaces();
            if (Ch == ':' || Ch == '=') {
                GetCh();
                std::string value;
                while (Ch != ';' && Ch != '}' && Ch != '<' && Ch != 0) {
                    value += Lower(Ch);
                    GetCh();
                }
                bool important = false;
                const std::size_t bang = value.rfind('!');
                if (bang != std::string::npos &&
                    TrimAscii(std::string_view(value).substr(bang + 1)) == "important") {
                    important = true;
                    value.resize(bang);
                }
                Store(targets, name, Unquote(TrimAscii(value)), important);
            }
            SkipSpaces();
            if (Ch == ';') {
                GetCh();
            }
            while (!IsNameChar(Ch) && Ch != '}' && Ch != '<' && Ch != 0) {
                if (Ch == '{') {
                    // A nested block inside declarations is junk as a whole: its '}'
                    // must not close the rule.
                    GetCh();
                    SkipBlock();
                    continue;
                }
                GetCh();
            }
            if (Ch == '}') {
                GetCh();
                return;
            }
            if (Ch == '<' || Ch == 0) {
                return;
            }
        }
    }

    void Store(std::vector<TTarget>& targets, std::string_view name, std::string_view value,
               bool important) {
        // Custom properties count whatever selector they sit under (":root" is one this
        // engine does not match).
        if (name.size() > 2 && name.substr(0, 2) == "--") {
            Styles.Custom.Set(name, value);
            return;
        }
        if (name.empty() || targets.empty()) {
            return;
        }
        std::string substituted;
        if (value.find("var(") != std::string_view::npos) {
            if (!Styles.Custom.Substitute(value, substituted)) {
                return;
            }
            value = substituted;
        }
        const auto add = [&](std::string_view n, std::string_view v) {
            for (TTarget& t : targets) {
                if (!important && !t.Key.empty()) {
                    Styles.AddModifyProp(t.Key, n, v);
                    continue;
                }
                int& rule = important ? t.Important : t.Normal;
                if (rule < 0) {
                    rule = Styles.AddSelectorRule(t.Selector, important);
                }
                Styles.SetSelectorProp(rule, n, v);
            }
        };
        if (ExpandShorthand(name, value, Base, add)) {
            return;
        }
        if (!Base.empty() && value.find("url(") != std::string_view::npos) {
            add(name, ResolveUrls(value, Base));
        } else {
            add(name, value);
        }
    }

    // "@import" (before any rule) fetches and reads the sheet it names when its media
    // hold; "@media ... {" is read when its queries hold and skipped otherwise, nested
    // braces included, as is every other block at-rule.
    void AtRule(int depth) {
        std::string text;
        char quote = 0;
        while (Ch != 0 && (quote != 0 || (Ch != ';' && Ch != '{' && Ch != '<'))) {
            if (quote != 0 && Ch == quote) {
                quote = 0;
            } else if (quote == 0 && (Ch == '"' || Ch == '\'')) {
                quote = Ch;
            }
            text += Ch;
            GetCh();
        }
        const std::string lower = LowerAscii(text);
        if (Ch == ';') {
            GetCh();
            if (lower.rfind("@import", 0) == 0 && !SeenRule) {
                Import(std::string_view(text).substr(7));
            }
            return;
        }
        if (Ch != '{') {
            return;
        }
        GetCh();
        SeenRule = true;
        if (depth < kMaxMediaDepth && lower.rfind("@media", 0) == 0 &&
            MediaMatches(std::string_view(lower).substr(6), Styles.Media)) {
            TopLevel(depth + 1, true);
        } else {
            SkipBlock();
        }
    }

    // "url(x.css) screen", "'x.css'": the sheet and the media it is for.
    void Import(std::string_view rest) {
        const std::string importText = TrimAscii(rest);
        std::string_view s = importText;
        std::string ref;
        if (s.size() > 4 && LowerAscii(s.substr(0, 4)) == "url(") {
            const std::size_t close = s.find(')');
            if (close == std::string_view::npos) {
                return;
            }
            ref = Unquote(TrimAscii(s.substr(4, close - 4)));
            s.remove_prefix(close + 1);
        } else if (!s.empty() && (s[0] == '"' || s[0] == '\'')) {
            const std::size_t close = s.find(s[0], 1);
            if (close == std::string_view::npos) {
                return;
            }
            ref = std::string(s.substr(1, close - 1));
            s.remove_prefix(close + 1);
        } else {
            return;
        }
        if (ref.empty() || !Loader || Depth + 1 >= MaxImportDepth ||
            Styles.ImportedSheets >= TStyleList::MaxImportedSheets ||
            !MediaMatches(s, Styles.Media)) {
            return;
        }
        ++Styles.ImportedSheets;
        const bool absolute = ref.find("://") != std::string::npos || ref[0] == '/' ||
                              ref[0] == '\\' || (ref.size() > 1 && ref[1] == ':');
        const std::string name = SheetEntryName(absolute ? ref : std::string(ImportBase) + ref);
        std::string sheet;
        try {
            if (!Loader(name, sheet)) {
                return;
            }
        } catch (const std::exception&) {
            return; // an imported sheet that cannot be read leaves the rest as it is
        }
        ParseStyleSheetText(Styles, sheet, SheetFolder(name), Loader, Depth + 1);
    }

    // A block whose braces never balance ends with the text, or, in a page, at the '<'
    // of the STYLE end tag, so that the rest of the page is not swallowed.
    void SkipBlock() {
        int level = 1;
        while (Ch != 0 && (Linked || Ch != '<')) {
            if (Ch == '{') {
                ++level;
            } else if (Ch == '}' && --level == 0) {
                GetCh();
                return;
            }
            GetCh();
        }
    }

    TStyleList& Styles;
    TStyleCharSource& Source;
    bool Linked;
    std::string_view Base;
    std::string_view ImportBase;
    const TSheetLoader& Loader;
    int Depth;
    char Ch = 0;
    bool BeforeFirst = true;
    bool SeenRule = false;
};

} // namespace

// A line break separates like a space: "div\np" is two selectors' worth of words, not
// "divp".
char TStyleTextSource::Next() {
    if (Index < Text.size()) {
        const char c = Text[Index++];
        return c == '\t' || c == '\n' ? ' ' : c;
    }
    return 0;
}

char TStyleTextSource::Peek() {
    if (Index < Text.size()) {
        const char c = Text[Index];
        return c == '\t' || c == '\n' ? ' ' : c;
    }
    return 0;
}

std::string SelectorKey(std::string_view selector, TStyleList& styles) {
    const std::string lower = LowerAscii(TrimAscii(selector));
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < lower.size()) {
        while (i < lower.size() && IsBlank(lower[i])) {
            ++i;
        }
        const std::size_t b = i;
        while (i < lower.size() && !IsBlank(lower[i])) {
            ++i;
        }
        if (i > b) {
            parts.push_back(lower.substr(b, i - b));
        }
    }
    if (parts.empty()) {
        return {};
    }
    const bool compound = std::any_of(parts.begin(), parts.end(), [](const std::string& p) {
        return std::count_if(p.begin(), p.end(),
                             [](char c) { return c == '#' || c == '.' || c == ':'; }) >= 2;
    });
    if (compound) {
        for (auto& p : parts) {
            p = Canonical(p);
        }
    }
    if (parts.size() == 1) {
        return parts[0];
    }
    // "ul li a" becomes "a 2<seq>li ul ": the element, then its ancestors nearest first.
    std::string key = parts.back();
    key += ' ';
    key += std::to_string(parts.size() - 1);
    key += styles.NextSeqNumber();
    for (std::size_t k = parts.size() - 1; k-- > 0;) {
        key += parts[k];
        key += ' ';
    }
    return key;
}

char ParseStyleSheet(TStyleList& styles, char first, TStyleCharSource& source, bool linked,
                     std::string_view base, const TSheetLoader& loader, int depth) {
    TSheetParser parser(styles, source, linked, base, loader, depth);
    return parser.Run(first);
}

void ParseStyleSheetText(TStyleList& styles, std::string_view text, std::string_view base,
                         const TSheetLoader& loader, int depth) {
    std::string normal;
    normal.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            normal += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            normal += text[i];
        }
    }
    TStyleTextSource source(normal);
    const char first = source.Next();
    ParseStyleSheet(styles, first, source, true, base, loader, depth);
}

void ParseStyleElement(TStyleList& styles, THtmlTokenizer& reader, const TSheetLoader& loader,
                       bool apply) {
    TReaderSource source(reader);
    if (apply) {
        ParseStyleSheet(styles, reader.Ch(), source, false, {}, loader);
        return;
    }
    TStyleList dropped;
    ParseStyleSheet(dropped, reader.Ch(), source, false, {});
}

std::string SheetEntryName(std::string_view href) {
    return std::string(href.substr(0, href.find_first_of("?#")));
}

std::string SheetFolder(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

void ParseInlineStyle(std::string_view declarations, TProperties& into) {
    const std::string s = LowerAscii(declarations);
    const auto set = [&into](std::string_view n, std::string_view v) { into.SetByName(n, v); };
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        while (i < s.size() && IsBlank(s[i])) {
            ++i;
        }
        const std::size_t nameStart = i;
        while (i < s.size() && IsNameChar(s[i])) {
            ++i;
        }
        const std::string_view name = std::string_view(s).substr(nameStart, i - nameStart);
        while (i < s.size() && IsBlank(s[i])) {
            ++i;
        }
        if (i < s.size() && (s[i] == ':' || s[i] == '=')) {
            ++i;
            std::size_t end = s.find(';', i);
            if (end == std::string::npos) {
                end = s.size();
            }
            std::string trimmed = TrimAscii(std::string_view(s).substr(i, end - i));
            bool important = false;
            const std::size_t bang = trimmed.rfind('!');
            if (bang != std::string::npos &&
                TrimAscii(std::string_view(trimmed).substr(bang + 1)) == "important") {
                important = true;
                trimmed = TrimAscii(std::string_view(trimmed).substr(0, bang));
            }
            const std::string_view value = Unquote(trimmed);
            i = end;
            if (important) {
                // Which properties the declaration gave, shorthands spread included.
                auto declare = [&](std::string_view n, std::string_view v) {
                    TPropIndex p;
                    if (PropertyIndex(n, p)) {
                        into.ImportantInline.set(static_cast<std::size_t>(Idx(p)));
                        if (p == TPropIndex::BorderStyle) {
                            for (int k = Idx(TPropIndex::BorderTopStyle);
                                 k <= Idx(TPropIndex::BorderLeftStyle); ++k) {
                                into.ImportantInline.set(static_cast<std::size_t>(k));
                            }
                        } else if (p == TPropIndex::BorderColor) {
                            for (int k = Idx(TPropIndex::BorderTopColor);
                                 k <= Idx(TPropIndex::BorderLeftColor); ++k) {
                                into.ImportantInline.set(static_cast<std::size_t>(k));
                            }
                        }
                    }
                    into.SetByName(n, v);
                };
                if (!name.empty() && !ExpandShorthand(name, value, {}, declare)) {
                    declare(name, value);
                }
            } else if (!name.empty() && !ExpandShorthand(name, value, {}, set)) {
                into.SetByName(name, value);
            }
        }
        while (i < s.size() && IsBlank(s[i])) {
            ++i;
        }
        if (i < s.size() && s[i] == ';') {
            ++i;
        }
        while (i < s.size() && !IsNameChar(s[i])) {
            ++i;
        }
        if (i == start) {
            ++i; // cannot happen with the rules above; a guard against a stuck loop
        }
    }
}

} // namespace qv
