// The frame viewer's settings (forwarded to every viewer), requests for documents,
// opening pages, the visited list and the busy state.

#include "engine/parse/ImageCache.h"
#include "engine/view/DocumentFiles.h"
#include "engine/view/FramView.h"
#include "engine/view/LinkPaths.h"
#include "engine/parse/UrlHelpers.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <filesystem>

namespace qv {

namespace {

// The lower-cased extension of a name (its first five characters), dot included.
std::string ExtensionOf(const std::string& name) {
    // The dot must come after the last slash or backslash, so "dir.v/file" has no extension. Only
    // five characters are kept, which is enough for ".jpeg".
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) {
        return {};
    }
    return LowerAscii(name.substr(dot, 5));
}

} // namespace

// ---- TFVBase: settings forwarded to every viewer ----

TFVBase::TFVBase(TComponent* owner) : TFrameViewerBase(owner) {
    // Keeps the current position and sets a starting size of 150 by 150.
    SetBounds(Left(), Top(), 150, 150);
    SetTabStop(false);
}

void TFVBase::ForEachViewer(const std::function<void(THTMLViewer&)>& apply) {
    for (int i = 0; i < ViewerCount(); ++i) {
        apply(*Viewers(i));
    }
}

void TFVBase::SetViewImages(bool value) {
    // Ignored when the value is unchanged or while any load or viewer is busy.
    if (value == FViewImages || IsBusy()) {
        return;
    }
    FViewImages = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetViewImages(value); });
}

void TFVBase::SetImageCacheCount(int value) {
    if (value == FImageCacheCount || IsBusy()) {
        return;
    }
    FImageCacheCount = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetImageCacheCount(value); });
}

void TFVBase::SetNoSelect(bool value) {
    // Stored and forwarded even when the value is unchanged.
    FNoSelect = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetNoSelect(value); });
}

void TFVBase::SetPrintMargin(int which, double value) {
    // A which of 0, 1, 2 or 3 selects the left, right, top or bottom margin, in that order, for
    // the stored copy and for each viewer.
    FPrintMargins[which] = value;
    ForEachViewer([&](THTMLViewer& v) {
        double* margins[4] = {&v.PrintMarginLeft, &v.PrintMarginRight, &v.PrintMarginTop,
                              &v.PrintMarginBottom};
        *margins[which] = value;
    });
}

void TFVBase::SetPrintScale(double value) {
    FPrintScale = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetPrintScale(value); });
}

void TFVBase::SetMarginWidth(int value) {
    FMarginWidth = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetMarginWidth(value); });
}

void TFVBase::SetMarginHeight(int value) {
    FMarginHeight = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetMarginHeight(value); });
}

void TFVBase::SetDefBackground(TColor value) {
    FBackground = value;
    // Also colours this control itself, not only the viewers.
    SetColor(value);
    ForEachViewer([&](THTMLViewer& v) { v.SetDefBackground(value); });
}

void TFVBase::SetDefFontName(const std::string& value) {
    // The comparison ignores ASCII case, so a change of case alone is not applied.
    if (SameTextAscii(value, FFontName)) {
        return;
    }
    FFontName = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetDefFontName(value); });
}

void TFVBase::SetDefPreFontName(const std::string& value) {
    if (SameTextAscii(value, FPreFontName)) {
        return;
    }
    FPreFontName = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetDefPreFontName(value); });
}

void TFVBase::SetDefFontSize(int value) {
    FFontSize = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetDefFontSize(value); });
}

void TFVBase::SetDefFontColor(TColor value) {
    FFontColor = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetDefFontColor(value); });
}

void TFVBase::SetDefHotSpotColor(TColor value) {
    FHotSpotColor = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetDefHotSpotColor(value); });
}

void TFVBase::SetDefVisitedLinkColor(TColor value) {
    FVisitedColor = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetDefVisitedLinkColor(value); });
}

void TFVBase::SetDefOverLinkColor(TColor value) {
    FOverColor = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetDefOverLinkColor(value); });
}

void TFVBase::SetViewerCursor(TCursor value) {
    // A cursor value of 2 is replaced by crIBeam before being stored and forwarded.
    FCursor = value == 2 ? crIBeam : value;
    ForEachViewer([&](THTMLViewer& v) { v.SetTextCursor(FCursor); });
}

void TFVBase::SetCharSet(int value) {
    FCharSet = value;
    ForEachViewer([&](THTMLViewer& v) { v.SetCharSet(value); });
}

// ---- TFrameViewer ----

TFrameViewer::TFrameViewer(TComponent* owner)
    : TFVBase(owner), FImageCache(std::make_unique<TStringBitmapList>()),
      FRequestBuffer(std::make_unique<TMemoryStream>()), FAlive(std::make_shared<bool>(true)) {
    // The first, empty frame set is created here so that CurrentFile, the viewer lookups and
    // OpenPage always have a current set.
    SetColor(FBackground);
    FImageCache->SetCacheCount(FImageCacheCount);
    FCurrentFrameSet = TComponent::Create<TFrameSet>(this, this);
    FCurrentFrameSet->SetParent(this);
    FCurrentFrameSet->SetAlign(alClient);
}

// Any holder of a copy of FAlive sees false from here on.
TFrameViewer::~TFrameViewer() {
    *FAlive = false;
    // Viewers hold pictures of the shared cache: they go before it.
    while (ComponentCount() > 0) {
        // Frees the last component each time, and ends only once each Free leaves the owner's
        // component list shorter.
        Components(ComponentCount() - 1)->Free();
    }
}

int TFrameViewer::NextSequence() {
    // One counter shared by every instance; the first call returns 1.
    static int counter = 0;
    return ++counter;
}

bool TFrameViewer::RequestMode() const {
    // Request mode is on whenever any one of the four request handlers is set.
    return OnStringsRequest || OnStreamRequest || OnBufferRequest || OnFileRequest;
}

bool TFrameViewer::RequestDocument(const std::string& name, TRequestRecord& record) {
    // Handlers are tried in a fixed order, and the first one that is set alone decides. If it
    // yields nothing, the result is false and later handlers are not asked.
    record = {};
    if (OnStringsRequest) {
        std::vector<std::string>* strings = nullptr;
        OnStringsRequest(this, name, strings);
        if (strings == nullptr) {
            return false;
        }
        record.Kind = TRequestRecord::TextDocument;
        // Each line, the last included, is followed by "\r\n".
        for (const std::string& line : *strings) {
            record.Text += line;
            record.Text += "\r\n";
        }
        return true;
    }
    if (OnStreamRequest) {
        TMemoryStream* stream = nullptr;
        OnStreamRequest(this, name, stream);
        if (stream == nullptr) {
            return false;
        }
        record.Kind = TRequestRecord::TextDocument;
        record.Text = stream->ToString();
        return true;
    }
    if (OnBufferRequest) {
        const char* buffer = nullptr;
        int size = 0;
        OnBufferRequest(this, name, buffer, size);
        // A null buffer or a size below 1 counts as no document.
        if (buffer == nullptr || size < 1) {
            return false;
        }
        record.Kind = TRequestRecord::TextDocument;
        record.Text.assign(buffer, static_cast<std::size_t>(size));
        return true;
    }
    if (OnFileRequest) {
        std::string newName;
        OnFileRequest(this, name, newName);
        if (newName.empty()) {
            return false;
        }
        record.Kind = TRequestRecord::FileDocument;
        record.FileName = newName;
        // The record keeps the new name as well as the file's whole text.
        record.Text = ReadWholeFile(newName);
        return true;
    }
    return false;
}

bool TFrameViewer::IsImageName(const std::string& name) const {
    // In request mode no name is treated as an image, whatever its extension.
    if (RequestMode()) {
        return false;
    }
    const std::string ext = ExtensionOf(name);
    return ext == ".gif" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".png";
}

bool TFrameViewer::IsTextName(const std::string& name) const {
    return !RequestMode() && ExtensionOf(name) == ".txt";
}

int TFrameViewer::ViewerCount() const {
    return static_cast<int>(FCurrentFrameSet->Viewers.size());
}

THTMLViewer* TFrameViewer::Viewers(int index) const {
    return FCurrentFrameSet->Viewers[static_cast<std::size_t>(index)];
}

THTMLViewer* TFrameViewer::FocusedViewer() const {
    // With a single viewer, that viewer counts as focused whatever FocusedViewer holds.
    if (FCurrentFrameSet->Viewers.size() == 1) {
        return FCurrentFrameSet->Viewers.front();
    }
    return FCurrentFrameSet->FocusedViewer;
}

std::u16string TFrameViewer::DocumentTitle() const {
    if (FCurrentFrameSet->Viewers.size() == 1) {
        return FCurrentFrameSet->Viewers.front()->DocumentTitle();
    }
    return FCurrentFrameSet->Title;
}

const std::string& TFrameViewer::CurrentFile() const { return FCurrentFrameSet->CurrentFile; }

void TFrameViewer::SetServerRoot(const std::string& value) {
    // Trims the value and drops one trailing slash or backslash, so "C:\web\" becomes "C:\web".
    std::string root = TrimAscii(value);
    if (!root.empty() && (root.back() == '\\' || root.back() == '/')) {
        root.pop_back();
    }
    FServerRoot = root;
    ForEachViewer([&](THTMLViewer& v) { v.SetServerRoot(root); });
}

THTMLBorderStyle TFrameViewer::ViewerBorderStyle(const TFrameSet& top) const {
    // Viewers get no border when either option asks for none or when the top set's border is
    // already 0.
    return HasOption(fvNoFocusRect) || HasOption(fvNoBorder) || top.BorderSize == 0 ? htNone
                                                                                     : htFocused;
}

void TFrameViewer::ApplyOptions(THTMLViewer& viewer, const TFrameSet& top) const {
    static constexpr std::pair<TFrameViewerOption, ThtmlViewerOption> kMap[] = {
        {fvOverLinksActive, htOverLinksActive},
        {fvNoLinkUnderline, htNoLinkUnderline},
        {fvPrintTableBackground, htPrintTableBackground},
        {fvPrintBackground, htPrintBackground},
        {fvPrintMonochromeBlack, htPrintMonochromeBlack},
        {fvShowVScroll, htShowVScroll},
        {fvNoWheelMouse, htNoWheelMouse},
        {fvShowDummyCaret, htShowDummyCaret}};
    ThtmlViewerOptions options = 0;
    for (const auto& [fv, ht] : kMap) {
        if (HasOption(fv)) {
            // Each mapped option sets the bit at the position of its viewer counterpart; options
            // outside the map are never forwarded.
            options |= 1u << ht;
        }
    }
    viewer.SethtOptions(options);
    viewer.SetBorderStyle(ViewerBorderStyle(top));
}

void TFrameViewer::SetfvOptions(TFrameViewerOptions value) {
    FOptions = value;
    TFrameSet& top = *FCurrentFrameSet;
    // The top set's border is changed before the viewers are updated, because ApplyOptions reads
    // BorderSize through ViewerBorderStyle.
    if (HasOption(fvNoBorder)) {
        top.BorderSize = 0;
        top.SetBevelOuter(bvNone);
    } else {
        top.BorderSize = 2;
        top.SetBevelOuter(bvLowered);
        top.SetBevelWidth(2);
    }
    ForEachViewer([&](THTMLViewer& v) { ApplyOptions(v, top); });
}

// ---- busy state ----

void TFrameViewer::SetLoading(bool value) {
    // Focus is only sampled when the outermost load begins.
    if (value && FLoading == 0) {
        FKeysWithPage = PageHasFocus();
    }
    // Loading nests: a link click opens a page, which is busy in its own right.
    FLoading = value ? FLoading + 1 : std::max(FLoading - 1, 0);
    ReportBusy();
    // Focus is given back only when the outermost load ends and a page viewer had focus at its
    // start.
    if (!value && FLoading == 0 && FKeysWithPage) {
        FKeysWithPage = false;
        KeepKeysWithPage();
    }
}

bool TFrameViewer::PageHasFocus() const {
    if (FCurrentFrameSet == nullptr) {
        return false;
    }
    return std::any_of(FCurrentFrameSet->Viewers.begin(), FCurrentFrameSet->Viewers.end(),
                       [](const THTMLViewer* viewer) { return viewer->Focused(); });
}

void TFrameViewer::KeepKeysWithPage() {
    // Does nothing if no page viewer exists or one already has focus.
    if (FCurrentFrameSet == nullptr || FCurrentFrameSet->Viewers.empty() || PageHasFocus()) {
        return;
    }
    const std::vector<THTMLViewer*>& viewers = FCurrentFrameSet->Viewers;
    THTMLViewer* viewer = FocusedViewer();
    // Falls back to the first viewer when the focused one is not in the current set.
    if (std::find(viewers.begin(), viewers.end(), viewer) == viewers.end()) {
        viewer = viewers.front();
    }
    if (viewer->CanFocus()) {
        viewer->SetFocus();
    }
}

void TFrameViewer::ReportBusy() {
    const bool busy = IsBusy();
    // OnProcessing fires only on a change between busy and idle, not on every call.
    if (busy != FProcessingReported) {
        FProcessingReported = busy;
        if (OnProcessing) {
            OnProcessing(this, busy);
        }
    }
}

void TFrameViewer::ViewerProcessing(THTMLViewer* viewer, bool on) {
    // BusyViewers holds each viewer at most once; repeated on or off calls for the same viewer
    // change nothing.
    const auto it = std::find(BusyViewers.begin(), BusyViewers.end(), viewer);
    if (on && it == BusyViewers.end()) {
        BusyViewers.push_back(viewer);
    } else if (!on && it != BusyViewers.end()) {
        BusyViewers.erase(it);
    }
    ReportBusy();
}

void TFrameViewer::StopBackgroundSound() {
    if (OnSoundRequest) {
        // Only called when a sound handler is set.
        OnSoundRequest(this, "", 1, true);
    }
}

// ---- opening pages ----

void TFrameViewer::OpenRequestedPage(const std::string& name) {
    if (RequestMode()) {
        OpenPage(name);
    }
}

int TFrameViewer::SingleViewerPosition(const TFrameSet& set) const {
    // A scroll position is kept only for a set with exactly one viewer; any other set reports 0.
    return set.Viewers.size() == 1 ? static_cast<int>(set.Viewers.front()->Position()) : 0;
}

void TFrameViewer::ShowFrameSet(TFrameSet* set) {
    // The new set is shown and brought to front before the old one is hidden. Passing the current
    // set only re-shows it.
    TFrameSet* old = FCurrentFrameSet;
    FCurrentFrameSet = set;
    set->SetVisible(true);
    set->BringToFront();
    if (old != nullptr && old != set) {
        old->SetVisible(false);
    }
}

void TFrameViewer::OpenPage(const std::string& name) {
    SetLoading(true);
    // Splits at the first "#": "a.htm#top" gives the file "a.htm" and the anchor "#top". A name
    // without "#" keeps the whole name and gets an empty anchor.
    const std::size_t hash = name.find('#');
    const std::string file = name.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : name.substr(hash);
    StopBackgroundSound();
    try {
        // The file name is compared ignoring ASCII case, so a different file means building a new
        // frame set, while the same file is reloaded in place.
        if (!SameTextAscii(file, FCurrentFrameSet->CurrentFile)) {
            auto* next = TComponent::Create<TFrameSet>(this, this);
            next->SetVisible(false);
            next->SetParent(this);
            next->SetAlign(alClient);
            next->SetBounds(0, 0, ClientWidth(), ClientHeight());
            // If loading fails, the hidden new set is freed and the error passed on. The current
            // set then stays shown and loaded.
            try {
                next->LoadFromFile(file, anchor);
            } catch (...) {
                next->Free();
                throw;
            }
            TFrameSet* old = FCurrentFrameSet;
            // The old position is read before UnloadContent, while its viewer still holds content.
            const int oldPos = SingleViewerPosition(*old);
            old->UnloadContent();
            ShowFrameSet(next);
            RecordNewPage(old, oldPos);
        } else {
            const int oldPos = SingleViewerPosition(*FCurrentFrameSet);
            FCurrentFrameSet->LoadFromFile(file, anchor);
            RecordNewPage(FCurrentFrameSet, oldPos);
        }
    } catch (...) {
        // Balances the SetLoading(true) above so the busy count cannot stay raised after an error.
        SetLoading(false);
        throw;
    }
    // The visited entry includes the anchor, matching how CheckVisitedLinks builds names.
    AddVisited(file + anchor);
    CheckVisitedLinks();
    SetLoading(false);
}

void TFrameViewer::RefreshPage() {
    SetLoading(true);
    // Busy viewers are forgotten before the content they belong to is unloaded and reloaded.
    BusyViewers.clear();
    FCurrentFrameSet->UnloadContent();
    FCurrentFrameSet->ReloadContent(-1);
    CheckVisitedLinks();
    SetLoading(false);
}

void TFrameViewer::CopySelection() {
    THTMLViewer* viewer = FocusedViewer();
    // Copies only when the focused viewer has a selection.
    if (viewer != nullptr && viewer->SelLength() != 0) {
        viewer->CopyToClipboard();
    }
}

std::string TFrameViewer::ResolveName(const std::string& reference) {
    // A name starting with "/" is put under the server root, when one is set. An absolute result
    // is only normalised.
    std::string name = LinkToPath(TrimAscii(reference));
    if (!name.empty() && name.front() == '/' && !FServerRoot.empty()) {
        name = FServerRoot + name;
    }
    namespace fs = std::filesystem;
    if (fs::path(name).is_absolute()) {
        return fs::path(name).lexically_normal().string();
    }
    THTMLViewer* viewer = FocusedViewer();
    if (viewer != nullptr) {
        // The viewer's own document base first, then the enclosing sets', innermost first.
        std::string base = viewer->DocumentBase();
        TfvFrame* frame = FrameOf(viewer);
        // Walks outward through the holding frames until some set supplies a base or the top set
        // is passed.
        for (TSubFrameSet* set = frame != nullptr ? frame->ParentSet() : nullptr;
             set != nullptr && base.empty();
             set = set->HoldingFrame != nullptr ? set->HoldingFrame->ParentSet() : nullptr) {
            base = set->SetBase;
        }
        // The viewer expands the name itself when no base is found or when it has its own document
        // base.
        if (base.empty() || !viewer->DocumentBase().empty()) {
            return viewer->ExpandName(name);
        }
        // A base of "DosPath", matched ignoring case, returns the name as given.
        if (SameTextAscii(base, "DosPath")) {
            return name;
        }
        return (fs::path(FolderOf(LinkToPath(base))) / name).lexically_normal().string();
    }
    // With no focused viewer, the name is taken relative to the current file's folder and made
    // absolute. If that fails, the error code leaves the path relative.
    const std::string folder = FolderOf(FCurrentFrameSet->CurrentFile);
    fs::path full = fs::path(folder) / name;
    if (full.is_relative()) {
        std::error_code ec;
        full = fs::absolute(full, ec);
    }
    return full.lexically_normal().string();
}

TfvFrame* TFrameViewer::FrameOf(THTMLViewer* viewer) const {
    // Null when the viewer's owner is not a TfvFrame.
    return viewer != nullptr ? dynamic_cast<TfvFrame*>(viewer->Owner()) : nullptr;
}

// ---- visited links ----

void TFrameViewer::AddVisited(const std::string& name) {
    // A limit of 0 turns off recording.
    if (FVisitedMaxCount == 0) {
        return;
    }
    // A name already at the front, matched exactly, changes nothing. A case-insensitive match
    // elsewhere is moved to the front instead of being added twice.
    if (!VisitedList.empty() && VisitedList.front() == name) {
        return;
    }
    const auto it = std::find_if(VisitedList.begin(), VisitedList.end(),
                                 [&](const std::string& v) { return SameTextAscii(v, name); });
    if (it != VisitedList.end()) {
        VisitedList.erase(it);
    }
    VisitedList.insert(VisitedList.begin(), name);
    if (static_cast<int>(VisitedList.size()) > FVisitedMaxCount) {
        VisitedList.resize(static_cast<std::size_t>(std::max(FVisitedMaxCount, 0)));
    }
}

void TFVBase::SetVisitedMaxCount(int value) {
    // A negative value is stored as 0, and the current list is cut to fit at once.
    FVisitedMaxCount = std::max(value, 0);
    VisitedLimitChanged();
}

void TFrameViewer::VisitedLimitChanged() {
    if (static_cast<int>(VisitedList.size()) > FVisitedMaxCount) {
        VisitedList.resize(static_cast<std::size_t>(FVisitedMaxCount));
    }
}

void TFrameViewer::CheckVisitedLinks() {
    // With nothing visited, viewers are not asked to mark links at all.
    if (VisitedList.empty()) {
        return;
    }
    const bool request = RequestMode();
    for (THTMLViewer* viewer : FCurrentFrameSet->Viewers) {
        TfvFrame* frame = FrameOf(viewer);
        viewer->MarkVisited([&](const std::string& url) {
            std::string full;
            // A "#" link is joined to the frame's source in request mode, and otherwise to the
            // viewer's current file.
            if (!url.empty() && url.front() == '#') {
                full = (request && frame != nullptr ? frame->Source : viewer->CurrentFile()) + url;
            } else if (request) {
                full = url;
            } else {
                // Outside request mode, only the part before "#" is expanded to a full name; the
                // anchor is added back unchanged.
                const std::size_t hash = url.find('#');
                full = viewer->ExpandName(url.substr(0, hash)) +
                       (hash == std::string::npos ? std::string() : url.substr(hash));
            }
            return std::any_of(VisitedList.begin(), VisitedList.end(),
                               [&](const std::string& v) { return SameTextAscii(v, full); });
        });
    }
}

void TFVBase::SetHistoryMaxCount(int value) {
    // Negative or unchanged values are ignored. Otherwise this viewer's history and each viewer's
    // history are cleared before the new limit is applied.
    if (value < 0 || value == FHistoryMaxCount) {
        return;
    }
    ClearHistory();
    FHistoryMaxCount = value;
    for (int i = 0; i < ViewerCount(); ++i) {
        Viewers(i)->ClearHistory();
        Viewers(i)->SetHistoryMaxCount(value);
    }
}

} // namespace qv
