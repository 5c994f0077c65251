#pragma once
// The boxes around a table: TTableBlock (margins, the outer border, background, alignment
// and width of one ThtmlTable) and TTableAndCaptionBlock (a table block with its caption).

#include "engine/layout/Block.h"
#include "engine/layout/Table.h"

#include <memory>
#include <string>

namespace qv {

class TTableBlock : public TBlock {
public:
    // `align` is the table's own alignment: 0 none, 2 center, 3 right. With a nullptr
    // containing flow the block collapses no margins (it goes into a caption block).
    TTableBlock(TSectionList* document, const TAttributeList* attributes,
                TCellBasic* containingFlow, TProperties& props, std::unique_ptr<ThtmlTable> table,
                int align);
    TTableBlock(TSectionList* document, const TTableBlock& source);
    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override;

    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    int ResolveWidth(TCanvas* canvas, int availableWidth, int availableHeight,
                     int autoCount) override;
    void DrawBorders(TCanvas& canvas, const TRect& outer, const TRect& inner) override;
    const char* KindName() const override { return "TableBlock"; }

    // The border-box width the block takes in `available` pixels, as its layout gives it.
    int BoxWidth(TCanvas* canvas, int available);

    ThtmlTable* Table = nullptr; // owned by the content flow
    int WidthGiven = 0;          // pixels, or thousandths with WidthIsPercentGiven
    bool WidthIsPercentGiven = false;
    int HSpace = 0;
    int VSpace = 0;
    TColor BgColor = clNone;
    bool BorderFromAttribute = false;
    int TableAlign = 0;
    bool InCaption = false;
    int FloatShift = 0;
};

class TTableAndCaptionBlock : public TBlock {
public:
    TTableAndCaptionBlock(TSectionList* document, TCellBasic* containingFlow, TProperties& props,
                          std::unique_ptr<TTableBlock> tableBlock,
                          std::unique_ptr<TBlock> captionBlock, bool captionOnTop, int align);
    TTableAndCaptionBlock(TSectionList* document, const TTableAndCaptionBlock& source);
    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override;

    int ResolveWidth(TCanvas* canvas, int availableWidth, int availableHeight,
                     int autoCount) override;
    void WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) override;
    void DrawBorders(TCanvas&, const TRect&, const TRect&) override {}
    const char* KindName() const override { return "TableAndCaptionBlock"; }

    TTableBlock* TableBlock = nullptr; // both owned by the content flow
    TBlock* CaptionBlock = nullptr;
    bool TopCaption = true;
    int TableAlign = 0;
    std::string TableID;
};

} // namespace qv
