// The history of pages shown, the visited-links list, resolving link names to files, and
// what a click on a link does.

#include "engine/layout/FormControls.h"
#include "engine/parse/UrlHelpers.h"
#include "engine/view/Htmlview.h"
#include "engine/view/LinkPaths.h"
#include "platform/PaintPanel.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <filesystem>

namespace qv {


std::string THTMLViewer::ExpandName(const std::string& name) {
    const std::size_t scheme = name.find("://");
    // Requiring scheme > 0 means a name that begins with "://" is still treated as a path.
    if (scheme != std::string::npos && scheme > 0 && !ContainsNoCase(name, "file://")) {
        return name;
    }
    std::string path = LinkToPath(TrimAscii(name));
    if (path.empty()) {
        return path;
    }
    namespace fs = std::filesystem;
    if (path.front() == '/') {
        // Rooted at the server root when there is one, else at the file system's root.
        if (!FServerRoot.empty()) {
            path = FServerRoot + path;
        }
        // Example: with server root "/srv/www", "/a/../b.htm" becomes "/srv/www/b.htm". Without a
        // server root the same path is normalised from the file system root.
        return fs::path(path).lexically_normal().string();
    }
    // FBaseEx equal to "DosPath" in any ASCII case means relative paths are returned as given,
    // without being resolved.
    if (SameTextAscii(FBaseEx, "DosPath")) {
        return path;
    }
    std::string folder;
    if (!FBaseEx.empty()) {
        folder = FolderOf(LinkToPath(FBaseEx));
    } else {
        folder = FolderOf(FCurrentFile);
    }
    fs::path full = fs::path(folder) / path;
    if (full.is_relative()) {
        // The error_code overload keeps a failure here from throwing.
        std::error_code ec;
        full = fs::absolute(full, ec);
    }
    return full.lexically_normal().string();
}

// History is stored newest first, and HistIndex marks the entry being shown. The entry at
// HistIndex is refreshed with the old page's state, and the newer entries in front of it are
// erased. Example: [C,B,A] while showing B (index 1) becomes [B,A] and then [D,B,A].
void THTMLViewer::PushHistory(const std::string& oldFile, const std::u16string& oldTitle,
                              std::uint32_t oldPos, int oldType,
                              std::vector<std::string> oldForm) {
    // Nothing is recorded when history is switched off or there is no current file.
    if (FHistoryMaxCount < 1 || FCurrentFile.empty()) {
        return;
    }
    const std::uint32_t pos = Position();
    // A move that ends on the same file, file type and position adds no entry.
    if (oldFile == FCurrentFile && oldType == FFileType && oldPos == pos) {
        return;
    }
    if (!HistoryNames.empty()) {
        const std::size_t at = static_cast<std::size_t>(
            std::clamp(HistIndex, 0, static_cast<int>(HistoryNames.size()) - 1));
        HistoryNames[at] = oldFile;
        HistoryTitles[at] = oldTitle;
        HistoryPositions[at].Pos = oldPos;
        HistoryPositions[at].FileType = oldType;
        // Form data is saved only when leaving the file; a jump within the same page keeps the
        // slot's stored form data.
        if (oldFile != FCurrentFile) {
            HistoryPositions[at].FormData = std::move(oldForm);
        }
        HistoryNames.erase(HistoryNames.begin(), HistoryNames.begin() + static_cast<long>(at));
        HistoryTitles.erase(HistoryTitles.begin(), HistoryTitles.begin() + static_cast<long>(at));
        HistoryPositions.erase(HistoryPositions.begin(),
                               HistoryPositions.begin() + static_cast<long>(at));
    }
    HistIndex = 0;
    HistoryNames.insert(HistoryNames.begin(), FCurrentFile);
    HistoryTitles.insert(HistoryTitles.begin(), FTitle);
    // The new entry starts with no form data; it is filled in when the page is left later.
    HistoryPositions.insert(HistoryPositions.begin(), PositionObj{pos, FFileType, {}});
    const auto max = static_cast<std::size_t>(FHistoryMaxCount);
    if (HistoryNames.size() > max) {
        HistoryNames.resize(max);
        HistoryTitles.resize(max);
        HistoryPositions.resize(max);
    }
    if (OnHistoryChange) {
        OnHistoryChange(this);
    }
}

// Flattens all forms into one list, with an empty line after each form. Example: forms
// [[a=1,b=2],[c=3]] give a=1, b=2, "", c=3, "".
std::vector<std::string> THTMLViewer::FormState() {
    std::vector<std::string> lines;
    if (!FSectionList->Forms) {
        return lines;
    }
    for (const std::vector<std::string>& form : FSectionList->Forms->SaveState()) {
        lines.insert(lines.end(), form.begin(), form.end());
        lines.emplace_back(); // pairs are never empty, so this parts the forms
    }
    return lines;
}

void THTMLViewer::SetFormState(const std::vector<std::string>& lines) {
    if (lines.empty() || !FSectionList->Forms) {
        return;
    }
    // Every empty line starts a new group, so the trailing separator leaves an empty last group.
    // The example above is read back as [[a=1,b=2],[c=3],[]].
    std::vector<std::vector<std::string>> state(1);
    for (const std::string& line : lines) {
        if (line.empty()) {
            state.emplace_back();
        } else {
            state.back().push_back(line);
        }
    }
    FSectionList->Forms->RestoreState(state);
}

// FCurrentFile is cleared too, so PushHistory records nothing until a page sets it again.
// OnHistoryChange fires only if there were entries to remove.
void THTMLViewer::ClearHistory() {
    const bool hadEntries = !HistoryNames.empty();
    HistoryNames.clear();
    HistoryTitles.clear();
    HistoryPositions.clear();
    HistIndex = 0;
    FCurrentFile.clear();
    if (hadEntries && OnHistoryChange) {
        OnHistoryChange(this);
    }
}

// An index outside the history is ignored.
void THTMLViewer::SetHistoryIndex(int index) {
    if (index < 0 || index >= static_cast<int>(HistoryNames.size())) {
        return;
    }
    HistIndex = index;
}

// "#x" becomes the current file plus "#x". "page.htm#x" becomes ExpandName("page.htm") plus "#x",
// keeping the fragment as it was.
std::string THTMLViewer::ResolvedLinkAddress(const std::string& url) {
    if (!url.empty() && url.front() == '#') {
        return FCurrentFile + url;
    }
    const std::size_t hash = url.find('#');
    if (hash == std::string::npos) {
        return ExpandName(url);
    }
    return ExpandName(url.substr(0, hash)) + url.substr(hash);
}

// Each link's resolved address is compared against every visited entry, ignoring ASCII case. Links
// are only ever set to visited here, never cleared.
void THTMLViewer::MarkVisitedLinks() {
    if (VisitedList.empty()) {
        return;
    }
    for (const viewer_doc::TLinkRun& run : viewer_doc::Links(*FSectionList)) {
        const std::string address = ResolvedLinkAddress(run.Url);
        for (const std::string& v : VisitedList) {
            if (SameTextAscii(v, address)) {
                viewer_doc::SetVisited(*FSectionList, run.Index, true);
                break;
            }
        }
    }
}

// The callback receives the link's URL as written, not resolved. Links already visited are
// skipped, and the page repaints only if at least one link changed.
void THTMLViewer::MarkVisited(const std::function<bool(const std::string& url)>& isVisited) {
    bool changed = false;
    for (const viewer_doc::TLinkRun& run : viewer_doc::Links(*FSectionList)) {
        if (!run.Visited && isVisited(run.Url)) {
            viewer_doc::SetVisited(*FSectionList, run.Index, true);
            changed = true;
        }
    }
    if (changed) {
        FPaintPanel->Invalidate();
    }
}

void THTMLViewer::CheckVisitedLinks() {
    MarkVisitedLinks();
    FPaintPanel->Invalidate();
}

// VisitedList keeps the most recent address first. Frames and a zero maximum record nothing. An
// address already first is left alone.
void THTMLViewer::AddVisited(const std::string& address) {
    if (FVisitedMaxCount <= 0 || InFrame) {
        return;
    }
    const auto same = [&](const std::string& v) { return SameTextAscii(v, address); };
    const auto it = std::find_if(VisitedList.begin(), VisitedList.end(), same);
    if (it == VisitedList.begin() && it != VisitedList.end()) {
        return;
    }
    if (it != VisitedList.end()) {
        // An address found further down is moved to the front: [a,b,c] with c found becomes
        // [c,a,b]. It returns without re-marking links or repainting.
        std::rotate(VisitedList.begin(), it, it + 1);
        return;
    }
    for (const viewer_doc::TLinkRun& run : viewer_doc::Links(*FSectionList)) {
        if (SameTextAscii(ResolvedLinkAddress(run.Url), address)) {
            viewer_doc::SetVisited(*FSectionList, run.Index, true);
        }
    }
    // A new address goes to the front, and the list is cut to FVisitedMaxCount, dropping the
    // oldest entries.
    VisitedList.insert(VisitedList.begin(), address);
    if (static_cast<int>(VisitedList.size()) > FVisitedMaxCount) {
        VisitedList.resize(static_cast<std::size_t>(FVisitedMaxCount));
    }
    FPaintPanel->Invalidate();
}

// The application's handler runs first; if it sets handled, the click does nothing else. Links to
// another file are expanded, and their extension after the last '/' is uppercased to choose
// between loading a page and loading a picture. Other extensions do nothing.
void THTMLViewer::HotSpotClick(const std::string& url) {
    bool handled = false;
    if (OnHotSpotClick) {
        OnHotSpotClick(this, url, handled);
    }
    if (handled) {
        return;
    }
    const std::uint32_t oldPos = Position();
    const std::string oldFile = FCurrentFile;
    const std::u16string oldTitle = FTitle;
    if (!url.empty() && url.front() == '#') {
        // History and the visited list change only when the anchor exists, and PushHistory runs
        // after scrolling so it compares the new position with the old one.
        if (ScrollToAnchor(url.substr(1))) {
            PushHistory(oldFile, oldTitle, oldPos, FFileType);
            AddVisited(FCurrentFile + url);
        }
        return;
    }
    const std::size_t hash = url.find('#');
    const std::string anchor = hash == std::string::npos ? "" : url.substr(hash);
    const std::string file = ExpandName(url.substr(0, hash));
    const std::size_t dot = file.find_last_of('.');
    const std::size_t slash = file.find_last_of('/');
    std::string ext;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        // At most five characters from the dot are taken and uppercased, so ".Html" and ".jpeg"
        // become ".HTML" and ".JPEG".
        ext = UpperAscii(file.substr(dot, 5));
    }
    if (ext == ".HTM" || ext == ".HTML") {
        if (file != FCurrentFile) {
            // A different page loads with the anchor still attached, and the full address with its
            // anchor is added to the visited list.
            LoadFromFile(file + anchor);
            AddVisited(file + anchor);
        } else {
            if (!anchor.empty()) {
                ScrollToAnchor(anchor.substr(1));
            }
            // Within the current page, history is pushed even without an anchor. PushHistory
            // itself drops the push when the position did not change.
            PushHistory(oldFile, oldTitle, oldPos, FFileType);
            AddVisited(file + anchor);
        }
    } else if (ext == ".BMP" || ext == ".GIF" || ext == ".JPG" || ext == ".JPEG" || ext == ".PNG") {
        LoadPictureFile(file);
    }
}

} // namespace qv
