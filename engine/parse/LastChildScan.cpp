#include "engine/parse/LastChildScan.h"

#include "engine/parse/ElementFacts.h"

#include <array>
#include <initializer_list>

namespace qv {
namespace {

// Tag names as written, compared with lower-case names.
bool Is(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) {
            return false;
        }
    }
    return true;
}

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (Is(name, n)) {
            return true;
        }
    }
    return false;
}

bool IsVoid(std::string_view name) {
    return OneOf(name,
                 {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img", "input",
                  "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose content is text up to their own end tag.
bool IsRawText(std::string_view name) {
    return OneOf(name, {"script", "style", "textarea", "title", "xmp"});
}

// What a start tag does to an open element whose end tag may be left out: nothing, ends it
// and starts a sibling (another item of a list), or ends it as the end of its parent would
// (a new row ends a cell).
enum class TImplied { None, Sibling, Parent };

TImplied StartEnds(std::string_view open, std::string_view start) {
    if (Is(open, "li")) {
        return Is(start, "li") ? TImplied::Sibling : TImplied::None;
    }
    if (Is(open, "dt") || Is(open, "dd")) {
        return Is(start, "dt") || Is(start, "dd") ? TImplied::Sibling : TImplied::None;
    }
    if (Is(open, "option")) {
        return Is(start, "option")     ? TImplied::Sibling
               : Is(start, "optgroup") ? TImplied::Parent
                                       : TImplied::None;
    }
    if (Is(open, "td") || Is(open, "th")) {
        return Is(start, "td") || Is(start, "th")                ? TImplied::Sibling
               : OneOf(start, {"tr", "tbody", "thead", "tfoot"}) ? TImplied::Parent
                                                                 : TImplied::None;
    }
    if (Is(open, "tr")) {
        return Is(start, "tr")                             ? TImplied::Sibling
               : OneOf(start, {"tbody", "thead", "tfoot"}) ? TImplied::Parent
                                                           : TImplied::None;
    }
    if (OneOf(open, {"thead", "tbody", "tfoot"})) {
        return OneOf(start, {"tbody", "tfoot"}) ? TImplied::Sibling : TImplied::None;
    }
    if (Is(open, "p")) {
        return OneOf(start,
                     {"address", "article", "aside",    "blockquote", "center", "details", "dir",
                      "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "form",
                      "h1",      "h2",      "h3",       "h4",         "h5",     "h6",      "header",
                      "hr",      "main",    "menu",     "nav",        "ol",     "p",       "pre",
                      "section", "table",   "ul"})
                   ? TImplied::Sibling
                   : TImplied::None;
    }
    return TImplied::None;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        x = (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? static_cast<char>(y - 'A' + 'a') : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == ':' || c == '_';
}

// Reads tags one after the other, skipping text, comments and declarations.
class TTagReader {
public:
    TTagReader(std::string_view source, std::size_t from) : Text(source), Pos(from) {}

    // The next tag: false at the end of the text.
    bool Next() {
        while (true) {
            Pos = Text.find('<', Pos);
            if (Pos == std::string_view::npos) {
                return false;
            }
            if (Text.compare(Pos, 4, "<!--") == 0) {
                const std::size_t end = Text.find("-->", Pos + 4);
                Pos = end == std::string_view::npos ? Text.size() : end + 3;
                continue;
            }
            std::size_t i = Pos + 1;
            End = i < Text.size() && Text[i] == '/';
            if (End) {
                ++i;
            }
            const std::size_t nameStart = i;
            while (i < Text.size() && IsNameChar(Text[i])) {
                ++i;
            }
            Name = Text.substr(nameStart, i - nameStart);
            if (Name.empty()) {
                // "<!DOCTYPE", "<?xml", or a lone '<' in text.
                Pos = i;
                if (i < Text.size() && (Text[i] == '!' || Text[i] == '?')) {
                    Pos = SkipTag(i);
                }
                continue;
            }
            Pos = SkipTag(i);
            SelfClosing = Pos >= 2 && Text[Pos - 2] == '/';
            return true;
        }
    }

    // Passes the content of a raw-text element up to its end tag.
    void SkipRawText() {
        std::size_t i = Pos;
        while ((i = Text.find("</", i)) != std::string_view::npos) {
            if (i + 2 + Name.size() <= Text.size() &&
                SameName(Text.substr(i + 2, Name.size()), Name)) {
                Pos = i;
                return;
            }
            i += 2;
        }
        Pos = Text.size();
    }

    std::string_view Name; // as written
    bool End = false;
    bool SelfClosing = false;

private:
    // The offset after the '>' that ends the tag begun before `i`; quoted values may hold '>'.
    std::size_t SkipTag(std::size_t i) const {
        char quote = 0;
        for (; i < Text.size(); ++i) {
            const char c = Text[i];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i + 1;
            }
        }
        return Text.size();
    }

    std::string_view Text;
    std::size_t Pos;
};

// Elements opened inside the subject deeper than this are only counted.
constexpr std::size_t MaxTracked = 256;

} // namespace

bool IsLastElementChild(std::string_view tag, std::string_view source, std::size_t from) {
    if (from > source.size()) {
        return false;
    }
    TTagReader reader(source, from);
    std::array<std::string_view, MaxTracked> open; // elements open inside the subject
    std::size_t depth = 0;                         // how many, innermost at depth - 1
    bool ended = IsVoid(tag);
    while (reader.Next()) {
        const std::string_view name = reader.Name;
        if (!reader.End) {
            if (ended) {
                return false;
            }
            while (depth > 0 && depth <= MaxTracked &&
                   StartEnds(open[depth - 1], name) != TImplied::None) {
                --depth;
            }
            if (depth == 0) {
                const TImplied implied = StartEnds(tag, name);
                if (implied != TImplied::None) {
                    return implied == TImplied::Parent;
                }
            }
            if (IsVoid(name) || reader.SelfClosing) {
                continue;
            }
            if (IsRawText(name)) {
                reader.SkipRawText();
                continue;
            }
            if (depth < MaxTracked) {
                open[depth] = name;
            }
            ++depth;
            continue;
        }
        if (ended) {
            return true; // the parent ends before anything else starts
        }
        if (depth > MaxTracked) {
            --depth; // deeper than tracked: only counted
            continue;
        }
        std::size_t k = depth;
        while (k > 0 && !SameName(open[k - 1], name)) {
            --k;
        }
        if (k > 0) {
            depth = k - 1;
        } else if (Is(name, tag)) {
            ended = true;
        } else if (!IsVoid(name)) {
            return true; // an end tag of an element around it: its parent closes
        }
    }
    return true;
}

bool TElementFacts::IsLastChild() const {
    if (Last < 0) {
        Last = Source != nullptr && IsLastElementChild(Tag, *Source, ContentStart) ? 1 : 0;
    }
    return Last == 1;
}

} // namespace qv
