#pragma once
// Flex containers: a block whose children are laid out side by side in a row, or one below
// the other in a column, sized by their grow and shrink factors and aligned in both
// directions, as browsers lay out `display: flex`.

#include "engine/layout/Block.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

// Where items go along a line (justify-content) or across it (align-items, align-self).
enum class TFlexAlign : std::uint8_t {
    Auto, // align-self: as the container's align-items says
    Start,
    End,
    Center,
    Stretch,
    SpaceBetween,
    SpaceAround,
    SpaceEvenly,
};

TFlexAlign FlexAlignOf(const TPropValue& value, TFlexAlign fallback);
// A gap between items in pixels ("normal" and bad values: none); percentages of `base`.
int FlexGapPixels(const std::string& text, int base, const TBlock* owner);
// Whether a display value makes a flex container.
bool IsFlexDisplay(const TPropValue& display);

// What a flex container asks of its items, read from its style at creation.
struct TFlexStyle {
    bool Column = false;
    bool Reverse = false;
    bool Wrap = false;
    TFlexAlign Justify = TFlexAlign::Start;
    TFlexAlign AlignItems = TFlexAlign::Stretch;
    std::string RowGap; // as the style gave them: percentages resolve at layout
    std::string ColumnGap;
};

// The content flow of a flex container: its children are the items.
class TFlexCell : public TBlockCell {
public:
    TFlexCell(TSectionList* document, TBlock* owner, const TFlexStyle& style)
        : TBlockCell(document, owner), Style(style) {}
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    void WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) override;

    TFlexStyle Style;

private:
    int LayoutRow(const TLayoutPlace& at, int& cursor, int& maxWidth);
    int LayoutColumn(const TLayoutPlace& at, int& cursor, int& maxWidth);
    // The container's content height when its style gives one, else 0.
    int GivenHeight() const;

    // Items are laid out with an indent manager of their own: floats inside one item
    // stay inside it, as each item starts a new formatting context.
    IndentManager ItemIndents;
    int RangeCycle = -1;
    int CachedMin = 0;
    int CachedMax = 0;
};

class TFlexBlock : public TBlock {
public:
    TFlexBlock(TSectionList* document, const TAttributeList* attributes, TCellBasic* containingFlow,
               TProperties& props);
    TFlexBlock(TSectionList* document, const TFlexBlock& source);

    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override;
    const char* KindName() const override { return "FlexBlock"; }
};

} // namespace qv
