// The project side of qvpack import: a .hhp and the files of its folder.

#include "engine/parse/UrlHelpers.h"
#include "navpane/SearchText.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/HtmlTitle.h"
#include "tools/qvpack/PageScan.h"
#include "tools/qvpack/import/HelpImport.h"
#include "tools/qvpack/import/HelpProject.h"
#include "tools/qvpack/import/Sitemap.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>
#include <unordered_map>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

bool EndsWith(const std::string& name, std::string_view suffix) {
    // The suffix must be passed in lower case; only the name is lowered.
    return LowerAscii(name).ends_with(suffix);
}

// The files a style sheet pulls in: url(...) values and @import strings.
std::vector<std::string> StyleSheetReferences(std::string_view css) {
    std::vector<std::string> refs;
    // Searches run on a lower-cased copy so "URL(" and "@IMPORT" match, while values are cut from
    // the original text to keep their case.
    const std::string lower = LowerAscii(css);
    for (std::size_t at = lower.find("url("); at != std::string::npos;
         at = lower.find("url(", at + 4)) {
        const std::size_t close = css.find(')', at + 4);
        if (close == std::string_view::npos) {
            break;
        }
        std::string value(css.substr(at + 4, close - at - 4));
        // Quotes and blanks round the value are trimmed: url( "img/a.png" ) gives img/a.png.
        value.erase(0, value.find_first_not_of(" \t\r\n\"'"));
        value.erase(value.find_last_not_of(" \t\r\n\"'") + 1);
        refs.push_back(value);
    }
    for (std::size_t at = lower.find("@import"); at != std::string::npos;
         at = lower.find("@import", at + 7)) {
        const std::size_t open = css.find_first_of("\"'", at + 7);
        const std::size_t semicolon = css.find(';', at + 7);
        // Only a quoted @import counts, and only when the quote comes before the next ";";
        // "@import url(x.css);" with no quotes is left to the url( loop.
        if (open == std::string_view::npos || open > semicolon) {
            continue;
        }
        const std::size_t close = css.find(css[open], open + 1);
        if (close != std::string_view::npos) {
            refs.emplace_back(css.substr(open + 1, close - open - 1));
        }
    }
    return refs;
}

// A reference of a page or style sheet as a project file name, resolved against the
// folder of the file that holds it; nullopt for addresses, anchors in the same page and
// names that leave the project.
std::optional<std::string> LocalFileOf(std::string target, const std::string& dir) {
    // With dir "doc": "b.htm#top" gives "doc/b.htm", "../img/a.png" gives "img/a.png", and
    // "mailto:x" and "#top" give nullopt.
    if (target.empty() || target.front() == '#' || IsExternalAddress(target)) {
        return std::nullopt;
    }
    const std::size_t colon = target.find(':');
    // A colon beyond index 1 and before any slash is a scheme: "ms-its:a.chm::/p.htm" is dropped,
    // while "img/a:b.png", whose slash comes first, is kept.
    if (colon != std::string::npos && colon > 1 && target.find('/') > colon) {
        return std::nullopt; // a scheme: javascript:, file:, ms-its:, ...
    }
    if (const std::size_t cut = target.find_first_of("#?"); cut != std::string::npos) {
        target.erase(cut);
    }
    // A query or anchor alone leaves nothing after the cut; root-relative "/x" names are not
    // resolved here.
    if (target.empty() || target.front() == '/') {
        return std::nullopt;
    }
    return SafeRelativeName(dir.empty() ? target : dir + "/" + target);
}

class TProjectReader {
public:
    // root_ is the canonical project folder because LookUp compares canonical file paths against
    // it.
    TProjectReader(const fs::path& hhp, TImportFolder& folder) : hhp_(hhp), folder_(folder) {
        std::error_code ec;
        root_ = fs::weakly_canonical(fs::absolute(hhp).parent_path(), ec);
        if (ec) {
            BadInput("cannot read " + hhp.string() + ": " + ec.message());
        }
    }

    // The file of the project a name stands for, if it is one: a regular file inside
    // the project folder, also after following links.
    std::optional<fs::path> FileOf(const std::string& relative) const {
        // Pages name the same few files (style sheets, pictures, each other) again and
        // again; each answer costs several system calls.
        if (const auto known = fileOf_.find(relative); known != fileOf_.end()) {
            return known->second;
        }
        // Misses are cached as nullopt too, so a missing name costs its system calls once.
        return fileOf_[relative] = LookUp(relative);
    }
    // canonical follows links, so a link inside the folder that points outside yields a relative
    // form starting with ".." and is refused. An empty relative form, as for a path on another
    // drive, is refused too.
    std::optional<fs::path> LookUp(const std::string& relative) const {
        std::error_code ec;
        const fs::path path = root_ / fs::path(relative);
        if (!fs::is_regular_file(path, ec)) {
            return std::nullopt;
        }
        const fs::path real = fs::canonical(path, ec);
        if (ec) {
            return std::nullopt;
        }
        const fs::path inside = real.lexically_relative(root_);
        if (inside.empty() || *inside.begin() == "..") {
            return std::nullopt;
        }
        return real;
    }
    bool Exists(const std::string& relative) const { return FileOf(relative).has_value(); }
    // The project file a link names: as written, or with its "%20"s decoded, as browsers
    // and HTML Help find it.
    std::optional<std::string> Existing(const std::string& relative) const {
        // Tried as written first. Only a name holding "%" is decoded, and the decoded form must
        // again be a safe name that exists; e.g. "my%20page.htm" gives "my page.htm" when only
        // that file is there.
        if (Exists(relative)) {
            return relative;
        }
        if (relative.find('%') != std::string::npos) {
            if (auto decoded = SafeRelativeName(PercentDecoded(relative));
                decoded && Exists(*decoded)) {
                return decoded;
            }
        }
        return std::nullopt;
    }

    // A name the project itself gives ([FILES], the contents and index files): one that
    // leaves the folder is refused with a note naming where it stands.
    std::optional<std::string> Named(const std::string& name, int line, TImportResult& result) {
        auto safe = SafeRelativeName(name);
        // The note names the project file, plus ":line" for [FILES] entries; the contents and
        // index names pass 0 and get no line.
        const std::string where =
            hhp_.filename().string() + (line > 0 ? ":" + std::to_string(line) : "");
        if (!safe) {
            result.Notes.push_back(where + ": \"" + name +
                                   "\" lies outside the project folder; refused");
            return std::nullopt;
        }
        if (!Exists(*safe)) {
            result.Notes.push_back(where + ": " + name + " not found; left out");
            return std::nullopt;
        }
        return safe;
    }

    void Want(const std::string& relative) {
        // seen_ holds lower-cased names, so a file is queued once however its links spell it; the
        // queue keeps the first spelling met.
        if (seen_.insert(LowerAscii(relative)).second) {
            queue_.push_back(relative);
        }
    }

    // Copies what is wanted and, page by page, what it refers to.
    void CopyAll(const TImportProgress& progress) {
        // Breadth-first walk: each page's links are queued as they are found, and seen_ keeps a
        // file from being read twice, so the loop ends when no new file turns up. Contents, index
        // and project files are never copied here, and names that no longer resolve are skipped.
        std::size_t done = 0;
        while (!queue_.empty()) {
            const std::string name = queue_.front();
            queue_.pop_front();
            const auto file = FileOf(name);
            if (!file || EndsWith(name, ".hhc") || EndsWith(name, ".hhk") ||
                EndsWith(name, ".hhp")) {
                continue;
            }
            const std::string dir = fs::path(name).parent_path().generic_string();
            if (IsHtmlFileName(name)) {
                const std::string html = ReadWholeFile(*file);
                for (const auto& ref : ScanPage(html).References) {
                    const auto target = LocalFileOf(ref.Target, dir);
                    if (!target) {
                        continue;
                    }
                    if (const auto file = Existing(*target)) {
                        Want(*file);
                    } else {
                        // The help had this dead link already; say so before build refuses.
                        if (missing_++ == 0) {
                            firstMissing_ = name + " -> " + ref.Target;
                        }
                    }
                }
                // The page is written after its links are queued; Write may still rewrite links to
                // renamed files.
                folder_.Write(name, html);
            } else if (EndsWith(name, ".css")) {
                const std::string css = ReadWholeFile(*file);
                for (const auto& ref : StyleSheetReferences(css)) {
                    if (const auto target = LocalFileOf(ref, dir)) {
                        if (const auto file = Existing(*target)) {
                            Want(*file);
                        }
                    }
                }
                folder_.Write(name, css);
            } else {
                // Neither page nor style sheet: copied unchanged from the resolved real path.
                folder_.Copy(name, *file);
            }
            ++done;
            if (progress) {
                // total grows as new references are found, so done/total can drop while the walk
                // runs.
                progress(done, done + queue_.size());
            }
        }
    }

    void NoteMissing(TImportResult& result) const {
        if (missing_ > 0) {
            result.Notes.push_back(std::to_string(missing_) +
                                   " links in the pages lead to files the project does not have "
                                   "(first: " +
                                   firstMissing_ + "); qvpack check lists them");
        }
    }

private:
    // Mutable so the const lookups FileOf and Exists can fill the cache.
    mutable std::unordered_map<std::string, std::optional<fs::path>> fileOf_;
    std::size_t missing_ = 0;
    std::string firstMissing_;
    fs::path hhp_;
    fs::path root_;
    TImportFolder& folder_;
    std::set<std::string> seen_;
    std::deque<std::string> queue_;
};

// The Locals of a contents or index file, for the copy list.
void WantTopicsOf(const std::string& bytes, int codePage, const std::string& baseDir,
                  TProjectReader& reader) {
    // Each local is tried first from the folder of the contents or index file, then, if it starts
    // with "/", from the top of the project. Names that resolve neither way are not queued.
    for (const auto& entry : ReadSitemap(bytes, codePage).Entries) {
        for (const auto& local : entry.AllParams("local")) {
            if (const auto name = LocalFileOf(local, baseDir); name && reader.Existing(*name)) {
                reader.Want(*reader.Existing(*name));
            } else if (!local.empty() && local.front() == '/') {
                if (auto top = SafeRelativeName(local.substr(1)); top && reader.Exists(*top)) {
                    reader.Want(*top);
                }
            }
        }
    }
}

} // namespace

TImportResult ImportHelpProject(const fs::path& hhp, TImportFolder& folder,
                                const TImportProgress& progress) {
    // Order matters. Settings and code page come first because the title and the contents and
    // index files are decoded with the code page. The file list, contents, index and default topic
    // then only queue names. CopyAll copies them with what they link to, and toc.txt and
    // keywords.txt are written last.
    const std::string text = ReadWholeFile(hhp);
    const THelpProject project = ReadHelpProject(text);
    // A text with none of the three sections is refused rather than imported as an empty book.
    if (project.Options.empty() && project.Files.empty() && project.Windows.empty()) {
        BadInput(hhp.string() + ": not an HTML Help project (no [OPTIONS], [WINDOWS] or [FILES])");
    }
    TImportResult result;
    TProjectReader reader(hhp, folder);
    const THelpWindow* window = project.MainWindow();
    // Returns the first non-empty choice, so a project option wins over the main window's value,
    // e.g. Title over the caption.
    const auto pick = [](std::initializer_list<std::string> choices) {
        for (const auto& c : choices) {
            if (!c.empty()) {
                return c;
            }
        }
        return std::string();
    };
    const std::string none;
    result.Settings.Lcid = ParseLcid(project.Option("Language"));
    if (window != nullptr) {
        // Show state 3 is the maximized case noted in THelpWindow; sizes the window does not give
        // stay -1, and ImportMainFormText then keeps its defaults.
        result.Settings.Maximized = window->ShowState == 3;
        result.Settings.WindowWidth = window->Width;
        result.Settings.WindowHeight = window->Height;
        result.Settings.NavWidth = window->NavWidth;
    }
    // 0 for western locales, as CodePageForLcid returns.
    const int codePage = CodePageForLcid(result.Settings.Lcid);
    result.Settings.Title =
        BookTextToUtf8(pick({project.Option("Title"), window ? window->Caption : none}), codePage);

    // [FILES] names carry their line numbers, so a refused or missing one is noted where it
    // stands.
    for (const auto& f : project.Files) {
        if (auto name = reader.Named(f.Name, f.Line, result)) {
            reader.Want(*name);
        }
    }
    const auto exists = [&reader](const std::string& n) { return reader.Exists(n); };
    const std::string contents =
        pick({project.Option("Contents file"), window ? window->Contents : none});
    const std::string index = pick({project.Option("Index file"), window ? window->Index : none});
    std::optional<std::string> contentsName;
    std::optional<std::string> indexName;
    if (!contents.empty()) {
        contentsName = reader.Named(contents, 0, result);
    }
    if (!index.empty()) {
        indexName = reader.Named(index, 0, result);
    }
    const auto dirOf = [](const std::string& n) {
        return fs::path(n).parent_path().generic_string();
    };
    std::string contentsBytes;
    std::string indexBytes;
    if (contentsName) {
        // Named already confirmed the file, so FileOf is served from the cache and holds a path.
        contentsBytes = ReadWholeFile(*reader.FileOf(*contentsName));
        WantTopicsOf(contentsBytes, codePage, dirOf(*contentsName), reader);
    }
    if (indexName) {
        indexBytes = ReadWholeFile(*reader.FileOf(*indexName));
        WantTopicsOf(indexBytes, codePage, dirOf(*indexName), reader);
    }
    // Default topic first, then the window's default topic, then its home page.
    const std::string start =
        pick({project.Option("Default topic"), window ? window->DefaultTopic : none,
              window ? window->Home : none});
    if (!start.empty()) {
        // Resolved from the top of the project, and also queued so the start page is copied even
        // when no list names it.
        result.Settings.DefaultTopic = ResolveLocal(start, "", exists, folder);
        if (const auto name = LocalFileOf(start, ""); name && reader.Existing(*name)) {
            reader.Want(*reader.Existing(*name));
        }
    }

    reader.CopyAll(progress);
    reader.NoteMissing(result);
    if (contentsName) {
        WriteContentsFile(contentsBytes, codePage, dirOf(*contentsName), exists, folder, result);
    }
    if (indexName) {
        WriteIndexFile(indexBytes, codePage, dirOf(*indexName), exists, folder, result);
    }
    return result;
}

} // namespace qv::pack
