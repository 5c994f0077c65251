// The frame viewer's global history (one entry per page shown, each with the frame set
// that showed it), stepping back and forward through it and through the frames' own
// histories, and retiring frame sets and viewers no longer needed.

#include "engine/view/FramView.h"
#include "platform/SystemMetrics.h"
#include "platform/TextCompare.h"

#include <algorithm>

namespace qv {

// Keeps the page history in four parallel vectors (names, frame sets, titles, positions) with the
// newest entry at index 0, so FHistoryIndex counts the forward entries before the one shown.
// RecordNewPage and BumpHistory write the outgoing page into the current slot, then InsertHistory
// puts the new page in front. GoToHistoryIndex either swaps frame sets or repositions a single
// viewer. Back and forward first try the current frames' own histories, choosing by sequence
// number, before moving the global one. Sets and viewers that fall out are hidden, queued by
// Retire and freed together from one posted call.
void TFrameViewer::Retire(TControl* control) {
    // Null and already queued controls are ignored, so no control is queued twice.
    if (control == nullptr ||
        std::find(Retired.begin(), Retired.end(), control) != Retired.end()) {
        return;
    }
    // A viewer may be retired from inside its own mouse or key handler: it is hidden now,
    // handed to the frame viewer so nothing else frees it, and freed from the message loop.
    control->SetVisible(false);
    // A control owned elsewhere is taken from that owner and inserted here. An unowned control
    // stays unowned.
    if (control->Owner() != this && control->Owner() != nullptr) {
        InsertComponent(control->Owner()->RemoveComponent(control));
    }
    control->SetParent(this);
    Retired.push_back(control);
    // Only the first control queued posts the call, and later ones join the same batch. The
    // captured FAlive is checked before this is used, so the call does nothing once that flag
    // reads false.
    if (Retired.size() == 1) {
        PostCall([alive = FAlive, this] {
            if (*alive) {
                FreeRetired();
            }
        });
    }
}

void TFrameViewer::FreeRetired() {
    std::vector<TControl*> retired;
    // Swapping empties Retired before any Free runs. A control retired during freeing therefore
    // starts a new batch and posted call instead of changing the vector being walked.
    retired.swap(Retired);
    for (TControl* control : retired) {
        control->Free();
    }
}

void TFrameViewer::HistoryChanged() {
    if (OnHistoryChange) {
        OnHistoryChange(this);
    }
}

void TFrameViewer::FreeUnreferencedSet(TFrameSet* set) {
    // A set is retired only when it is neither the current set nor held by any history entry. A
    // set stored in several entries lives until its last entry goes.
    if (set == nullptr || set == FCurrentFrameSet ||
        std::find(HistorySets.begin(), HistorySets.end(), set) != HistorySets.end()) {
        return;
    }
    Retire(set);
}

void TFrameViewer::DeleteHistoryEntry(std::size_t index) {
    // The set is read before the erase and checked after it, so the erased entry no longer counts
    // as a reference. The index must be valid for all four vectors.
    TFrameSet* set = HistorySets[index];
    HistoryNames.erase(HistoryNames.begin() + static_cast<std::ptrdiff_t>(index));
    HistorySets.erase(HistorySets.begin() + static_cast<std::ptrdiff_t>(index));
    Titles.erase(Titles.begin() + static_cast<std::ptrdiff_t>(index));
    Positions.erase(Positions.begin() + static_cast<std::ptrdiff_t>(index));
    FreeUnreferencedSet(set);
}

void TFrameViewer::InsertHistory(const std::string& name, TFrameSet* set,
                                 const std::u16string& title) {
    // Stepping back and then opening a page drops the pages ahead.
    while (FHistoryIndex > 0) {
        // Each pass deletes entry 0, the newest forward page, and lowers the index, so the shown
        // entry ends at 0. For example, an index of 2 deletes two entries.
        --FHistoryIndex;
        DeleteHistoryEntry(0);
    }
    // The new page goes in front, where FHistoryIndex, now 0, points to it. Its position starts at
    // 0.
    HistoryNames.insert(HistoryNames.begin(), name);
    HistorySets.insert(HistorySets.begin(), set);
    Titles.insert(Titles.begin(), title);
    Positions.insert(Positions.begin(), 0);
    // Entries are dropped from the oldest end until the count fits. With a limit of 3 and four
    // entries, entry 3 is deleted.
    while (static_cast<int>(HistoryNames.size()) > FHistoryMaxCount) {
        DeleteHistoryEntry(HistoryNames.size() - 1);
    }
    HistoryChanged();
}

void TFrameViewer::RecordNewPage(TFrameSet* oldSet, int oldPos) {
    TFrameSet* current = FCurrentFrameSet;
    // With no history allowed, or a current page without a file name, nothing is recorded. The
    // previous set is only released, and only if it was replaced.
    if (FHistoryMaxCount <= 0 || current->CurrentFile.empty()) {
        if (oldSet != current) {
            FreeUnreferencedSet(oldSet);
        }
        return;
    }
    if (!HistoryNames.empty()) {
        // The current slot still describes the page being left, so it is rewritten with the old
        // set's file, title and position. That set's frames lose their forward entries.
        const auto i = static_cast<std::size_t>(FHistoryIndex);
        HistoryNames[i] = oldSet->CurrentFile;
        HistorySets[i] = oldSet;
        Titles[i] = oldSet->Title;
        Positions[i] = oldPos;
        for (TfvFrame* frame : oldSet->Frames) {
            frame->DropForwardHistory();
        }
    } else if (oldSet != current) {
        // With an empty history there is no slot to keep the old set, so it is freed when nothing
        // else holds it.
        FreeUnreferencedSet(oldSet);
    }
    InsertHistory(current->CurrentFile, current, current->Title);
}

// Used when the single viewer of the current set changes page in place. The slot keeps the current
// set under the old page's name, title and position, so two entries can share one set.
void TFrameViewer::BumpHistory(const std::string& oldName, const std::u16string& oldTitle,
                               int oldPos) {
    TFrameSet* current = FCurrentFrameSet;
    if (FHistoryMaxCount <= 0 || current->CurrentFile.empty()) {
        return;
    }
    if (!HistoryNames.empty()) {
        const auto i = static_cast<std::size_t>(FHistoryIndex);
        HistoryNames[i] = oldName;
        HistorySets[i] = current;
        Titles[i] = oldTitle;
        Positions[i] = oldPos;
    }
    InsertHistory(current->CurrentFile, current, current->Title);
}

void TFrameViewer::GoToHistoryIndex(int index) {
    // The shown index, an out-of-range index and a busy viewer all leave the history untouched.
    if (index == FHistoryIndex || index < 0 || index >= static_cast<int>(HistoryNames.size()) ||
        IsBusy()) {
        return;
    }
    // Keyboard focus is read before the switch so that it can be given back to the page
    // afterwards.
    const bool keysWithPage = PageHasFocus();
    const auto from = static_cast<std::size_t>(FHistoryIndex);
    const auto to = static_cast<std::size_t>(index);
    TFrameSet* current = FCurrentFrameSet;
    // The outgoing entry saves the live title and the first viewer's position, so that returning
    // to it restores them.
    Titles[from] = DocumentTitle();
    Positions[from] = current->Viewers.empty() ? 0 : static_cast<int>(current->Viewers.front()->Position());
    TFrameSet* target = HistorySets[to];
    if (target != current) {
        // A single-viewer target reloads at its entry's position. A value of -1 lets each frame of
        // a larger set use the position it saved when unloaded.
        target->ReloadContent(target->Viewers.size() == 1 ? Positions[to] : -1);
        current->UnloadContent();
        ShowFrameSet(target);
    } else if (current->Viewers.size() == 1) {
        // Entries of one set differ only in position, except when a single viewer's page
        // changed inside its frame: then the entry's page is loaded again.
        TfvFrame* frame = FrameOf(current->Viewers.front());
        if (frame != nullptr && !SameTextAscii(frame->Source, HistoryNames[to])) {
            frame->NavigateFrame(HistoryNames[to], "", false, false);
            current->CurrentFile = HistoryNames[to];
        }
        current->Viewers.front()->SetPosition(static_cast<std::uint32_t>(Positions[to]));
    }
    FHistoryIndex = index;
    if (keysWithPage) {
        KeepKeysWithPage();
    }
    HistoryChanged();
    CheckVisitedLinks();
}

// Among the frames with an older entry, the one whose shown entry has the highest sequence number
// steps back, undoing the latest frame navigation first. The global history moves only when no
// frame can. A higher index is older because entries are newest first.
void TFrameViewer::HistoryBack() {
    TfvFrame* best = nullptr;
    for (TfvFrame* frame : FCurrentFrameSet->Frames) {
        const int count = static_cast<int>(frame->FrameHistory.size());
        if (frame->FrameHistoryIndex <= count - 2 &&
            (best == nullptr ||
             frame->FrameHistory[frame->FrameHistoryIndex].Position.Seq >
                 best->FrameHistory[best->FrameHistoryIndex].Position.Seq)) {
            best = frame;
        }
    }
    if (best != nullptr) {
        best->FrameHistoryGoTo(best->FrameHistoryIndex + 1);
    } else {
        GoToHistoryIndex(FHistoryIndex + 1);
    }
    StopBackgroundSound();
}

void TFrameViewer::HistoryForward() {
    TfvFrame* best = nullptr;
    for (TfvFrame* frame : FCurrentFrameSet->Frames) {
        // Stepping forward picks the frame whose next-newer entry has the lowest sequence number,
        // so frame navigations are redone in the order they were made.
        if (frame->FrameHistoryIndex > 0 &&
            (best == nullptr ||
             frame->FrameHistory[frame->FrameHistoryIndex - 1].Position.Seq <
                 best->FrameHistory[best->FrameHistoryIndex - 1].Position.Seq)) {
            best = frame;
        }
    }
    if (best != nullptr) {
        best->FrameHistoryGoTo(best->FrameHistoryIndex - 1);
    } else {
        GoToHistoryIndex(FHistoryIndex - 1);
    }
    StopBackgroundSound();
}

bool TFrameViewer::BackButtonEnabled() const {
    // Back is possible when an older entry exists. With 3 entries and index 1, 1 <= 1 holds. With
    // none, the bound is -2 and only a frame can enable it.
    if (FHistoryIndex <= static_cast<int>(HistoryNames.size()) - 2) {
        return true;
    }
    return std::any_of(FCurrentFrameSet->Frames.begin(), FCurrentFrameSet->Frames.end(),
                       [](const TfvFrame* f) {
                           return f->FrameHistoryIndex <=
                                  static_cast<int>(f->FrameHistory.size()) - 2;
                       });
}

bool TFrameViewer::FwdButtonEnabled() const {
    if (FHistoryIndex > 0) {
        return true;
    }
    return std::any_of(FCurrentFrameSet->Frames.begin(), FCurrentFrameSet->Frames.end(),
                       [](const TfvFrame* f) { return f->FrameHistoryIndex > 0; });
}

void TFrameViewer::ClearHistory() {
    // The change is announced only if there was something to clear: a global entry, or a frame
    // with more than its starting entry.
    const bool hadAny = !HistoryNames.empty() ||
                        std::any_of(FCurrentFrameSet->Frames.begin(),
                                    FCurrentFrameSet->Frames.end(),
                                    [](const TfvFrame* f) { return f->FrameHistory.size() > 1; });
    while (!HistoryNames.empty()) {
        // Deleting from the end keeps every remaining index valid. The frames' histories are
        // cleared afterwards, freeing nested sets that no entry holds.
        DeleteHistoryEntry(HistoryNames.size() - 1);
    }
    FHistoryIndex = 0;
    for (TfvFrame* frame : FCurrentFrameSet->Frames) {
        frame->ClearFrameHistory();
    }
    if (hadAny) {
        HistoryChanged();
    }
}

} // namespace qv
