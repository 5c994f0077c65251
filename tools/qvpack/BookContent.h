#pragma once
// A book's entries as `check` reads them, from a source folder (special files compiled as
// build compiles them) or from a built book (with its checksums verified).

#include "tools/qvpack/CheckReport.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::pack {

struct TBookEntry {
    std::string Name;
    std::string Bytes;
    std::string Source; // the file named in findings: a source file, or the entry name
};

class TBookContent {
public:
    void Add(std::string name, std::string bytes, std::string source);
    // Looked up as the viewer looks up entries: letter case does not count.
    const TBookEntry* Find(std::string_view name) const;
    const std::vector<TBookEntry>& Entries() const { return entries_; }

    // The source text of a special entry ("|TOC" -> toc.txt's text), for line numbers;
    // empty for a built book.
    std::map<std::string, std::string> SourceTexts;

private:
    std::vector<TBookEntry> entries_;
    std::map<std::string, std::size_t> index_; // folded name -> entries_ index
};

// Every file under `folder` as build packs it. Special files that do not compile are
// reported and left out.
void ReadSourceFolder(const std::filesystem::path& folder, TBookContent& content,
                      TCheckReport& report);
// Every entry of a built book; damaged entries (by the book's checksums) are reported.
void ReadBuiltBook(const std::string& path, TBookContent& content, TCheckReport& report);

} // namespace qv::pack
