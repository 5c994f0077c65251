// qvpack search BOOK QUERY...: the topics a reader's search lists, one title per line, in
// the order the viewer shows them.

#include "container/QVFile.h"
#include "navpane/FTSearch.h"
#include "platform/CodePage.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"

#include <ostream>

namespace qv::pack {

int RunSearch(const Args& args, std::ostream& out, std::ostream&) {
    if (args.size() < 2) {
        Usage("search takes a book and a query");
    }
    // The words after the book form one query, as if typed into the search box; the
    // terminal's UTF-8 becomes the code page the viewer would type in.
    std::string typed;
    for (std::size_t i = 1; i < args.size(); ++i) {
        typed += (i > 1 ? " " : "") + args[i];
    }
    const std::string query = EncodeCodePage(Utf8ToUtf16(typed), CP_ACP);

    TQVFile file;
    OpenBook(file, args[0]);
    const auto results = SearchTopics(file, query);
    if (results) {
        for (const auto& r : *results) {
            out << r.Title << '\n';
        }
    }
    return out ? kExitOk : kExitBadInput;
}

} // namespace qv::pack
