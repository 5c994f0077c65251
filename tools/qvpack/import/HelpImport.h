#pragma once
// qvpack import: an HTML Help project (.hhp with its .hhc contents and .hhk index) or a
// compiled help file (.chm) turned into a qv source folder that `qvpack build` packs.
//
// What maps: topics, pictures, style sheets and every other file of the help (from a
// project: the [FILES] list, the topics of the contents and index, and what those pages
// and style sheets refer to inside the project folder; from a compiled file: every file
// it holds); the contents into toc.txt with the pictures; the index into keywords.txt
// with sub-keywords and "See Also"; title, default topic, language (LCID and the
// character set of its code page) and a maximized main window into config.txt. What
// does not: see the notes each reader adds, and the manual's import page.

#include "tools/qvpack/import/ImportFolder.h"
#include "tools/qvpack/import/ImportSettings.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qv::pack {

using TImportProgress = std::function<void(std::size_t done, std::size_t total)>;

struct TImportResult {
    TImportSettings Settings;
    std::size_t ContentsNodes = 0;
    std::size_t Keywords = 0;
    bool HasContents = false;
    std::vector<std::string> Notes; // what was left out or changed, one line each
};

// Both throw CommandError (exit 1) naming the file for input they cannot read.
TImportResult ImportHelpProject(const std::filesystem::path& hhp, TImportFolder& folder,
                                const TImportProgress& progress);
TImportResult ImportCompiledHelp(const std::filesystem::path& chm, TImportFolder& folder,
                                 const TImportProgress& progress);

// Shared by both readers.

// "%XX" escapes decoded; a "%" that starts none stays.
std::string PercentDecoded(std::string_view text);

//
// A Local of a contents or index file as the book's topic reference: addresses stay as
// they are; "ms-its:file.chm::/page.htm" and "/page.htm" name a page from the top of the
// help, anything else from `baseDir` (the folder of the contents file); a "%20" is
// decoded when only the decoded name exists. Empty when the name leaves the help.
std::string ResolveLocal(const std::string& local, const std::string& baseDir,
                         const std::function<bool(const std::string&)>& exists,
                         const TImportFolder& folder);
// Writes toc.txt or keywords.txt from a contents or index file's bytes, and checks that
// the result compiles.
void WriteContentsFile(std::string_view bytes, int codePage, const std::string& baseDir,
                       const std::function<bool(const std::string&)>& exists, TImportFolder& folder,
                       TImportResult& result);
void WriteIndexFile(std::string_view bytes, int codePage, const std::string& baseDir,
                    const std::function<bool(const std::string&)>& exists, TImportFolder& folder,
                    TImportResult& result);

} // namespace qv::pack
