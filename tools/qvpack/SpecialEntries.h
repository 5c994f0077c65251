#pragma once
// Files at the top of a book's source folder that become the container's special
// entries, and back.

#include <optional>
#include <string>
#include <string_view>

namespace qv::pack {

struct TSpecialFile {
    std::string_view FileName; // at the top of the source folder
    std::string_view Entry;    // entry name in the container
};

// The whole table, in a fixed order.
const TSpecialFile* SpecialFilesBegin();
const TSpecialFile* SpecialFilesEnd();

// The special entry a top-level source file becomes, if any (file names match exactly).
std::optional<std::string> SpecialEntryForFile(std::string_view relativePath);
// The source file a special entry is extracted to, if it is one (names match as the
// container matches them, case-insensitively).
std::optional<std::string> FileForSpecialEntry(std::string_view entryName);

// The entry bytes a special file's source form becomes when it is packed (the window
// template, the contents and the keywords are compiled from their text forms), and back
// when it is extracted. Other files pass through unchanged. Raises qv::Exception for a
// template that does not translate, and CommandError naming the file and line for
// malformed contents or keywords.
std::string SpecialSourceToEntry(std::string_view entryName, std::string source);
std::string SpecialEntryToSource(std::string_view entryName, std::string entry);

} // namespace qv::pack
