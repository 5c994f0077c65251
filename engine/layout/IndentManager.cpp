/*
 * Adds document floats, removes fences by owner, prunes finished floats and measures the distance
 * to clear them. Floats are added with CurrentID cleared, so their records have no owner; this
 * lets Prune drop them and keeps RemoveFence from matching them.
 */
#include "engine/layout/IndentManager.h"

#include <algorithm>

namespace qv {

void IndentManager::AddLeftFloat(int rightX, int top, int bottom) {
    const void* owner = CurrentID;
    CurrentID = nullptr;
    const int i = AddLeft(rightX - LfEdge, top);
    L[static_cast<std::size_t>(i)]->Bottom = bottom;
    CurrentID = owner;
}

void IndentManager::AddRightFloat(int leftX, int top, int bottom) {
    const void* owner = CurrentID;
    CurrentID = nullptr;
    const int i = AddRight(leftX - LfEdge, top);
    R[static_cast<std::size_t>(i)]->Bottom = bottom;
    CurrentID = owner;
}

void IndentManager::RemoveFence(bool left, const void* owner) {
    TFreeList<IndentRec>& list = left ? L : R;
    for (std::size_t i = list.Count(); i-- > 0;) {
        // Only a still-open fence of that owner matches, searched from the newest record.
        if (list[i]->Owner == owner && list[i]->Bottom == IndentOpenBottom) {
            list.Delete(i);
            return;
        }
    }
}

// Only ownerless records ending at or above y are dropped, with y capped at PruneLimit; fences
// stay until RemoveFence.
void IndentManager::Prune(int y) {
    y = std::min(y, PruneLimit);
    for (TFreeList<IndentRec>* list : {&L, &R}) {
        for (std::size_t i = list->Count(); i-- > 0;) {
            const IndentRec* r = (*list)[i];
            if (r->Owner == nullptr && r->Bottom <= y) {
                list->Delete(i);
            }
        }
    }
}

// With ClearLeftY 120 at y 100, clear 1 gives 19, and it drops to 0 once y reaches 119; any value
// other than 1, 2 or 3 gives 0.
int IndentManager::ClearDistance(int clear, int y) const {
    const int left = std::max(0, ClearLeftY() - y - 1);
    const int right = std::max(0, ClearRightY() - y - 1);
    switch (clear) {
    case 1:
        return left;
    case 2:
        return right;
    case 3:
        return std::max(left, right);
    default:
        return 0;
    }
}

} // namespace qv
