#pragma once
// toc.txt, the source form of a book's contents tree, and its compiled "|TOC" entry.
//
// One node per line: caption, then optionally a bar and the topic reference, then
// optionally a bar and the node's picture:
//     Welcome | index.htm | book
//     Reading a book | reading.htm
//         Moving around | reading.htm#moving
//     Appendix
// A line indented deeper than the one before is its child; lines at the same depth are
// siblings; going back out must return to the indentation of an outer line. A node
// without a topic is a plain heading. The picture is a name of navpane/TreeImages.h
// ("book", "folder-open", "text-star", ...) or an image index; without one the viewer
// chooses a closed book for a node with children and a help page otherwise. Blank lines
// and lines starting with "#" are comments; escapes as in TextEscapes.h.

#include <string>
#include <string_view>

namespace qv::pack {

// Throws CommandError naming `sourceName` and the line for anything malformed.
std::string CompileTocText(std::string_view text, const std::string& sourceName);
// The tree as the viewer would show it (levels repaired), in the form above.
std::string DecompileToc(std::string_view tocBytes);

} // namespace qv::pack
