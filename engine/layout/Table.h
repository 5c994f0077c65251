#pragma once
// Tables: the grid of rows and cells, its column widths and row heights, and the records the
// parser fills while it reads a TABLE. The box around the grid is TTableBlock (TableBlock.h).

#include "engine/layout/Block.h"
#include "engine/layout/Cell.h"
#include "engine/parse/Properties.h"
#include "platform/Font.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class TAttributeList;
class TBitmap;

// A COL description, used once when the grid is built.
struct TColObj {
    int ColWidth = 0;           // pixels, or thousandths when WidthIsPercent
    bool WidthIsPercent = false;
    std::string ColAlign;       // "left", "center", "right" or empty
    int ColVAlign = 0;          // 0 none, else as TCellObj::VAlign
};

// The state of a table printed in parts across pages.
// States: 0 painted as a whole (or its first part), 1 header rows due at the top of the
// next page, 2 the body goes on below them, 4 the body goes on at the top of the page
// (no header rows), 5 footer rows due below the part just printed.
struct TTablePartRec {
    int PartType = 0;
    int PartStart = 0;  // document y of the band the next pass shows
    int PartHeight = 0; // its height
    int FootHeight = 0; // room kept for the footer rows at the end of a page
    int BodyStart = 0;  // document y where the body goes on on the next page
};

// One cell's content: a flow with its own indent manager, plus the cell's own link and title.
class TCellObjCell : public TCell {
public:
    explicit TCellObjCell(TSectionList* document) : TCell(document) {}
    // The content first; then, inside the cell, its own link and title.
    int GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link, TFormControlObj*& control,
                  std::string& title) override;

    bool BkGnd = false;
    TColor BkColor = clNone;
    std::string Title;
    TUrlTarget Url; // HREF and TARGET of the cell
    TRect CellRect; // where it was painted (document coordinates), for hit testing
};

enum class TRowKind { Header, Body, Footer };

class TCellObj {
public:
    TCellObj() = default; // a filler: no content, span 0
    // A real cell from the TD or TH with its attributes and style record.
    TCellObj(TSectionList* document, const TAttributeList& attributes, TProperties& props,
             int vAlign);
    // A copy for printing.
    TCellObj(TSectionList* document, const TCellObj& source);

    bool IsFiller() const { return !Cell; }

    int ColSpan = 0;
    int RowSpan = 0;
    int Wd = 0;    // width after layout, spanned columns included
    int Ht = 0;    // height after layout, spanned rows included
    int VSize = 0; // content height
    int SpecHt = 0;
    bool SpecHtPercent = false;
    int YIndent = 0;
    int VAlign = 2; // 1 top, 2 middle, 3 and 4 bottom
    int SpecWd = 0; // pixels, or thousandths when SpecWdPercent
    bool SpecWdPercent = false;
    int EmSize = 16;
    int ExSize = 8;
    std::array<int, 4> Padding{};    // top, right, bottom, left
    std::array<int, 4> Border{};     // top, right, bottom, left
    std::array<TColor, 4> BorderColors{clBlack, clBlack, clBlack, clBlack}; // left, top, right, bottom
    std::array<int, 4> BorderStyles{};                                     // the same order
    int HzSpace = 0;
    int VrSpace = 0;
    bool HasBorderStyle = false;
    bool PadSet[4] = {false, false, false, false};
    std::unique_ptr<TCellObjCell> Cell;
    std::string BGImageName;
    TBackground BGPos;
    // The background picture (the cell's, else its row's), decoded at the first layout
    // that places the cell; a print copy shares it.
    std::shared_ptr<TBitmap> BGBitmap;
    bool BreakBefore = false;
    bool BreakAfter = false;
    bool KeepIntact = false;
};

// One row: its cells in column order (fillers included once the grid is built).
class TCellList {
public:
    TCellList() = default;
    TCellList(const TAttributeList* attributes, TProperties& props);
    TCellList(TSectionList* document, const TCellList& source);

    // Adds a cell; the row's page-break flags follow its cells.
    void Add(std::unique_ptr<TCellObj> cell);

    std::vector<std::unique_ptr<TCellObj>> Cells;
    int RowHeight = 0;
    int SpecRowHeight = 0;
    bool SpecRowHeightPercent = false;
    bool BkGnd = false;
    TColor BkColor = clNone;
    std::string BkImage;
    TBackground BGPos;
    int VAlign = 2;
    bool BreakBefore = false;
    bool BreakAfter = false;
    bool KeepIntact = false;
    TRowKind RowType = TRowKind::Body;
    int MaxRowHeight = 0; // tallest of its cells, row spans included
};

class ThtmlTable : public TSectionBase {
public:
    // Reads BORDER, CELLPADDING, CELLSPACING and the border colours; `props` gives the
    // collapse mode.
    ThtmlTable(TSectionList* document, const TAttributeList* attributes, const TProperties& props);
    ThtmlTable(TSectionList* document, const ThtmlTable& source);
    ~ThtmlTable() override;

    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override;
    const char* KindName() const override { return "Table"; }

    // Parser interface.
    void AddRow(std::unique_ptr<TCellList> row);
    void AddColumn(const TColObj& col) { ColInfo.push_back(col); }

    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
             int yRef) override;
    void WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) override;
    int GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link, TFormControlObj*& control,
                  std::string& title) override;
    bool GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object) override;
    int CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY, int& caretHeight,
                    bool& inText) override;
    bool IndexToXY(TCanvas& canvas, int index, int& x, int& y) override;
    bool CharAt(int index, char16_t& ch, TIDObject*& object) override;
    int FindForward(int fromIndex, const std::u16string& text, bool matchCase) override;
    int FindBackward(int fromIndex, const std::u16string& text, bool matchCase) override;
    void FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits) override;
    int SourcePosOf(int index) const override;
    int IndexOfSourcePos(int sourcePosition, bool backwards) const override;
    void AddSelectedText(SelTextCount& sink) override;
    void RegisterPosition() override;

    // Normalises the grid: fillers for spans, trailing empty columns removed, COL widths.
    void BuildGrid();
    // Per-column minimum and maximum widths (and percentages when `withPercents`).
    void GetMinMax(TCanvas* canvas, bool withPercents);
    // Column widths for the width the table may use (spacing already taken off).
    void FindColumnWidths(TCanvas* canvas, int width);
    // The x of each column's left edge relative to the table, NumCols + 1 entries.
    std::vector<int> ColumnX() const;

    std::vector<std::unique_ptr<TCellList>> Rows;
    bool Initialized = false;
    int XOffset = 0;
    int BorderWidth = 0;
    bool Float = false;
    int NumCols = 0;
    int TableWidth = 0;
    int tblWidth = 0; // given width; 0 automatic
    bool HasAbsoluteWidths = false;
    int TableHeight = 0;
    int AvailableHeight = 0; // the table block's given height; 0 none
    int CellPadding = 1;
    int CellSpacing = 2;
    TColor BorderColorLight = clBtnHighlight;
    TColor BorderColorDark = clBtnShadow;
    int DrawX = 0;
    int DrawY = 0;
    int LayoutX = 0;
    bool BkGnd = false;
    TColor BkColor = clNone;
    std::vector<TColObj> ColInfo;
    int WidthCycle = -1;
    std::vector<int> Widths, MaxWidths, MinWidths, Percents, Heights;
    int HeaderRowCount = 0;
    int HeaderHeight = 0;
    int FootStartRow = -1;
    int FootOffset = 0;
    int FootHeight = 0;
    bool HasBody = false;
    bool HeaderFooter = false;
    TTablePartRec TablePartRec;

    // Growth bounds for hostile pages, as browsers clamp them.
    static constexpr int MaxColSpan = 1000;
    static constexpr int MaxRowSpan = 65534;
    static constexpr int MaxColumns = 1000;
    static constexpr int MaxGridCells = 250000;

private:
    void FindRowHeights(const TLayoutPlace& at);
    // The simple row-break rules when printing: false when row r starts on the next page
    // (the page end has moved to its top); lastOnPage when the page ends below it.
    bool PrintRowBreak(TSectionList& doc, int r, int top, bool& lastOnPage);
    // Paints rows first .. last - 1; `breaks` applies the printed row breaks.
    void DrawRows(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef, int yRef,
                  std::size_t first, std::size_t last, bool breaks);
    // Printing with header and footer rows repeated on every page the table spans.
    void DrawInParts(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef, int yRef);
    void ChooseNextPart();
    // The bottom border of the table's box (BORDER when it comes from the attribute).
    int BoxBorder() const { return BorderWidth; }
    int LayoutCell(TCellObj& c, const TLayoutPlace& at, int x, int y, int& cursor);
    int MinMaxCycle = -1;      // cycle of the cached minimum and maximum widths
    bool MinMaxPercents = false;
    int MinMaxGiven = -1;      // the given width those percentages were taken against
};

} // namespace qv
