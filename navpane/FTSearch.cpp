/*
 * Searches the text of a book's HTML topics for the words of a query. SplitQuery breaks the query
 * into terms, and each term becomes a TFTSearch holding its folded form and a table of byte
 * classes. SearchTopics then takes candidate topics from a prebuilt index, or reads and folds
 * every searchable topic itself, and keeps the topics where any term occurs. It can score those
 * hits, sorts them, and for the top ranked results builds a snippet around the earliest match.
 * While a search runs, the container's entry-size limit is lowered and a busy hook is told, and
 * guards undo both on every exit.
 */
#include "navpane/FTSearch.h"

#include "container/QVFile.h"
#include "navpane/KeywordData.h"
#include "navpane/SearchIndex.h"
#include "navpane/SearchText.h"
#include "platform/CodePage.h"
#include "platform/MemoryStream.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace qv {
namespace {

// CodePage starts at -1 so the first call always builds the table.
struct TFoldCache {
    int CodePage = -1;
    std::array<std::uint8_t, 256> Table = {};
};

// Maps each byte to the lowest byte with the same fold key. For example, if 'A' and 'a' share a
// key, 'a' (0x61) maps to 'A' (0x41), which was seen first; bytes without a key of their own map
// to themselves.
void BuildFoldTable(std::array<std::uint8_t, 256>& table) {
    std::map<std::string, std::uint8_t> firstByKey;
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        table[b] = static_cast<std::uint8_t>(b);
        std::u16string decoded;
        // Bytes the code page leaves undefined (or that only start a longer character)
        // all decode to the replacement character; they only ever equal themselves.
        if (!TryDecodeCodePage(one, CP_ACP, decoded) || decoded.size() != 1 ||
            decoded[0] == u'\uFFFD') {
            continue;
        }
        // emplace keeps the first byte stored for a key; a later byte with that key takes the
        // stored one.
        const auto [it, fresh] = firstByKey.emplace(FoldKey(one), static_cast<std::uint8_t>(b));
        if (!fresh) {
            table[b] = it->second;
        }
    }
}

} // namespace

// One table for the whole process, rebuilt only when SystemCodePage differs from the one it was
// last built for.
const std::array<std::uint8_t, 256>& CaseFoldTable() {
    static TFoldCache cache;
    const int codePage = SystemCodePage();
    if (cache.CodePage != codePage) {
        BuildFoldTable(cache.Table);
        cache.CodePage = codePage;
    }
    return cache.Table;
}

// Spaces, commas and semicolons split terms outside quotes, and '<' and '>' become "&lt;" and
// "&gt;". An opening quote does not end the current term: ab"cd ef" gives the single term "abcd
// ef". An unclosed quote runs to the end and is kept by the final endTerm.
std::vector<std::string> SplitQuery(std::string_view query) {
    std::vector<std::string> terms;
    std::string term;
    bool quoted = false;
    auto endTerm = [&] {
        const std::string_view trimmed = TrimText(term);
        if (!trimmed.empty()) {
            terms.emplace_back(trimmed);
        }
        term.clear();
    };
    for (const char c : query) {
        if (c == '"') {
            if (quoted) {
                endTerm();
            }
            quoted = !quoted;
        } else if (c == '<') {
            term += "&lt;";
        } else if (c == '>') {
            term += "&gt;";
        } else if (!quoted && (c == ' ' || c == ',' || c == ';')) {
            endTerm();
        } else {
            term += c;
        }
    }
    endTerm();
    return terms;
}

// member marks the fold class of every byte in the term. charTable_ is then true for each byte
// whose class occurs, so both cases of a letter count when they fold together.
void TFTSearch::SetTerm(std::string_view term) {
    term_ = term;
    folded_ = FoldTerm(term);
    const auto& fold = CaseFoldTable();
    bool member[256] = {};
    for (const char c : term_) {
        member[fold[static_cast<std::uint8_t>(c)]] = true;
    }
    for (int b = 0; b < 256; ++b) {
        charTable_[b] = member[fold[b]];
    }
}

std::size_t TFTSearch::FindInFolded(std::string_view folded) const {
    if (folded_.empty()) {
        return npos;
    }
    const std::size_t at = folded.find(folded_);
    return at == std::string_view::npos ? npos : at;
}

int TFTSearch::CountInFolded(std::string_view folded, int cap) const {
    int count = 0;
    if (folded_.empty()) {
        return 0;
    }
    // Counts matches that do not overlap, stopping at cap: "aa" in "aaaa" counts 2.
    for (std::size_t at = folded.find(folded_); at != std::string_view::npos && count < cap;
         at = folded.find(folded_, at + folded_.size())) {
        ++count;
    }
    return count;
}

std::size_t TFTSearch::FindIn(const void* text, std::size_t length, int codePage) const {
    if (folded_.empty() || text == nullptr) {
        return npos;
    }
    const std::string_view page(static_cast<const char*>(text), length);
    std::vector<std::uint32_t> sourceAt;
    // sourceAt maps each folded position back to a byte offset in the page, so the result indexes
    // the original text. A negative code page means the page's own code page, else CP_ACP.
    const std::string folded =
        FoldTopicText(page, codePage < 0 ? PageCodePage(page, CP_ACP) : codePage, &sourceAt);
    const std::size_t at = FindInFolded(folded);
    return at == npos ? npos : sourceAt[at];
}

bool IsSearchableTopic(std::string_view name, std::string_view title) {
    // Entries starting with '|' are internal ones such as "|TOC" and "|CONFIG". Topics without a
    // title are also left out.
    if (name.empty() || name[0] == '|' || title.empty()) {
        return false;
    }
    const std::size_t dot = name.rfind('.');
    // Only the four characters after the last dot are compared, case-insensitively: "a.HTM" and
    // "a.html" pass, "a.ht" and "a.txt" fail.
    if (dot == std::string_view::npos || name.size() - dot < 4) {
        return false;
    }
    static constexpr char kHtm[] = ".htm";
    for (std::size_t k = 0; k < 4; ++k) {
        char c = name[dot + k];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kHtm[k]) {
            return false;
        }
    }
    return true;
}

namespace {

// The searchable topics' folded texts, one at a time: from the index when there is one,
// else by inflating each topic (no larger than the search's bound) and folding it.
struct THit {
    int EntryIndex;
    int Score;
};

int ScoreOf(const std::vector<TFTSearch>& terms, std::string_view text, std::string_view title) {
    const std::string foldedTitle = FoldTerm(title);
    int score = 0;
    for (const TFTSearch& t : terms) {
        // Longer terms say more; a term in the title says most.
        const int weight = static_cast<int>(std::min<std::size_t>(t.Folded().size(), 20));
        score += weight * t.CountInFolded(text, 100);
        if (t.FindInFolded(foldedTitle) != TFTSearch::npos) {
            score += 10000;
        }
    }
    return score;
}

} // namespace

std::vector<std::string> QueryTerms(std::string_view query) {
    std::vector<std::string> terms;
    for (const std::string& t : SplitQuery(query)) {
        std::string decoded = DecodeTerm(t);
        if (!decoded.empty()) {
            terms.push_back(std::move(decoded));
        }
    }
    return terms;
}

std::optional<std::vector<TSearchResult>> SearchTopics(TQVFile& file, std::string_view query,
                                                       const std::function<void(bool busy)>& busy,
                                                       const TSearchOptions& options) {
    // nullopt tells a blank query apart from a query with no hits, which returns an empty vector.
    if (TrimText(query).empty()) {
        return std::nullopt;
    }
    std::vector<TFTSearch> terms;
    for (const std::string& t : SplitQuery(query)) {
        TFTSearch term(t);
        // Terms that fold to nothing are dropped; if none remain, nothing is scanned and the
        // result is empty.
        if (!term.Folded().empty()) {
            terms.push_back(std::move(term));
        }
    }

    // The destructor reports not-busy on every way out, including exceptions.
    struct TBusyGuard {
        const std::function<void(bool)>& Hook;
        explicit TBusyGuard(const std::function<void(bool)>& hook) : Hook(hook) {
            if (Hook) {
                Hook(true);
            }
        }
        ~TBusyGuard() {
            if (Hook) {
                Hook(false);
            }
        }
    } guard(busy);

    // Topics larger than the search's bound read as empty, as a damaged topic does.
    struct TLimitGuard {
        TQVFile& File;
        std::size_t Saved;
        explicit TLimitGuard(TQVFile& file) : File(file), Saved(file.MaxEntrySize()) {
            // min means the limit is only ever lowered, never raised above the container's own.
            File.SetMaxEntrySize(std::min(Saved, kMaxSearchTopicBytes));
        }
        ~TLimitGuard() { File.SetMaxEntrySize(Saved); }
    } limit(file);

    const auto& entries = file.Entries();
    std::vector<THit> hits;
    auto matches = [&](std::string_view text) {
        return std::any_of(terms.begin(), terms.end(), [&](const TFTSearch& t) {
            return t.FindInFolded(text) != TFTSearch::npos;
        });
    };
    auto record = [&](int j, std::string_view text) {
        // Running out of memory while recording ends the scan, keeping the hits found so far.
        try {
            hits.push_back({j, options.Ranked
                                   ? ScoreOf(terms, text, entries[static_cast<std::size_t>(j)].Text)
                                   : 0});
            return true;
        } catch (const std::bad_alloc&) {
            return false; // keep what was found so far
        }
    };
    int codePage = CP_ACP;
    // The book's code page from "|CONFIG" is needed only to fold topics here or to build snippets;
    // an unranked indexed search needs neither.
    if (!terms.empty() && (options.Index == nullptr || options.Ranked)) {
        const TMemoryStream* config = file.ReadEntry("|CONFIG");
        codePage = BookCodePage(config != nullptr ? config->ToString() : std::string());
    }
    if (terms.empty()) {
        // nothing to look for
    } else if (const TSearchIndex* index = options.Index) {
        std::vector<int> candidates;
        for (const TFTSearch& t : terms) {
            std::vector<int> more = index->Candidates(t.Folded());
            std::vector<int> both;
            // set_union needs both lists sorted, so Candidates must return indices in ascending
            // order; the union then stays sorted and free of duplicates.
            std::set_union(candidates.begin(), candidates.end(), more.begin(), more.end(),
                           std::back_inserter(both));
            candidates.swap(both);
        }
        for (const int t : candidates) {
            // An index candidate is kept only if a term really occurs in its stored text.
            if (matches(index->Text(t)) && !record(index->EntryIndex(t), index->Text(t))) {
                break;
            }
        }
        // The scan's order: the book's.
        std::sort(hits.begin(), hits.end(),
                  [](const THit& a, const THit& b) { return a.EntryIndex < b.EntryIndex; });
    } else {
        const int count = file.EntryCount();
        for (int j = 0; j < count; ++j) {
            const TQVFileRecord& entry = entries[static_cast<std::size_t>(j)];
            if (!IsSearchableTopic(entry.Name, entry.Text)) {
                continue;
            }
            // By offset rather than by name: a damaged directory may hold names that
            // differ only in case, and each record should be searched as itself.
            const TMemoryStream* data = file.ReadEntryAt(entry.Offset);
            if (data == nullptr) {
                break; // the container is not open for reading
            }
            const std::string_view page(reinterpret_cast<const char*>(data->Data()), data->Size());
            const std::string text = FoldTopicText(page, PageCodePage(page, codePage));
            if (matches(text) && !record(j, text)) {
                break;
            }
        }
    }

    std::vector<TSearchResult> results;
    results.reserve(hits.size());
    for (const THit& h : hits) {
        results.push_back(
            {entries[static_cast<std::size_t>(h.EntryIndex)].Text, h.EntryIndex, h.Score, {}});
    }
    // Ranked results go by score, highest first, then by title; unranked results go by title
    // alone. stable_sort keeps the book order among equal titles.
    std::stable_sort(results.begin(), results.end(), [&](const auto& a, const auto& b) {
        if (options.Ranked && a.Score != b.Score) {
            return a.Score > b.Score;
        }
        return CompareTextLocale(a.Title, b.Title) < 0;
    });
    if (options.Ranked) {
        // Snippets are built only for the first SnippetCount results, each around the earliest
        // match of any term in the original page bytes.
        for (std::size_t k = 0; k < results.size() && k < options.SnippetCount; ++k) {
            const TMemoryStream* data =
                file.ReadEntryAt(entries[static_cast<std::size_t>(results[k].EntryIndex)].Offset);
            if (data == nullptr) {
                break;
            }
            const std::string_view page(reinterpret_cast<const char*>(data->Data()), data->Size());
            const int pageCodePage = PageCodePage(page, codePage);
            std::size_t first = TFTSearch::npos;
            for (const TFTSearch& t : terms) {
                first = std::min(first, t.FindIn(page, pageCodePage));
            }
            if (first != TFTSearch::npos) {
                results[k].Snippet = SnippetAround(page, pageCodePage, first);
            }
        }
    }
    return results;
}

} // namespace qv
