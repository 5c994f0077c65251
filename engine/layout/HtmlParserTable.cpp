// The parser's table procedure: rows, cells, row groups, captions and column descriptions
// become the table model; content outside any cell goes before the table.

#include "engine/layout/HtmlParserCore.h"

#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qv {

using S = TSymbol;

namespace {

// Finds the column of each next cell when the table describes its columns: one string per
// row, one character per column, 'o' free and 'x' taken.
class TCellManager {
public:
    // At least one column, so a zero or negative count still gives rows one character wide.
    explicit TCellManager(int columns) : Columns(std::max(1, columns)) {}

    // Returns the first free column of the row, or the row's width when every column is taken.
    // With three columns, "xxo" gives 2 and "xxx" gives 3.
    int FindColumn(int row) {
        Grow(row);
        const std::size_t at = Rows[static_cast<std::size_t>(row)].find('o');
        return at == std::string::npos ? static_cast<int>(Rows[static_cast<std::size_t>(row)].size())
                                       : static_cast<int>(at);
    }

    // Marks the cell's columns taken in every row it spans; returns the span left when some
    // columns were not free.
    int AddCell(int row, int col, int colSpan, int rowSpan) {
        // Rows far below cannot hold anything the table shows; the marks stop there.
        const int last = row + std::min(rowSpan, MaxRows);
        // Taken columns are stepped over, not stopped at. With row "oxo", col 0 and colSpan 3,
        // columns 0 and 2 are marked, one column is left unmarked, and the result is 2. A col past
        // the row's end marks nothing and gives 1; a rowSpan of zero or less marks no row and
        // keeps the span.
        int unmarked = 0;
        for (int r = row; r < last; ++r) {
            Grow(r);
            std::string& line = Rows[static_cast<std::size_t>(r)];
            int left = colSpan;
            for (std::size_t k = static_cast<std::size_t>(col); k < line.size() && left > 0; ++k) {
                if (line[k] == 'o') {
                    line[k] = 'x';
                    --left;
                }
            }
            if (r == row) {
                unmarked = left;
            }
        }
        return std::max(1, colSpan - unmarked);
    }

private:
    // Rows are made on demand, every column free.
    void Grow(int row) {
        while (static_cast<int>(Rows.size()) <= row) {
            Rows.emplace_back(static_cast<std::size_t>(Columns), 'o');
        }
    }

    // The most rows a single cell marks.
    static constexpr int MaxRows = 1000;
    int Columns;
    std::vector<std::string> Rows;
};

// Case-insensitive: "top" and "baseline" give 1, "middle" 2 and "bottom" 4. Any other value, the
// empty string included, gives the fallback.
int VAlignOf(const std::string& value, int fallback) {
    const std::string v = LowerAscii(value);
    if (v == "top" || v == "baseline") {
        return 1;
    }
    if (v == "middle") {
        return 2;
    }
    if (v == "bottom") {
        return 4;
    }
    return fallback;
}

// Case-insensitive; "middle" becomes "center". Any value other than the four listed gives an empty
// string, which callers treat as no alignment.
std::string AlignOf(const std::string& value) {
    std::string v = LowerAscii(value);
    if (v == "middle") {
        v = "center";
    }
    return v == "left" || v == "center" || v == "right" || v == "justify" ? v : std::string();
}

} // namespace

// Reads from the TABLE tag to its end. Cells and captions are read with DoBody into their own
// flows, and rows are collected into the table model. finish then adds the table, with any
// caption, to the flow that held it, also when an exception leaves.
void THtmlParser::DoTable() {
    if (TableDepth >= MaxTableDepth || Nesting >= MaxParseNesting) {
        Next(); // the tag is ignored, the content read as if it were not there
        return;
    }
    TNestingGuard guard(*this);
    // TableDepth is raised here and lowered on both exits, the normal one and the rethrow.
    ++TableDepth;
    EndLink();
    CloseSection();
    using P = TPropIndex;
    const std::size_t depth = Stack.Count();
    // The attributes are moved out because later Next calls replace the reader's. They serve the
    // table element, implicit rows and the table blocks.
    TAttributeList tableAttrs = std::move(Reader.Attributes());
    const std::string tableAlign = AlignOf(tableAttrs.Find(S::Align) != nullptr
                                               ? tableAttrs.Find(S::Align)->Value
                                               : std::string());
    const TProperties& parent = Top();
    const bool opened = CanOpen();
    if (opened) {
        OpenElement("table", {}, &tableAttrs);
    }
    TProperties& tp = Top();
    int align = 0;
    // HTML attributes only fill properties not set already, so style sheet values win. width="50%"
    // gives "50%" and width="600" gives "600px"; a percent height is ignored.
    if (opened) {
        if (tableAlign == "left" || tableAlign == "right") {
            tp.SetIfNotAssigned(P::Float, TPropValue(tableAlign));
        } else if (tableAlign == "center") {
            align = 2;
        }
        if (const TAttribute* a = tableAttrs.Find(S::Width); a != nullptr && a->NumValue > 0) {
            const bool percent = a->Value.find('%') != std::string::npos;
            tp.SetIfNotAssigned(P::Width, TPropValue(std::to_string(a->NumValue) + (percent ? "%" : "px")));
        }
        if (const TAttribute* a = tableAttrs.Find(S::Height);
            a != nullptr && a->NumValue > 0 && a->Value.find('%') == std::string::npos) {
            tp.SetIfNotAssigned(P::Height, TPropValue(std::to_string(a->NumValue) + "px"));
        }
    }
    // Without align=center and without a float, the table follows its parent's text-align: center
    // gives 2 and right gives 3.
    if (align == 0 && !tp.GetFloat()) {
        if (parent[P::TextAlign].Is("center")) {
            align = 2;
        } else if (parent[P::TextAlign].Is("right")) {
            align = 3;
        }
    }
    auto table = std::make_unique<ThtmlTable>(&Doc, &tableAttrs, tp);
    ThtmlTable* t = table.get();

    // Row groups end a cell too: read as cell content they would be lost, and the head
    // and foot rows with them.
    const TSymbolSet cellStop = {S::TableEnd, S::Td,      S::TdEnd,      S::Tr,    S::TrEnd,
                                 S::Th,       S::ThEnd,   S::Caption,    S::CaptionEnd,
                                 S::Col,      S::ColGroup, S::THead,     S::THeadEnd,
                                 S::TBody,    S::TBodyEnd, S::TFoot,     S::TFootEnd};
    // Content outside cells stops at every cell stop symbol and also at a COLGROUP end.
    const TSymbolSet structure = cellStop + TSymbolSet{S::THead, S::THeadEnd, S::TBody,
                                                       S::TBodyEnd, S::TFoot, S::TFootEnd,
                                                       S::ColGroupEnd};
    auto closeTo = [&](std::size_t count) {
        while (Stack.Count() > count) {
            CloseElement(Stack.Last()->ElemTag);
        }
    };
    TCellBasic* const outer = Flow;
    std::unique_ptr<TBlock> caption;
    bool captionTop = true;
    // Footer rows are held back and added after all other rows in finish, wherever they stood in
    // the source.
    std::vector<std::unique_ptr<TCellList>> footRows;
    std::unique_ptr<TCellList> row;
    std::unique_ptr<TCellObj> cell;
    // Made at the first cell, and only when COL elements described columns before it.
    std::unique_ptr<TCellManager> manager;
    std::vector<TColObj> cols;
    TColObj groupDefaults;
    bool anyCell = false;
    int rowIndex = 0;
    int cellColumn = 0;
    TRowKind group = TRowKind::Body;
    std::size_t groupDepth = Stack.Count();
    std::size_t rowDepth = groupDepth;
    const bool savedNoBreak = NoBreak;

    // A TR tag gives the row its own attributes, and its valign defaults to 2. A cell with no TR
    // before it gets an implicit row: the element uses the table's attributes and the row list
    // gets none.
    auto openRow = [&](bool fromTag) {
        if (fromTag) {
            if (CanOpen()) {
                OpenElement("tr");
                ApplyAlign(Reader.Attributes());
            }
            row = std::make_unique<TCellList>(&Reader.Attributes(), Top());
            row->VAlign = VAlignOf(Attr(S::VAlign), 2);
        } else {
            if (CanOpen()) {
                OpenElement("tr", {}, &tableAttrs);
            }
            row = std::make_unique<TCellList>(nullptr, Top());
        }
        row->RowType = group;
        rowDepth = Stack.Count();
    };
    // Does nothing when no cell is open. The flow and NoBreak are restored, and the span shrinks
    // to the free columns the manager found. The cell is added to the row, which exists because a
    // cell is only made after openRow.
    auto closeCell = [&] {
        if (!cell) {
            return;
        }
        CloseSection();
        TBlock::DropTrailingMargin(*cell->Cell);
        Flow = outer;
        NoBreak = savedNoBreak;
        if (manager) {
            cell->ColSpan = manager->AddCell(rowIndex, cellColumn, cell->ColSpan, cell->RowSpan);
        }
        row->Add(std::move(cell));
        closeTo(rowDepth);
    };
    // rowIndex counts only rows that were made. The stack goes back to the group's depth even when
    // there was no row.
    auto closeRow = [&] {
        closeCell();
        if (row) {
            if (row->RowType == TRowKind::Footer) {
                footRows.push_back(std::move(row));
            } else {
                t->AddRow(std::move(row));
            }
            ++rowIndex;
        }
        row.reset();
        closeTo(groupDepth);
    };

    // A row styled display:none is passed over whole, nested tables and all: nothing of it
    // is made, so it takes no row index either. It ends where the next row or group starts.
    auto skipRow = [&] {
        // The row is dropped before reading, so it is never added and takes no index. Nested
        // tables are counted so their own rows and ends do not end the skip. A TR end is consumed;
        // the other enders stay current.
        row.reset();
        int nested = 0;
        for (Next(); Sy() != S::EndOfInput; Next()) {
            const TSymbol s = Sy();
            if (s == S::Table) {
                ++nested;
            } else if (s == S::TableEnd && nested > 0) {
                --nested;
            } else if (s == S::Script) {
                DoScript(); // its text must not be read as markup
            } else if (nested == 0 &&
                       (s == S::TableEnd || s == S::Tr || s == S::THead || s == S::TBody ||
                        s == S::TFoot || s == S::THeadEnd || s == S::TBodyEnd ||
                        s == S::TFootEnd || s == S::Caption)) {
                break;
            } else if (nested == 0 && s == S::TrEnd) {
                Next();
                break;
            }
        }
        closeTo(groupDepth);
    };

    // What was read so far becomes the table, also when the page ends in a broken
    // construct: the flows must never be left pointing into a cell that is gone.
    auto finish = [&] {
        // The stack is closed back to the table element, not below it, so a table opened as an
        // element lends its own properties to the blocks.
        closeRow();
        for (auto& foot : footRows) {
            t->AddRow(std::move(foot));
        }
        closeTo(depth + (opened ? 1 : 0));
        NoBreak = savedNoBreak;
        Flow = outer;
        TProperties& blockProps = Top();
        if (caption) {
            auto block = std::make_unique<TTableBlock>(&Doc, &tableAttrs, nullptr, blockProps,
                                                       std::move(table), align);
            Flow->AddSection(std::make_unique<TTableAndCaptionBlock>(
                &Doc, Flow, blockProps, std::move(block), std::move(caption), captionTop, align));
        } else {
            Flow->AddSection(std::make_unique<TTableBlock>(&Doc, &tableAttrs, Flow, blockProps,
                                                           std::move(table), align));
        }
    };
    // On any exception, what was read becomes the table and the exception is passed on.
    try {
        Next();
        // A stray CAPTION end ends the table too, like the table's end or end of input.
        while (Sy() != S::TableEnd && Sy() != S::CaptionEnd && Sy() != S::EndOfInput) {
            const TSymbol sy = Sy();
            if (sy == S::Td || sy == S::Th) {
                closeCell();
                if (!row) {
                    openRow(false);
                }
                // Columns can only be described before the first cell, so cols no longer changes
                // once the manager exists.
                if (!manager && !cols.empty()) {
                    manager = std::make_unique<TCellManager>(static_cast<int>(cols.size()));
                }
                anyCell = true;
                TAttributeList attributes = std::move(Reader.Attributes());
                if (CanOpen()) {
                    OpenElement(sy == S::Td ? "td" : "th", {}, &attributes);
                }
                TProperties& cp = Top();
                const TAttribute* va = attributes.Find(S::VAlign);
                // The cell's valign wins over the row's, and a column's valign, when set, wins
                // over both. For example, no cell valign, the row default 2 and a COL with
                // valign="bottom" give 4. The column's align is set first, and both use
                // SetIfNotAssigned.
                int vAlign = VAlignOf(va != nullptr ? va->Value : std::string(), row->VAlign);
                cellColumn = 0;
                if (manager) {
                    cellColumn = manager->FindColumn(rowIndex);
                    if (cellColumn < static_cast<int>(cols.size())) {
                        const TColObj& col = cols[static_cast<std::size_t>(cellColumn)];
                        if (col.ColVAlign != 0) {
                            vAlign = col.ColVAlign;
                        }
                        if (!col.ColAlign.empty()) {
                            cp.SetIfNotAssigned(P::TextAlign, TPropValue(col.ColAlign));
                        }
                    }
                }
                if (const TAttribute* a = attributes.Find(S::Align)) {
                    const std::string own = AlignOf(a->Value);
                    if (!own.empty()) {
                        cp.SetIfNotAssigned(P::TextAlign, TPropValue(own));
                    }
                }
                // With no text-align, or "none", TD defaults to left and TH to center.
                if (cp[P::TextAlign].Is("none") || !cp[P::TextAlign].IsSet()) {
                    cp.SetValue(P::TextAlign, TPropValue(sy == S::Td ? "left" : "center"));
                }
                cell = std::make_unique<TCellObj>(&Doc, attributes, cp, vAlign);
                const TAttribute* width = attributes.Find(S::Width);
                // nowrap applies only when the cell has no width or a percent width; a fixed width
                // turns it off.
                NoBreak = attributes.Find(S::NoWrap) != nullptr &&
                          (width == nullptr || width->Value.find('%') != std::string::npos);
                Flow = cell->Cell.get();
                Reader.SkipWhiteSpace();
                Next();
                // The cell's content runs up to a cell stop symbol, which stays current for this
                // loop. The cell stays open until closeCell.
                DoBody(cellStop);
                CloseSection();
                Flow = outer;
            } else if (sy == S::TdEnd || sy == S::ThEnd) {
                closeCell();
                Next();
            } else if (sy == S::Tr) {
                closeRow();
                openRow(true);
                // Only a TR element that was really opened is checked, so a row whose element
                // could not be opened is never skipped.
                if (Top().ElemTag == "tr" && Top().DisplayNone()) {
                    // Doxygen folds inherited members into rows the style sheet hides.
                    skipRow();
                } else {
                    Next();
                }
            } else if (sy == S::TrEnd) {
                closeRow();
                Next();
            } else if (sy == S::THead || sy == S::TBody || sy == S::TFoot || sy == S::THeadEnd ||
                       sy == S::TBodyEnd || sy == S::TFootEnd) {
                // A group tag closes the row and the stack back to the table element. Only a THEAD
                // before any row makes header rows; a later one gives body rows. End tags return
                // to body rows.
                closeRow();
                closeTo(depth + (opened ? 1 : 0));
                group = TRowKind::Body;
                if (sy == S::THead && t->Rows.empty()) {
                    group = TRowKind::Header;
                } else if (sy == S::TFoot) {
                    group = TRowKind::Footer;
                }
                if ((sy == S::THead || sy == S::TBody || sy == S::TFoot) && CanOpen()) {
                    OpenElement(sy == S::THead ? "thead" : sy == S::TBody ? "tbody" : "tfoot");
                }
                groupDepth = Stack.Count();
                Next();
            } else if (sy == S::Caption) {
                closeCell();
                const TAttribute* a = FindAttr(S::Align);
                // align="bottom" puts the caption below the table. Several CAPTIONs add to the
                // same caption block.
                if (a != nullptr && LowerAscii(a->Value) == "bottom") {
                    captionTop = false;
                }
                const std::size_t before = Stack.Count();
                if (CanOpen()) {
                    OpenElement("caption");
                }
                if (!caption) {
                    caption = std::make_unique<TBlock>(&Doc, nullptr, nullptr, Top());
                }
                Flow = caption->ContentFlow();
                Reader.SkipWhiteSpace();
                Next();
                DoBody(cellStop);
                CloseSection();
                TBlock::DropTrailingMargin(*caption->ContentFlow());
                Flow = outer;
                closeTo(before);
                if (Sy() == S::CaptionEnd) {
                    Next();
                }
            } else if (sy == S::ColGroup || sy == S::Col) {
                // Column descriptions after the first cell are ignored. A COL starts from its
                // COLGROUP's defaults. A percent width is kept times ten, so "50%" gives 500,
                // capped at 1000; pixels are capped at 100000. SPAN is clamped to 1..100, and at
                // most 100 columns are kept.
                if (!anyCell) {
                    TColObj described = sy == S::Col ? groupDefaults : TColObj{};
                    if (const TAttribute* w = FindAttr(S::Width); w != nullptr && w->NumValue > 0) {
                        described.WidthIsPercent = w->Value.find('%') != std::string::npos;
                        described.ColWidth = described.WidthIsPercent ? std::min<int>(w->NumValue, 100) * 10
                                                            : std::min<int>(w->NumValue, 100000);
                    }
                    if (const TAttribute* al = FindAttr(S::Align)) {
                        described.ColAlign = AlignOf(al->Value);
                    }
                    if (const TAttribute* v = FindAttr(S::VAlign)) {
                        described.ColVAlign = VAlignOf(v->Value, 0);
                    }
                    if (sy == S::ColGroup) {
                        groupDefaults = described;
                    } else {
                        const TAttribute* span = FindAttr(S::Span);
                        const int count = std::clamp<int>(span != nullptr ? span->NumValue : 1, 1, 100);
                        for (int k = 0; k < count && cols.size() < 100; ++k) {
                            cols.push_back(described);
                            t->AddColumn(described);
                        }
                    }
                }
                Next();
            } else if (sy == S::ColGroupEnd || sy == S::UnlistedTag ||
                       (sy == S::TextRun && Reader.Token().Text() == u" ")) {
                // Tags the parser does not list and single-space text runs are passed over; a
                // COLGROUP end also clears the group's defaults.
                if (sy == S::ColGroupEnd) {
                    groupDefaults = TColObj{};
                }
                Next();
            } else {
                // Content outside any cell is shown in the flow that holds the table.
                DoBody(structure);
                CloseSection();
            }
        }
    } catch (...) {
        finish();
        closeTo(depth);
        --TableDepth;
        throw;
    }
    finish();
    closeTo(depth);
    --TableDepth;
    // The table's end tag is consumed here, once the table is added. A CAPTION end that ended the
    // loop stays current.
    if (Sy() == S::TableEnd) {
        Next();
    }
}

} // namespace qv
