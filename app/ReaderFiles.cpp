/*
 * Builds a path for each book under the user's configuration folder and writes text to it
 * atomically. The file name is the book's file name, sanitised and capped, followed by a 64-bit
 * FNV-1a hash of the normalised absolute path. Writing goes through a temporary sibling file that
 * is renamed over the target.
 */
#include "app/ReaderFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace qv {
namespace {

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

std::filesystem::path ReaderFile(const std::string& bookPath, const std::string& folder) {
    std::filesystem::path base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(bookPath, error);
    if (error) {
        // If the absolute path cannot be formed, the path as given is used, so a name is still
        // produced.
        full = bookPath;
    }
    full = full.lexically_normal();
    // Only plain characters of the book's name go into the file name.
    std::string stem;
    for (const char c : full.filename().string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        // At most 64 characters are kept; the hash still tells apart names that agree in those
        // characters.
        if (stem.size() < 64) {
            stem.push_back(plain ? c : '_');
        }
    }
    // Leading dots are dropped so the file is not hidden. A name of ".." loses both dots, leaving
    // an empty stem and a file named "-" followed by the hash.
    while (!stem.empty() && stem.front() == '.') {
        stem.erase(stem.begin());
    }
    char hash[17];
    // The 16 hex digits plus the terminator fill the 17 bytes exactly.
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(full.string())));
    return base / "qv" / folder / (stem + "-" + hash + ".txt");
}

bool ReplaceReaderFile(const std::filesystem::path& file, const std::string& text) {
    if (file.empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        return false;
    }
    // What a reader reads is no one else's business.
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    // The temporary name starts with a dot and carries the process id, so two running viewers
    // never write the same temporary file.
    const std::filesystem::path temp =
        file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        // The stream is flushed before it is checked, so a write error shows in its state; the
        // partial temporary file is then removed.
        if (!out) {
            out.close();
            std::filesystem::remove(temp, error);
            return false;
        }
    }
    std::filesystem::rename(temp, file, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

} // namespace qv
