// The compiled side of qvpack import: every file a .chm holds, and its #SYSTEM settings.

#include "engine/parse/UrlHelpers.h"
#include "navpane/SearchText.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/import/ChmArchive.h"
#include "tools/qvpack/import/HelpImport.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

// The named file, or else the first file at the top with the extension.
std::string Choose(const std::string& named, const std::vector<std::string>& files,
                   std::string_view extension) {
    // A name given by #SYSTEM is used as is, minus a leading "/". Otherwise "toc.hhc" is found by
    // its lowercase extension, while "sub/toc.hhc" is passed over because it is not at the top.
    if (!named.empty()) {
        return named.front() == '/' ? named.substr(1) : named;
    }
    for (const auto& f : files) {
        if (f.find('/') == std::string::npos && LowerAscii(f).ends_with(extension)) {
            return f;
        }
    }
    return {};
}

} // namespace

TImportResult ImportCompiledHelp(const fs::path& chm, TImportFolder& folder,
                                 const TImportProgress& progress) {
    const TChmArchive archive(chm.string());
    TImportResult result;
    // Without a readable "/#SYSTEM", the settings stay empty and Lcid stays 0.
    const TChmSystem system = ParseChmSystem(archive.Read("/#SYSTEM").value_or(std::string()));
    result.Settings.Lcid = system.Lcid;
    // The code page derived from the locale decodes the title here and, later, the contents and
    // index files.
    const int codePage = CodePageForLcid(system.Lcid);
    result.Settings.Title = BookTextToUtf8(system.Title, codePage);

    // Names compare as the help's own reader compares them: without regard to case.
    std::set<std::string> known;
    // Only names that pass SafeRelativeName are known, and they are stored lowercased, so `exists`
    // matches "Index.HTM" to "index.htm".
    for (const auto& f : archive.Files()) {
        if (auto safe = SafeRelativeName(f)) {
            known.insert(LowerAscii(*safe));
        }
    }
    const auto exists = [&known](const std::string& n) { return known.count(LowerAscii(n)) > 0; };

    const std::string contents = Choose(system.ContentsFile, archive.Files(), ".hhc");
    const std::string index = Choose(system.IndexFile, archive.Files(), ".hhk");
    std::size_t refused = 0;
    std::size_t damaged = 0;
    std::size_t done = 0;
    std::uint64_t total = 0;
    // `done` counts every file visited, skipped ones included, so the progress call reports the
    // position within the whole list.
    for (const auto& f : archive.Files()) {
        ++done;
        const auto safe = SafeRelativeName(f);
        if (!safe) {
            ++refused;
            result.Notes.push_back("\"" + f + "\" would lie outside the folder; refused");
            continue;
        }
        const std::string lower = LowerAscii(*safe);
        // The contents and index become toc.txt and keywords.txt; chmcmd leaves a note of
        // its own beside the help's files.
        if (lower.ends_with(".hhc") || lower.ends_with(".hhk") || lower == "_#_readme_#_") {
            continue;
        }
        const auto bytes = archive.Read("/" + f);
        if (!bytes) {
            ++damaged;
            result.Notes.push_back(f + " cannot be read (damaged or too large); left out");
            continue;
        }
        // The running total is checked after each read, so the import stops once the files read so
        // far exceed kMaxChmTotalSize, with earlier files already written.
        total += bytes->size();
        if (total > kMaxChmTotalSize) {
            BadInput(chm.string() + ": the files it holds come to more than 2 GiB; refused");
        }
        folder.Write(*safe, *bytes);
        if (progress) {
            progress(done, archive.Files().size());
        }
    }
    // Only refused and damaged files are counted here; skipped contents and index files count as
    // neither, so a help holding only those never trips this check.
    if (!archive.Files().empty() && refused + damaged == archive.Files().size()) {
        BadInput(chm.string() + ": no file of the compiled help could be read");
    }
    // Links in the contents and index resolve relative to their own folder: "sub/toc.hhc" gives
    // "sub".
    const auto dirOf = [](const std::string& n) {
        return fs::path(n).parent_path().generic_string();
    };
    if (!contents.empty()) {
        if (const auto bytes = archive.Read("/" + contents)) {
            WriteContentsFile(*bytes, codePage, dirOf(contents), exists, folder, result);
        } else {
            result.Notes.push_back("the contents file " + contents + " cannot be read");
        }
    } else if (archive.Read("/#TOCIDX")) {
        result.Notes.push_back("the contents are only in their binary form, which is not read");
    }
    if (!index.empty()) {
        if (const auto bytes = archive.Read("/" + index)) {
            WriteIndexFile(*bytes, codePage, dirOf(index), exists, folder, result);
        } else {
            result.Notes.push_back("the index file " + index + " cannot be read");
        }
    }
    if (!system.DefaultTopic.empty()) {
        // The default topic resolves from the top, with an empty base directory.
        result.Settings.DefaultTopic = ResolveLocal(system.DefaultTopic, "", exists, folder);
    }
    return result;
}

} // namespace qv::pack
