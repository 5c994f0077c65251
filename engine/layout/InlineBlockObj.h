#pragma once
// An inline element laid out as `display: inline-block`: a whole block (margins, borders,
// padding, its own lines) that sits in a line of text like a picture, as wide as its
// content asks within the line.

#include "engine/layout/Block.h"
#include "engine/layout/FloatingObj.h"
#include "engine/layout/IndentManager.h"

#include <memory>

namespace qv {

class TInlineBlockObj : public TFloatingObj {
public:
    TInlineBlockObj(TSectionList* document, std::unique_ptr<TBlock> box);
    // A copy for another document (printing).
    TInlineBlockObj(TSectionList* document, const TInlineBlockObj& source);

    // Shrink to fit: the content's widest, no wider than the line unless the content
    // cannot be narrower. The height is the laid-out box's.
    void Layout(TCanvas* canvas, int heightBasis, int widthBasis, TFontObj* font) override;
    std::unique_ptr<TFloatingObj> Clone() const override;
    void Draw(TCanvas& canvas, int x, int y, TColor textColor, bool focused) override;

    const TBlock& Box() const { return *Inner; }
    TBlock& Box() { return *Inner; }
    bool HoldsIndex(int index) const {
        return index >= FirstIndex && index < FirstIndex + IndexCount;
    }

    // The document indices of the box's text: IndexCount of them from FirstIndex, which
    // the section sets before each layout to follow its own characters. Find, selection
    // and copy reach the text through them.
    int FirstIndex = 0;
    int IndexCount = 0;
    // The link, form control and title of the box's content at a point given from the
    // box's top-left corner (the LinkFound, FormControlFound and TitleFound bits).
    int GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link, TFormControlObj*& control,
                  std::string& title);

private:
    // Sizes the box before any layout, so the line measure sees it from the start.
    void Measure(TCanvas* canvas, int widthBasis);

    TSectionList* Document;
    std::unique_ptr<TBlock> Inner;
    IndentManager Indents;
};

} // namespace qv
