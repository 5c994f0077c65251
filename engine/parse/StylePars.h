#pragma once
// The style sheet parser: CSS text into the document's rule store, and STYLE attribute
// values into a property record. Selectors are type, class, ID and pseudo-class ones,
// their combinations, descendant selectors and groups; "@media" blocks count only when
// they name the screen. Order and specificity are the cascade's business, not this one's.

#include <functional>
#include <string>
#include <string_view>

namespace qv {

class TStyleList;
class TProperties;
class THtmlTokenizer;

// Where the parser takes its characters: Next() consumes one, Peek() looks at the one a
// Next() would return. 0 is the end of the text.
class TStyleCharSource {
public:
    virtual ~TStyleCharSource() = default;
    virtual char Next() = 0;
    virtual char Peek() = 0;
};

// A sheet fetched on its own (LINK): line feeds and tabs read as spaces.
class TStyleTextSource : public TStyleCharSource {
public:
    explicit TStyleTextSource(std::string_view text) : Text(text) {}
    char Next() override;
    char Peek() override;

private:
    std::string_view Text;
    std::size_t Index = 0;
};

// Fetches the sheet an "@import" names (query string already removed); false when it
// cannot be had.
using TSheetLoader = std::function<bool(const std::string& name, std::string& text)>;

// "@import" reaches this many sheets deep; deeper ones (and loops) are not fetched.
inline constexpr int MaxImportDepth = 8;

// Reads rules from `source`, whose first character is `first`, until the text ends; a
// sheet inside a page (linked false) also ends at a '<' that is not a comment wrapper
// "<!". Returns the character after the sheet (the '<' of the element's end tag, or 0).
// `base` is the folder or URL against which url(...) (linked sheets only) and "@import"
// are resolved; `loader`, when set, fetches imported sheets.
char ParseStyleSheet(TStyleList& styles, char first, TStyleCharSource& source, bool linked,
                     std::string_view base, const TSheetLoader& loader = {}, int depth = 0);

// A linked sheet, already fetched; CR LF and CR read as line feeds.
void ParseStyleSheetText(TStyleList& styles, std::string_view text, std::string_view base,
                         const TSheetLoader& loader = {}, int depth = 0);

// The content of a STYLE element, read through the page reader from the '>' of the start
// tag; the reader is left on the character after the sheet. With `apply` false the rules
// are read and dropped (a STYLE whose media do not hold).
void ParseStyleElement(TStyleList& styles, THtmlTokenizer& reader, const TSheetLoader& loader = {},
                       bool apply = true);

// A sheet name as requested: the query string and fragment removed ("theme.css?2022.1"
// is the entry "theme.css").
std::string SheetEntryName(std::string_view href);

// The folder part of a sheet name, with its trailing separator ("" for none).
std::string SheetFolder(std::string_view name);

// A STYLE attribute's declarations, set on the record by name (no base: url(...) stays).
void ParseInlineStyle(std::string_view declarations, TProperties& into);

// Spreads a shorthand property over the properties it stands for, calling `set` with
// each CSS name and value; false (and no call) when `name` is no shorthand. url(...)
// values are resolved against `base` when it is not empty.
using TPropertySetter = std::function<void(std::string_view name, std::string_view value)>;
bool ExpandShorthand(std::string_view name, std::string_view value, std::string_view base,
                     const TPropertySetter& set);

// url(...) references in a value resolved against a sheet's base: a URL base combines
// with relative references, a folder base is put before relative paths.
std::string ResolveUrls(std::string_view value, std::string_view base);

// The rule store's key for one selector as written: lower-cased, components of compound
// parts put in canonical order, descendant selectors turned into contextual keys (which
// takes the store's next sequence number). Empty for an empty selector.
std::string SelectorKey(std::string_view selector, TStyleList& styles);

} // namespace qv
