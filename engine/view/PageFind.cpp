/*
 * Keeps no state beyond the view: each call fetches the viewers afresh and works out the combined
 * numbering from each viewer's MarkCount and CurrentMark. Show leaves at most one viewer holding a
 * current mark, which Current relies on, and Step is built only from Count, Current and Show.
 */
#include "engine/view/PageFind.h"

#include "engine/view/FramView.h"
#include "engine/view/Htmlview.h"

namespace qv {

// Null entries are skipped, so a slot without a viewer takes no part in the numbering.
std::vector<THTMLViewer*> TPageFind::Viewers() const {
    std::vector<THTMLViewer*> viewers;
    const int count = view_.ViewerCount();
    for (int i = 0; i < count; ++i) {
        if (THTMLViewer* viewer = view_.Viewers(i)) {
            viewers.push_back(viewer);
        }
    }
    return viewers;
}

int TPageFind::Find(const std::vector<std::u16string>& terms, bool matchCase) {
    int total = 0;
    for (THTMLViewer* viewer : Viewers()) {
        total += viewer->MarkText(terms, matchCase);
    }
    return total;
}

void TPageFind::Clear() {
    for (THTMLViewer* viewer : Viewers()) {
        viewer->ClearMarks();
    }
}

int TPageFind::Count() const {
    int total = 0;
    for (THTMLViewer* viewer : Viewers()) {
        total += viewer->MarkCount();
    }
    return total;
}

int TPageFind::Current() const {
    int before = 0;
    for (THTMLViewer* viewer : Viewers()) {
        if (viewer->CurrentMark() >= 0) {
            return before + viewer->CurrentMark();
        }
        before += viewer->MarkCount();
    }
    return -1;
}

bool TPageFind::Show(int index) {
    if (index < 0) {
        return false;
    }
    THTMLViewer* target = nullptr;
    int local = index;
    for (THTMLViewer* viewer : Viewers()) {
        // Example: viewers with 3 and 5 marks and index 4: the first fails 4 < 3, so local drops
        // to 1, and the second becomes the target, shown at local 1.
        if (target == nullptr && local < viewer->MarkCount()) {
            target = viewer;
        } else if (target == nullptr) {
            local -= viewer->MarkCount();
        }
        if (viewer != target && viewer->CurrentMark() >= 0) {
            viewer->ShowMark(-1);
        }
    }
    if (target == nullptr) {
        return false;
    }
    target->ShowMark(local);
    return true;
}

bool TPageFind::Step(bool backwards) {
    const int count = Count();
    if (count == 0) {
        return false;
    }
    const int current = Current();
    int next = 0;
    if (current < 0) {
        next = backwards ? count - 1 : 0;
    } else {
        // Adding count - 1 steps back one without going negative: with 8 finds, backwards from 0
        // gives 7, and forwards from 7 gives 0.
        next = (current + (backwards ? count - 1 : 1)) % count;
    }
    return Show(next);
}

} // namespace qv
