#pragma once
// A CSS box: margins, borders, padding, width and height, float, clear and positioning
// around a content flow of child sections.

#include "engine/layout/Cell.h"
#include "engine/layout/FloatingObj.h"
#include "engine/parse/PaintEffects.h"
#include "engine/parse/Properties.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class TAttributeList;
class TBitmap;

// The 28 box values, indexed by the style properties background-color .. left.
using TVMarginArray = TBoxValues;

enum class TBlockPosition { Static = 0, Absolute = 1, Relative = 2 };

class TBlock : public TSectionBase {
public:
    TBlock(TSectionList* document, const TAttributeList* attributes, TCellBasic* containingFlow,
           TProperties& props);
    // A copy for another document (printing), children copied through their Duplicate.
    TBlock(TSectionList* document, const TBlock& source);
    ~TBlock() override;

    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override;

    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
             int yRef) override;
    void WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) override;
    void RegisterPosition() override;
    int SourcePosOf(int index) const override;
    int IndexOfSourcePos(int sourcePosition, bool backwards) const override;
    bool CharAt(int index, char16_t& ch, TIDObject*& object) override;
    // Hit tests walk the children from the topmost painted down; find and selection walk
    // them in document order. A block with display none answers nothing.
    int GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link, TFormControlObj*& control,
                  std::string& title) override;
    bool GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object) override;
    int CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY, int& caretHeight,
                    bool& inText) override;
    bool IndexToXY(TCanvas& canvas, int index, int& x, int& y) override;
    void AddSelectedText(SelTextCount& sink) override;
    int FindForward(int fromIndex, const std::u16string& text, bool matchCase) override;
    int FindBackward(int fromIndex, const std::u16string& text, bool matchCase) override;
    void FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits) override;
    const char* KindName() const override { return "Block"; }

    // Paints the border between the border box and the padding box (window coordinates).
    virtual void DrawBorders(TCanvas& canvas, const TRect& outer, const TRect& inner);
    // The content width for the available width; resolves automatic margins on the way.
    virtual int ResolveWidth(TCanvas* canvas, int availableWidth, int availableHeight,
                             int autoCount);

    // Where the parser adds this block's children. Beyond the nesting limit that is the
    // containing flow itself.
    TCellBasic* ContentFlow() const { return Flattened ? OwnerCell : MyCell.get(); }
    // The parser closes a flow: a default paragraph margin at its end goes.
    static void DropTrailingMargin(TCellBasic& flow);

    bool IsAbsolute() const { return Positioning == TBlockPosition::Absolute; }
    // Painting: the x shift from layout to window for this block's box and content, given
    // the shifts Draw received for the flow (x) and for absolutely placed boxes (xRef), and
    // the YOffset it paints with (yRef: the one absolutely placed boxes use).
    int PaintShiftX(int x, int xRef) const;
    int PaintYOffset(int yOffset, int yRef) const;
    bool IsFloating() const { return FloatLR != 0; }
    int MarginTop() const { return MargArray[TPropIndex::MarginTop]; }
    int MarginBottom() const { return MargArray[TPropIndex::MarginBottom]; }
    // Makes a laid-out box reach down to `bottom` (its bottom margin edge), as a flex item
    // stretched across its line does; its content stays where it is.
    void StretchTo(int bottom);
    // Resolves the box against a base width and height, then applies the overrides.
    TVMarginArray ResolveBox(int baseWidth, int baseHeight) const;

    TVMarginArray MargArray;                 // resolved at the last layout
    std::unique_ptr<TProperties> MargArrayO; // as the style gave them
    int EmSize = 16;
    int ExSize = 8;
    std::unique_ptr<TBlockCell> MyCell;
    TCellBasic* OwnerCell = nullptr;
    int FloatLR = 0; // 5 left, 6 right
    int ClearAttr = 0;
    TBlockPosition Positioning = TBlockPosition::Static;
    bool Hidden = false;
    bool DisplayNone = false;
    bool HideOverflow = false;
    bool BreakBefore = false;
    bool BreakAfter = false;
    bool KeepIntact = false;
    bool HasBorderStyle = false;
    TPaintEffects Effects; // opacity and round corners
    TTextAlign BlockAlign = TTextAlign::Left;
    std::unique_ptr<TFloatingObj> BGImage;
    // The decoded background picture tiled into the padding box, once the host has one.
    std::shared_ptr<TBitmap> BGBitmap;
    std::string BGImageName;
    TBackground BGPos;
    std::string TagClass;
    std::string BlockTitle;
    bool WidthIsPercent = false;
    bool Flattened = false; // made beyond the nesting limit: no box of its own
    // Margins set by collapsing and by dropping trailing margins; they outlast re-resolving.
    std::optional<int> TopOverride;
    std::optional<int> BottomOverride;
    bool DefaultTop = false; // the top margin is the default paragraph margin
    bool DefaultBottom = false;
    // A flex item: its container places it and sizes it; it neither floats nor shares
    // margins with its neighbours.
    bool FlexItem = false;
    // Set by a flex container before laying the item out: the content width it takes
    // whatever its own width and margins say (-1: none).
    int ForcedWidth = -1;

    // Layout results.
    int ClearDistance = 0;
    int NewWidth = 0; // content width
    int HOffset = 0;  // content start minus the block's x
    int TopP = 0;     // positioned offsets
    int LeftP = 0;
    int ContentBot = 0;
    TRect MyRect; // border box
    std::vector<TSectionBase*> DrawList;
    std::unique_ptr<IndentManager> MyIMgr; // absolutely positioned blocks only

protected:
    // Printing: a table box low on the page, or whose header rows and first body row do
    // not fit above the page end, moves to the next page (the page end moves up to it).
    bool MovesTableToNextPage(int topEdge, int bottom);

    void CollapseMargins();
    // The shared part of laying out: lays out the content at contentX, InnerTop.
    int LayoutContent(const TLayoutPlace& at, IndentManager& im, int contentX, int& cursor,
                      int& cellMax);
    void BuildDrawList();
    // Whether a point shows this block's title: in its border box (the body: anywhere).
    virtual bool TitleAt(int x, int y) const;
    int PaintChildren(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
                      int yRef);
};

} // namespace qv
