#include "engine/parse/LastChildScan.h"

#include "engine/parse/ElementFacts.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace qv {
namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsVoid(std::string_view name) {
    return OneOf(name, {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img",
                        "input", "isindex", "keygen", "link", "meta", "param", "source",
                        "track", "wbr"});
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
    if (open == "li") {
        return start == "li" ? TImplied::Sibling : TImplied::None;
    }
    if (open == "dt" || open == "dd") {
        return start == "dt" || start == "dd" ? TImplied::Sibling : TImplied::None;
    }
    if (open == "option") {
        return start == "option"     ? TImplied::Sibling
               : start == "optgroup" ? TImplied::Parent
                                     : TImplied::None;
    }
    if (open == "td" || open == "th") {
        return start == "td" || start == "th" ? TImplied::Sibling
               : OneOf(start, {"tr", "tbody", "thead", "tfoot"}) ? TImplied::Parent
                                                                 : TImplied::None;
    }
    if (open == "tr") {
        return start == "tr" ? TImplied::Sibling
               : OneOf(start, {"tbody", "thead", "tfoot"}) ? TImplied::Parent
                                                           : TImplied::None;
    }
    if (open == "thead" || open == "tbody" || open == "tfoot") {
        return OneOf(start, {"tbody", "tfoot"}) ? TImplied::Sibling : TImplied::None;
    }
    if (open == "p") {
        return OneOf(start, {"address", "article", "aside", "blockquote", "center", "details",
                             "dir", "div", "dl", "fieldset", "figcaption", "figure", "footer",
                             "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "main",
                             "menu", "nav", "ol", "p", "pre", "section", "table", "ul"})
                   ? TImplied::Sibling
                   : TImplied::None;
    }
    return TImplied::None;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == ':' || c == '_';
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
            Name.clear();
            while (i < Text.size() && IsNameChar(Text[i])) {
                const char c = Text[i++];
                Name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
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
            bool same = i + 2 + Name.size() <= Text.size();
            for (std::size_t k = 0; same && k < Name.size(); ++k) {
                char c = Text[i + 2 + k];
                c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
                same = c == Name[k];
            }
            if (same) {
                Pos = i;
                return;
            }
            i += 2;
        }
        Pos = Text.size();
    }

    std::string Name; // lower-case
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
    std::vector<std::string> open; // elements open inside the subject, innermost last
    std::size_t untracked = 0;
    bool ended = IsVoid(tag);
    while (reader.Next()) {
        const std::string& name = reader.Name;
        if (!reader.End) {
            if (ended) {
                return false;
            }
            while (untracked == 0 && !open.empty() &&
                   StartEnds(open.back(), name) != TImplied::None) {
                open.pop_back();
            }
            if (open.empty() && untracked == 0) {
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
            if (open.size() < MaxTracked) {
                open.push_back(name);
            } else {
                ++untracked;
            }
            continue;
        }
        if (ended) {
            return true; // the parent ends before anything else starts
        }
        if (untracked > 0) {
            --untracked;
            continue;
        }
        const auto it = std::find(open.rbegin(), open.rend(), name);
        if (it != open.rend()) {
            open.erase(std::next(it).base(), open.end());
        } else if (name == tag) {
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
