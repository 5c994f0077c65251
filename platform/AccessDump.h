#pragma once
// The accessibility tree of a control as the desktop's accessibility bus sees it, as
// text: one line per object, indented by depth, with its role, name, value and actions.
// For tests and for looking at what a screen reader is told.

#include <string>

namespace qv {

class TControl;

// Turns the accessibility framework on (as a screen reader connecting would) and walks
// the tree below the control's window.
std::string DumpAccessible(const TControl& control, int maxDepth = 32);
// The text a screen reader reads from the control, line by line ("" when it has none).
std::string AccessibleText(const TControl& control);
// Presses the default action ("press") of the first object named `name` below the control.
bool PressAccessible(const TControl& control, const std::string& name);

} // namespace qv
