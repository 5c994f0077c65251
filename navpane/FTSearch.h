#pragma once
// Full-text search over the HTML topics of a book. Nothing is indexed beforehand: every
// search inflates each topic and scans its source text, so a term has to be typed the
// way it stands in the source ("<" and ">" of the query are turned into "&lt;" and "&gt;"
// for that reason; other character references are not decoded).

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

// One search term and its byte table.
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

    // Where the term first occurs outside HTML tags, ignoring case; npos when it does not.
    // The scan starts at the first "<body " tag when the text has one (so the head is
    // skipped); the term may occur inside a longer word.
    std::size_t FindIn(const void* text, std::size_t length) const;
    std::size_t FindIn(std::string_view text) const { return FindIn(text.data(), text.size()); }

private:
    static constexpr std::uint8_t kTagOpen = 1;
    static constexpr std::uint8_t kTagClose = 2;
    static constexpr std::uint8_t kFirst = 4; // folds to the term's first byte

    std::string term_;
    std::string folded_; // the term through CaseFoldTable
    std::array<bool, 256> charTable_ = {};
    std::array<std::uint8_t, 256> table_ = {}; // what the scan needs to know of each byte
    const std::array<std::uint8_t, 256>* fold_ = nullptr;
};

struct TSearchResult {
    std::string Title;   // the topic's title in the container directory
    int EntryIndex = -1; // its container entry index

    bool operator==(const TSearchResult&) const = default;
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
std::optional<std::vector<TSearchResult>>
SearchTopics(TQVFile& file, std::string_view query,
             const std::function<void(bool busy)>& busy = {});

} // namespace qv
