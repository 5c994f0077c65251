// Printing: the print-area arithmetic, and the page loop drawing real pages into pictures
// (no printer needed) with the fixed-metrics font. Tables are checked by their cell colours:
// a row cut by a page end would leave a band shorter than a row.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/RenderPage.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/EngineSettings.h"
#include "engine/view/vwPrint.h"
#include "platform/BitmapPrintDevice.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qv::testing {
namespace {

TPrintMetrics Sheet(int dpi, double widthCm, double heightCm, double edgeCm) {
    const auto dots = [dpi](double cm) { return static_cast<int>(std::lround(cm / 2.54 * dpi)); };
    TPrintMetrics m;
    m.DpiX = m.DpiY = dpi;
    m.PhysicalWidth = dots(widthCm);
    m.PhysicalHeight = dots(heightCm);
    m.OffsetX = m.OffsetY = dots(edgeCm);
    m.PrintableWidth = m.PhysicalWidth - 2 * m.OffsetX;
    m.PrintableHeight = m.PhysicalHeight - 2 * m.OffsetY;
    return m;
}

TEST(PrintArea, MarginsCountFromThePaperEdgeAndMapToDocumentPixels) {
    struct TCase {
        const char* Name;
        int Dpi;
        double EdgeCm;
        double MarginCm;
        double Scale;
        int LeftFromPaperDots; // where the text starts on the sheet
        int F;
    };
    const TCase cases[] = {
        {"2 cm with a 0.5 cm unprintable edge", 300, 0.5, 2.0, 1.0, 236, 96},
        {"no unprintable edge", 600, 0.0, 2.0, 1.0, 472, 96},
        {"margin inside the edge is the edge", 300, 0.5, 0.2, 1.0, 59, 96},
        {"print scale 2 halves the printed size", 300, 0.5, 2.0, 2.0, 236, 192},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPrintMetrics m = Sheet(c.Dpi, 21.0, 29.7, c.EdgeCm);
        TPrintSettings s;
        s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = c.MarginCm;
        s.Scale = c.Scale;
        const TPrintArea a = ComputePrintArea(m, s);
        EXPECT_EQ(a.F, c.F);
        EXPECT_EQ(m.OffsetX + a.LeftDots, c.LeftFromPaperDots);
        EXPECT_EQ(m.OffsetY + a.TopDots, c.LeftFromPaperDots);
        EXPECT_EQ(a.WidthDots, m.PrintableWidth - a.LeftDots - a.RightDots);
        // Logical units: F of them per inch.
        EXPECT_EQ(a.L, a.LeftDots * c.F / c.Dpi);
        EXPECT_EQ(a.W, a.WidthDots * c.F / c.Dpi);
        EXPECT_EQ(a.Ht, a.HeightDots * c.F / c.Dpi);
    }
    // 21 cm less 2 × 2 cm is 17 cm: 642 document pixels at 96 per inch, twice that at scale 2.
    TPrintSettings s;
    EXPECT_EQ(ComputePrintArea(Sheet(300, 21.0, 29.7, 0.5), s).W, 642);
    s.Scale = 2.0;
    EXPECT_EQ(ComputePrintArea(Sheet(300, 21.0, 29.7, 0.5), s).W, 1285);
}

TEST(PrintArea, UnusableDevicesAndMarginsAreErrors) {
    TPrintSettings s;
    s.MarginLeft = s.MarginRight = 11.0;
    EXPECT_THROW(ComputePrintArea(Sheet(300, 21.0, 29.7, 0.5), s), EPrinter);
    EXPECT_THROW(ComputePrintArea(TPrintMetrics{}, TPrintSettings{}), EPrinter);
}

TEST(PrintJob, JobOperationsOutOfOrderAreRefused) {
    TBitmapPrintDevice device(100, 100, 96);
    EXPECT_THROW(device.NextPage(), EPrinter);
    EXPECT_THROW(device.FinishPrintJob(), EPrinter);
    device.StartPrintJob();
    EXPECT_THROW(device.StartPrintJob(), EPrinter);
    device.NextPage();
    EXPECT_EQ(device.PageNumber(), 2);
    device.FinishPrintJob();
    EXPECT_FALSE(device.Printing());
    EXPECT_EQ(device.Pages().size(), 2u);
}

// Pages of 400 × 500 dots at 96 dpi: one dot is one document pixel. 1 cm margins (38 dots)
// leave a print area of 324 × 424.
class PagePrint : public ::testing::Test {
protected:
    PagePrint() : scoped(metrics) { SetScreenPixelsPerInch(96); }

    int Print(const std::string& html, int first = 1, int last = 9999) {
        doc = std::make_unique<TSectionList>();
        doc->Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(html, *doc);
        printer.Settings.MarginLeft = printer.Settings.MarginRight = 1.0;
        printer.Settings.MarginTop = printer.Settings.MarginBottom = 1.0;
        return printer.Print(device, *doc, first, last);
    }

    static TColor At(const TBitmap& page, int x, int y) {
        const std::uint32_t argb = page.ScanLine(y)[x];
        return RGBColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }

    // The runs of one colour down column x of the print area: (top, height) each.
    static std::vector<std::pair<int, int>> Runs(const TBitmap& page, int x, TColor color) {
        std::vector<std::pair<int, int>> runs;
        int start = -1;
        for (int y = area.Top; y <= area.Bottom; ++y) {
            const bool on = y < area.Bottom && At(page, x, y) == color;
            if (on && start < 0) {
                start = y;
            } else if (!on && start >= 0) {
                runs.emplace_back(start, y - start);
                start = -1;
            }
        }
        return runs;
    }

    static constexpr TRect area{38, 38, 362, 462};
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TBitmapPrintDevice device{400, 500, 96};
    TDocumentPrinter printer;
    std::unique_ptr<TSectionList> doc;
};

std::string Lines(int count) {
    std::string html = "<p>";
    for (int i = 0; i < count; ++i) {
        html += "line " + std::to_string(i) + "<br>";
    }
    return html + "</p>";
}

// A table of `rows` body rows, 20 pixels each, alternating green and blue; optional header
// (red) and footer (yellow) rows.
std::string Table(int rows, bool header, bool footer) {
    std::string html = "<table cellspacing=0 cellpadding=0 width=200>";
    if (header) {
        html += "<thead><tr><td bgcolor=red height=20>head</td></tr></thead>";
    }
    if (footer) {
        html += "<tfoot><tr><td bgcolor=yellow height=20>foot</td></tr></tfoot>";
    }
    html += "<tbody>";
    for (int i = 0; i < rows; ++i) {
        html += std::string("<tr><td height=20 bgcolor=") + (i % 2 ? "blue" : "lime") + ">" +
                std::to_string(i) + "</td></tr>";
    }
    return html + "</tbody></table>";
}

TEST_F(PagePrint, LongTextFillsPagesWithWholeLines) {
    const int pages = Print(Lines(100));
    ASSERT_GE(pages, 4);
    EXPECT_EQ(device.JobsStarted, 1);
    EXPECT_EQ(static_cast<int>(device.Pages().size()), pages);
    EXPECT_EQ(printer.DocumentHeight > 100 * 16, true);
    // Nothing is drawn in the margins.
    for (const auto& page : device.Pages()) {
        for (int y = 0; y < page->Height(); y += 7) {
            EXPECT_EQ(At(*page, 10, y), clWhite);
            EXPECT_EQ(At(*page, 390, y), clWhite);
        }
        for (int x = 0; x < page->Width(); x += 7) {
            EXPECT_EQ(At(*page, x, 20), clWhite);
            EXPECT_EQ(At(*page, x, 480), clWhite);
        }
    }
}

TEST_F(PagePrint, PagesOutsideTheRangeAbortTheJob) {
    EXPECT_EQ(Print(Lines(3), 3, 4), 0);
    EXPECT_EQ(device.JobsAborted, 1);
    EXPECT_TRUE(device.Pages().empty());
    // Pages 2 .. 3 of a long text: two pages, the second and third.
    EXPECT_EQ(Print(Lines(100), 2, 3), 2);
    EXPECT_EQ(device.Pages().size(), 2u);
}

TEST_F(PagePrint, StopFromACallbackEndsAfterThatPageAndTopMarginChangesApplyLater) {
    std::vector<int> tops;
    printer.OnPageDone = [&](TCanvas&, const TPrintArea& a, int page, bool, bool&) {
        tops.push_back(a.T);
        if (page == 1) {
            printer.Settings.MarginTop = 2.0;
        }
    };
    printer.OnProgress = [](int page, bool& done) { done = page == 3; };
    EXPECT_EQ(Print(Lines(200)), 3);
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_EQ(tops[0], 38); // 1 cm at 96 dots per inch
    EXPECT_EQ(tops[1], 76);
    EXPECT_EQ(tops[2], 76);
}

TEST_F(PagePrint, TableRowsAreNeverCutAndHeaderAndFooterRowsRepeat) {
    struct TCase {
        const char* Name;
        bool Header;
        bool Footer;
    };
    for (const TCase c : {TCase{"header", true, false}, TCase{"footer", false, true},
                          TCase{"both", true, true}, TCase{"neither", false, false}}) {
        SCOPED_TRACE(c.Name);
        const int pages = Print("<p>before</p>" + Table(60, c.Header, c.Footer));
        ASSERT_GE(pages, 3);
        const int x = area.Left + 150; // right of the cells' text
        for (int p = 0; p < pages; ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const TBitmap& page = *device.Pages()[static_cast<std::size_t>(p)];
            for (TColor body : {clLime, clBlue}) {
                for (const auto& [top, height] : Runs(page, x, body)) {
                    EXPECT_EQ(height, 20) << "a body row at " << top;
                }
            }
            const auto heads = Runs(page, x, clRed);
            const auto feet = Runs(page, x, clYellow);
            if (c.Header) {
                ASSERT_EQ(heads.size(), 1u);
                EXPECT_EQ(heads[0].second, 20);
                if (p > 0) {
                    EXPECT_LT(heads[0].first, area.Top + 4) << "header rows open the page";
                }
            }
            if (c.Footer && p + 1 < pages) {
                ASSERT_EQ(feet.size(), 1u) << "footer rows close every page the table goes on";
                EXPECT_EQ(feet[0].second, 20);
                const auto green = Runs(page, x, clLime);
                const auto blue = Runs(page, x, clBlue);
                int lastBody = 0;
                for (const auto& r : green)
                    lastBody = std::max(lastBody, r.first + r.second);
                for (const auto& r : blue)
                    lastBody = std::max(lastBody, r.first + r.second);
                EXPECT_EQ(feet[0].first, lastBody) << "right below the last body row";
            }
        }
        // Every body row is printed exactly once.
        int rows = 0;
        for (const auto& page : device.Pages()) {
            rows += static_cast<int>(Runs(*page, x, clLime).size() + Runs(*page, x, clBlue).size());
        }
        EXPECT_EQ(rows, 60);
    }
}

TEST_F(PagePrint, ATableLowOnThePageThatWouldFitOnOneMovesToTheNext) {
    // 20 lines (320 pixels) leave the table starting in the lower third of the 424-pixel
    // page; its 10 rows (200 pixels) fit on a page.
    const int pages = Print(Lines(20) + Table(10, false, false));
    ASSERT_EQ(pages, 2);
    const int x = area.Left + 150;
    EXPECT_TRUE(Runs(*device.Pages()[0], x, clLime).empty());
    const auto rows = Runs(*device.Pages()[1], x, clLime);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_LT(rows[0].first, area.Top + 20);
}

// Controls print as pictures. Their text must show inside the frame, whatever text
// alignment the line painter left on the canvas.
TEST_F(PagePrint, ControlPicturesShowTheirText) {
    const char* pages[] = {
        "<input type=submit value=Go>",
        "<select><option>One<option selected>Two</select>",
        "<select size=3><option>a<option>b</select>",
        "<textarea rows=2 cols=8>text</textarea>",
        "<input value=abc size=6>",
    };
    for (const char* html : pages) {
        SCOPED_TRACE(html);
        TSectionList page;
        page.Styles.Initialize(TDefaultStyleSettings{});
        // Text before it on the line: the line painter has drawn by the baseline already.
        ParseHtml(std::string("xx ") + html, page);
        const TRenderResult r = RenderDocument(page, 200);
        const TBitmap& picture = *r.Picture;
        // The control's box: everything that is not white right of "xx" (10 pixels of body
        // margin and two 8-pixel characters).
        TRect box{picture.Width(), picture.Height(), 0, 0};
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 28; x < picture.Width(); ++x) {
                if (At(picture, x, y) != clWhite) {
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                           std::max(box.Bottom, y + 1)};
                }
            }
        }
        ASSERT_FALSE(box.IsEmpty());
        // Text: dark pixels inside the frame, in its upper half (the first line, or the
        // centred caption, reaches there).
        int dark = 0;
        for (int y = box.Top + 3; y < (box.Top + box.Bottom) / 2 + 2; ++y) {
            for (int x = box.Left + 3; x < box.Right - 3; ++x) {
                const TColor c = At(picture, x, y);
                dark += (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
            }
        }
        EXPECT_GT(dark, 3);
    }
}

} // namespace
} // namespace qv::testing
