// qvpack search BOOK QUERY... [--ranked] [--verbose]: the topics a reader's search lists,
// one title per line, in the order the viewer shows them.

#include "container/QVFile.h"
#include "navpane/FTSearch.h"
#include "navpane/SearchIndex.h"
#include "navpane/SearchText.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"

#include <chrono>
#include <ostream>

namespace qv::pack {

int RunSearch(const Args& args, std::ostream& out, std::ostream& err) {
    bool verbose = false;
    TSearchOptions options;
    Args words;
    // Options may appear anywhere; every other argument, including unknown ones starting with "-",
    // joins words, whose first is the book.
    for (const std::string& a : args) {
        if (a == "--verbose" || a == "-v") {
            verbose = true;
        } else if (a == "--ranked") {
            options.Ranked = true;
        } else {
            words.push_back(a);
        }
    }
    if (words.size() < 2) {
        Usage("search takes a book and a query");
    }
    // The words after the book form one query, as if typed into the search box.
    std::string typed;
    // Example: "qvpack search help.qv foo bar" gives the query "foo bar".
    for (std::size_t i = 1; i < words.size(); ++i) {
        typed += (i > 1 ? " " : "") + words[i];
    }

    TQVFile file;
    OpenBook(file, words[0]);
    using TClock = std::chrono::steady_clock;
    const auto loadStart = TClock::now();
    std::string whyNot;
    // Load returns null when the book's index cannot be used and fills whyNot with the reason
    // printed under --verbose.
    const std::unique_ptr<TSearchIndex> index = TSearchIndex::Load(file, &whyNot);
    const auto searchStart = TClock::now();
    // A null pointer when there is no index; the verbose output calls that case scanning every
    // topic.
    options.Index = index.get();
    const auto results = SearchTopics(file, typed, {}, options);
    const auto searchEnd = TClock::now();
    if (verbose) {
        // Durations in milliseconds; the load time covers only the index load, the search time
        // only SearchTopics.
        auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        if (index) {
            err << "using the search index (" << index->TopicCount() << " topics, "
                << index->ByteSize() << " bytes, loaded in " << ms(searchStart - loadStart)
                << " ms)\n";
        } else {
            err << "scanning every topic: " << whyNot << "\n";
        }
        // results may be empty, counted as 0 topics, and then nothing is printed below.
        err << (results ? results->size() : 0) << " topics found in " << ms(searchEnd - searchStart)
            << " ms\n";
    }
    if (results) {
        for (const auto& r : *results) {
            out << BookTextToUtf8(r.Title);
            // The snippet follows a tab only in ranked mode, so unranked output has exactly one
            // title per line.
            if (options.Ranked && !r.Snippet.empty()) {
                out << "\t" << r.Snippet;
            }
            out << '\n';
        }
    }
    return out ? kExitOk : kExitBadInput;
}

} // namespace qv::pack
