// qvpack extract BOOK DIR: a source folder that `build` turns back into an equivalent book.

#include "container/QVFile.h"
#include "navpane/SearchIndex.h"
#include "platform/Exception.h"
#include "platform/TextCompare.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/EntryChecksums.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/SpecialEntries.h"
#include "tools/qvpack/TerminalText.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

// Entry names come from the book, which may be hostile: only plain relative paths
// below the target folder are written. Anything that could climb out of it, name an
// absolute path or hold a NUL is refused.
std::optional<fs::path> SafeRelativePath(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    fs::path result;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return std::nullopt;
        }
        result /= part;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return result;
}

} // namespace

int RunExtract(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        Usage("extract takes a book and a folder");
    }
    TQVFile file;
    OpenBook(file, args[0]);
    const fs::path target = args[1];
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) {
        BadInput("cannot create " + target.string() + ": " + ec.message());
    }
    // One entry that cannot be written (a file "a" where "a/b" needs a folder, a full
    // disk) is reported and the others are still written; the status tells at the end.
    int refused = 0;
    const auto skip = [&](const std::string& name, const std::string& why) {
        err << "qvpack: skipped entry " << TerminalSafe(name) << ": " << why << "\n";
        ++refused;
    };
    for (int i = 0; i < file.EntryCount(); ++i) {
        const std::string name = file.EntryName(i);
        if (name == kSearchIndexEntry || SameTextLocale(name, kChecksumEntry)) {
            continue; // made again by build from what it packs
        }
        std::optional<fs::path> relative;
        if (const auto special = FileForSpecialEntry(name)) {
            relative = fs::path(*special);
        } else if (SpecialEntryForFile(name)) {
            // An ordinary entry named like a special file would come back as the special
            // entry; there is no source form for it.
            relative.reset();
        } else {
            relative = SafeRelativePath(name);
        }
        if (!relative) {
            skip(name, "not a safe file name");
            continue;
        }
        const fs::path path = target / *relative;
        const TMemoryStream* data = file.ReadEntryAt(file.Entries()[static_cast<size_t>(i)].Offset);
        std::string bytes(data->View());
        try {
            if (FileForSpecialEntry(name)) {
                bytes = SpecialEntryToSource(name, std::move(bytes));
            }
            fs::create_directories(path.parent_path(), ec);
            if (ec) {
                BadInput("cannot create " + path.parent_path().string() + ": " + ec.message());
            }
            WriteWholeFile(path, bytes);
        } catch (const std::exception& e) {
            skip(name, TerminalSafe(e.what()));
        }
    }
    const int made = (file.FindIndex(kSearchIndexEntry) >= 0 ? 1 : 0) +
                     (file.EntryExists(kChecksumEntry) ? 1 : 0);
    const int written = file.EntryCount() - refused - made;
    out << "extracted " << written << " entries into " << target.string() << "\n";
    return refused == 0 ? kExitOk : kExitBadInput;
}

} // namespace qv::pack
