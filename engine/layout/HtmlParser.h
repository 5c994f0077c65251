#pragma once
// The document parser: HTML source into the document model, by recursive descent over
// the reader's symbols. Each construct reads until a symbol of its terminating set comes
// and leaves that symbol to its caller, which is how implied end tags and recovery from
// bad nesting come about.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TSectionList;
class ThvPanel;

// What a page asks of its host while it is read. Empty slots do nothing.
struct THtmlParseEvents {
    // A server-side include comment; the text returned is read in its place.
    std::function<void(const std::string& command, const std::vector<std::string>& params,
                       std::string& included)>
        OnInclude;
    std::function<void(const std::string& source, int loop, bool terminate)> OnSoundRequest;
    std::function<void(const std::string& httpEquiv, const std::string& name,
                       const std::string& content)>
        OnMeta;
    std::function<void(const std::string& rel, const std::string& rev, const std::string& href)>
        OnLink;
    std::function<void(const std::string& name, const std::string& language,
                       const std::string& script)>
        OnScript;
    // A linked style sheet: true with its text, false when it cannot be had.
    std::function<bool(const std::string& source, std::string& text)> OnStreamRequest;
    // An OBJECT element: its panel (null in a document without a window), its attributes
    // and PARAM elements as NAME=value lines. Setting wantPanel keeps the panel and skips
    // the element's content; otherwise the panel goes and the content is read. Without
    // this slot OBJECT tags are passed over and their content read.
    std::function<void(ThvPanel* panel, const std::vector<std::string>& attributes,
                       const std::vector<std::string>& params, bool& wantPanel)>
        OnObjectTag;
    // Body margins when the BODY tag gives none.
    int MarginWidth = 10;
    int MarginHeight = 5;
};

// What the head of a page declares, and what the parse noticed on the way.
struct THtmlParseResult {
    std::u16string Title;
    std::string Base;
    std::string BaseTarget;
    int LinkCount = 0;      // A tags with HREF, counted before the parse
    bool ManyLinks = false; // more than MaxFocusLinks of them
    bool Complete = true;   // false when a parse error ended the page early
};

// Pages with more links than this get no focus windows for them.
inline constexpr int MaxFocusLinks = 400;

// START and VALUE of list items are kept within this either way, so counting on from them
// through every item a page can hold stays inside the integer range.
inline constexpr int MaxListNumber = 1'000'000'000;

// Builds `text` into `document`, whose rule store holds the defaults already. Bad markup
// is skipped; a parse error ends the page quietly with what was built so far.
THtmlParseResult ParseHtml(std::string_view text, TSectionList& document,
                           const THtmlParseEvents& events = {});

// Shows `text` as it stands: one preformatted block, a line per source line.
void ParsePlainText(std::string_view text, TSectionList& document);

} // namespace qv
