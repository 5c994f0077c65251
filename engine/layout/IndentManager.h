#pragma once
// The indent manager as layout uses it: the float and fence records of the basic manager,
// plus placing floats and the clear distance. Records hold X relative to the origin; these
// helpers take and give absolute x.

#include "engine/parse/IndentManager.h"

namespace qv {

class IndentManager : public IndentManagerBasic {
public:
    int Width() const { return RtEdge - LfEdge; }

    // A fence owned by the current owner, from top down until removed.
    int AddLeftFence(int x, int top) { return AddLeft(x - LfEdge, top); }
    int AddRightFence(int x, int top) { return AddRight(x - LfEdge, top); }

    // Floats belong to the whole document, whoever is being laid out: they narrow every
    // later line beside them and count for clearing.
    void AddLeftFloat(int rightX, int top, int bottom);
    void AddRightFloat(int leftX, int top, int bottom);

    // The distance to move down from y to clear floats: clear 1 left, 2 right, 3 both.
    int ClearDistance(int clear, int y) const;
};

} // namespace qv
