#pragma once
// The abstract base of everything stacked in a flow: text sections, blocks, tables, rules
// and page breaks. Positions are document coordinates (pixels from the top of the page
// content); character indices are document-wide.

#include "engine/layout/LayoutTypes.h"
#include "engine/parse/IDNameList.h"
#include "engine/parse/UrlTarget.h"
#include "platform/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class SelTextCount;

// Bits of the answer of GetLinkAt.
enum : int { LinkFound = 1, FormControlFound = 2, TitleFound = 4 };

class TSectionBase : public TIDObject {
public:
    explicit TSectionBase(TSectionList* document) : Document(document) {}
    // Copies for printing take the size and paint order; layout fills in the rest.
    TSectionBase(TSectionList* document, const TSectionBase& source)
        : Document(document), Height(source.Height), ZIndex(source.ZIndex) {}
    // A section that goes while its document lives takes its ID with it.
    ~TSectionBase() override;
    TSectionBase(const TSectionBase&) = delete;
    TSectionBase& operator=(const TSectionBase&) = delete;

    int YPosition() const override { return PositionY(); }

    virtual int PositionY() const { return InnerTop; }
    // A copy of this section for another document (printing); nullptr when the class
    // cannot be copied yet.
    virtual std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const;
    // Adds the part of the document's selection this section holds to the sink.
    virtual void AddSelectedText(SelTextCount& sink);
    // Lays the section out at `at`; returns the height it takes in the flow.
    virtual int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth);
    // Paints (clip rectangle in window coordinates); returns the document y below it. Window
    // y is document y minus the document's YOffset; `x` is added to layout x to give window
    // x. Absolutely positioned boxes were laid out in the space of their reference box:
    // `xRef` is the x shift of that space and `yRef` the YOffset they paint with. PRE text
    // is clipped `clipWidth` right of the shifted origin.
    virtual int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
                     int yRef);
    virtual int GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link,
                          TFormControlObj*& control, std::string& title);
    virtual bool GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object);
    virtual int CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY,
                            int& caretHeight, bool& inText);
    virtual int FindForward(int fromIndex, const std::u16string& text, bool matchCase);
    virtual int FindBackward(int fromIndex, const std::u16string& text, bool matchCase);
    // Appends the document index of every match, in document order; matches do not
    // overlap. The pattern comes as FindForward takes it.
    virtual void FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits);
    virtual int SourcePosOf(int index) const;
    virtual int IndexOfSourcePos(int sourcePosition, bool backwards) const;
    virtual bool IndexToXY(TCanvas& canvas, int index, int& x, int& y);
    virtual bool CharAt(int index, char16_t& ch, TIDObject*& object);
    virtual void WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth);
    virtual void RegisterPosition();

    // The kind of section, for the model dump and for the rules that look at neighbours.
    virtual const char* KindName() const = 0;

    TBlock* OwnerBlock = nullptr;
    TSectionList* Document = nullptr;
    int Height = 0;
    int PaintHeight = 0;
    int StartIndex = 0;
    int Length = 0;
    int ZIndex = 0;
    int InnerTop = NotLaidOut;
    int InnerBottom = 0;
    int InnerLeft = 0;
    int PaintTop = 0;
    int PaintBottom = 0;
    int LayoutY = 0;
    std::string ID; // registered in the document's IDNameList
};

} // namespace qv
