/*
 * Wraps a libchm handle that the constructor opens, checks and lists and the destructor closes;
 * callers pick names from the collected file list and pass them to Read. Read fetches one whole
 * object by its archive name, while ParseChmSystem decodes the bytes of "/#SYSTEM" without any
 * handle.
 */
#include "tools/qvpack/import/ChmArchive.h"

#include "tools/qvpack/CommandError.h"

#include <chm_lib.h>

#include <cstring>
#include <filesystem>

namespace qv::pack {
namespace {

// Reads `size` bytes starting at `at` as little-endian: the bytes 0x34 0x12 give 0x1234.
std::uint32_t Le(const std::string& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

int CollectFile(chmFile*, chmUnitInfo* ui, void* context) {
    auto& files = *static_cast<std::vector<std::string>*>(context);
    const std::string path(ui->path, strnlen(ui->path, CHM_MAX_PATHLEN));
    // Keeps names like "/a/b.htm" as "a/b.htm". Compiler tables, directory entries ending in "/"
    // and names not starting with "/" are dropped.
    if (path.size() > 1 && path.front() == '/' && path[1] != '#' && path[1] != '$' &&
        path.back() != '/') {
        files.push_back(path.substr(1));
    }
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

TChmSystem ParseChmSystem(const std::string& bytes) {
    TChmSystem system;
    // Parsing starts after the 4-byte version, and each record then takes 4 header bytes plus its
    // length.
    std::size_t at = 4;
    while (at + 4 <= bytes.size()) {
        const std::uint32_t code = Le(bytes, at, 2);
        const std::size_t length = Le(bytes, at + 2, 2);
        at += 4;
        // A record that runs past the end stops parsing, and what was read so far is kept.
        if (at + length > bytes.size()) {
            break;
        }
        const std::string data = bytes.substr(at, length);
        const std::string text = data.substr(0, data.find('\0'));
        at += length;
        switch (code) {
        case 0:
            system.ContentsFile = text;
            break;
        case 1:
            system.IndexFile = text;
            break;
        case 2:
            system.DefaultTopic = text;
            break;
        case 3:
            system.Title = text;
            break;
        case 4:
            if (data.size() >= 4) {
                system.Lcid = Le(data, 0, 4);
            }
            break;
        default:
            break;
        }
    }
    return system;
}

TChmArchive::TChmArchive(const std::string& path) {
    std::error_code ec;
    // This check turns a missing path or a directory into a plain message before libchm sees it.
    if (!std::filesystem::is_regular_file(path, ec)) {
        BadInput("cannot open " + path + ": " +
                 (std::filesystem::exists(path, ec) ? "not a regular file" : "no such file"));
    }
    file_ = chm_open(path.c_str());
    if (file_ == nullptr) {
        BadInput(path + ": not a compiled help file, or a damaged one");
    }
    // A failed enumeration counts as damage only when it yielded no files at all. The handle is
    // closed here because the destructor does not run when the constructor throws.
    if (chm_enumerate(file_, CHM_ENUMERATE_ALL, CollectFile, &files_) == 0 && files_.empty()) {
        chm_close(file_);
        file_ = nullptr;
        BadInput(path + ": the compiled help file's directory is damaged");
    }
}

TChmArchive::~TChmArchive() {
    if (file_ != nullptr) {
        chm_close(file_);
    }
}

std::optional<std::string> TChmArchive::Read(const std::string& archiveName) const {
    chmUnitInfo ui{};
    if (archiveName.size() > CHM_MAX_PATHLEN ||
        chm_resolve_object(file_, archiveName.c_str(), &ui) != CHM_RESOLVE_SUCCESS ||
        ui.length > kMaxChmObjectSize) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(ui.length), '\0');
    std::uint64_t done = 0;
    // Retrieval may return fewer bytes than asked, so it repeats from the current offset; a result
    // of zero or less abandons the object.
    while (done < ui.length) {
        const LONGINT64 got = chm_retrieve_object(
            file_, &ui, reinterpret_cast<unsigned char*>(bytes.data()) + done,
            static_cast<LONGUINT64>(done), static_cast<LONGINT64>(ui.length - done));
        if (got <= 0) {
            return std::nullopt;
        }
        done += static_cast<std::uint64_t>(got);
    }
    return bytes;
}

} // namespace qv::pack
