#pragma once
// keywords.txt, the source form of a book's keyword index, and its compiled "|KEYWORDS"
// entry.
//
// One keyword per line, then the topic references it leads to, each after a bar:
//     contents tree | reading.htm | contents-and-index.htm#toc
//     search
//         phrases | reading.htm#search
//         several words | reading.htm#search
// Lines indented under a main keyword are its sub-keywords. A main keyword written
// without any bar only heads the sub-keywords below it (choosing it in the index leads
// where its first sub-keyword leads); with a bar it is an index line of its own, even
// with no topics after the bar. Blank lines and lines starting with "#" are comments;
// escapes as in TextEscapes.h.
//
// The compiled entry is sorted as the index's type-ahead search needs it: main keywords
// in ascending order ignoring case (the container's name order), each followed by its
// sub-keywords, also sorted. Entries of equal rank keep the order they were written in;
// a main keyword written more than once (exactly alike) is gathered into one place.

#include <string>
#include <string_view>

namespace qv::pack {

// Throws CommandError naming `sourceName` and the line for anything malformed.
std::string CompileKeywordsText(std::string_view text, const std::string& sourceName);
// The lines the viewer shows, in the entry's order, in the form above. Lines the viewer
// ignores (no TAB, no keyword) are left out, and so are empty topic references.
std::string DecompileKeywords(std::string_view keywordBytes);

} // namespace qv::pack
