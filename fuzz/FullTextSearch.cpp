// A query (the input up to its first newline) searched for in a topic (the rest). Every
// position the search reports must hold the term, ignoring case, outside a tag start.

#include "navpane/FTSearch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view query = input.substr(0, newline);
    const std::string_view topic =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    const auto& fold = qv::CaseFoldTable();
    for (const std::string& term : qv::SplitQuery(query)) {
        const qv::TFTSearch search(term);
        const std::size_t at = search.FindIn(topic);
        if (at == qv::TFTSearch::npos) {
            continue;
        }
        if (at >= topic.size() || term.size() > topic.size() - at) {
            std::abort();
        }
        for (std::size_t k = 0; k < term.size(); ++k) {
            if (fold[static_cast<std::uint8_t>(topic[at + k])] !=
                fold[static_cast<std::uint8_t>(term[k])]) {
                std::abort();
            }
        }
    }
    return 0;
}
