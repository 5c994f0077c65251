#pragma once
// The data of the indent manager: which horizontal space floating objects take at which
// heights, so lines flow around them. The layout extends it with the float placement.

#include "engine/parse/FreeList.h"

namespace qv {

inline constexpr int IndentOpenBottom = 9999999;

struct IndentRec {
    int X = 0;
    int Top = 0;                   // inclusive
    int Bottom = IndentOpenBottom; // exclusive; set when the float's height is known
    const void* Owner = nullptr;   // the block that set it; nullptr: the whole document
};

class IndentManagerBasic {
public:
    virtual ~IndentManagerBasic() = default;

    void Reset();
    void Init(int originX, int rightEdge);

    int AddLeft(int x, int top);
    int AddRight(int x, int top);
    void RemoveLeft(int index) { L.Delete(static_cast<std::size_t>(index)); }
    void RemoveRight(int index) { R.Delete(static_cast<std::size_t>(index)); }

    int LeftSide(int y) const;
    int RightSide(int y) const;
    // The nearest height below y at which a document-wide float ends; y when none does.
    int NextWiderY(int y) const;
    // The lowest bottom of the document-wide floats on both sides.
    int GetClearY() const;
    // That bottom plus one, per side (0 when the side has none).
    int ClearLeftY() const;
    int ClearRightY() const;

    int LfEdge = 0; // origin X
    int RtEdge = 0; // right side when no right indent applies
    const void* CurrentID = nullptr;
    TFreeList<IndentRec> L;
    TFreeList<IndentRec> R;

private:
    bool Applies(const IndentRec& r, int y) const {
        return r.Top <= y && y < r.Bottom && (r.Owner == nullptr || r.Owner == CurrentID);
    }
};

} // namespace qv
