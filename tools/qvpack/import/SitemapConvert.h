#pragma once
// An HTML Help contents or index file turned into the book's source forms: the .hhc into
// toc.txt (TocText.h), the .hhk into keywords.txt (KeywordsText.h).

#include "tools/qvpack/import/Sitemap.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qv::pack {

// A Local value of the file as the book names the topic (entry name, then "#" and the
// anchor), or an address left as it is; empty when it names nothing the book can hold.
using TTopicResolver = std::function<std::string(const std::string& local)>;

struct TConvertReport {
    std::size_t Written = 0; // contents nodes or keyword lines
    std::vector<std::string> Notes;
};

// Each entry becomes a node captioned with its Name (else its Local), leading to its
// first Local, with its ImageNumber as picture (HTML Help numbers the same 42 pictures
// in the same order). With ImageType=Folder in the file's properties, entries with
// children show folders instead of books. Merge entries (other compiled files) are left
// out, and said so.
std::string SitemapToTocText(const TSitemap& map, const TTopicResolver& resolve,
                             TConvertReport& report);

// Top-level entries become keywords, deeper ones sub-keywords of the keyword above them
// (a third level and beyond is joined to its parent's name with ", "), each leading to
// all its Locals. A "See Also" entry leads where the keyword it names leads. The keyword
// is the entry's Name, or its Keyword as Sphinx writes it.
std::string SitemapToKeywordsText(const TSitemap& map, const TTopicResolver& resolve,
                                  TConvertReport& report);

} // namespace qv::pack
