#pragma once
// The laid-out model as indented text: sections, boxes with their rectangles, lines with
// their positions, baselines and font runs. Tests compare it with expectation files.

#include <string>

namespace qv {

class TSectionList;
class TSectionBase;

std::string DumpLayout(const TSectionList& document);
std::string DumpSection(const TSectionBase& section, int indent = 0);

} // namespace qv
