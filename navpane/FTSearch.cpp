#include "navpane/FTSearch.h"

#include "container/QVFile.h"
#include "navpane/KeywordData.h"
#include "platform/CodePage.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace qv {
namespace {

struct TFoldCache {
    int CodePage = -1;
    std::array<std::uint8_t, 256> Table = {};
};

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
        const auto [it, fresh] = firstByKey.emplace(FoldKey(one), static_cast<std::uint8_t>(b));
        if (!fresh) {
            table[b] = it->second;
        }
    }
}

} // namespace

const std::array<std::uint8_t, 256>& CaseFoldTable() {
    static TFoldCache cache;
    const int codePage = SystemCodePage();
    if (cache.CodePage != codePage) {
        BuildFoldTable(cache.Table);
        cache.CodePage = codePage;
    }
    return cache.Table;
}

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

void TFTSearch::SetTerm(std::string_view term) {
    term_ = term;
    fold_ = &CaseFoldTable();
    const auto& fold = *fold_;
    folded_.resize(term_.size());
    table_.fill(0);
    charTable_.fill(false);
    bool member[256] = {};
    for (std::size_t k = 0; k < term_.size(); ++k) {
        const std::uint8_t f = fold[static_cast<std::uint8_t>(term_[k])];
        folded_[k] = static_cast<char>(f);
        member[f] = true;
    }
    for (int b = 0; b < 256; ++b) {
        charTable_[b] = member[fold[b]];
        if (!term_.empty() && fold[b] == static_cast<std::uint8_t>(folded_[0])) {
            table_[b] |= kFirst;
        }
    }
    // Inside the scan "<" and ">" only ever open and close tags, even when the term holds
    // them: the per-byte table is what rejects most bytes with one look-up, and only a
    // byte that can begin the term goes on to a comparison.
    table_['<'] = kTagOpen;
    table_['>'] = kTagClose;
}

std::size_t TFTSearch::FindIn(const void* text, std::size_t length) const {
    if (term_.empty() || fold_ == nullptr || text == nullptr) {
        return npos;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(text);
    const std::string_view view(static_cast<const char*>(text), length);

    // Only the body is searched when the page marks where it begins, and the body tag
    // itself counts as a tag like any other. The tag is looked for only in front of the
    // first zero byte, where a C-string reading of the page would stop.
    std::size_t start = 0;
    const std::size_t body = view.find("<body ");
    if (body != std::string_view::npos && std::memchr(bytes, 0, body) == nullptr) {
        start = body;
    }

    const auto& fold = *fold_;
    const auto* term = reinterpret_cast<const std::uint8_t*>(folded_.data());
    const std::size_t m = folded_.size();
    bool inTag = false;
    for (std::size_t i = start; i < length; ++i) {
        const std::uint8_t t = table_[bytes[i]];
        if ((t & (kFirst | kTagOpen | kTagClose)) == 0) {
            continue;
        }
        if (t & kTagOpen) {
            inTag = true;
            continue;
        }
        if (t & kTagClose) {
            inTag = false;
            continue;
        }
        if (inTag) {
            continue;
        }
        if (m > length - i) {
            return npos; // no later start leaves room for the term either
        }
        std::size_t k = 1;
        while (k < m && fold[bytes[i + k]] == term[k]) {
            ++k;
        }
        if (k == m) {
            return i;
        }
    }
    return npos;
}

bool IsSearchableTopic(std::string_view name, std::string_view title) {
    if (name.empty() || name[0] == '|' || title.empty()) {
        return false;
    }
    const std::size_t dot = name.rfind('.');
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

std::optional<std::vector<TSearchResult>> SearchTopics(TQVFile& file, std::string_view query,
                                                       const std::function<void(bool busy)>& busy) {
    if (TrimText(query).empty()) {
        return std::nullopt;
    }
    std::vector<TFTSearch> terms;
    for (const std::string& t : SplitQuery(query)) {
        terms.emplace_back(t);
    }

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

    std::vector<TSearchResult> results;
    const int count = terms.empty() ? 0 : file.EntryCount();
    for (int j = 0; j < count; ++j) {
        const TQVFileRecord& record = file.Entries()[static_cast<std::size_t>(j)];
        if (!IsSearchableTopic(record.Name, record.Text)) {
            continue;
        }
        // By offset rather than by name: a damaged directory may hold names that differ
        // only in case, and each record should be searched as itself.
        const TMemoryStream* data = file.ReadEntryAt(record.Offset);
        if (data == nullptr) {
            break; // the container is not open for reading
        }
        const bool found = std::any_of(terms.begin(), terms.end(), [&](const TFTSearch& t) {
            return t.FindIn(data->Data(), data->Size()) != TFTSearch::npos;
        });
        if (!found) {
            continue;
        }
        try {
            results.push_back({record.Text, j});
        } catch (const std::bad_alloc&) {
            break; // keep what was found so far
        }
    }
    std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
        return CompareTextLocale(a.Title, b.Title) < 0;
    });
    return results;
}

} // namespace qv
