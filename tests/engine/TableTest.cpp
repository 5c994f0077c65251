// Tables: pages kept as data beside the layout they must give (grid, column widths, row
// heights, captions, nesting), and the queries that reach into cells.

#include "DataFiles.h"

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/LayoutDump.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/SelText.h"
#include "platform/Bitmap.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace qv {
namespace {

class TableTest : public ::testing::Test {
protected:
    TableTest() : scoped(metrics) { SetScreenPixelsPerInch(96); }

    void Parse(const std::string& html, int width = 500) {
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(html, doc);
        int maxWidth = 0;
        doc.DoLayout(nullptr, 0, width, 600, maxWidth);
    }

    // The tables of the document in document order, nested ones after their parents.
    std::vector<ThtmlTable*> Tables() {
        std::vector<ThtmlTable*> out;
        Collect(doc, out);
        return out;
    }
    static void Collect(TCellBasic& flow, std::vector<ThtmlTable*>& out) {
        for (TSectionBase* s : Ptrs(flow)) {
            if (auto* t = dynamic_cast<ThtmlTable*>(s)) {
                out.push_back(t);
                for (const auto& row : t->Rows) {
                    for (const auto& c : row->Cells) {
                        if (c && c->Cell) {
                            Collect(*c->Cell, out);
                        }
                    }
                }
            } else if (auto* b = dynamic_cast<TBlock*>(s)) {
                Collect(*b->MyCell, out);
            }
        }
    }
    static int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
};

TEST_F(TableTest, PagesLayOutAsRecorded) {
    for (const auto& input : testdata::Inputs("table", ".htm")) {
        SCOPED_TRACE(input.filename().string());
        TSectionList page;
        page.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(testdata::ReadFile(input), page);
        int maxWidth = 0;
        page.DoLayout(nullptr, 0, 500, 600, maxWidth);
        testdata::ExpectDump(input, DumpLayout(page));
    }
}

TEST_F(TableTest, GridGetsFillersAndLosesEmptyColumns) {
    // A short row gets no filler at its end; the row span reserves its column below.
    Parse("<table><tr><td rowspan=2>a<td>b<td>c<tr><td>d</table>");
    ThtmlTable* t = Tables().at(0);
    ASSERT_EQ(t->NumCols, 3);
    ASSERT_EQ(t->Rows.size(), 2u);
    EXPECT_EQ(t->Rows[1]->Cells.size(), 2u);
    EXPECT_TRUE(t->Rows[1]->Cells[0]->IsFiller());
    EXPECT_FALSE(t->Rows[1]->Cells[1]->IsFiller());

    // A column that only a column span reaches goes, and the span with it.
    Parse("<table><tr><td colspan=3>a<tr><td>b</table>");
    t = Tables().at(0);
    EXPECT_EQ(t->NumCols, 1);
    EXPECT_EQ(t->Rows[0]->Cells[0]->ColSpan, 1);
}

// Rows the style sheet hides are not made at all, nested tables in them included, and the
// rows after them keep their places (Doxygen's folded inherited members).
TEST_F(TableTest, HiddenRowsAreLeftOut) {
    Parse("<style>.inherit { display: none }</style><table><tr><td>a<td>b"
          "<tr class='x inherit'><td>hidden<td><table><tr><td>n</table><td>more"
          "<tr class=inherit><td>gone</td></tr><tbody><tr><td>c<td>d</table><p>after");
    const std::vector<ThtmlTable*> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << DumpLayout(doc);
    ASSERT_EQ(tables[0]->Rows.size(), 2u);
    EXPECT_EQ(tables[0]->NumCols, 2);
    const std::string dump = DumpLayout(doc);
    EXPECT_EQ(dump.find("hidden"), std::string::npos);
    EXPECT_EQ(dump.find("gone"), std::string::npos);
    EXPECT_NE(dump.find("after"), std::string::npos);
}

TEST_F(TableTest, PercentWidthTableFillsItsColumnLessSpacing) {
    Parse("<table width=100% cellspacing=2><tr><td>a<td>bb<td>ccc</table>");
    ThtmlTable* t = Tables().at(0);
    EXPECT_EQ(Sum(t->Widths), 498);
    EXPECT_EQ(t->TableWidth, 500);
}

TEST_F(TableTest, PercentColumnsHoldUntilTheirMinimum) {
    Parse("<table><tr><td width=20%>a<td width=30%>b<td>c</table>");
    ThtmlTable* t = Tables().at(0);
    ASSERT_EQ(t->Widths.size(), 3u);
    const int total = t->TableWidth - t->CellSpacing;
    EXPECT_NEAR(t->Widths[0] * 1000 / total, 200, 10);
    EXPECT_NEAR(t->Widths[1] * 1000 / total, 300, 10);

    // On a narrow page every column keeps at least its minimum.
    Parse("<table><tr><td width=20%>aaaaaaa<td width=30%>bbbbbbb<td>ccccccc</table>", 60);
    t = Tables().at(0);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(t->Widths[i], t->MinWidths[i]) << i;
    }
}

TEST_F(TableTest, CellWidthsFromStyleSheetsCountAsTheAttributeDoes) {
    // CSS on a cell wins over its WIDTH attribute ("auto" undoes it); nonsense leaves it.
    struct TCase {
        const char* Cell;
        int TableWidth; // -1: only as wide as its content
    };
    const TCase cases[] = {
        {"<td style='width:100%'>", 500},
        {"<td width=100%>", 500},
        {"<td width=100% style='width:auto'>", -1},
        {"<td style='width: 200px'>", -1},
        {"<td width=300 style='width: 100%'>", 500},
        {"<td width=100% style='width: bad'>", 500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Cell);
        Parse(std::string("<table cellspacing=0 cellpadding=0><tr><td>aaaa</td>") + c.Cell +
              "b</td></tr></table>");
        ThtmlTable* t = Tables().at(0);
        ASSERT_EQ(t->Widths.size(), 2u);
        if (c.TableWidth > 0) {
            EXPECT_EQ(t->TableWidth, c.TableWidth);
        } else {
            EXPECT_LT(t->TableWidth, 500);
        }
    }
    Parse("<table cellspacing=0 cellpadding=0><tr><td>a</td><td style='width: 200px'>b</td>"
          "</tr></table>");
    EXPECT_EQ(Tables().at(0)->Widths.at(1), 200);
}

TEST_F(TableTest, CellOverEveryColumnKeepsPercentagesAndTheContainer) {
    // A heading cell over all columns: the percentages below it still hold and the table
    // is exactly as wide as its container, with the table's width given or taken.
    for (const char* table : {"<table width=100%>", "<table width=600>"}) {
        SCOPED_TRACE(table);
        Parse(std::string("<div style=\"width:600px\">") + table +
                  "<tr><th colspan=3>Over all</th></tr>"
                  "<tr><td width=20%>a</td><td width=30%>b</td><td>c</td></tr></table></div>",
              800);
        ThtmlTable* t = Tables().at(0);
        ASSERT_EQ(t->Widths.size(), 3u);
        EXPECT_EQ(t->TableWidth, 600);
        const int total = t->TableWidth - t->CellSpacing;
        EXPECT_NEAR(t->Widths[0] * 1000 / total, 200, 10);
        EXPECT_NEAR(t->Widths[1] * 1000 / total, 300, 10);
        EXPECT_NEAR(t->Widths[2] * 1000 / total, 500, 10);
    }
}

TEST_F(TableTest, RowSpanTallerThanItsRowsSpreadsTheDifference) {
    Parse("<table cellpadding=0 cellspacing=0><tr><td rowspan=2>1<br>2<br>3<br>4<td>a"
          "<tr><td>b</table>");
    ThtmlTable* t = Tables().at(0);
    ASSERT_EQ(t->Heights.size(), 2u);
    // Four lines of 16 pixels over two rows of one line each: 32 more, 16 to each.
    EXPECT_EQ(t->Heights[0], 32);
    EXPECT_EQ(t->Heights[1], 32);
}

TEST_F(TableTest, ContentOutsideCellsGoesBeforeTheTable) {
    Parse("<table>x<tr><td>1</table>");
    TCellBasic& body = *dynamic_cast<TBlock*>(doc[0])->MyCell;
    ASSERT_EQ(body.Count(), 2u);
    auto* text = dynamic_cast<TSection*>(body[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Buff.substr(0, 1), u"x");
    EXPECT_NE(dynamic_cast<TTableBlock*>(body[1]), nullptr);
}

TEST_F(TableTest, EleventhNestedTableIsIgnoredAndALaterTableIsNot) {
    std::string html;
    for (int i = 0; i < 11; ++i) {
        html += "<table><tr><td>";
    }
    html += "deep";
    for (int i = 0; i < 11; ++i) {
        html += "</table>";
    }
    html += "<table><tr><td>after</table>";
    Parse(html);
    EXPECT_EQ(Tables().size(), 11u); // ten nested, one after
    EXPECT_EQ(doc.TableNestLevel, 0);
    EXPECT_FALSE(doc.InLogic2);
}

TEST_F(TableTest, HostileSpansStayBounded) {
    Parse("<table><tr><td colspan=1000000 rowspan=1000000>a<td colspan=99999>b"
          "<tr><td rowspan=0>c</table>");
    ThtmlTable* t = Tables().at(0);
    // The span stops at the column bound; the cell after it still gets its column.
    EXPECT_EQ(t->NumCols, ThtmlTable::MaxColumns + 1);
    EXPECT_EQ(t->Rows[0]->Cells[0]->RowSpan, 2);

    // Every row spanning every later one: the grid stays within its bound.
    std::string html = "<table>";
    for (int r = 0; r < 300; ++r) {
        html += "<tr><td colspan=1000 rowspan=1000>x";
    }
    Parse(html + "</table>");
    t = Tables().at(0);
    std::size_t entries = 0;
    for (const auto& row : t->Rows) {
        entries += row->Cells.size();
    }
    EXPECT_LE(entries, static_cast<std::size_t>(ThtmlTable::MaxGridCells) + 300);
}

TEST_F(TableTest, PageEndingInsideACellKeepsTheTable) {
    // An unterminated comment stops the parse inside the cell.
    Parse("<table><tr><td>kept<td><b>also<!-- open");
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0]->Rows.size(), 1u);
    EXPECT_EQ(tables[0]->Rows[0]->Cells.size(), 2u);
    EXPECT_EQ(doc.FindForward(0, u"also", false), tables[0]->Rows[0]->Cells[1]->Cell->StartIndex);
}

TEST_F(TableTest, CaptionBlockOrdersCaptionAndTable) {
    Parse("<table><caption align=bottom>cap</caption><tr><td>c</table>");
    TCellBasic& body = *dynamic_cast<TBlock*>(doc[0])->MyCell;
    auto* wrapper = dynamic_cast<TTableAndCaptionBlock*>(body[0]);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->TopCaption);
    EXPECT_EQ((*wrapper->MyCell)[0], wrapper->TableBlock);
    EXPECT_LT(wrapper->TableBlock->MyRect.Bottom, wrapper->CaptionBlock->MyRect.Bottom);
}

TEST_F(TableTest, QueriesReachIntoCells) {
    Parse("<table><tr><td href=\"cell.htm\" title=\"tip\">alpha<td>beta</tr>"
          "<tr><td>gamma<td>alpha</table>");
    ThtmlTable* t = Tables().at(0);
    TCellObj& first = *t->Rows[0]->Cells[0];
    TCellObj& second = *t->Rows[0]->Cells[1];

    // The cell's own link and title answer where its content has none.
    TUrlTarget* link = nullptr;
    TFormControlObj* control = nullptr;
    std::string title;
    TBitmap bitmap(4, 4);
    const int x = t->LayoutX + t->CellSpacing + 2;
    const int y = t->LayoutY + t->CellSpacing + 2;
    // Painting records the cell rectangle; layout gives the same one.
    first.Cell->CellRect = {x - 2, y - 2, t->LayoutX + first.Wd, t->LayoutY + first.Ht};
    const int found = doc.GetLinkAt(bitmap.Canvas(), x, y, link, control, title);
    EXPECT_TRUE(found & LinkFound);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Url, "cell.htm");
    EXPECT_EQ(title, "tip");

    // Find walks the cells in row order, backwards from the last one.
    const int firstAlpha = doc.FindForward(0, u"alpha", false);
    EXPECT_EQ(firstAlpha, first.Cell->StartIndex);
    const int lastAlpha = doc.FindBackward(doc.StartIndex + doc.Length, u"alpha", false);
    EXPECT_EQ(lastAlpha, t->Rows[1]->Cells[1]->Cell->StartIndex);
    EXPECT_GT(second.Cell->StartIndex, first.Cell->StartIndex);

    char16_t ch = 0;
    TIDObject* object = nullptr;
    ASSERT_TRUE(doc.CharAt(second.Cell->StartIndex, ch, object));
    EXPECT_EQ(ch, u'b');
    EXPECT_GE(doc.SourcePosOf(second.Cell->StartIndex), 0);

    // The selection copies the cells' text in row order.
    doc.SelStart = first.Cell->StartIndex;
    doc.SelEnd = t->Rows[1]->Cells[0]->Cell->StartIndex + 5;
    const std::u16string text = doc.GetSelText();
    const auto beta = text.find(u"beta");
    const auto gamma = text.find(u"gamma");
    ASSERT_NE(beta, std::u16string::npos);
    ASSERT_NE(gamma, std::u16string::npos);
    EXPECT_LT(beta, gamma);
}

TEST_F(TableTest, BorderedTablesFrameOnlyCellsWithContent) {
    Parse("<table border=1 bordercolorlight=#00ff00 bordercolordark=#ff0000 cellspacing=4>"
          "<tr><td bgcolor=#0000ff>a<td></table>");
    ThtmlTable* t = Tables().at(0);
    TBitmap bitmap(200, 60);
    doc.Draw(bitmap.Canvas(), TRect{0, 0, 200, 60}, 200, 0, 0, 0);
    auto rgb = [&](int px, int py) { return bitmap.ScanLine(py)[px] & 0xFFFFFF; };
    const TCellObj& full = *t->Rows[0]->Cells[0];
    const TCellObj& empty = *t->Rows[0]->Cells[1];
    const TRect a = full.Cell->CellRect;
    const TRect b = empty.Cell->CellRect;
    // Sunken: dark above and left, light below and right; the background inside.
    EXPECT_EQ(rgb(a.Left, a.Top + 3), 0xFF0000u);
    EXPECT_EQ(rgb(a.Right - 1, a.Top + 3), 0x00FF00u);
    EXPECT_EQ(rgb(a.Left + 3, a.Bottom - 1), 0x00FF00u);
    EXPECT_EQ(rgb(a.Left + 2, a.Top + 2), 0x0000FFu);
    EXPECT_NE(rgb(b.Left, b.Top + 3), 0xFF0000u);
    // The table's own raised border: light above, dark below.
    EXPECT_EQ(rgb(t->LayoutX - 1 + 5, t->LayoutY - 1), 0x00FF00u);
    EXPECT_EQ(rgb(t->LayoutX + 5, t->LayoutY + t->Height), 0xFF0000u);
}

TEST_F(TableTest, PrintCopyKeepsTheGrid) {
    Parse("<table border=1><tr><td>a<td>b<tr><td colspan=2>c</table>");
    std::unique_ptr<TSectionList> copy = doc.MakeCopy();
    int maxWidth = 0;
    copy->DoLayout(nullptr, 0, 500, 600, maxWidth);
    EXPECT_EQ(DumpLayout(*copy), DumpLayout(doc));
}

} // namespace
} // namespace qv
