/*
 * Reads and writes whole files, opens books and tells whether progress is wanted. Every failure
 * becomes a BadInput error that names the path.
 */
#include "tools/qvpack/FileUtil.h"

#include "container/QVFile.h"
#include "tools/qvpack/CommandError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace qv::pack {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        BadInput("cannot read " + path.string() + ": " + std::strerror(errno));
    }
    // Reading to the end sets eofbit, which is the normal finish, so only bad() afterwards marks a
    // read error.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        BadInput("cannot read " + path.string());
    }
    return bytes;
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        BadInput("cannot write " + path.string() + ": " + std::strerror(errno));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check after it also catches write errors that only the
    // flush reports.
    out.close();
    if (!out) {
        BadInput("cannot write " + path.string());
    }
}

void OpenBook(TQVFile& file, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        BadInput("cannot open " + path + ": " +
                 (std::filesystem::exists(path, ec) ? "not a regular file" : "no such file"));
    }
    // Checked before Open, so an unreadable file gets the system's reason instead of the "not a qv
    // book" message.
    if (::access(path.c_str(), R_OK) != 0) {
        BadInput("cannot open " + path + ": " + std::strerror(errno));
    }
    if (!file.Open(path, 0)) {
        BadInput("not a qv book: " + path + " (no container at the end of the file)");
    }
}

bool ProgressWanted() { return ::isatty(STDERR_FILENO) == 1; }

} // namespace qv::pack
