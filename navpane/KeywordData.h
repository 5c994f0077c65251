#pragma once
// The keyword index of a book, read from its "|KEYWORDS" entry.
//
// The entry is text in the document's code page, one keyword per line (CR LF, a lone CR or
// a lone LF ends a line):
//   keyword TAB topic TAB topic TAB ...
// Every topic reference is followed by a TAB; text after the last TAB is not a reference.
// A sub-keyword is written "main keyword" BEL (character 7) "sub-keyword". A line without
// a TAB has no keyword and shows nothing.
//
// The index shows main keywords and, indented by three spaces below them, their
// sub-keywords. Lines of one main keyword must follow one another, and the incremental
// search only works when main keywords are in ascending case-insensitive order; the
// loader neither sorts nor checks (the authoring tool sorts). A keyword is cut to
// kMaxCaptionBytes (navpane/CaptionBudget.h) before it is split and trimmed.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TQVFile;

inline constexpr char kSubKeywordSeparator = '\x07';
inline constexpr std::string_view kSubKeywordIndent = "   ";

// The lines of the entry, unsorted and unchanged.
class TKeywordList {
public:
    void Clear() { lines_.clear(); }
    void SetText(std::string_view text);
    // Reads "|KEYWORDS" when the book has it; otherwise the list is left empty.
    void LoadFrom(TQVFile& file);

    int Count() const { return static_cast<int>(lines_.size()); }
    bool Empty() const { return lines_.empty(); }
    const std::string& Line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
    // The line up to its first TAB; empty when it has none.
    std::string_view GetKeyword(int index) const;
    // The line after its first TAB; empty when it has none.
    std::string_view GetTopics(int index) const;

private:
    std::vector<std::string> lines_;
};

// One row of the index list: a main keyword, or kSubKeywordIndent and a sub-keyword.
// `Line` is the keyword line it came from.
struct TIndexItem {
    std::string Text;
    int Line = 0;

    bool IsSub() const { return !Text.empty() && Text[0] == ' '; }
    bool operator==(const TIndexItem&) const = default;
};

// The rows of the index list. A sub-keyword whose main keyword differs from the one just
// shown brings its main keyword along as a row of its own.
std::vector<TIndexItem> BuildIndexItems(const TKeywordList& keywords);

// Whether the Index page is offered after loading: when it has rows, and also when the
// contents tree is empty (so the pane always has something to show).
inline bool IndexVisibleAfterLoad(std::size_t indexItems, std::size_t contentsNodes) {
    return indexItems > 0 || contentsNodes == 0;
}

// The row the incremental search selects for typed text: the first main keyword, in a
// list whose main keywords ascend, that is not lower than the text (case-insensitive).
// -1 for empty text or when every main keyword is lower.
int FindIndexItem(const std::vector<TIndexItem>& items, std::string_view typed);

// The topic references of GetTopics: each one is ended by a TAB.
std::vector<std::string_view> SplitTopicReferences(std::string_view topics);

// How a topic reference is offered when a keyword leads to it: the title of its entry,
// and " (anchor)" when it points at an anchor; UTF-8, for a menu.
std::string TopicReferenceCaption(const TQVFile& file, std::string_view reference);

// Leading and trailing spaces and control characters removed.
std::string_view TrimText(std::string_view text);

} // namespace qv
