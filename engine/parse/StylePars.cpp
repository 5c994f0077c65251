#include "engine/parse/StylePars.h"

#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Properties.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>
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
bool IsSelectorChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == ' ' || c == '#' || c == '-' || c == '.' || c == ':' ||
           c == '_';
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
    TSheetParser(TStyleList& styles, TStyleCharSource& source, bool linked, std::string_view base)
        : Styles(styles), Source(source), Linked(linked), Base(linked ? base : std::string_view()) {
    }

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

    // Makes `c` current, skipping "/* ... */". A comment still open at a '<' or at the
    // end of the text ends there and delivers what ended it.
    void Accept(char c) {
        Ch = c == '\r' ? ' ' : c;
        while (Ch == '/' && Source.Peek() == '*') {
            Source.Next();
            for (;;) {
                Ch = Raw();
                if (Ch == 0 || Ch == '<') {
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

    bool EndsSelector() const { return Ch == ',' || Ch == '{' || Ch == '<' || Ch == 0; }

    void Rule() {
        std::vector<std::string> keys;
        for (;;) {
            std::string selector;
            while (IsSelectorChar(Ch)) {
                selector += Ch;
                GetCh();
            }
            if (EndsSelector()) {
                std::string key = SelectorKey(selector, Styles);
                if (!key.empty()) {
                    keys.push_back(std::move(key));
                }
            } else {
                // "ul > li", "a[href]", "*": a selector this engine cannot match is
                // dropped whole rather than cut down to a broader one.
                while (!EndsSelector()) {
                    GetCh();
                }
            }
            if (Ch != ',') {
                break;
            }
            GetCh();
        }
        if (Ch != '{') {
            return;
        }
        GetCh();
        Declarations(keys);
    }

    void SkipSpaces() {
        while (Ch == ' ') {
            GetCh();
        }
    }

    void Declarations(const std::vector<std::string>& keys) {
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
                Store(keys, name, Unquote(TrimAscii(value)));
            }
            SkipSpaces();
            if (Ch == ';') {
                GetCh();
            }
            while (!IsNameChar(Ch) && Ch != '}' && Ch != '<' && Ch != 0) {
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

    void Store(const std::vector<std::string>& keys, std::string_view name,
               std::string_view value) {
        if (name.empty() || keys.empty()) {
            return;
        }
        const auto add = [&](std::string_view n, std::string_view v) {
            for (const auto& key : keys) {
                Styles.AddModifyProp(key, n, v);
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

    // "@import ...;" is ignored; "@media ... {" is read when it names the screen and
    // skipped otherwise, nested braces included.
    void AtRule(int depth) {
        std::string text;
        while (Ch != ';' && Ch != '{' && Ch != '<' && Ch != 0) {
            text += Lower(Ch);
            GetCh();
        }
        if (Ch == ';') {
            GetCh();
            return;
        }
        if (Ch != '{') {
            return;
        }
        GetCh();
        if (depth < kMaxMediaDepth && text.find("screen") != std::string::npos) {
            TopLevel(depth + 1, true);
        } else {
            SkipBlock();
        }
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
    char Ch = 0;
    bool BeforeFirst = true;
};

} // namespace

char TStyleTextSource::Next() {
    while (Index < Text.size()) {
        const char c = Text[Index++];
        if (c != '\n') {
            return c == '\t' ? ' ' : c;
        }
    }
    return 0;
}

char TStyleTextSource::Peek() {
    for (std::size_t i = Index; i < Text.size(); ++i) {
        if (Text[i] != '\n') {
            return Text[i] == '\t' ? ' ' : Text[i];
        }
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
                     std::string_view base) {
    TSheetParser parser(styles, source, linked, base);
    return parser.Run(first);
}

void ParseStyleSheetText(TStyleList& styles, std::string_view text, std::string_view base) {
    TStyleTextSource source(text);
    const char first = source.Next();
    ParseStyleSheet(styles, first, source, true, base);
}

void ParseStyleElement(TStyleList& styles, THtmlTokenizer& reader) {
    TReaderSource source(reader);
    ParseStyleSheet(styles, reader.Ch(), source, false, {});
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
            const std::string trimmed = TrimAscii(std::string_view(s).substr(i, end - i));
            const std::string_view value = Unquote(trimmed);
            i = end;
            if (!name.empty() && !ExpandShorthand(name, value, {}, set)) {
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
