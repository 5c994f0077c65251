/*
 * Loads a book's entries into a TBookContent, either from a source folder or from a built book,
 * and reports what cannot be read. Both readers go through Add, which keys entries by their folded
 * name, and Find looks up through the same fold. ReadSourceFolder compiles special files as it
 * goes and keeps their source text for line numbers. ReadBuiltBook verifies the book's checksums
 * first, then adds each entry except the checksum entry itself.
 */
#include "tools/qvpack/BookContent.h"

#include "container/QVFile.h"
#include "platform/TextCompare.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/EntryChecksums.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/SpecialEntries.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace qv::pack {

void TBookContent::Add(std::string name, std::string bytes, std::string source) {
    const std::string key = FoldKey(name);
    // A name already present in any letter case overwrites that entry in place, so Entries keeps
    // first-seen order and the last bytes win.
    if (const auto it = index_.find(key); it != index_.end()) {
        entries_[it->second] = {std::move(name), std::move(bytes), std::move(source)};
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.push_back({std::move(name), std::move(bytes), std::move(source)});
}

const TBookEntry* TBookContent::Find(std::string_view name) const {
    const auto it = index_.find(FoldKey(name));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void ReadSourceFolder(const fs::path& folder, TBookContent& content, TCheckReport& report) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        BadInput("not a folder: " + folder.string());
    }
    std::vector<fs::path> files;
    // Errors go into ec rather than exceptions; the loop stops at the first one, and the check
    // below turns it into a single input error.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        BadInput("cannot read " + folder.string() + ": " + ec.message());
    }
    // Sorted by path so entries, and with them findings, come in the same order whatever order the
    // file system lists them in.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string rel = file.lexically_relative(folder).generic_string();
        std::string bytes = ReadWholeFile(file);
        const auto special = SpecialEntryForFile(rel);
        if (!special) {
            content.Add(rel, std::move(bytes), rel);
            continue;
        }
        // Copied before the bytes are moved into the compiler, and kept even when compiling fails.
        content.SourceTexts[*special] = bytes;
        try {
            content.Add(*special, SpecialSourceToEntry(*special, std::move(bytes)), rel);
        } catch (const std::exception& e) {
            // The contents and keywords compilers name the file and line themselves
            // ("toc.txt:3: ..."); the template compiler names neither.
            std::string message = e.what();
            int line = 0;
            if (message.rfind(rel + ":", 0) == 0) {
                std::size_t at = rel.size() + 1;
                while (at < message.size() && message[at] >= '0' && message[at] <= '9') {
                    line = line * 10 + (message[at++] - '0');
                }
                message = message.substr(std::min(
                    message.size(), at + (at < message.size() && message[at] == ':' ? 1 : 0)));
                message.erase(0, message.find_first_not_of(' '));
            }
            report.Add(TSeverity::Error, "source files", rel, line, "does not compile: " + message);
        }
    }
}

void ReadBuiltBook(const std::string& path, TBookContent& content, TCheckReport& report) {
    TQVFile book;
    OpenBook(book, path);
    const TChecksumResult sums = VerifyChecksums(book);
    // Damaged entries are reported here, but the loop below does not skip them.
    for (const auto& d : sums.Damaged) {
        report.Add(TSeverity::Error, "damaged entries", d.Name, 0, "the entry " + d.Problem);
    }
    // Entries without a checksum earn a note only when the book records checksums at all.
    if (sums.Present) {
        for (const auto& name : sums.Unrecorded) {
            report.Add(TSeverity::Note, "damaged entries", name, 0,
                       "the entry has no checksum (added after the book was built?)");
        }
    }
    for (int i = 0; i < book.EntryCount(); ++i) {
        const std::string name = book.EntryName(i);
        if (SameTextLocale(name, kChecksumEntry)) {
            continue;
        }
        content.Add(name, book.ReadEntry(name)->ToString(), name);
    }
}

} // namespace qv::pack
