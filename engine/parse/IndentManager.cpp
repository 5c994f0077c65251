/*
 * Answers, for a given height, where lines may start and end around floats. Left and right records
 * hold X relative to LfEdge. A record applies to heights in [Top, Bottom) when it is document-wide
 * or was set under the current CurrentID. LeftSide takes the largest applying left X, and
 * RightSide the smallest applying right X.
 */
#include "engine/parse/IndentManager.h"

#include <algorithm>
#include <memory>

namespace qv {
namespace {

int LowestOwnerless(const TFreeList<IndentRec>& list) {
    // Starts at -1, so a side with no document-wide float yields -1, and ClearLeftY or ClearRightY
    // yields 0.
    int lowest = -1;
    for (const auto& r : list) {
        if (r->Owner == nullptr) {
            lowest = std::max(lowest, r->Bottom);
        }
    }
    return lowest;
}

int NextBottomAbove(const TFreeList<IndentRec>& list, int y, bool& found) {
    int best = 0;
    found = false;
    for (const auto& r : list) {
        // Floats set by a block are ignored; the smallest document-wide bottom greater than y
        // wins.
        if (r->Owner == nullptr && r->Bottom > y && (!found || r->Bottom < best)) {
            best = r->Bottom;
            found = true;
        }
    }
    return best;
}

} // namespace

void IndentManagerBasic::Reset() {
    L.Clear();
    R.Clear();
    CurrentID = nullptr;
}

void IndentManagerBasic::Init(int originX, int rightEdge) {
    LfEdge = originX;
    RtEdge = rightEdge;
    CurrentID = nullptr;
}

int IndentManagerBasic::AddLeft(int x, int top) {
    // New floats take the current owner and an open bottom; the returned index is the record's
    // place in the list.
    L.Add(std::make_unique<IndentRec>(IndentRec{x, top, IndentOpenBottom, CurrentID}));
    return static_cast<int>(L.Count()) - 1;
}

int IndentManagerBasic::AddRight(int x, int top) {
    R.Add(std::make_unique<IndentRec>(IndentRec{x, top, IndentOpenBottom, CurrentID}));
    return static_cast<int>(R.Count()) - 1;
}

int IndentManagerBasic::LeftSide(int y) const {
    bool any = false;
    int x = 0;
    for (const auto& r : L) {
        if (Applies(*r, y) && (!any || r->X > x)) {
            x = r->X;
            any = true;
        }
    }
    return any ? x + LfEdge : LfEdge;
}

int IndentManagerBasic::RightSide(int y) const {
    bool any = false;
    int x = 0;
    for (const auto& r : R) {
        if (Applies(*r, y) && (!any || r->X < x)) {
            x = r->X;
            any = true;
        }
    }
    // With LfEdge 10, a right record with X 500 gives 510; with none, the result is RtEdge, which
    // is already absolute.
    return any ? x + LfEdge : RtEdge;
}

int IndentManagerBasic::NextWiderY(int y) const {
    bool inLeft = false;
    bool inRight = false;
    const int left = NextBottomAbove(L, y, inLeft);
    const int right = NextBottomAbove(R, y, inRight);
    if (inLeft && inRight) {
        return std::min(left, right);
    }
    if (inLeft) {
        return left;
    }
    return inRight ? right : y;
}

int IndentManagerBasic::GetClearY() const {
    return std::max(LowestOwnerless(L), LowestOwnerless(R));
}
int IndentManagerBasic::ClearLeftY() const {
    return LowestOwnerless(L) + 1;
}
int IndentManagerBasic::ClearRightY() const {
    return LowestOwnerless(R) + 1;
}

} // namespace qv
