#pragma once
// File helpers of qvpack; failures become CommandError with the file named.

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {
class TQVFile;
}

namespace qv::pack {

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Opens a book for reading, or fails with "cannot open …" or "not a qv book: …".
void OpenBook(TQVFile& file, const std::string& path);

// Whether standard error is a terminal, where long work shows its progress.
bool ProgressWanted();

} // namespace qv::pack
