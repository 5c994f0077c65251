#pragma once
// The escapes of the contents and keyword source files, whose fields are separated by
// "|" and whose lines are indented.
//
// A backslash starts an escape: \\ \| \# \t \r \n and \xHH (two hex digits) stand for a
// backslash, a bar, a hash, TAB, CR, LF and the byte HH. Any other backslash stands for
// itself, so a caption like "C:\Books" can be written as it is.

#include <string>
#include <string_view>
#include <vector>

namespace qv::pack {

std::string UnescapeField(std::string_view field);
// Escapes what the reader would otherwise take apart: backslashes, bars, control
// characters, a leading "#", and leading or trailing spaces that trimming would eat.
std::string EscapeField(std::string_view field);

// One source line taken apart: its indentation width (a tab advances to the next
// multiple of 8 columns), its fields split at unescaped bars and trimmed of spaces and
// tabs (still escaped), and whether it had a bar at all.
struct TSourceLine {
    int Number = 0;
    std::size_t Indent = 0;
    std::vector<std::string_view> Fields;
    bool HasBar = false;
};

// The lines that carry something: blank lines and comments (first non-blank character
// "#") are left out. A CR before the LF is not part of the line.
std::vector<TSourceLine> SplitSourceLines(std::string_view text);

} // namespace qv::pack
