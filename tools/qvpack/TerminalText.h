#pragma once
// Text from a book shown on a terminal. Entry names and titles are the book's bytes, and a
// book may come from anyone: a name holding an escape sequence could clear the screen or
// recolour it, and one holding a newline or TAB could fake a line of `list` output.

#include <string>
#include <string_view>

namespace qv::pack {

// The bytes with control characters (C0, DEL and the UTF-8 encoded C1 range) written as
// \xHH and a backslash as \\, so that every output line is one entry and reads back
// unambiguously. Everything else passes unchanged.
std::string TerminalSafe(std::string_view text);

} // namespace qv::pack
