#pragma once
// Full-text search over the HTML topics of a book. Topics are searched as text
// (SearchText.h): in their own character set, with character references decoded and
// letter case folded. A book that carries a search index (SearchIndex.h) is searched
// through it; without one, or with one that fails its checks, every search inflates each
// topic and scans it. Both ways list the same topics.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TQVFile;

// Splits a query into terms: spaces, "," and ";" separate terms; double quotes enclose a
// phrase whose separators belong to the term; a quote opened inside a word continues that
// word. Terms are trimmed and empty ones dropped; their order is kept.
std::vector<std::string> SplitQuery(std::string_view query);

// For each byte, a representative of the bytes that equal it when case is ignored under
// the system code page (the lowest such byte). Rebuilt when the code page changes.
const std::array<std::uint8_t, 256>& CaseFoldTable();

class TSearchIndex;

// One search term, folded for matching, and its byte table.
class TFTSearch {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TFTSearch() = default;
    explicit TFTSearch(std::string_view term) { SetTerm(term); }

    void SetTerm(std::string_view term);
    const std::string& Term() const { return term_; }
    std::size_t Length() const { return term_.size(); }
    // Whether byte b equals, ignoring case, any character of the term.
    bool CharTable(std::uint8_t b) const { return charTable_[b]; }

    // The term decoded and case-folded, as it is matched (SearchText.h).
    const std::string& Folded() const { return folded_; }

    // Where the term first occurs in the page's text, as a source byte offset; npos when
    // it does not. The page is read in `codePage`, or, when that is -1, in the code page
    // it declares (PageCodePage with the system code page for the book's).
    std::size_t FindIn(const void* text, std::size_t length, int codePage = -1) const;
    std::size_t FindIn(std::string_view text, int codePage = -1) const {
        return FindIn(text.data(), text.size(), codePage);
    }
    // The same in text already folded (FoldTopicText): an offset in that text, or npos.
    std::size_t FindInFolded(std::string_view folded) const;
    // How often the term occurs in folded text, counting at most `cap`.
    int CountInFolded(std::string_view folded, int cap) const;

private:
    std::string term_;
    std::string folded_;
    std::array<bool, 256> charTable_ = {};
};

struct TSearchResult {
    std::string Title;   // the topic's title in the container directory
    int EntryIndex = -1; // its container entry index
    int Score = 0;       // ranked searches: how well the topic matches (higher is better)
    std::string Snippet; // ranked searches: a line of the topic's text around a match

    bool operator==(const TSearchResult&) const = default;
};

// The largest topic a search inflates; larger ones are not searched. The same bound as
// the topic view's (app/BookBudget.h), so searching costs no more than opening.
inline constexpr std::size_t kMaxSearchTopicBytes = std::size_t{8} << 20;

struct TSearchOptions {
    // The book's index, or null to scan.
    const TSearchIndex* Index = nullptr;
    // Order results by relevance (most occurrences first, a title match above all) and
    // give the first SnippetCount of them a snippet, instead of sorting by title.
    bool Ranked = false;
    std::size_t SnippetCount = 50;
};

// Whether a container entry is a topic the search reads: a titled, non-special entry
// whose extension begins with ".htm" (any letter case).
bool IsSearchableTopic(std::string_view name, std::string_view title);

// Searches every topic for any of the query's terms, reading the topics one at a time
// through the container's shared buffer. Results are sorted by title (case-insensitive;
// equal titles keep the book's order); each topic appears at most once.
//
// Returns nullopt, and nothing should change on screen, when the query holds no
// character other than spaces and control characters. A query made only of separators
// gives an empty list. `busy` is told true before the long work and false after it,
// also when the search ends by an error.
//
// The query is UTF-8 (bytes that are not UTF-8 are read in the system code page).
std::optional<std::vector<TSearchResult>>
SearchTopics(TQVFile& file, std::string_view query, const std::function<void(bool busy)>& busy = {},
             const TSearchOptions& options = {});

// The terms of a query as the reader would see them in a page: split, references decoded
// (so "a<b" is "a<b"), UTF-8. What a topic opened from the results should mark.
std::vector<std::string> QueryTerms(std::string_view query);

} // namespace qv
