// Frame sets: reading a frame set document into frames and nested sets, laying the
// members out in rows or columns, dragging the borders between them, unloading and
// reloading, refresh from META, and the top set of a page with its lists of frames,
// frame names and viewers.

#include "engine/parse/Attributes.h"
#include "engine/parse/Charsets.h"
#include "engine/parse/UrlHelpers.h"
#include "engine/view/DocumentFiles.h"
#include "engine/view/FramView.h"
#include "engine/view/LinkPaths.h"
#include "platform/IntMath.h"
#include "platform/TextCompare.h"
#include "platform/Timer.h"

#include <algorithm>
#include <filesystem>

namespace qv {

namespace {

// Hands what the reader finds to the frame viewer. Sets that are already full (20
// members) take no more; what would go into them is read and dropped.
class TFrameSetBuilder : public TFrameSetReceiver {
public:
    // The reader's script and sound callbacks go straight to the viewer's events. Its meta
    // callback first goes to the root set, so a refresh without "url=" reloads the holding frame's
    // source.
    TFrameSetBuilder(TFrameViewer& viewer, TSubFrameSet& root, std::string holderSource)
        : Viewer(viewer), Root(root), HolderSource(std::move(holderSource)) {
        OnScript = [this](const std::string& name, const std::string& language,
                          const std::string& script) {
            if (Viewer.OnScript) {
                Viewer.OnScript(&Viewer, name, language, script);
            }
        };
        OnMeta = [this](const std::string& httpEquiv, const std::string& name,
                        const std::string& content) {
            Root.HandleMeta(httpEquiv, content, HolderSource);
            if (Viewer.OnMeta) {
                Viewer.OnMeta(&Viewer, httpEquiv, name, content);
            }
        };
        OnSoundRequest = [this](const std::string& source, int loop, bool terminate) {
            if (Viewer.OnSoundRequest) {
                Viewer.OnSoundRequest(&Viewer, source, loop, terminate);
            }
        };
    }

    void NewFrame(TFrameSetNode& node, const TAttributeList& attributes,
                  const std::string& fileName) override {
        // Open returns none for a full set or for the Discard node, so such frames are read and
        // dropped.
        if (TSubFrameSet* set = Open(node)) {
            Viewer.NewFrame(*set, attributes, fileName);
        }
    }
    TFrameSetNode& NewFrameSet(TFrameSetNode& node) override {
        if (TSubFrameSet* set = Open(node)) {
            return Viewer.NewFrameSet(*set);
        }
        // A nested set inside a full or discarded set becomes Discard. Its contents are still
        // parsed, but Open rejects every frame, because Discard is not a TSubFrameSet.
        return Discard;
    }
    void SetFrameSetAttributes(TFrameSetNode& node, const TAttributeList& attributes) override {
        if (auto* set = dynamic_cast<TSubFrameSet*>(&node)) {
            Viewer.SetFrameSetAttributes(*set, attributes);
        }
    }
    void CloseFrameSet(TFrameSetNode& node) override {
        if (auto* set = dynamic_cast<TSubFrameSet*>(&node)) {
            Viewer.CloseFrameSet(*set);
        }
    }

private:
    static TSubFrameSet* Open(TFrameSetNode& node) {
        auto* set = dynamic_cast<TSubFrameSet*>(&node);
        // MaxMembers is 20, so the 21st member of a set and any after it are refused.
        return set != nullptr && set->List.size() < TSubFrameSet::MaxMembers ? set : nullptr;
    }

    TFrameViewer& Viewer;
    TSubFrameSet& Root;
    std::string HolderSource;
    TFrameSetNode Discard;
};

} // namespace

// ---- TSubFrameSet ----

TSubFrameSet::TSubFrameSet(TComponent* owner, TFrameSet* top, TSubFrameSet* parentSet)
    : TFrameBase(owner, top, parentSet) {
    // The set owns the timer. It stays off until StartRefresh finds a refresh to run.
    FRefreshTimer = TComponent::Create<TTimer>(this);
    FRefreshTimer->SetEnabled(false);
    FRefreshTimer->OnTimer = [this](TComponent*) { RefreshTimerFired(); };
    // The top set passes itself as `top` and takes its colour from the viewer in its own
    // constructor. Nested sets copy the top set's colour.
    if (top != nullptr && top != this) {
        SetColor(top->Color());
    }
}

TSubFrameSet::~TSubFrameSet() {
    // The loop ends only as each Free takes the last component out of this set's list.
    while (ComponentCount() > 0) {
        Components(ComponentCount() - 1)->Free();
    }
}

TFrameSetHead TSubFrameSet::ReadFrameSet(const std::string& text, const std::string& fileName,
                                         const std::string& holderSource) {
    TFrameViewer& fv = MasterSet();
    TFrameSetBuilder builder(fv, *this, holderSource);
    const TFrameSetHead head = ParseFrameSet(text, fileName, builder, *this);
    // When the document has no BASE, the set base falls back to the host's base setting.
    const std::string base = head.Base.empty() ? fv.BaseSetting() : head.Base;
    // In request mode, sources are left as written for the request events to resolve.
    const bool request = fv.RequestMode();
    namespace fs = std::filesystem;
    // Frame sources are completed once the whole document (and so its BASE) is read.
    std::vector<TSubFrameSet*> sets = {this};
    // This is a breadth-first walk over this set and every nested set. It uses an index because
    // `sets` grows while it is walked, and push_back would invalidate iterators.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        TSubFrameSet* set = sets[i];
        set->SetBase = base;
        set->SetBaseTarget = head.BaseTarget;
        for (TFrameBase* member : set->List) {
            if (auto* nested = dynamic_cast<TSubFrameSet*>(member)) {
                sets.push_back(nested);
                continue;
            }
            auto* frame = static_cast<TfvFrame*>(member);
            if (request || frame->Source.empty()) {
                continue;
            }
            std::string path = LinkToPath(frame->Source);
            // A root-relative "/x" is joined to the server root when one is set.
            if (!path.empty() && path.front() == '/' && !fv.ServerRoot().empty()) {
                path = fv.ServerRoot() + path;
            }
            if (fs::path(path).is_relative()) {
                std::error_code ec;
                // A BASE of "DosPath" resolves against the working directory. Any other BASE
                // resolves against that base's folder, and no BASE resolves against the frame set
                // file's folder.
                if (SameTextAscii(head.Base, "DosPath")) {
                    path = fs::absolute(path, ec).string();
                } else if (!head.Base.empty()) {
                    path = FolderOf(LinkToPath(head.Base)) + path;
                } else {
                    path = FolderOf(fileName) + path;
                }
            }
            // lexically_normal folds "." and ".." steps: "c:/help/sub/../a.htm" becomes
            // "c:/help/a.htm".
            frame->Source = fs::path(path).lexically_normal().string();
            frame->OrigSource = frame->Source;
        }
    }
    return head;
}

void TSubFrameSet::SetAttributes(const TAttributeList& attributes) {
    if (const TAttribute* rows = attributes.Find(TSymbol::Rows)) {
        Rows = true;
        Dims = ReadFrameDims(rows->Value);
    }
    // COLS replaces ROWS only when ROWS gave at most one entry. ROWS="100%" COLS="50%,50%"
    // therefore lays out two columns.
    if (const TAttribute* cols = attributes.Find(TSymbol::Cols); cols != nullptr && Dims.size() <= 1) {
        Rows = false;
        Dims = ReadFrameDims(cols->Value);
    }
    // Border settings apply only to the top set, and not when fvNoBorder is set.
    if (this != TopSet || MasterSet().HasOption(fvNoBorder)) {
        return;
    }
    const TAttribute* border = attributes.Find(TSymbol::Border);
    if (border == nullptr) {
        border = attributes.Find(TSymbol::FrameBorder);
    }
    // BORDER wins over FRAMEBORDER. The value is clamped to 0..100 and defaults to 2.
    BorderSize = border != nullptr ? std::clamp(border->NumValue, 0, 100) : 2;
    // The inset makes up what the border lacks from 2 pixels. Border 0 gives a 2-pixel lowered
    // bevel, border 1 gives 1, and 2 or more gives no bevel.
    Inset = std::max(2 - BorderSize, 0);
    if (Inset > 0) {
        SetBevelOuter(bvLowered);
        SetBevelWidth(Inset);
    } else {
        SetBevelOuter(bvNone);
    }
}

void TSubFrameSet::CompleteFrameSet() {
    // Members beyond the dimensions read get -1, one weight unit each.
    while (Dims.size() < List.size()) {
        Dims.push_back(-1);
    }
    // Dimensions beyond the members read get empty frames. ROWS with three entries and one FRAME
    // adds two empty frames.
    while (List.size() < Dims.size()) {
        auto* frame = TComponent::Create<TfvFrame>(this, TopSet, this);
        frame->SetParent(this);
        frame->CharSet = CharSet;
        List.push_back(frame);
    }
}

void TSubFrameSet::HandleMeta(const std::string& httpEquiv, const std::string& content,
                              const std::string& holderSource) {
    if (SameTextAscii(httpEquiv, "content-type")) {
        const TCharSetChoice choice = InterpretCharSetDeclaration(content);
        // A content-type without a recognised charset leaves CharSet as it was.
        if (choice.Found) {
            CharSet = choice.CharSet;
        }
        return;
    }
    if (!MasterSet().HasOption(fvMetaRefresh) || !SameTextAscii(httpEquiv, "refresh")) {
        return;
    }
    int delay = -1;
    std::string url;
    ParseRefresh(content, delay, url);
    // A delay that is not a number drops the directive. A delay of 0 arrives as 1 from
    // ParseRefresh.
    if (delay < 0) {
        return;
    }
    // With no address, the refresh reloads the source of the frame holding this set.
    RefreshURL = url.empty() ? holderSource : url;
    RefreshDelay = delay;
}

void TSubFrameSet::StartRefresh() {
    if (RefreshDelay <= 0) {
        return;
    }
    std::error_code ec;
    // The timer starts only when the refresh address names an existing regular file. A delay of 5
    // gives 5000 ms, and the cap of one day keeps the milliseconds within int.
    if (std::filesystem::is_regular_file(LinkToPath(RefreshURL), ec)) {
        FRefreshTimer->SetInterval(std::min(RefreshDelay, 24 * 3600) * 1000);
        FRefreshTimer->SetEnabled(true);
    }
}

void TSubFrameSet::RefreshTimerFired() {
    // The timer is stopped first, so each refresh fires once.
    FRefreshTimer->SetEnabled(false);
    // An unloaded set, for example one kept for history, does not refresh. A set without a holding
    // frame has no frame to navigate.
    if (Unloaded || HoldingFrame == nullptr) {
        return;
    }
    const std::size_t hash = RefreshURL.find('#');
    try {
        // "b.htm#x" is split into the name "b.htm" and the destination "#x".
        HoldingFrame->NavigateFrame(RefreshURL.substr(0, hash),
                                    hash == std::string::npos ? "" : RefreshURL.substr(hash), true,
                                    true);
    } catch (const std::exception&) {
        // A refresh to a page that cannot be read leaves the set shown.
    }
}

void TSubFrameSet::ClearFrames() {
    FRefreshTimer->SetEnabled(false);
    TFrameViewer& fv = MasterSet();
    std::vector<TFrameBase*> members;
    // The list is emptied before any member is retired, so nothing reaches a member through List
    // while it is being retired.
    members.swap(List);
    for (TFrameBase* member : members) {
        fv.Retire(member);
    }
    Dims.clear();
    Sizes.clear();
    BorderPos.clear();
    // Layout and refresh state go back to their defaults, ready for the next document.
    std::fill(std::begin(NoResizeBorder), std::end(NoResizeBorder), false);
    RefreshDelay = 0;
    RefreshURL.clear();
    LastExtent = -1;
}

void TSubFrameSet::CollectFrames(std::vector<TfvFrame*>& frames) {
    for (TFrameBase* member : List) {
        member->CollectFrames(frames);
    }
}

void TSubFrameSet::GetNoResize(bool& lower, bool& upper) {
    lower = NoResizeBorder[0];
    // The upper lock is the border after the last member, capped at index 20.
    upper = NoResizeBorder[std::min<std::size_t>(List.size(), MaxMembers)];
}

void TSubFrameSet::CollectNoResize() {
    std::fill(std::begin(NoResizeBorder), std::end(NoResizeBorder), false);
    // Border i lies between member i - 1 and member i. A member's lower lock marks border i and
    // its upper lock marks border i + 1. The locks are ORed, so either neighbour can lock a
    // border.
    for (std::size_t i = 0; i < List.size() && i < MaxMembers; ++i) {
        bool lower = false;
        bool upper = false;
        List[i]->GetNoResize(lower, upper);
        NoResizeBorder[i] = NoResizeBorder[i] || lower;
        NoResizeBorder[i + 1] = NoResizeBorder[i + 1] || upper;
    }
}

void TSubFrameSet::LoadContent(const TRequestRecord*) {
    for (TFrameBase* member : List) {
        member->LoadContent();
    }
}

void TSubFrameSet::UnloadContent() {
    // The timer is stopped so that a hidden set never refreshes.
    FRefreshTimer->SetEnabled(false);
    for (TFrameBase* member : List) {
        member->UnloadContent();
    }
    Unloaded = true;
}

void TSubFrameSet::ReloadContent(int position) {
    for (TFrameBase* member : List) {
        member->ReloadContent(position);
    }
    // The refresh restarts before Unloaded is cleared. RefreshTimerFired still checks Unloaded, so
    // the order matters only if the timer fires in between.
    StartRefresh();
    Unloaded = false;
}

// ---- layout ----

void TSubFrameSet::PlaceContent(int x, int y, int height, int width) {
    SetBounds(x, y, width, height);
    // The extent runs along the orientation and leaves out the inset on both sides.
    const int extent = std::max((Rows ? height : width) - 2 * Inset, 0);
    // Sizes are rebuilt from the encoded dimensions. Any dragged sizes are lost here.
    Sizes = FrameSetSizes(Dims, extent);
    LastExtent = -1;
    PlaceMembers();
}

void TSubFrameSet::Resize() {
    TFrameBase::Resize();
    // Sizes are rebuilt only when their count no longer matches. Otherwise PlaceMembers rescales
    // the existing sizes, including dragged ones, to the new extent.
    if (Sizes.size() != Dims.size()) {
        const int extent = std::max((Rows ? Height() : Width()) - 2 * Inset, 0);
        Sizes = FrameSetSizes(Dims, extent);
    }
    PlaceMembers();
}

void TSubFrameSet::PlaceMembers() {
    const int extent = std::max((Rows ? Height() : Width()) - 2 * Inset, 0);
    const int across = std::max((Rows ? Width() : Height()) - 2 * Inset, 0);
    LastExtent = extent;
    const std::size_t count = std::min(Sizes.size(), List.size());
    int total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        total += Sizes[i];
    }
    BorderPos.assign(count, 0);
    int cumulative = 0;
    int start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        cumulative += Sizes[i];
        // Sizes act as proportions. Sizes {100, 300} over an extent of 200 give ends 50 and 200,
        // so the members get 50 and 150. The last end always lands on the extent.
        const int end = total > 0 ? MulDiv(cumulative, extent, total) : 0;
        BorderPos[i] = end;
        if (Rows) {
            // In rows, members are stacked top to bottom, and each spans the full width inside the
            // inset.
            List[i]->PlaceContent(Inset, Inset + start, end - start, across);
        } else {
            List[i]->PlaceContent(Inset + start, Inset, across, end - start);
        }
        start = end;
    }
    // Members without a size are hidden rather than placed.
    for (std::size_t i = count; i < List.size(); ++i) {
        List[i]->SetVisible(false);
    }
}

// ---- border dragging ----

int TSubFrameSet::NearestBorder(int pos) const {
    int best = -1;
    int bestDistance = 0;
    // Border i lies between member i - 1 and member i, at the end of member i - 1.
    for (std::size_t i = 1; i < BorderPos.size(); ++i) {
        // The last BorderPos entry is the set's far edge, so only the entries before it are
        // draggable borders.
        const int at = BorderPos[i - 1];
        const int distance = std::abs(pos - at);
        const bool samePlace = best >= 0 && at == BorderPos[static_cast<std::size_t>(best) - 1];
        // When two borders coincide because a member has zero size, a pointer at or past them
        // picks the later border.
        if (best < 0 || distance < bestDistance || (samePlace && pos >= at)) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    // Borders within 4 pixels of the pointer count. With BorderPos {50, 200}, pos 53 gives border
    // 1 and pos 60 gives -1. A locked border gives -1.
    if (best < 0 || bestDistance > 4 || NoResizeBorder[best]) {
        return -1;
    }
    return best;
}

namespace {

bool NearOuterEdge(const TControl& c, int x, int y) {
    // "Near" means within 3 pixels of any side.
    return x < 3 || y < 3 || x >= c.Width() - 3 || y >= c.Height() - 3;
}

} // namespace

void TSubFrameSet::FrameMouseMove(TShiftState shift, int x, int y) {
    TFrameViewer& fv = MasterSet();
    const int pos = (Rows ? y : x) - Inset;
    if (DragBorder >= 0) {
        // The border stays strictly between its neighbours' outer ends. If they are closer than 2
        // pixels, it sits at DragMin + 1.
        DragPos = std::clamp(pos, DragMin + 1, std::max(DragMin + 1, DragMax - 1));
        if (DragLine != nullptr) {
            if (Rows) {
                DragLine->SetBounds(Inset, Inset + DragPos - 1, Width() - 2 * Inset, 2);
            } else {
                DragLine->SetBounds(Inset + DragPos - 1, Inset, 2, Height() - 2 * Inset);
            }
        }
        return;
    }
    // Near its own edge, a nested set passes the pointer to its holding frame, shifted into the
    // parent's coordinates. The outer set can then find its own border there.
    if (HoldingFrame != nullptr && NearOuterEdge(*this, x, y)) {
        HoldingFrame->FrameMouseMove(shift, x + Left(), y + Top());
        return;
    }
    if (this == TopSet && NearOuterEdge(*this, x, y)) {
        TopSet->PointerCursor = fv.ViewerCursor();
        return;
    }
    const int border = NearestBorder(pos);
    // The split cursor is stored on the top set, where every set and frame reads it.
    TopSet->PointerCursor = border < 0 ? fv.ViewerCursor() : (Rows ? crVSplit : crHSplit);
}

void TSubFrameSet::FrameMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const int pos = (Rows ? y : x) - Inset;
    if (HoldingFrame != nullptr && NearOuterEdge(*this, x, y)) {
        HoldingFrame->FrameMouseDown(button, shift, x + Left(), y + Top());
        return;
    }
    // Only the left button starts a drag.
    const int border = button == mbLeft ? NearestBorder(pos) : -1;
    if (border < 0) {
        return;
    }
    DragBorder = border;
    // The border moves within its two adjoining members: from the start of member border - 1 to
    // the end of member border. With BorderPos {50, 200, 300}, border 2 gets min 50 and max 300.
    DragMin = border >= 2 ? BorderPos[static_cast<std::size_t>(border) - 2] : 0;
    DragMax = BorderPos[static_cast<std::size_t>(border)];
    // The drag line is created once and then reused by later drags.
    if (DragLine == nullptr) {
        DragLine = TComponent::Create<TPanel>(this);
        DragLine->SetBevelOuter(bvNone);
        DragLine->SetCaption("");
        DragLine->SetColor(clGray);
        DragLine->SetParent(this);
    }
    DragLine->SetVisible(true);
    DragLine->BringToFront();
    // The line is shown at the pointer straight away.
    FrameMouseMove(shift, x, y);
}

void TSubFrameSet::FrameMouseUp(TMouseButton, TShiftState, int, int) {
    if (DragBorder < 0) {
        return;
    }
    if (DragLine != nullptr) {
        DragLine->SetVisible(false);
    }
    // Border i's position is stored at index i - 1.
    BorderPos[static_cast<std::size_t>(DragBorder) - 1] = DragPos;
    DragBorder = -1;
    const int extent = LastExtent;
    int total = 0;
    for (const int s : Sizes) {
        total += s;
    }
    // With no extent recorded (-1) or zero, the sizes stay as they were, and PlaceMembers puts the
    // members back.
    if (extent > 0) {
        int previous = 0;
        for (std::size_t i = 0; i < BorderPos.size() && i < Sizes.size(); ++i) {
            // Border positions are turned back into sizes in the same total units as before. Total
            // 400, extent 200 and positions {80, 200} give sizes 160 and 240.
            Sizes[i] = MulDiv(BorderPos[i] - previous, total, extent);
            previous = BorderPos[i];
        }
    }
    PlaceMembers();
    Invalidate();
}

void TSubFrameSet::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    FrameMouseDown(button, shift, x, y);
    // The pointer handlers run the Frame* logic, then show the cursor it chose on the top set.
    SetCursor(TopSet->PointerCursor);
}

void TSubFrameSet::MouseMove(TShiftState shift, int x, int y) {
    FrameMouseMove(shift, x, y);
    SetCursor(TopSet->PointerCursor);
}

void TSubFrameSet::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    FrameMouseUp(button, shift, x, y);
    SetCursor(TopSet->PointerCursor);
}

// ---- TFrameSet ----

TFrameSet::TFrameSet(TComponent* owner, TFrameViewer* viewer)
    : TSubFrameSet(owner, this, nullptr), MasterSet(viewer) {
    SetColor(viewer->DefBackground());
    // With fvNoBorder, both the border and the inset stay 0.
    if (viewer->HasOption(fvNoBorder)) {
        BorderSize = 0;
    } else {
        BorderSize = 2;
        Inset = 2;
        SetBevelOuter(bvLowered);
        SetBevelWidth(2);
    }
}

TFrameSet::~TFrameSet() {
    // The lists are emptied before children are freed, so they hold no pointers to freed viewers.
    Viewers.clear();
    Frames.clear();
    FocusedViewer = nullptr;
    while (ComponentCount() > 0) {
        Components(ComponentCount() - 1)->Free();
    }
}

void TFrameSet::LoadFromFile(const std::string& file, const std::string& anchor) {
    TFrameViewer& fv = *MasterSet;
    // Every member and list of the previous document goes before the new one is read.
    ClearFrames();
    Viewers.clear();
    Frames.clear();
    FrameNames.clear();
    FocusedViewer = nullptr;
    Title.clear();
    Base = fv.BaseSetting();
    BaseTarget.clear();
    NestLevel = 0;
    Rows = false;
    if (!fv.HasOption(fvNoBorder)) {
        BorderSize = 2;
        Inset = 2;
        SetBevelOuter(bvLowered);
        SetBevelWidth(2);
    }

    // Image and text names are never requested or read as frame sets. They go to a single frame
    // under their absolute file path.
    const bool special = fv.IsImageName(file) || fv.IsTextName(file);
    TRequestRecord record;
    // The request events are tried first. When none answers, the name is taken as a local file.
    const bool requested = !special && fv.RequestDocument(file, record);
    if (special || !requested) {
        std::error_code ec;
        const std::filesystem::path path = LinkToPath(file);
        CurrentFile = std::filesystem::absolute(path, ec).lexically_normal().string();
    } else {
        // A requested document keeps its name as given, so the host can resolve links against it.
        CurrentFile = file;
    }
    std::string text;
    if (requested) {
        text = record.Text;
    } else if (!special) {
        // A file that cannot be read leaves the text empty, and the page goes the single-frame
        // way.
        ReadDocumentFile(CurrentFile, text);
    }

    if (!special && IsFrameSet(text)) {
        // The order is: read, place, load members, collect the border locks, start the refresh,
        // and finally collect frames, once loading has made the viewers.
        const TFrameSetHead head = ReadFrameSet(text, CurrentFile, "");
        Title = head.Title;
        Base = SetBase;
        BaseTarget = SetBaseTarget;
        PlaceContent(Left(), Top(), Height(), Width());
        LoadContent();
        CollectNoResize();
        StartRefresh();
        CollectAllFrames();
        return;
    }

    // A single page is one frame in this set, and the frame is not made from a FRAME tag.
    auto* frame = TComponent::Create<TfvFrame>(this, this, this);
    frame->SetParent(this);
    frame->CharSet = CharSet;
    frame->Source = requested ? file : CurrentFile;
    frame->OrigSource = frame->Source;
    frame->Destination = anchor;
    List.push_back(frame);
    // The single frame gets the dimension -1, so it fills the whole extent.
    CompleteFrameSet();
    PlaceContent(Left(), Top(), Height(), Width());
    // The fetched record is handed on, so the document is not requested a second time.
    frame->LoadContent(requested ? &record : nullptr);
    // Title and base target come from the viewer only when one was created.
    if (THTMLViewer* viewer = frame->Viewer()) {
        Title = viewer->DocumentTitle();
        BaseTarget = viewer->BaseTarget();
    }
    CollectAllFrames();
}

void TFrameSet::Resize() {
    TFrameBase::Resize();
    // The layout is redone only when the size changes. It goes through PlaceContent, so dragged
    // sizes are rebuilt from the dimensions.
    if (Width() == LastWidth && Height() == LastHeight) {
        return;
    }
    LastWidth = Width();
    LastHeight = Height();
    PlaceContent(Left(), Top(), Height(), Width());
}

void TFrameSet::RefreshTimerFired() {
    FRefreshTimer->SetEnabled(false);
    // The top set's refresh opens the page in the whole viewer, but only while this set is still
    // the one shown.
    if (Unloaded || MasterSet->CurrentFrameSet() != this) {
        return;
    }
    try {
        MasterSet->OpenPage(RefreshURL);
    } catch (const std::exception&) {
        // The page shown stays.
    }
}

void TFrameSet::UnloadContent() {
    TSubFrameSet::UnloadContent();
    // Unloading the top set also stops the page's background sound.
    MasterSet->StopBackgroundSound();
}

void TFrameSet::CollectAllFrames() {
    Frames.clear();
    CollectFrames(Frames);
    Viewers.clear();
    FrameNames.clear();
    // Frames are walked in tree order. The viewers list keeps only frames that have a viewer.
    for (TfvFrame* frame : Frames) {
        if (frame->Viewer() != nullptr) {
            Viewers.push_back(frame->Viewer());
        }
        if (!frame->FrameName.empty()) {
            AddFrameName(UpperAscii(frame->FrameName), frame);
        }
    }
    // A focused viewer that is no longer in the page is forgotten.
    if (std::find(Viewers.begin(), Viewers.end(), FocusedViewer) == Viewers.end()) {
        FocusedViewer = nullptr;
    }
}

void TFrameSet::AddFrameName(const std::string& name, TfvFrame* frame) {
    // A binary search keeps FrameNames sorted by name.
    const auto at = std::lower_bound(
        FrameNames.begin(), FrameNames.end(), name,
        [](const std::pair<std::string, TfvFrame*>& e, const std::string& n) { return e.first < n; });
    if (at != FrameNames.end() && at->first == name) {
        return; // the first frame of a name keeps it
    }
    FrameNames.insert(at, {name, frame});
}

TfvFrame* TFrameSet::FindFrame(const std::string& name) const {
    // The caller must pass the name upper-cased, as the entries are stored.
    const auto at = std::lower_bound(
        FrameNames.begin(), FrameNames.end(), name,
        [](const std::pair<std::string, TfvFrame*>& e, const std::string& n) { return e.first < n; });
    return at != FrameNames.end() && at->first == name ? at->second : nullptr;
}

void TFrameSet::RemoveFrameNames(TSubFrameSet& nested) {
    std::vector<TfvFrame*> frames;
    nested.CollectFrames(frames);
    // Every name whose frame lies anywhere inside the nested set is dropped.
    std::erase_if(FrameNames, [&](const std::pair<std::string, TfvFrame*>& e) {
        return std::find(frames.begin(), frames.end(), e.second) != frames.end();
    });
}

void TFrameSet::RemoveViewer(THTMLViewer* viewer) {
    std::erase(Viewers, viewer);
    // Removing the focused viewer also clears the focus.
    if (FocusedViewer == viewer) {
        FocusedViewer = nullptr;
    }
}

} // namespace qv
