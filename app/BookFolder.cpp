/*
 * Keeps a book's links and pictures to its own folder and away from anything the desktop would
 * run. FileInBookFolder resolves a name to a real file and accepts it only when IsInside places it
 * under the book's folder. MayOpenOnDesktop turns away files that look runnable, and
 * MailtoWithSubjectOnly cuts a mail link down to its address and subject. The functions share no
 * state and may be called in any order.
 */
#include "app/BookFolder.h"

#include "engine/parse/UrlHelpers.h"
#include "platform/TextCompare.h"

#include <array>
#include <iterator>
#include <fstream>
#include <string_view>

namespace qv {

namespace fs = std::filesystem;

namespace {

// Extensions a desktop runs, or hands to an interpreter, rather than shows.
constexpr std::array<std::string_view, 28> kProgramExtensions = {
    ".desktop", ".sh",  ".bash", ".zsh", ".csh", ".ksh", ".fish", ".run",    ".bin", ".appimage",
    ".py",      ".pl",  ".rb",   ".php", ".js",  ".jar", ".exe",  ".com",    ".bat", ".cmd",
    ".msi",     ".ps1", ".vbs",  ".scr", ".lnk", ".deb", ".rpm",  ".command"};

// First bytes of programs and launchers: a script line, an ELF program, a launcher file.
constexpr std::array<std::string_view, 3> kProgramStarts = {"#!",
                                                            "\x7f"
                                                            "ELF",
                                                            "[Desktop Entry]"};

// The paths are compared element by element rather than as text. So /books/a/p.png is inside
// /books/a, but /books/ab/p.png is not, since "a" differs from "ab". The file needs at least one
// element past the folder, so the folder itself does not count.
bool IsInside(const fs::path& folder, const fs::path& file) {
    auto f = folder.begin();
    auto p = file.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) {
            break; // a trailing separator
        }
        if (p == file.end() || *f != *p) {
            return false;
        }
    }
    return p != file.end();
}

} // namespace

std::optional<fs::path> FileInBookFolder(const std::string& bookFile, const std::string& name) {
    // An embedded NUL is refused before the name reaches any file system call.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path folder = fs::canonical(fs::absolute(fs::path(bookFile), ec).parent_path(), ec);
    if (ec) {
        return std::nullopt;
    }
    // canonical fails when the file does not exist, and it resolves ".." and symbolic links first.
    // The IsInside test therefore sees where the name really leads.
    const fs::path wanted = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
    const fs::path real = fs::canonical(wanted, ec);
    if (ec || !fs::is_regular_file(real, ec) || !IsInside(folder, real)) {
        return std::nullopt;
    }
    return real;
}

bool MayOpenOnDesktop(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::is_regular_file(status)) {
        return false;
    }
    constexpr fs::perms kExecute =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // Any one execute bit, for owner, group or others, is enough to refuse the file.
    if ((status.permissions() & kExecute) != fs::perms::none) {
        return false;
    }
    // Lowercased so that ".SH" or ".Exe" match the table.
    const std::string extension = LowerAscii(file.extension().string());
    for (std::string_view program : kProgramExtensions) {
        if (extension == program) {
            return false;
        }
    }
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    // At most 16 bytes are read; a shorter file is checked on the count gcount reports.
    in.read(head, sizeof head);
    const std::string_view start(head, static_cast<std::size_t>(in.gcount()));
    for (std::string_view program : kProgramStarts) {
        if (start.starts_with(program)) {
            return false;
        }
    }
    return true;
}

std::string MailtoWithSubjectOnly(const std::string& url) {
    if (!LowerAscii(url.substr(0, 7)).starts_with("mailto:")) {
        return url;
    }
    const std::size_t query = url.find('?');
    std::string out = url.substr(0, query);
    if (query == std::string::npos) {
        return out;
    }
    std::size_t start = query + 1;
    // The <= lets a trailing "&" give one last, empty field. Example:
    // mailto:a@b?body=x&Subject=Hi&cc=c becomes mailto:a@b?Subject=Hi, keeping the first subject
    // field in its own spelling.
    while (start <= url.size()) {
        std::size_t end = url.find('&', start);
        if (end == std::string::npos) {
            end = url.size();
        }
        const std::string field = url.substr(start, end - start);
        if (LowerAscii(field.substr(0, 8)) == "subject=") {
            out += "?" + field;
            break;
        }
        start = end + 1;
    }
    return out;
}

} // namespace qv
