/*
 * Guards and writes the import's output folder. SafeRelativeName and IsExternalAddress screen the
 * names that come from the help. Write and Copy route each help file through Prepare, which maps
 * it to its entry name with EntryFor, records a rename, creates parent folders and counts the
 * file. Write passes HTML pages through FollowRenames so their links to renamed files follow the
 * new names, while Copy copies other files unchanged. WriteSourceFile writes the folder's own
 * files at its top, outside that renaming and counting.
 */
#include "tools/qvpack/import/ImportFolder.h"

#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/HtmlTitle.h"
#include "tools/qvpack/SpecialEntries.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace qv::pack {

// Rebuilds the path from its slash-separated parts: empty and "." parts vanish, and ".." drops the
// part before it. A ".." with nothing to drop refuses the whole name. E.g. "a\b/../c" gives "a/c",
// "a//./b" gives "a/b", "../x" gives nullopt, and "./" gives nullopt because no part is left.
std::optional<std::string> SafeRelativeName(std::string_view name) {
    std::string text(name);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty() || text.front() == '/' ||
        (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':')) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Running while start <= size reads the part after the last slash; a trailing slash yields an
    // empty part, which is skipped.
    while (start <= text.size()) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string::npos) {
            slash = text.size();
        }
        const std::string part = text.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (parts.empty()) {
                return std::nullopt;
            }
            parts.pop_back();
            continue;
        }
        // Control characters are checked per kept part, so one inside a part dropped later by ".."
        // does not refuse the name.
        if (std::any_of(part.begin(), part.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
            return std::nullopt;
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    std::string out;
    for (const auto& p : parts) {
        out += (out.empty() ? "" : "/") + p;
    }
    return out;
}

bool IsExternalAddress(std::string_view reference) {
    std::string lower(reference.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string_view prefix :
         {"http://", "https://", "ftp://", "nntp://", "www.", "mailto:"}) {
        if (lower.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

// An existing path must be an empty directory, otherwise the import stops; a missing one is
// created together with its parents.
TImportFolder::TImportFolder(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    if (fs::exists(root_, ec)) {
        if (!fs::is_directory(root_, ec)) {
            BadInput(root_.string() + " exists and is not a folder");
        }
        if (!fs::is_empty(root_, ec)) {
            BadInput(root_.string() + " is not empty; import into a new folder");
        }
    }
    fs::create_directories(root_, ec);
    if (ec) {
        BadInput("cannot create " + root_.string() + ": " + ec.message());
    }
}

std::string TImportFolder::EntryFor(const std::string& relative) const {
    if (!SpecialEntryForFile(relative)) {
        return relative;
    }
    // "-topic" goes before the last dot: "toc.txt" becomes "toc-topic.txt", and a name without a
    // dot gets it appended.
    const std::size_t dot = relative.rfind('.');
    return dot == std::string::npos ? relative + "-topic"
                                    : relative.substr(0, dot) + "-topic" + relative.substr(dot);
}

fs::path TImportFolder::Prepare(const std::string& relative) {
    const std::string entry = EntryFor(relative);
    if (entry != relative) {
        // Each call counts one file and, for a renamed one, adds "old -> new" to renamed_; parent
        // folders are made first so nested names such as "img/a.png" can be written.
        renamed_.push_back(relative + " -> " + entry);
    }
    const fs::path path = root_ / fs::path(entry);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        BadInput("cannot create " + path.parent_path().string() + ": " + ec.message());
    }
    ++files_;
    return path;
}

void TImportFolder::Write(const std::string& relative, std::string_view bytes) {
    const fs::path path = Prepare(relative);
    WriteWholeFile(path,
                   IsHtmlFileName(relative) ? FollowRenames(relative, bytes) : std::string(bytes));
}

std::string TImportFolder::FollowRenames(const std::string& page, std::string_view html) const {
    // up holds one "../" per slash in the page's own name. So a page "a/b/p.htm" names a top-level
    // "toc.txt" as "../../toc.txt", which becomes "../../toc-topic.txt".
    std::string up;
    for (const char c : page) {
        up += c == '/' ? "../" : "";
    }
    std::string text(html);
    const auto lowered = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return t;
    };
    // Matches are searched in a lower-cased copy, so links written in other cases are found, while
    // the text copied around each match keeps its case.
    std::string lower = lowered(text);
    for (auto s = SpecialFilesBegin(); s != SpecialFilesEnd(); ++s) {
        const std::string from = up + std::string(s->FileName);
        if (lower.find(from) == std::string::npos) {
            continue; // the usual case: the page names none of them
        }
        const std::string to = up + EntryFor(std::string(s->FileName));
        std::string out;
        std::size_t done = 0;
        for (std::size_t at = lower.find(from); at != std::string::npos;
             at = lower.find(from, at + from.size())) {
            // Only a whole attribute value: after a quote or "=", before its end or anchor.
            const char before = at > 0 ? text[at - 1] : ' ';
            // out is built piecewise: the text from done up to each accepted match, then the new
            // name. A rejected match stays in place and is copied along later.
            const std::size_t end = at + from.size();
            const char after = end < text.size() ? text[end] : ' ';
            if ((before == '"' || before == '\'' || before == '=') &&
                std::string_view("\"'#? >\t\r\n").find(after) != std::string_view::npos) {
                out.append(text, done, at - done);
                out += to;
                done = end;
            }
        }
        // done stays 0 when every match was rejected, leaving the text as it was. After a
        // replacement, lower is rebuilt because positions shifted for the next special file.
        if (done > 0) {
            out.append(text, done, std::string::npos);
            text = std::move(out);
            lower = lowered(text);
        }
    }
    return text;
}

void TImportFolder::Copy(const std::string& relative, const fs::path& from) {
    const fs::path to = Prepare(relative);
    std::error_code ec;
    // With overwrite_existing, a later copy to the same entry replaces the earlier one instead of
    // failing.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        BadInput("cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
    }
}

void TImportFolder::WriteSourceFile(const std::string& name, std::string_view text) {
    // Bypasses Prepare: no entry renaming, no parent folders and no count in FilesWritten.
    WriteWholeFile(root_ / name, text);
}

} // namespace qv::pack
