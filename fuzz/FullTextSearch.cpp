// A query (the input up to its first newline) searched for in a topic (the rest). The
// search reads the topic as the reader sees it (tags left out, character references
// decoded, case folded), so a match's source position need not hold the term's bytes
// ("&gt" is ">"), and the text from that position on, read by itself, need not read the
// same either (what comes before decides which parts of a page are text). What must hold
// is that every position reported lies inside the topic.

#include "navpane/FTSearch.h"
#include "navpane/SearchText.h"
#include "platform/CodePage.h"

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

    const int codePage = qv::PageCodePage(topic, qv::CP_ACP);
    for (const std::string& term : qv::SplitQuery(query)) {
        const qv::TFTSearch search(term);
        const std::size_t at = search.FindIn(topic.data(), topic.size(), codePage);
        if (at == qv::TFTSearch::npos) {
            continue;
        }
        if (at >= topic.size()) {
            std::abort();
        }
    }
    return 0;
}
