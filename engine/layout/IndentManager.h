#pragma once
// The indent manager as layout uses it: the float and fence records of the basic manager,
// plus placing floats and the clear distance. Records hold X relative to the origin; these
// helpers take and give absolute x.

#include "engine/parse/IndentManager.h"

namespace qv {

class IndentManager : public IndentManagerBasic {
public:
    int Width() const { return RtEdge - LfEdge; }
    void Reset() {
        IndentManagerBasic::Reset();
        PruneLimit = 2147483647;
    }

    // A fence owned by the current owner, from top down until removed.
    int AddLeftFence(int x, int top) { return AddLeft(x - LfEdge, top); }
    int AddRightFence(int x, int top) { return AddRight(x - LfEdge, top); }

    // Removes the last fence the owner set on that side (fences are found by owner, not by
    // index, because pruning moves the records).
    void RemoveFence(bool left, const void* owner);
    // Forgets document floats that end at or above y. Layout moves down the page, so they
    // can no longer narrow a line or push anything down; without this every line would
    // look at every float above it.
    // A float's content is laid out before the flow beside it, which starts again at the
    // float's top: inside it nothing below that top may be forgotten.
    void Prune(int y);
    int PruneLimit = 2147483647;

    // Floats belong to the whole document, whoever is being laid out: they narrow every
    // later line beside them and count for clearing.
    void AddLeftFloat(int rightX, int top, int bottom);
    void AddRightFloat(int leftX, int top, int bottom);

    // The distance to move down from y to clear floats: clear 1 left, 2 right, 3 both.
    int ClearDistance(int clear, int y) const;
};

} // namespace qv
