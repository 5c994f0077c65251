/*
 * Flows lay their child sections out top to bottom, cache their width range once per layout cycle,
 * draw them, and pass index and source-position queries on to them in document order.
 * LayoutChildren is the shared core. It records LayoutY and StartIndex and places each child below
 * the running height. It prunes the indent manager at each child's top. It gathers InnerBottom and
 * the painted range, and deletes any child that throws. TCell resets its own IndentManager to the
 * given width before each layout. TBlockCell borrows the manager passed in the TLayoutPlace.
 */
#include "engine/layout/Cell.h"

#include "engine/layout/Block.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionList.h"

#include <algorithm>
#include <climits>

namespace qv {

bool TCellBasic::AddSection(std::unique_ptr<TSectionBase> section) {
    if (!section) {
        return false;
    }
    // A droppable text section is unregistered, and it is destroyed when `section` goes out of
    // scope, because it was never moved into the list.
    if (auto* text = dynamic_cast<TSection*>(section.get()); text != nullptr && text->Droppable()) {
        text->Unregister();
        return false;
    }
    Add(std::move(section));
    // A new child makes the cached width range stale; -1 never equals a valid cycle, so the next
    // WidthRange walks the children again.
    RangeCycle = -1;
    return true;
}

int TCellBasic::LayoutChildren(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    LayoutY = at.Y;
    StartIndex = cursor;
    maxWidth = 0;
    int height = 0;
    int bottom = at.Y;
    // These sentinels survive only when no child ran, either because the flow is empty or because
    // every child was deleted; then the painted range collapses to at.Y.
    int paintTop = INT_MAX;
    int paintBottom = INT_MIN;
    TLayoutPlace child = at;
    // `i` is advanced only after a successful layout, because Delete(i) moves the next child into
    // slot i.
    for (std::size_t i = 0; i < Count();) {
        TSectionBase* s = (*this)[i];
        child.Y = at.Y + height;
        if (at.Indents != nullptr) {
            // child.Y is already set to the running height, so pruning happens at this child's own
            // top before it lays out.
            at.Indents->Prune(child.Y);
        }
        int childMax = 0;
        try {
            // Children stack by their returned heights: from at.Y 100, children returning 20 and
            // 30 are laid out at 120 and 150, and the flow returns 50.
            height += s->Layout(child, cursor, childMax);
        } catch (const EProcessError& e) {
            if (Document != nullptr) {
                Document->ReportLayoutError(e.what());
            }
            Delete(i);
            continue;
        }
        maxWidth = std::max(maxWidth, childMax);
        const auto* block = dynamic_cast<const TBlock*>(s);
        // Absolutely positioned blocks still add their height and widen the painted range, but
        // they never push InnerBottom down.
        if (block == nullptr || !block->IsAbsolute()) {
            bottom = std::max(bottom, s->InnerBottom);
        }
        paintTop = std::min(paintTop, s->PaintTop);
        paintBottom = std::max(paintBottom, s->PaintBottom);
        ++i;
    }
    // `cursor` has been advanced by each child, so this flow covers document indices StartIndex up
    // to the cursor.
    Length = cursor - StartIndex;
    InnerBottom = bottom;
    PaintTop = paintTop == INT_MAX ? at.Y : paintTop;
    PaintBottom = paintBottom == INT_MIN ? at.Y : paintBottom;
    return height;
}

int TCellBasic::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    return LayoutChildren(at, cursor, maxWidth);
}

void TCellBasic::WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) {
    // Every block asks its content for this at each layout; one walk per layout cycle keeps
    // nested blocks linear.
    const int cycle = Document != nullptr ? Document->CycleNumber : -1;
    // Without a Document the cycle is -1, so the cache is never used and every call walks the
    // children.
    if (cycle >= 0 && cycle == RangeCycle) {
        minWidth = CachedMin;
        maxWidth = CachedMax;
        return;
    }
    minWidth = 0;
    maxWidth = 0;
    for (TSectionBase* s : Ptrs(*this)) {
        int mn = 0;
        int mx = 0;
        s->WidthRange(canvas, mn, mx);
        // Children stack vertically, so each bound is the largest child's: children (40, 200) and
        // (80, 120) give (80, 200).
        minWidth = std::max(minWidth, mn);
        maxWidth = std::max(maxWidth, mx);
    }
    CachedMin = minWidth;
    CachedMax = maxWidth;
    RangeCycle = cycle;
}

int TCellBasic::Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
                     int yRef) {
    // Starting from LayoutY means an empty flow reports its own top as the lowest drawn y.
    int y = LayoutY;
    for (TSectionBase* s : Ptrs(*this)) {
        y = std::max(y, s->Draw(canvas, clip, clipWidth, x, xRef, yRef));
    }
    return y;
}

int TCellBasic::GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link,
                          TFormControlObj*& control, std::string& title) {
    for (TSectionBase* s : Ptrs(*this)) {
        if (y >= s->PaintTop && y < s->PaintBottom) {
            const int found = s->GetLinkAt(canvas, x, y, link, control, title);
            // A zero result means nothing was found there, so the walk moves on to the next child
            // whose painted range holds y.
            if (found != 0) {
                return found;
            }
        }
    }
    return 0;
}

int TCellBasic::SourcePosOf(int index) const {
    for (const TSectionBase* s : Ptrs(*this)) {
        const int found = s->SourcePosOf(index);
        if (found >= 0) {
            return found;
        }
    }
    return -1;
}

int TCellBasic::IndexOfSourcePos(int sourcePosition, bool backwards) const {
    if (backwards) {
        // Walking from the last child means a backward search meets the latest section first.
        for (std::size_t i = Count(); i-- > 0;) {
            const int found = (*this)[i]->IndexOfSourcePos(sourcePosition, true);
            if (found >= 0) {
                return found;
            }
        }
        return -1;
    }
    for (const TSectionBase* s : Ptrs(*this)) {
        const int found = s->IndexOfSourcePos(sourcePosition, false);
        if (found >= 0) {
            return found;
        }
    }
    return -1;
}

bool TCellBasic::CharAt(int index, char16_t& ch, TIDObject*& object) const {
    // This uses the range recorded by the last layout to reject indices outside this flow without
    // asking any child.
    if (index < StartIndex || index >= StartIndex + Length) {
        return false;
    }
    for (TSectionBase* s : Ptrs(*this)) {
        if (s->CharAt(index, ch, object)) {
            return true;
        }
    }
    return false;
}

TCell::TCell(TSectionList* document) : TCellBasic(document) {
    // IMgr points into this object, so it stays valid for the cell's whole life.
    IMgr = &OwnIndents;
}

int TCell::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    OwnIndents.Reset();
    OwnIndents.Init(at.X, at.X + at.Width);
    // The document is set as CurrentID after Init, on a freshly reset manager, so no indents from
    // the previous layout remain.
    OwnIndents.CurrentID = Document;
    TLayoutPlace inner = at;
    inner.Indents = &OwnIndents;
    return LayoutChildren(inner, cursor, maxWidth);
}

int TBlockCell::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    // The borrowed manager is taken again at each layout, so IMgr is null whenever the caller
    // passes no indents.
    IMgr = at.Indents;
    return LayoutChildren(at, cursor, maxWidth);
}

} // namespace qv
