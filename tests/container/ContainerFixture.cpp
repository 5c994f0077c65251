/*
 * Test helpers that create throwaway files and build containers for the container tests. Each
 * TTempFile owns a uniquely named folder holding one file path, and the folder is deleted when the
 * object dies. WriteContainer writes the leading bytes and closes that stream, then opens the path
 * with TQVFile mode 1 so the entries are placed after those bytes. The remaining helpers produce
 * raw deflate streams and little-endian 32-bit fields for building containers byte by byte.
 */
#include "tests/container/ContainerFixture.h"

#include "container/RawDeflate.h"

#include <fstream>
#include <iterator>
#include <random>

namespace qv::test {

TTempFile::TTempFile() {
    std::random_device rd;
    // Two random_device draws go into the folder name so that separate TTempFile objects do not
    // share a folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "book.qv").string();
}

TTempFile::~TTempFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string TTempFile::Read() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TTempFile::Write(const std::string& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void WriteContainer(const std::string& path, const TEntryList& entries,
                    const std::string& leading) {
    {
        // This stream is scoped so that the leading bytes are flushed and the file is closed
        // before TQVFile opens the same path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << leading;
    }
    TQVFile file;
    file.Open(path, 1);
    for (const auto& [name, data] : entries) {
        file.AddEntry(name, "", data);
    }
    file.Close();
}

std::string RawDeflateString(const std::string& data) {
    const auto bytes = RawDeflate(
        std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 9);
    return {bytes.begin(), bytes.end()};
}

std::string Le32(std::int32_t value) {
    // The value is cast to unsigned first so the shifts are well defined for negative input: -5
    // becomes 0xFFFFFFFB and is written as FB FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
            static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
}

} // namespace qv::test
