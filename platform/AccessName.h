#pragma once
// What a screen reader calls a control (UTF-8), for controls whose own text does not say
// what they are for: a list, a tree, a word box.

#include <string>

namespace qv {

class TControl;

void SetAccessibleName(TControl& control, const std::string& name);

} // namespace qv
