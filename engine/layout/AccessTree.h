#pragma once
// The laid-out page as assistive technology reads it: headings with their level, each
// paragraph with its links, pictures (by their alternative text) and form controls,
// lists, tables by rows and cells; and the page's text line by line. Built from the
// document after layout, on demand: the viewer asks only while a screen reader listens.

#include "platform/AccessNode.h"

namespace qv {

class TSectionList;

TAccessNode BuildAccessTree(const TSectionList& document);
TAccessText BuildAccessText(const TSectionList& document);

} // namespace qv
