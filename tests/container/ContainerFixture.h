#pragma once
// Helpers for container tests: temporary files and hand-made containers.

#include "container/QVFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {

// A fresh file name in a folder of its own, removed with the object.
class TTempFile {
public:
    TTempFile();
    ~TTempFile();
    const std::string& Path() const { return path_; }
    std::string Read() const;
    void Write(const std::string& bytes) const;

private:
    std::filesystem::path dir_;
    std::string path_;
};

using TEntryList = std::vector<std::pair<std::string, std::string>>; // name, data

// Writes a container holding these entries (titles empty) after `leading` bytes.
void WriteContainer(const std::string& path, const TEntryList& entries,
                    const std::string& leading = "");

std::string RawDeflateString(const std::string& data);
std::string Le32(std::int32_t value);

} // namespace qv::test
