#pragma once
// A compiled HTML Help file (.chm), read through libchm.
//
// The file names inside start with "/"; names starting with "/#" or "/$" are the
// compiler's own tables ("#SYSTEM", "#TOPICS", "$FIftiMain", ...), and names starting
// with "::" belong to the container format. Only the others are the help's files.
//
// "/#SYSTEM" holds, after a 4-byte version, records of a u16 code, a u16 length and that
// many bytes: code 0 the contents file name, 1 the index file name, 2 the default topic,
// 3 the title (each a NUL-terminated string), 4 a record starting with the u32 locale.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct chmFile;

namespace qv::pack {

// No single file of a help comes near this; a larger claim is damage or a trap.
inline constexpr std::uint64_t kMaxChmObjectSize = 256u << 20;
// Nor does a whole help come near this: compressed data can claim far more than the file
// holds, and an import must not fill the disk.
inline constexpr std::uint64_t kMaxChmTotalSize = std::uint64_t{2} << 30;

struct TChmSystem {
    std::string ContentsFile;
    std::string IndexFile;
    std::string DefaultTopic;
    std::string Title;
    std::uint32_t Lcid = 0;
};

// Reads the "#SYSTEM" records; stops quietly where they are cut short.
TChmSystem ParseChmSystem(const std::string& bytes);

class TChmArchive {
public:
    // Throws CommandError when the file cannot be opened as a compiled help file.
    explicit TChmArchive(const std::string& path);
    ~TChmArchive();
    TChmArchive(const TChmArchive&) = delete;
    TChmArchive& operator=(const TChmArchive&) = delete;

    // The help's own files, names without the leading "/", in the archive's order.
    const std::vector<std::string>& Files() const { return files_; }
    // The whole file ("/name" for the help's files, or "/#SYSTEM"); nullopt when it is
    // missing, larger than kMaxChmObjectSize or cannot be read completely.
    std::optional<std::string> Read(const std::string& archiveName) const;

private:
    chmFile* file_ = nullptr;
    std::vector<std::string> files_;
};

} // namespace qv::pack
