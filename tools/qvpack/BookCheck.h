#pragma once
// Everything a reader of the book would trip over, found before the book is shipped:
// links, pictures, style sheets and frames that lead nowhere, anchors that do not exist,
// contents and keywords naming missing topics, configuration that names missing entries
// or holds values the viewer cannot read, topics nothing leads to, a window template the
// viewer refuses, interface texts it lacks, pages whose character set is declared wrong,
// and style the engine does not read.

#include "tools/qvpack/BookContent.h"
#include "tools/qvpack/CheckReport.h"

#include <functional>
#include <iosfwd>

namespace qv::pack {

struct TCheckOptions {
    // Called now and then with the pages done and the pages in all (for progress).
    std::function<void(std::size_t done, std::size_t total)> OnProgress;
};

// Progress on standard error when it is a terminal ("checking 512/10000 pages").
TCheckOptions ProgressOptions(std::ostream& err, const char* verb);

void CheckBook(const TBookContent& content, TCheckReport& report,
               const TCheckOptions& options = {});

} // namespace qv::pack
