#pragma once
// Flows: ordered lists of sections that own them. A TCell has its own indent manager (the
// document root and table cells); a TBlockCell holds a block's content and borrows the
// indent manager of its surroundings.

#include "engine/layout/IndentManager.h"
#include "engine/layout/SectionBase.h"
#include "engine/parse/FreeList.h"

#include <memory>
#include <string>

namespace qv {

class SelTextCount;

class TCellBasic : public TFreeList<TSectionBase> {
public:
    explicit TCellBasic(TSectionList* document) : Document(document) {}
    virtual ~TCellBasic() = default;
    TCellBasic(const TCellBasic&) = delete;
    TCellBasic& operator=(const TCellBasic&) = delete;

    // Lays the children out top to bottom from at.Y; returns the height they take. A child
    // that raises EProcessError is reported, removed, and the rest carries on.
    virtual int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth);
    virtual void WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth);
    virtual int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef, int yRef);
    virtual int GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link,
                          TFormControlObj*& control, std::string& title);
    // Point queries ask only the children whose painted range holds y; the first answer
    // wins. Positions are document coordinates.
    virtual bool GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object);
    // The document index nearest to the point (-1 when none), with the caret's x, its
    // line's y and height, and whether the point lies over text.
    virtual int CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY,
                            int& caretHeight, bool& inText);
    virtual bool IndexToXY(TCanvas& canvas, int index, int& x, int& y);
    // The document index of the first match at or after fromIndex (the last one wholly
    // before it, backwards), or -1. A match never spans two sections. Without matchCase
    // the text is compared lower-cased, and the caller passes the pattern lower-cased.
    int FindForward(int fromIndex, const std::u16string& text, bool matchCase);
    int FindBackward(int fromIndex, const std::u16string& text, bool matchCase);
    void FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits);
    // Adds the children's part of the document's selection to the sink.
    void AddSelectedText(SelTextCount& sink);

    // Walks in document order (backwards from the last child for a backward search).
    int SourcePosOf(int index) const;
    int IndexOfSourcePos(int sourcePosition, bool backwards) const;
    bool CharAt(int index, char16_t& ch, TIDObject*& object) const;

    // The parser's way of adding a finished section. A text section left with nothing
    // to show (no characters, no clear, no anchor) is dropped instead; false then.
    bool AddSection(std::unique_ptr<TSectionBase> section);

    // The block nesting depth of this flow: 0 for the document root and table cells.
    int Depth() const { return NestDepth; }

    TSectionList* Document = nullptr;
    int LayoutY = 0;
    IndentManager* IMgr = nullptr;
    int StartIndex = 0;
    int Length = 0;
    int InnerBottom = 0; // lowest InnerBottom of the children that take room in the flow
    int PaintTop = 0;
    int PaintBottom = 0;
    std::string OwnerTag;
    int NestDepth = 0;

protected:
    int LayoutChildren(const TLayoutPlace& at, int& cursor, int& maxWidth);

private:
    int RangeCycle = -1; // layout cycle of the cached width range
    int CachedMin = 0;
    int CachedMax = 0;
};

class TCell : public TCellBasic {
public:
    explicit TCell(TSectionList* document);
    // Resets its indent manager to x .. x + width before laying out.
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;

    IndentManager OwnIndents;
};

class TBlockCell : public TCellBasic {
public:
    TBlockCell(TSectionList* document, TBlock* owner) : TCellBasic(document), OwnerBlock(owner) {}
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;

    TBlock* OwnerBlock;
};

} // namespace qv
