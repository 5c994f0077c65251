#pragma once
// Link names as paths of this system, and the small text tests link handling needs.

#include <string>
#include <string_view>

namespace qv {

std::string UpperAscii(std::string s);
// Whether `part` occurs in `text`, ASCII letters compared without regard to case.
bool ContainsNoCase(std::string_view text, std::string_view part);
// A file URL or link as a path of this system: %hh escapes decoded, a "file:" prefix
// removed, and backslashes (links written for other systems) turned into slashes.
std::string LinkToPath(std::string_view link);
// The folder part of a path, with its trailing "/"; empty when there is none.
std::string FolderOf(const std::string& path);

} // namespace qv
