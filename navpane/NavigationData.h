#pragma once
// Everything the navigation pane shows of a book, loaded in one go when the pane is given
// its container: the contents tree, the keyword lines and the rows of the index list.

#include "navpane/ContentsData.h"
#include "navpane/KeywordData.h"

#include <vector>

namespace qv {

class TQVFile;

struct TNavigationData {
    TContentsTree Contents;
    TKeywordList Keywords;
    std::vector<TIndexItem> IndexItems;
    // The book has a "|KEYWORDS" entry without a single line: the pane hides its Index
    // page (with everything that goes with hiding it) before IndexVisible is settled.
    bool KeywordsEntryEmpty = false;
    // Whether the Index page is offered: when the index has rows, or when there is no
    // contents tree either.
    bool IndexVisible = true;

    void Clear();
    // Reads "|TOC" and "|KEYWORDS". Missing or damaged entries give what could be read.
    void Load(TQVFile& file);
};

} // namespace qv
