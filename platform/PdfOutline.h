#pragma once
// The outline (bookmarks) of a PDF file: a tree of titles, each opening a page, added to a
// file after it was written.

#include <string>
#include <vector>

namespace qv {

struct TPdfOutlineItem {
    std::string Title; // UTF-8
    int Page = 1;      // 1-based
    int Level = 0;     // 0 at the top; one deeper than the item before at most
};

// Rewrites `fileName` with the outline, opened beside the pages when the file is opened.
// Raises an Exception naming the file when it cannot be read or written; the file is then
// left as it was.
void AddPdfOutline(const std::string& fileName, const std::vector<TPdfOutlineItem>& items);

} // namespace qv
