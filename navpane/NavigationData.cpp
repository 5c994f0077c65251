/*
 * Loads a book's contents tree and keyword index into one record, clearing old data first, so a
 * book without "|KEYWORDS" has no index rows and KeywordsEntryEmpty false.
 */
#include "navpane/NavigationData.h"

#include "container/QVFile.h"

namespace qv {

void TNavigationData::Clear() {
    Contents.Clear();
    Keywords.Clear();
    IndexItems.clear();
    KeywordsEntryEmpty = false;
    IndexVisible = true;
}

void TNavigationData::Load(TQVFile& file) {
    Clear();
    Contents.LoadFrom(file);
    if (file.EntryExists("|KEYWORDS")) {
        Keywords.LoadFrom(file);
        KeywordsEntryEmpty = Keywords.Empty();
        IndexItems = BuildIndexItems(Keywords);
    }
    IndexVisible = IndexVisibleAfterLoad(IndexItems.size(), Contents.Nodes().size());
}

} // namespace qv
