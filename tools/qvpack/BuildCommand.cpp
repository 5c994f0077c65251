// qvpack build SRC_DIR -o OUT [--viewer PATH | --data-only] [--entry NAME=FILE]...
//              [--strict | --no-check] [--no-index]

#include "container/QVFile.h"
#include "navpane/FTSearch.h"
#include "navpane/SearchIndex.h"
#include "navpane/SearchText.h"
#include "platform/Exception.h"
#include "platform/TextCompare.h"
#include "tools/qvpack/BookCheck.h"
#include "tools/qvpack/BookContent.h"
#include "tools/qvpack/BuildDefaults.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/EntryChecksums.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/HtmlTitle.h"
#include "tools/qvpack/SpecialEntries.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

// Everything ParseBuildArgs takes from the command line; Source and Output must both be set,
// Strict excludes NoCheck, and Viewer excludes DataOnly.
struct TBuildOptions {
    fs::path Source;
    fs::path Output;
    std::string Viewer;
    bool DataOnly = false;
    bool Index = true;    // write the search index
    bool Strict = false;  // warnings of the check fail the build too
    bool NoCheck = false; // build without checking (for books broken on purpose)
    // Passed to SetCompressionLevel; the parser accepts only a single digit from 0 to 9.
    int Level = 9;
    std::vector<std::pair<std::string, fs::path>> Extra; // --entry NAME=FILE
};

struct TPlannedEntry {
    std::string Name;
    fs::path File;
    bool Special = false; // a special file in its source form, translated when packed
};

TBuildOptions ParseBuildArgs(const Args& args) {
    TBuildOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument as this option's value, moving i past it, or stops with a
        // usage error when none is left.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= args.size()) {
                Usage(std::string(what) + " needs a value");
            }
            return args[++i];
        };
        if (a == "-o" || a == "--output") {
            o.Output = value("-o");
        } else if (a == "--viewer") {
            o.Viewer = value("--viewer");
        } else if (a == "--no-index") {
            o.Index = false;
        } else if (a == "--data-only") {
            o.DataOnly = true;
        } else if (a == "--strict") {
            o.Strict = true;
        } else if (a == "--no-check") {
            o.NoCheck = true;
        } else if (a == "--level") {
            const std::string v = value("--level");
            if (v.size() != 1 || v[0] < '0' || v[0] > '9') {
                Usage("--level takes 0 to 9");
            }
            o.Level = v[0] - '0';
        } else if (a == "--entry") {
            const std::string v = value("--entry");
            const auto eq = v.find('=');
            // The name must not be empty; the split is at the first '=', so "a=b=c" names entry
            // "a" with file "b=c".
            if (eq == std::string::npos || eq == 0) {
                Usage("--entry takes NAME=FILE");
            }
            o.Extra.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (!a.empty() && a[0] == '-') {
            Usage("unknown option " + a);
        } else if (o.Source.empty()) {
            o.Source = a;
        } else {
            Usage("unexpected argument " + a);
        }
    }
    if (o.Source.empty() || o.Output.empty()) {
        Usage("build needs a source folder and -o OUT");
    }
    if (o.Strict && o.NoCheck) {
        Usage("--strict and --no-check exclude each other");
    }
    if (o.DataOnly && !o.Viewer.empty()) {
        Usage("--viewer and --data-only exclude each other");
    }
    return o;
}

// The viewer beside this program (a build tree, or an installed pair), else the
// installed one, so an author's own copy of qvpack still finds a viewer.
std::string DefaultViewer() {
    std::error_code ec;
    // /proc/self/exe names this program's own file on Linux; if it cannot be read, there is no
    // candidate beside the program.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path beside = ec ? fs::path() : self.parent_path() / "qvview";
#ifdef QV_INSTALLED_VIEWER
    if (beside.empty() || !fs::is_regular_file(beside, ec)) {
        if (fs::is_regular_file(QV_INSTALLED_VIEWER, ec)) {
            return QV_INSTALLED_VIEWER;
        }
    }
#endif
    // Without the installed fallback compiled in, or when that file is absent too, this path is
    // returned whether or not it exists.
    return beside.string();
}

std::vector<TPlannedEntry> PlanEntries(const TBuildOptions& o) {
    std::error_code ec;
    if (!fs::is_directory(o.Source, ec)) {
        BadInput("not a folder: " + o.Source.string());
    }
    // Each source file's canonical path is compared with this one below, so an output inside the
    // source folder is left out, however its path is spelled.
    const fs::path outputAbs = fs::weakly_canonical(o.Output, ec);
    std::vector<TPlannedEntry> planned;
    fs::recursive_directory_iterator it(o.Source, fs::directory_options::none, ec);
    if (ec) {
        BadInput("cannot read " + o.Source.string() + ": " + ec.message());
    }
    for (const auto& item : it) {
        if (!item.is_regular_file(ec)) {
            continue;
        }
        if (fs::weakly_canonical(item.path(), ec) == outputAbs) {
            continue; // never pack the book into itself
        }
        const std::string rel = item.path().lexically_relative(o.Source).generic_string();
        const auto special = SpecialEntryForFile(rel);
        // Special files are planned under their entry name and kept in source form; other files go
        // under their path relative to the source folder, with '/' separators.
        planned.push_back({special ? *special : rel, item.path(), special.has_value()});
    }
    // Directory order is the file system's; a sorted plan makes builds reproducible.
    std::sort(planned.begin(), planned.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    // An --entry file replaces a planned entry whose name matches with letter case ignored, taking
    // the given name and being packed as is, not compiled; otherwise it is appended after the
    // sorted plan in command-line order. A repeated --entry name therefore replaces the earlier
    // one.
    for (const auto& extra : o.Extra) {
        // Named, not bound: clang 14 cannot capture structured bindings in a lambda.
        const std::string& name = extra.first;
        const fs::path& file = extra.second;
        auto same = std::find_if(planned.begin(), planned.end(),
                                 [&](const auto& p) { return SameTextLocale(p.Name, name); });
        if (same != planned.end()) {
            same->File = file;
            same->Name = name;
            same->Special = false;
        } else {
            planned.push_back({name, file});
        }
    }
    // Names must be unique by folded key, the way the viewer looks them up: "Intro.htm" and
    // "intro.htm" in one source stop the build here instead of one overwriting the other in
    // TBookContent::Add.
    std::map<std::string, std::string> seen; // folded name -> name
    for (const auto& p : planned) {
        auto [pos, fresh] = seen.emplace(FoldKey(p.Name), p.Name);
        if (!fresh) {
            BadInput("two files give the same entry name (letter case does not count): " +
                     pos->second + " and " + p.Name);
        }
    }
    return planned;
}

void CopyViewer(const std::string& viewer, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_regular_file(viewer, ec)) {
        BadInput("viewer not found: " + viewer +
                 " (build qvview, name one with --viewer, or use --data-only)");
    }
    // The viewer is copied first; the book file is then opened on this same path.
    fs::copy_file(viewer, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        BadInput("cannot copy the viewer " + viewer + ": " + ec.message());
    }
}

} // namespace

namespace {

// Reads every planned file (special files compiled) into memory, where the defaults and
// the check work on it before anything is written.
TBookContent ReadPlanned(const TBuildOptions& o, const std::vector<TPlannedEntry>& planned,
                         std::ostream& err) {
    TBookContent content;
    const bool progress = ProgressWanted();
    std::size_t done = 0;
    for (const auto& p : planned) {
        std::string bytes = ReadWholeFile(p.File);
        if (p.Special) {
            // The source text is kept for line numbers in findings; a special file that does not
            // compile stops the build here, where ReadSourceFolder only reports it and goes on.
            content.SourceTexts[p.Name] = bytes;
            try {
                bytes = SpecialSourceToEntry(p.Name, std::move(bytes));
            } catch (const Exception& e) {
                BadInput(p.File.string() + ": " + e.what());
            }
        }
        // Findings name the file as the author knows it: relative to the source folder.
        const fs::path relative = p.File.lexically_relative(o.Source);
        // An --entry file outside the source folder gives a relative path starting with "..", so
        // findings name it by its path as given instead.
        const bool inside = !relative.empty() && *relative.begin() != "..";
        content.Add(p.Name, std::move(bytes), (inside ? relative : p.File).generic_string());
        // Progress is shown every 64 files and on the last one, rewriting one line with '\r'; the
        // escape below clears that line at the end.
        if (progress && (++done % 64 == 0 || done == planned.size())) {
            err << "\rreading " << done << "/" << planned.size() << std::flush;
        }
    }
    if (progress) {
        err << "\r\x1b[K" << std::flush;
    }
    return content;
}

// The check build runs: the summary always, the findings when they stop the build.
void CheckBeforeWriting(const TBuildOptions& o, const TBookContent& content, std::ostream& out,
                        std::ostream& err) {
    if (o.NoCheck) {
        return;
    }
    TCheckReport report;
    CheckBook(content, report, ProgressOptions(err, "checking"));
    // With --strict, warnings fail too; a failing check prints every finding to err, and nothing
    // has been written yet.
    if (!report.Passes(o.Strict)) {
        report.Print(err);
        BadInput("the book was not written: the check found " + report.Summary() +
                 (o.Strict ? " (--strict)" : ""));
    }
    out << "check: " << report.Summary();
    if (!report.Findings().empty()) {
        out << " (qvpack check " << o.Source.string() << " lists them)";
    }
    out << "\n";
}

} // namespace

int RunBuild(const Args& args, std::ostream& out, std::ostream& err) {
    const TBuildOptions o = ParseBuildArgs(args);
    const std::vector<TPlannedEntry> planned = PlanEntries(o);
    TBookContent content = ReadPlanned(o, planned, err);
    // Defaults are added before the check, so the check sees the book as it will be packed.
    AddMissingDefaults(content, out);
    CheckBeforeWriting(o, content, out, err);
    // An empty viewer name means a data-only book: nothing is copied, and no execute bits are
    // added.
    const std::string viewer = o.DataOnly ? "" : (o.Viewer.empty() ? DefaultViewer() : o.Viewer);

    // Written beside the target and renamed at the end, so a failed build never leaves
    // a half-written book under the final name.
    fs::path temp = o.Output;
    temp += ".partial";
    std::error_code ec;
    // A leftover .partial file is removed first, with errors ignored.
    fs::remove(temp, ec);
    struct RemoveOnFailure {
        fs::path Path;
        bool Keep = false;
        // Runs on any exit from RunBuild, including one by exception, and deletes the temporary
        // file until Keep is set after the rename.
        ~RemoveOnFailure() {
            if (!Keep) {
                std::error_code ignored;
                fs::remove(Path, ignored);
            }
        }
    } guard{temp};

    if (!viewer.empty()) {
        CopyViewer(viewer, temp);
    }
    TQVFile file;
    file.SetCompressionLevel(o.Level);
    if (!file.Open(temp.string(), viewer.empty() ? -1 : 1)) {
        BadInput("cannot write " + temp.string());
    }
    const bool progress = ProgressWanted();
    std::size_t done = 0;
    TChecksumRecorder checksums;
    std::vector<TIndexSourceTopic> indexed;
    std::string config;
    const auto& entries = content.Entries();
    try {
        for (const auto& e : entries) {
            // Only entries whose source is an HTML file get a title, which is stored with the
            // entry and passed to IsSearchableTopic.
            const std::string title = IsHtmlFileName(e.Source) ? HtmlTitle(e.Bytes) : std::string();
            // The configuration's bytes are kept to choose the code page the search index is built
            // with.
            if (e.Name == "|CONFIG") {
                config = e.Bytes;
            }
            // When the build writes the index itself, a source entry under that name would collide
            // with it.
            if (o.Index && e.Name == kSearchIndexEntry) {
                BadInput(e.Source + ": the entry " + e.Name +
                         " is the search index, which the build writes (or use --no-index)");
            }
            if (o.Index && IsSearchableTopic(e.Name, title)) {
                indexed.push_back({e.Name, title, e.Bytes});
            }
            file.AddEntry(e.Name, title, e.Bytes);
            // Each entry's checksum is recorded from the same bytes that were packed.
            checksums.Add(e.Name, e.Bytes);
            ++done;
            if (progress && (done % 64 == 0 || done == entries.size())) {
                err << "\rpacking " << done << "/" << entries.size() << std::flush;
            }
        }
        if (o.Index) {
            if (progress) {
                err << "\rindexing " << indexed.size() << " topics" << std::flush;
            }
            const std::string index = BuildSearchIndex(indexed, BookCodePage(config));
            // The index is added after every topic and gets a checksum of its own.
            file.AddEntry(kSearchIndexEntry, "", index);
            checksums.Add(kSearchIndexEntry, index);
        }
        // The checksum entry goes last so it can list every entry before it, the index included.
        file.AddEntry(kChecksumEntry, "", checksums.Text());
        file.Close();
    } catch (const EQVFileError& e) {
        BadInput(temp.string() + ": " + e.what());
    }
    if (progress) {
        err << "\r\x1b[K";
    }
    if (!viewer.empty()) {
        // A book that carries the viewer is made executable for owner, group and others.
        fs::permissions(temp,
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ec);
    }
    // Only now does the finished book take the final name; if the rename fails, guard deletes the
    // temporary file.
    fs::rename(temp, o.Output, ec);
    if (ec) {
        BadInput("cannot write " + o.Output.string() + ": " + ec.message());
    }
    guard.Keep = true;
    // The count covers content entries only, without the search index and checksum entries.
    out << "packed " << entries.size() << " entries into " << o.Output.string() << "\n";
    return kExitOk;
}

} // namespace qv::pack
