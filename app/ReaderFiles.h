#pragma once
// Where the viewer keeps what belongs to the reader rather than to the book: files in
// $XDG_CONFIG_HOME/qv/FOLDER (~/.config/qv/FOLDER when the variable is unset, empty or
// not an absolute path), one per book, named after the book file with a hash of its full
// path, so two books of the same name keep their own. Nothing of the book's name can
// leave that folder.

#include <filesystem>
#include <string>

namespace qv {

// Empty when no configuration folder can be found.
std::filesystem::path ReaderFile(const std::string& bookPath, const std::string& folder);

// Writes `text` through a temporary file renamed over the old one, so a failure midway
// leaves the old file whole. Makes the folder as needed.
bool ReplaceReaderFile(const std::filesystem::path& file, const std::string& text);

} // namespace qv
