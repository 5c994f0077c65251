#pragma once
// The order in which the Tab key visits the links of a document.

#include <vector>

namespace qv {

class TFontObj;
class TSectionList;

// The first run of every link, in keyboard order: links with a positive TABINDEX first,
// by that number and then in document order, then the others in document order. Give
// the focus with TSectionList::SetLinkFocus, which flags every run of the link.
std::vector<TFontObj*> LinksInTabOrder(const TSectionList& document);

} // namespace qv
