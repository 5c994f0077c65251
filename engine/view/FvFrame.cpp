// One frame of a frame set: loading its document into a viewer or a nested frame set,
// navigating to another document, its own history, unloading and reloading, and meta
// refresh.

#include "engine/parse/Attributes.h"
#include "engine/parse/UrlHelpers.h"
#include "engine/view/DocumentFiles.h"
#include "engine/view/FramView.h"
#include "engine/view/LinkPaths.h"
#include "platform/TextCompare.h"
#include "platform/Timer.h"

#include <algorithm>
#include <filesystem>

namespace qv {

namespace {

// Implements the frames of a frame set. Each TfvFrame shows its document in a THTMLViewer
// (FViewer) or, when the text is a frame set, in a nested TSubFrameSet (FFrameSet). Loading and
// navigation clear one before filling the other. NavigateFrame replaces content or moves within
// the viewer. It records entries in FrameHistory, newest first, each stamped with a sequence
// number that the frame viewer's back and forward compare across frames. Nested sets that leave
// view stay hidden while an entry holds them and are retired otherwise. Meta refresh runs on a
// per-frame timer, which unloading stops.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    // Only &, < and > are replaced, and quotes pass through. For example, 'a<b' becomes 'a&lt;b'.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string AnchorOf(const std::string& destination) {
    // A leading '#' is dropped for ScrollToAnchor, so '#top' gives 'top'. Other text passes
    // unchanged.
    return !destination.empty() && destination.front() == '#' ? destination.substr(1)
                                                              : destination;
}

} // namespace

// ---- TFrameBase ----

TFrameBase::TFrameBase(TComponent* owner, TFrameSet* top, TSubFrameSet* parentSet)
    : TPanel(owner), TopSet(top), ParentFrameSet(parentSet) {
    SetBevelOuter(bvNone);
    SetCaption("");
}

// Follows the top set's back pointer, so TopSet must be valid from construction on.
TFrameViewer& TFrameBase::MasterSet() const { return *TopSet->MasterSet; }

void TFrameBase::PlaceContent(int x, int y, int height, int width) {
    // PlaceContent takes the height before the width and swaps them for SetBounds.
    SetBounds(x, y, width, height);
}

// ---- TfvFrame ----

TfvFrame::TfvFrame(TComponent* owner, TFrameSet* top, TSubFrameSet* parentSet)
    : TFrameBase(owner, top, parentSet) {
    FRefreshTimer = TComponent::Create<TTimer>(this);
    // The timer stays off until StartRefresh enables it.
    FRefreshTimer->SetEnabled(false);
    FRefreshTimer->OnTimer = [this](TComponent*) { RefreshTimerFired(); };
    TFrameViewer& fv = MasterSet();
    // These are defaults, which a MARGINWIDTH or MARGINHEIGHT attribute overrides.
    MarginWidth = fv.MarginWidth();
    MarginHeight = fv.MarginHeight();
    SetColor(fv.DefBackground());
}

TfvFrame::~TfvFrame() {
    // The viewer and nested sets go first: they refer back to this frame.
    while (ComponentCount() > 0) {
        // The loop depends on each Free removing the component from this frame, so the count falls
        // to zero.
        Components(ComponentCount() - 1)->Free();
    }
}

void TfvFrame::ReadAttributes(const TAttributeList& attributes, const std::string&) {
    if (const TAttribute* a = attributes.Find(TSymbol::Name)) {
        FrameName = a->Value;
    }
    if (const TAttribute* a = attributes.Find(TSymbol::Src)) {
        // SRC is trimmed and split at the first '#', so 'a.htm#x' gives Source 'a.htm' and
        // Destination '#x'. OrigSource keeps the first source so that NavigateFrame can send the
        // frame back to it.
        const std::string src = TrimAscii(a->Value);
        const std::size_t hash = src.find('#');
        Source = src.substr(0, hash);
        Destination = hash == std::string::npos ? std::string() : src.substr(hash);
        OrigSource = Source;
    }
    NoResize = attributes.Find(TSymbol::NoResize) != nullptr;
    if (const TAttribute* a = attributes.Find(TSymbol::Scrolling)) {
        NoScroll = SameTextAscii(a->Value, "NO");
    }
    if (const TAttribute* a = attributes.Find(TSymbol::MarginWidth)) {
        // Margins are clamped to 0..4000.
        MarginWidth = std::clamp(a->NumValue, 0, 4000);
    }
    if (const TAttribute* a = attributes.Find(TSymbol::MarginHeight)) {
        MarginHeight = std::clamp(a->NumValue, 0, 4000);
    }
    FromFrameTag = true;
}

void TfvFrame::UpdateBevel() {
    const int border = ParentSet() != nullptr ? ParentSet()->BorderSize : 0;
    // A lowered bevel as wide as the parent set's border is drawn only for frames from a FRAME tag
    // that hold no nested set. A frame in no set has border 0.
    if (FromFrameTag && FFrameSet == nullptr && border > 0) {
        SetBevelOuter(bvLowered);
        SetBevelWidth(border);
    } else {
        SetBevelOuter(bvNone);
    }
}

void TfvFrame::CollectFrames(std::vector<TfvFrame*>& frames) {
    // The walk is depth-first: this frame precedes the frames of its nested set.
    frames.push_back(this);
    if (FFrameSet != nullptr) {
        FFrameSet->CollectFrames(frames);
    }
}

void TfvFrame::GetNoResize(bool& lower, bool& upper) {
    // The one NoResize flag locks both edges.
    lower = NoResize;
    upper = NoResize;
}

void TfvFrame::PlaceContent(int x, int y, int height, int width) {
    SetBounds(x, y, width, height);
}

// Mouse events on the frame's own area (its bevel, or an empty frame) go to its set in
// the set's coordinates; an empty frame also reports them as the frame viewer's own.
void TfvFrame::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    FrameMouseDown(button, shift, x, y);
    TFrameViewer& fv = MasterSet();
    if (FViewer == nullptr && FFrameSet == nullptr && fv.OnMouseDown) {
        fv.OnMouseDown(&fv, button, shift, x, y);
    }
}

void TfvFrame::MouseMove(TShiftState shift, int x, int y) {
    FrameMouseMove(shift, x, y);
    TFrameViewer& fv = MasterSet();
    if (FViewer == nullptr && FFrameSet == nullptr && fv.OnMouseMove) {
        fv.OnMouseMove(&fv, shift, x, y);
    }
}

void TfvFrame::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    FrameMouseUp(button, shift, x, y);
    TFrameViewer& fv = MasterSet();
    if (FViewer == nullptr && FFrameSet == nullptr && fv.OnMouseUp) {
        fv.OnMouseUp(&fv, button, shift, x, y);
    }
}

void TfvFrame::FrameMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (ParentSet() != nullptr) {
        // Coordinates shift by the frame's position into the set's space, so x=5 in a frame at
        // Left 100 reaches the set as 105.
        ParentSet()->FrameMouseDown(button, shift, x + Left(), y + Top());
        SetCursor(TopSet->PointerCursor);
    }
}

void TfvFrame::FrameMouseMove(TShiftState shift, int x, int y) {
    if (ParentSet() == nullptr) {
        return;
    }
    // A NoResize frame shows the viewer cursor and does not pass moves on to its set.
    if (NoResize) {
        SetCursor(MasterSet().ViewerCursor());
        return;
    }
    ParentSet()->FrameMouseMove(shift, x + Left(), y + Top());
    SetCursor(TopSet->PointerCursor);
}

void TfvFrame::FrameMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (ParentSet() != nullptr) {
        ParentSet()->FrameMouseUp(button, shift, x + Left(), y + Top());
        SetCursor(TopSet->PointerCursor);
    }
}

// ---- loading ----

THTMLViewer* TfvFrame::CreateViewer() {
    auto* viewer = TComponent::Create<THTMLViewer>(this);
    viewer->SetParent(this);
    viewer->SetAlign(alClient);
    viewer->SetTabStop(true);
    // SetupViewer also adds the viewer to the top set's Viewers, which FreeViewer undoes.
    MasterSet().SetupViewer(*viewer, *this);
    viewer->SetBase(TopSet->Base);
    FViewer = viewer;
    return viewer;
}

void TfvFrame::LoadViewer(const TRequestRecord* record, const std::string& name) {
    TFrameViewer& fv = MasterSet();
    // Image and text names load directly as files. Otherwise a given record, or one requested now
    // in request mode, supplies the text or a file name. With neither, the resolved name loads as
    // HTML. Destination is appended to file names and scrolled to after text loads.
    if (fv.IsImageName(name)) {
        FViewer->LoadFile(fv.ResolveName(name), ImgType);
        return;
    }
    if (fv.IsTextName(name)) {
        FViewer->LoadFile(fv.ResolveName(name), TextType);
        return;
    }
    TRequestRecord fetched;
    if (record == nullptr && fv.RequestMode() && fv.RequestDocument(name, fetched)) {
        record = &fetched;
    }
    if (record != nullptr && record->Kind == TRequestRecord::TextDocument) {
        FViewer->LoadFromString(record->Text, name);
        if (!Destination.empty()) {
            FViewer->ScrollToAnchor(AnchorOf(Destination));
        }
    } else if (record != nullptr && record->Kind == TRequestRecord::FileDocument) {
        FViewer->LoadFile(record->FileName + Destination, HTMLType);
    } else {
        FViewer->LoadFile(fv.ResolveName(name) + Destination, HTMLType);
    }
}

void TfvFrame::ShowErrorPage(const std::string& name) {
    // The name is shown as text: it comes from the document and must not become markup.
    FViewer->LoadFromString("<p><img src=\"qw%&.bmp\" alt=\"Error\"> Can't load " +
                            EscapeHtml(name) + " ");
}

bool TfvFrame::FetchText(const std::string& name, const TRequestRecord* record,
                         TRequestRecord& fetched, std::string& text, bool& requested) {
    TFrameViewer& fv = MasterSet();
    requested = false;
    // A record passed in wins over a new request, which wins over reading the file. Requested
    // tells the caller that fetched holds a record to reuse. The result is false only when the
    // file read fails.
    if (record != nullptr) {
        fetched = *record;
        requested = true;
    } else if (fv.RequestDocument(name, fetched)) {
        requested = true;
    }
    if (requested) {
        text = fetched.Text;
        return true;
    }
    return ReadDocumentFile(fv.ResolveName(name), text);
}

void TfvFrame::BuildNestedSet(const std::string& text, const std::string& name) {
    // The nested set is owned by this frame but takes the frame's parent set as its parent, with
    // HoldingFrame pointing back here. LinkClicked climbs through HoldingFrame. FFrameSet is set
    // before UpdateBevel so that the bevel is removed.
    auto* nested = TComponent::Create<TSubFrameSet>(this, TopSet, ParentSet());
    nested->SetParent(this);
    nested->SetAlign(alClient);
    nested->HoldingFrame = this;
    nested->BorderSize = TopSet->BorderSize;
    nested->CharSet = CharSet;
    FFrameSet = nested;
    UpdateBevel();
    nested->ReadFrameSet(text, MasterSet().RequestMode() ? name : MasterSet().ResolveName(name),
                         Source);
    nested->PlaceContent(0, 0, ClientHeight(), ClientWidth());
}

void TfvFrame::LoadContent(const TRequestRecord* record) {
    TFrameViewer& fv = MasterSet();
    // Loading stops at nesting depth 4. Deeper frames, like frames with neither source nor record,
    // stay empty.
    if ((Source.empty() && record == nullptr) || TopSet->NestLevel >= 4) {
        return; // an empty frame
    }
    // NestLevel counts loads in progress on the top set. It is lowered after the try block,
    // including after an error.
    ++TopSet->NestLevel;
    try {
        const bool special = fv.IsImageName(Source) || fv.IsTextName(Source);
        TRequestRecord fetched;
        std::string text;
        bool requested = false;
        const bool haveText = !special && FetchText(Source, record, fetched, text, requested);
        if (haveText && IsFrameSet(text)) {
            BuildNestedSet(text, Source);
            StartFrameHistory(0);
            FFrameSet->LoadContent();
            FFrameSet->CollectNoResize();
            FFrameSet->StartRefresh();
        } else {
            if (!special && !haveText) {
                // An unreadable non-special document is raised here so that the catch below shows
                // the error page.
                throw EfvLoadError("Can't load: " + Source);
            }
            CreateViewer();
            UpdateBevel();
            LoadViewer(requested ? &fetched : nullptr, Source);
            // History starts after loading, so the first entry holds the viewer's position once
            // loaded.
            StartFrameHistory(static_cast<int>(FViewer->Position()));
        }
    } catch (const std::exception&) {
        // A partial nested set is released outright and a viewer is created if none exists, so the
        // error page always has a viewer to show in.
        ReleaseNestedSet(false);
        if (FViewer == nullptr) {
            CreateViewer();
            UpdateBevel();
        }
        ShowErrorPage(Source);
    }
    --TopSet->NestLevel;
}

void TfvFrame::UnloadContent() {
    FRefreshTimer->SetEnabled(false);
    if (FViewer != nullptr) {
        // Position and form state are saved for ReloadContent. The viewer is emptied, not freed,
        // and loses its sound handler until reload.
        FSavedPos = static_cast<int>(FViewer->Position());
        FSavedForm = FViewer->FormState();
        FViewer->Clear();
        if (TopSet->FocusedViewer == FViewer) {
            TopSet->FocusedViewer = nullptr;
        }
        FViewer->OnSoundRequest = nullptr;
    } else if (FFrameSet != nullptr) {
        FFrameSet->UnloadContent();
    }
    // Unloaded makes a pending refresh do nothing in a hidden frame.
    Unloaded = true;
}

void TfvFrame::ReloadContent(int position) {
    TFrameViewer& fv = MasterSet();
    if (FViewer != nullptr) {
        FViewer->OnSoundRequest = fv.OnSoundRequest;
        try {
            LoadViewer(nullptr, Source);
        } catch (const std::exception&) {
            ShowErrorPage(Source);
        }
        // A non-negative position overrides the saved one. GoToHistoryIndex passes an entry's
        // position for single-viewer sets and -1 otherwise.
        FViewer->SetPosition(static_cast<std::uint32_t>(position >= 0 ? position : FSavedPos));
        FViewer->SetFormState(FSavedForm);
    } else if (FFrameSet != nullptr) {
        FFrameSet->ReloadContent(-1);
    }
    Unloaded = false;
}

// ---- navigation ----

void TfvFrame::ReleaseNestedSet(bool keepForHistory) {
    if (FFrameSet == nullptr) {
        return;
    }
    TSubFrameSet* set = FFrameSet;
    FFrameSet = nullptr;
    // The set is detached and unloaded. With keepForHistory it waits hidden for a history entry to
    // bring it back.
    set->UnloadContent();
    set->SetVisible(false);
    if (!keepForHistory) {
        FreeIfUnreferenced(set);
    }
}

void TfvFrame::FreeIfUnreferenced(TSubFrameSet* set) {
    // A set still shown or held by any history entry is kept. Others go to the frame viewer's
    // deferred retire queue.
    if (set == nullptr || set == FFrameSet ||
        std::any_of(FrameHistory.begin(), FrameHistory.end(),
                    [&](const THistoryEntry& e) { return e.Set == set; })) {
        return;
    }
    MasterSet().Retire(set);
}

void TfvFrame::FreeViewer() {
    if (FViewer == nullptr) {
        return;
    }
    THTMLViewer* viewer = FViewer;
    // FViewer is cleared and the viewer leaves Viewers before retiring, so the top set no longer
    // counts it.
    FViewer = nullptr;
    TopSet->RemoveViewer(viewer);
    MasterSet().Retire(viewer);
}

void TfvFrame::NavigateFrame(const std::string& nameIn, const std::string& destination,
                             bool reload, bool withHistory) {
    TFrameViewer& fv = MasterSet();
    FRefreshTimer->SetEnabled(false);
    const std::string old = Source;
    // An empty name means the current source. Names are compared case-insensitively, so 'A.htm'
    // and 'a.htm' count as the same page.
    const std::string name = nameIn.empty() ? old : nameIn;
    Source = name;
    const bool same = SameTextAscii(name, old);
    try {
        const bool special = fv.IsImageName(name) || fv.IsTextName(name);
        TRequestRecord fetched;
        std::string text;
        bool requested = false;
        bool isSet = false;
        // A new non-special name is fetched once to learn whether it is a frame set. For the same
        // name, a frame without a viewer is taken to hold a set.
        if (!same) {
            if (!special) {
                if (!FetchText(name, nullptr, fetched, text, requested)) {
                    throw EfvLoadError("Can't load: " + name);
                }
                isSet = IsFrameSet(text);
            }
        } else {
            isSet = FViewer == nullptr;
        }
        const TRequestRecord* record = requested ? &fetched : nullptr;
        Destination = destination;

        // Content is replaced when the frame held a set or the new document is one. The old set is
        // kept hidden so its history entry can restore it.
        if (!same && (FViewer == nullptr || isSet)) {
            const int oldPos = FViewer != nullptr ? static_cast<int>(FViewer->Position()) : 0;
            const bool hadViewer = FViewer != nullptr;
            FreeViewer();
            ReleaseNestedSet(true);
            if (!isSet) {
                CreateViewer();
                UpdateBevel();
                try {
                    LoadViewer(record, name);
                } catch (const std::exception&) {
                    ShowErrorPage(name);
                }
                fv.AddVisited(name + destination);
                // The new entry gets the loaded position, and oldPos goes to the entry being left.
                InsertFrameHistory(name, static_cast<int>(FViewer->Position()), {}, oldPos);
            } else {
                ++TopSet->NestLevel;
                BuildNestedSet(text, name);
                FFrameSet->LoadContent();
                FFrameSet->CollectNoResize();
                FFrameSet->StartRefresh();
                --TopSet->NestLevel;
                fv.AddVisited(name);
                InsertFrameHistory(name, 0, hadViewer ? FSavedForm : std::vector<std::string>(),
                                   oldPos);
            }
            // Nested sets the history no longer holds go.
            for (TComponent* c : OwnedSets()) {
                // OwnedSets returns a copy of the list, so retiring a set here, which moves it to
                // the frame viewer, does not disturb the loop.
                FreeIfUnreferenced(static_cast<TSubFrameSet*>(c));
            }
            TopSet->CollectAllFrames();
            Invalidate();
        } else if (!same) {
            const int oldPos = static_cast<int>(FViewer->Position());
            const std::u16string oldTitle = FViewer->DocumentTitle();
            std::vector<std::string> oldForm = FViewer->FormState();
            try {
                LoadViewer(record, name);
            } catch (const std::exception&) {
                ShowErrorPage(name);
            }
            fv.AddVisited(name + destination);
            const std::size_t viewers = TopSet->Viewers.size();
            if (viewers >= 2 && withHistory) {
                InsertFrameHistory(name, static_cast<int>(FViewer->Position()), std::move(oldForm),
                                   oldPos);
            }
            if (viewers == 1 && withHistory) {
                TopSet->CurrentFile = FViewer->CurrentFile();
                TopSet->Title = FViewer->DocumentTitle();
                TopSet->Base = FViewer->DocumentBase();
                TopSet->BaseTarget = FViewer->BaseTarget();
                fv.BumpHistory(old, oldTitle, oldPos);
            }
        } else if (FViewer != nullptr) {
            const int oldPos = static_cast<int>(FViewer->Position());
            // A reload keeps the old scroll position and adds no history.
            if (reload) {
                try {
                    LoadViewer(nullptr, name);
                } catch (const std::exception&) {
                    ShowErrorPage(name);
                }
                FViewer->SetPosition(static_cast<std::uint32_t>(oldPos));
            } else {
                // On the same page only the anchor is scrolled to. An entry is added only if the
                // position actually changed.
                if (!destination.empty()) {
                    FViewer->ScrollToAnchor(AnchorOf(destination));
                }
                const int newPos = static_cast<int>(FViewer->Position());
                if (withHistory && newPos != oldPos) {
                    InsertFrameHistory(name, newPos, {}, oldPos);
                }
            }
            fv.AddVisited(name + destination);
        } else if (FFrameSet != nullptr) {
            // For the same name in a frame holding a set, direct members whose source changed
            // return to their original source, each recording its own entry.
            std::vector<TfvFrame*> members;
            FFrameSet->CollectFrames(members);
            for (TfvFrame* member : members) {
                if (member->ParentSet() == FFrameSet &&
                    !SameTextAscii(member->Source, member->OrigSource)) {
                    member->NavigateFrame(member->OrigSource, "", false, true);
                }
            }
        }
    } catch (...) {
        // On any failure the old source is restored before the error passes on.
        Source = old;
        throw;
    }
}

std::vector<TComponent*> TfvFrame::OwnedSets() const {
    std::vector<TComponent*> sets;
    for (int i = 0; i < ComponentCount(); ++i) {
        if (dynamic_cast<TSubFrameSet*>(Components(i)) != nullptr) {
            sets.push_back(Components(i));
        }
    }
    return sets;
}

// ---- the frame's history ----

void TfvFrame::StartFrameHistory(int position) {
    FrameHistory.clear();
    // Each entry takes a fresh number from TFrameViewer::NextSequence, which lets HistoryBack and
    // HistoryForward order navigations across frames.
    FrameHistory.push_back({Source, FFrameSet, {position, TFrameViewer::NextSequence(), {}}});
    FrameHistoryIndex = 0;
    TopSet->CollectAllFrames();
    MasterSet().HistoryChanged();
}

void TfvFrame::InsertFrameHistory(const std::string& name, int newPos,
                                  std::vector<std::string> oldForm, int oldPos) {
    if (!FrameHistory.empty()) {
        THistoryEntry& current = FrameHistory[static_cast<std::size_t>(FrameHistoryIndex)];
        current.Position.Pos = oldPos;
        // Form data is kept only when leaving a different page. A move within the same page keeps
        // none.
        current.Position.FormData =
            current.Name != name ? std::move(oldForm) : std::vector<std::string>();
    }
    for (TfvFrame* frame : TopSet->Frames) {
        // Any new frame navigation drops the forward entries of every frame in the top set, as
        // InsertHistory does for the global history.
        frame->DropForwardHistory();
    }
    DropForwardHistory(); // this frame may sit in a set the top set no longer lists
    FrameHistoryIndex = 0;
    FrameHistory.insert(FrameHistory.begin(),
                        {name, FFrameSet, {newPos, TFrameViewer::NextSequence(), {}}});
    TopSet->CollectAllFrames();
    MasterSet().HistoryChanged();
}

void TfvFrame::DropForwardHistory() {
    if (FrameHistoryIndex <= 0) {
        return;
    }
    std::vector<TSubFrameSet*> dropped;
    // Entries before the index are newer than the shown one. An index of 2 drops entries 0 and 1.
    // Their sets are collected first and checked after the erase, so the dropped entries no longer
    // hold them.
    for (int i = 0; i < FrameHistoryIndex; ++i) {
        dropped.push_back(FrameHistory[static_cast<std::size_t>(i)].Set);
    }
    FrameHistory.erase(FrameHistory.begin(), FrameHistory.begin() + FrameHistoryIndex);
    FrameHistoryIndex = 0;
    for (TSubFrameSet* set : dropped) {
        FreeIfUnreferenced(set);
    }
}

void TfvFrame::ClearFrameHistory() {
    std::vector<TSubFrameSet*> sets;
    // Sets are collected before clearing and checked against the empty history. The shown set
    // survives because it is still FFrameSet.
    for (const THistoryEntry& e : FrameHistory) {
        sets.push_back(e.Set);
    }
    FrameHistory.clear();
    FrameHistoryIndex = 0;
    for (TSubFrameSet* set : sets) {
        FreeIfUnreferenced(set);
    }
}

void TfvFrame::FrameHistoryGoTo(int index) {
    if (index == FrameHistoryIndex || index < 0 ||
        index >= static_cast<int>(FrameHistory.size())) {
        return;
    }
    TFrameViewer& fv = MasterSet();
    FRefreshTimer->SetEnabled(false);
    THistoryEntry& current = FrameHistory[static_cast<std::size_t>(FrameHistoryIndex)];
    // The outgoing entry saves the viewer's position and form. A shown nested set is hidden but
    // kept for its entry.
    if (FViewer != nullptr) {
        current.Position.Pos = static_cast<int>(FViewer->Position());
        current.Position.FormData = FViewer->FormState();
    } else if (FFrameSet != nullptr) {
        ReleaseNestedSet(true);
    }
    const THistoryEntry entry = FrameHistory[static_cast<std::size_t>(index)];
    // A target holding a set replaces any viewer with that set. Otherwise a viewer is created if
    // needed and reloaded only for a different name or an empty viewer.
    if (entry.Set != nullptr) {
        FreeViewer();
        FFrameSet = entry.Set;
        FFrameSet->SetVisible(true);
        UpdateBevel();
        FFrameSet->ReloadContent(-1);
    } else {
        if (FViewer == nullptr) {
            CreateViewer();
            UpdateBevel();
        }
        if (!SameTextAscii(entry.Name, Source) || FViewer->CurrentFile().empty()) {
            // Clearing Destination keeps LoadViewer from appending an anchor that belongs to
            // another page.
            Destination.clear();
            try {
                LoadViewer(nullptr, entry.Name);
            } catch (const std::exception&) {
                ShowErrorPage(entry.Name);
            }
        }
        FViewer->SetPosition(static_cast<std::uint32_t>(entry.Position.Pos));
        FViewer->SetFormState(entry.Position.FormData);
    }
    Source = entry.Name;
    FrameHistoryIndex = index;
    TopSet->CollectAllFrames();
    fv.HistoryChanged();
    fv.CheckVisitedLinks();
}

// ---- meta refresh ----

void TfvFrame::StartRefresh(int delay, const std::string& url) {
    FRefreshName = url;
    FRefreshTimer->SetEnabled(false);
    // The delay is clamped to 0..86400 seconds and converted to milliseconds, so 5 gives 5000.
    FRefreshTimer->SetInterval(std::clamp(delay, 0, 24 * 3600) * 1000);
    FRefreshTimer->SetEnabled(true);
}

void TfvFrame::RefreshTimerFired() {
    // The timer fires once. With several viewers the frame reloads itself. With one viewer, a
    // different URL opens as a new page and the same URL refreshes the page.
    FRefreshTimer->SetEnabled(false);
    if (Unloaded) {
        return;
    }
    TFrameViewer& fv = MasterSet();
    try {
        if (TopSet->Viewers.size() != 1) {
            NavigateFrame(FRefreshName, "", true, true);
        } else if (!SameTextAscii(FRefreshName, TopSet->CurrentFile)) {
            fv.OpenPage(FRefreshName);
        } else {
            fv.RefreshPage();
        }
    } catch (const std::exception&) {
        // A refresh to a page that cannot be read leaves the page shown.
    }
}

} // namespace qv
