#pragma once
// The blocks with rules of their own: the body, list items with their markers, rules given
// as boxes, plain rules and page breaks.

#include "engine/layout/Block.h"
#include "platform/Font.h"

#include <string>

namespace qv {

class TBodyBlock : public TBlock {
public:
    TBodyBlock(TSectionList* document, const TAttributeList* attributes,
               TCellBasic* containingFlow, TProperties& props);
    TBodyBlock(TSectionList* document, const TBodyBlock& source) : TBlock(document, source) {}
    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override {
        return std::make_unique<TBodyBlock>(document, *this);
    }
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
             int yRef) override;
    const char* KindName() const override { return "BodyBlock"; }

protected:
    bool TitleAt(int, int) const override { return true; }
};

enum class TListKind { Ordered, Unordered, Definition, None };

enum class TMarkerKind {
    None,
    Image,
    Disc,
    Circle,
    Square,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

class TBlockLI : public TBlock {
public:
    // `typeLetter` is the OL TYPE ('A', 'I', 'a', 'i' or 0); `plain` the UL PLAIN flag.
    TBlockLI(TSectionList* document, const TAttributeList* attributes,
             TCellBasic* containingFlow, TProperties& props, TListKind kind, int depth,
             int number, char typeLetter, bool plain);
    TBlockLI(TSectionList* document, const TBlockLI& source)
        : TBlock(document, source), ListKind(source.ListKind), Marker(source.Marker),
          ListNumber(source.ListNumber), ListDepth(source.ListDepth),
          MarkerImageName(source.MarkerImageName), MarkerBitmap(source.MarkerBitmap),
          MarkerFont(source.MarkerFont) {}
    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override {
        return std::make_unique<TBlockLI>(document, *this);
    }
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    // Paints the block, then its marker beside the first line.
    int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
             int yRef) override;
    const char* KindName() const override { return "BlockLI"; }

    // The text painted for a numbering marker ("3.", "iv.", "C."); empty for the shapes.
    std::u16string MarkerText() const;

    TListKind ListKind;
    TMarkerKind Marker = TMarkerKind::None;
    int ListNumber;
    int ListDepth;
    std::string MarkerImageName;
    std::shared_ptr<TBitmap> MarkerBitmap; // the image marker's picture, once had
    TFont MarkerFont; // the item's font
    int FirstLineBaseline = 0; // document y of the first line's baseline; 0 when none
};

// A plain horizontal rule: a fixed-height section of its thickness.
class THorzLine : public TSectionBase {
public:
    THorzLine(TSectionList* document, int thickness, TColor color, bool noShade);
    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override {
        return std::make_unique<THorzLine>(document, VSize, Color, NoShade);
    }
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
             int yRef) override;
    // A rule inside the selection is a line end of the copied text.
    void AddSelectedText(SelTextCount& sink) override;
    const char* KindName() const override { return "HorzLine"; }

    int VSize;
    TColor Color;
    bool NoShade;
    int HrX = 0;
    int HrWidth = 0;
};

// An HR given as a box: its content is one THorzLine.
class THRBlock : public TBlock {
public:
    THRBlock(TSectionList* document, const TAttributeList* attributes,
             TCellBasic* containingFlow, TProperties& props, TColor color, bool noShade);
    THRBlock(TSectionList* document, const THRBlock& source)
        : TBlock(document, source),
          Line(MyCell->Empty() ? nullptr : dynamic_cast<THorzLine*>((*MyCell)[0])) {}
    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override {
        return std::make_unique<THRBlock>(document, *this);
    }
    int ResolveWidth(TCanvas* canvas, int availableWidth, int availableHeight,
                     int autoCount) override;
    const char* KindName() const override { return "HRBlock"; }

    THorzLine* Line;
};

// The PAGE tag: a page break when printing.
class TPage : public TSectionBase {
public:
    explicit TPage(TSectionList* document) : TSectionBase(document) {}
    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override {
        return std::make_unique<TPage>(document);
    }
    int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
             int yRef) override;
    const char* KindName() const override { return "Page"; }
};

} // namespace qv
