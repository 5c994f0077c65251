// The HTML viewer control: loading and positioning, the layout and scroll-bar rules,
// history and visited links, link activation, META refresh, events and property rules.
// Pages are small files in a temporary folder, laid out with the fixed-metrics font (at
// 12 points a character is 8 pixels wide and a line 16 pixels high).

#include "engine/layout/FormControls.h"
#include "engine/layout/ImageObj.h"
#include "engine/parse/EngineSettings.h"
#include "engine/view/Htmlview.h"
#include "engine/view/ViewerDocument.h"
#include "engine/view/ViewerHitTest.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/BitmapPrintDevice.h"
#include "platform/ClassRegistry.h"
#include "platform/Clipboard.h"
#include "platform/PaintPanel.h"
#include "platform/Screen.h"
#include "platform/ScrollBar32.h"
#include "platform/StandardClasses.h"
#include "platform/SystemMetrics.h"
#include "platform/TextMetrics.h"
#include "platform/Timer.h"
#include "platform/ViewerCursors.h"
#include "tests/engine/GifWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// Builds a page of `count` paragraphs, each "Paragraph number N of the page.". The paragraph at
// anchorIndex instead holds a named anchor called anchorAt. The default of -1 matches no index, so
// no anchor is made. With the fixed font, forty or more paragraphs run far below the 200-pixel
// viewer, which the scrolling tests rely on.
std::string Paragraphs(int count, const std::string& anchorAt = "", int anchorIndex = -1) {
    std::string html = "<html><body>";
    for (int i = 0; i < count; ++i) {
        if (i == anchorIndex) {
            html += "<p><a name=\"" + anchorAt + "\">Anchor</a> paragraph " + std::to_string(i);
        } else {
            html += "<p>Paragraph number " + std::to_string(i) + " of the page.";
        }
        html += "</p>";
    }
    return html + "</body></html>";
}

// Runs the message loop until `done` holds or two seconds have passed.
bool RunUntil(const std::function<bool()>& done) {
    // The condition is checked before each pump, so the function returns true at once when `done`
    // already holds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Application().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs the message loop for a while.
void Pump(int milliseconds) {
    // There is no condition here; it gives timers a chance to fire so that a test can then show
    // that nothing moved.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Application().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Each test gets its own folder, named from the run's random seed and the test's name, and a 300
// by 200 viewer with no owner.
class ViewerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so metrics exists before scoped takes it. The fixed
    // metrics stay installed until the fixture is destroyed.
    ViewerTest() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        // Three wheel lines make one wheel notch a known 48 pixels (3 lines of 16).
        SetWheelScrollLinesForTesting(3);
        dir = fs::temp_directory_path() /
              ("qv-viewer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        viewer = std::make_unique<THTMLViewer>(nullptr);
        viewer->SetBounds(0, 0, 300, 200);
    }
    ~ViewerTest() override {
        // The viewer goes first, while the metrics it laid out with are still installed. Then the
        // system wheel setting is restored and the folder removed. Errors from the removal go into
        // ec, so the destructor does not throw.
        viewer.reset();
        SetWheelScrollLinesForTesting(SystemWheelLines);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        // Binary mode writes the text byte for byte, so line ends such as "\r\n" reach the file
        // unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Gives the y of a named anchor in document coordinates, the value that scroll positions are
    // compared against.
    int AnchorY(const std::string& name) { return viewer_doc::AnchorY(viewer->Document(), name); }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    fs::path dir;
    std::unique_ptr<THTMLViewer> viewer;
};

// The viewer's print settings and callbacks around the page loop: plain headers get the
// page number and the room above the print area, HTML footers are drawn below it, and a
// callback can stop the job.
TEST_F(ViewerTest, PrintsWithHeadersAndHtmlFooters) {
    // Eighty paragraphs run past three pages. It is the header callback's stop flag on page 3, not
    // the end of the document, that ends the job.
    viewer->LoadFromString(Paragraphs(80));
    viewer->PrintMarginLeft = viewer->PrintMarginRight = 1.0;
    viewer->PrintMarginTop = viewer->PrintMarginBottom = 1.0;
    std::vector<std::tuple<int, int, int>> headers;
    // The header callback gets the page number and the header area's size. Here w is the full
    // device width of 400, and h is the 38 pixels of the 1 cm top margin at 96 pixels per inch.
    viewer->OnPrintHeader = [&](TComponent*, TCanvas*, int page, int w, int h, bool& stop) {
        headers.emplace_back(page, w, h);
        stop = page == 3;
    };
    // The footer viewer is loaded again on each page with a red body, so red pixels show where the
    // footer was drawn.
    viewer->OnPrintHTMLFooter = [](TComponent*, THTMLViewer* footer, int page, bool, int&, int&,
                                   bool&) {
        footer->LoadFromString("<body bgcolor=\"#FF0000\">page " + std::to_string(page));
    };
    TBitmapPrintDevice device(400, 500, 96);
    // The range 1 to 9999 asks for every page; the result counts the pages actually printed.
    EXPECT_EQ(viewer->PrintPagesTo(device, 1, 9999), 3);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[2], std::make_tuple(3, 400, 38));
    for (const auto& page : device.Pages()) {
        // Checks column 200 of a page bitmap for pure red, masking off the top byte. On the
        // 500-pixel page the print area ends at 462 (500 - 38), so y 470 lies in the bottom
        // margin, y 300 in the body and y 10 in the header area.
        const auto red = [&](int y) { return (page->ScanLine(y)[200] & 0xFFFFFF) == 0xFF0000; };
        EXPECT_TRUE(red(470)) << "the footer below the print area";
        EXPECT_FALSE(red(300));
        EXPECT_FALSE(red(10));
    }
    // Printing leaves the top margin as the caller set it.
    EXPECT_EQ(viewer->PrintMarginTop, 1.0);
}

// On paper the page's print rules apply and its screen rules do not: the cell's colour
// tells which sheet was read (table backgrounds print by default).
TEST_F(ViewerTest, PrintingReadsThePrintRules) {
    // This sheet is reached only through the second case's link, whose media is print.
    Write("paper.css", "td { background: #FF0000 }");
    const std::string table = "<table><tr><td width=200 height=100>x</td></tr></table>";
    // Both heads colour the cell blue on screen and red on paper: once with @media blocks, and
    // once with a plain style plus a print-only linked sheet.
    const struct {
        const char* Head;
    } cases[] = {
        {"<style>@media print { td { background: #FF0000 } } "
         "@media screen { td { background: #0000FF } }</style>"},
        {"<style>td { background: #0000FF }</style>"
         "<link rel=stylesheet href=paper.css media=print>"},
    };
    viewer->PrintMarginLeft = viewer->PrintMarginTop = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Head);
        // Both cases write the same p.htm, so each load reads the file just written.
        viewer->LoadFromFile(Write("p.htm", c.Head + table));
        TBitmapPrintDevice device(400, 500, 96);
        ASSERT_EQ(viewer->PrintPagesTo(device, 1, 9999), 1);
        const TBitmap& page = *device.Pages().front();
        // 1 cm margins are 38 pixels at 96 per inch; the cell lies well inside them.
        EXPECT_EQ(page.ScanLine(38 + 50)[38 + 150] & 0xFFFFFF, 0xFF0000u);
    }
}

// A width where a media query answers otherwise reads the page again; other widths only
// lay it out again. What the reader typed stays.
TEST_F(ViewerTest, ResizeAcrossAMediaLimitRestylesThePage) {
    // The query hides only .wide, and only at widths of 200 pixels or less. The form gives the
    // reader's typed state something to keep.
    viewer->LoadFromString("<style>p { margin: 0 } @media (max-width: 200px) { .wide { display: "
                           "none } }</style><p class=wide>wide</p><p>all</p>"
                           "<form><input name=q></form>");
    const int tall = viewer->MaxVertical();
    const std::vector<std::vector<std::string>> typed = {{"q=typed"}};
    // Putting "typed" into q stands in for typing, so SaveState can later show that the value
    // survived the restyle.
    FormsOf(viewer->Document()).RestoreState(typed);
    // The media width is the control's full 300, not the 298-pixel surface.
    EXPECT_EQ(viewer->Document().Styles.Media.Width, 300);
    viewer->SetBounds(0, 0, 250, 200); // still above the limit: laid out, not read again
    EXPECT_EQ(viewer->Document().Styles.Media.Width, 300);
    // At 180 the query matches, so the sheet is read again for the new width. The .wide paragraph
    // drops out and the page gets shorter.
    viewer->SetBounds(0, 0, 180, 200);
    EXPECT_EQ(viewer->Document().Styles.Media.Width, 180);
    EXPECT_LT(viewer->MaxVertical(), tall);
    EXPECT_EQ(FormsOf(viewer->Document()).SaveState(), typed);
    // Back across the limit, the hidden paragraph returns and the height matches the first layout.
    viewer->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(viewer->MaxVertical(), tall);
}

TEST_F(ViewerTest, AnchorsPositionAndTheSameFileKeepsItsScrollPosition) {
    const std::string a = Write("a.htm", Paragraphs(60, "mid", 30));
    const std::string b = Write("b.htm", Paragraphs(60));
    // The fragment is split off: CurrentFile is the bare path, and the page opens scrolled so that
    // the anchor is at the top. The bar's own position agrees with the viewer's.
    viewer->LoadFromFile(a + "#mid");
    EXPECT_EQ(viewer->CurrentFile(), a);
    ASSERT_GT(AnchorY("mid"), 0);
    EXPECT_EQ(viewer->VScrollBarPosition(), AnchorY("mid"));
    EXPECT_EQ(viewer->VScrollBar()->Position(), AnchorY("mid"));

    // Reloading the same file without a fragment keeps the scroll position, while a different file
    // starts at 0.
    viewer->ScrollTo(48);
    viewer->LoadFromFile(a);
    EXPECT_EQ(viewer->VScrollBarPosition(), 48) << "same file, no anchor: position kept";
    viewer->LoadFromFile(b);
    EXPECT_EQ(viewer->VScrollBarPosition(), 0) << "another file starts at the top";
    // LoadFromString takes the fragment from its name argument, just as LoadFromFile takes it from
    // the path.
    viewer->LoadFromString(Paragraphs(60, "there", 40), "mem.htm#there");
    EXPECT_EQ(viewer->VScrollBarPosition(), AnchorY("there"));
    EXPECT_EQ(viewer->CurrentFile(), "mem.htm");
}

TEST_F(ViewerTest, MarkedFindsScrollIntoViewAndGoWithThePage) {
    // "Paragraph number N of the page." sixty times; paragraph 50 alone holds "50".
    viewer->LoadFromString(Paragraphs(60));
    // Terms of a query: "of the" overlaps "the page" in every paragraph and comes first.
    EXPECT_EQ(viewer->MarkText({u"OF THE", u"the page"}, false), 60);
    // With the flag set, the upper-case term finds nothing, so matching then heeds case.
    EXPECT_EQ(viewer->MarkText({u"OF THE"}, true), 0);
    // The empty term and the absent "zzz" add no marks, and only paragraph 50 holds "number 50",
    // which gives one. No mark is current until ShowMark picks one.
    EXPECT_EQ(viewer->MarkText({u"number 50", u"", u"zzz"}, false), 1);
    EXPECT_EQ(viewer->CurrentMark(), -1);
    EXPECT_EQ(viewer->VScrollBarPosition(), 0) << "marking alone does not scroll";

    // ShowMark makes mark 0 current and scrolls only when the mark is out of view. Fifty
    // paragraphs down it is out of view, so the position becomes positive.
    viewer->ShowMark(0);
    EXPECT_EQ(viewer->CurrentMark(), 0);
    const int y = viewer->VScrollBarPosition();
    EXPECT_GT(y, 0) << "a find far down the page is scrolled into view";
    int x = 0;
    int top = 0;
    TBitmap measure(1, 1);
    // The mark's start, in document coordinates, must fall inside the visible band from y to y
    // plus the surface height.
    ASSERT_TRUE(
        viewer->Document().IndexToXY(measure.Canvas(), viewer->Document().Marks[0].Start, x, top));
    EXPECT_GE(top, y);
    EXPECT_LT(top, y + viewer->SurfaceHeight());
    viewer->ShowMark(0);
    EXPECT_EQ(viewer->VScrollBarPosition(), y) << "a find in view leaves the page alone";
    // There is only one mark, so index 7 is out of range and leaves no mark current.
    viewer->ShowMark(7);
    EXPECT_EQ(viewer->CurrentMark(), -1);

    viewer->LoadFromString(Paragraphs(3));
    EXPECT_EQ(viewer->MarkCount(), 0) << "a new page starts without marks";
}

TEST_F(ViewerTest, MissingFileRaisesAndLeavesThePageAlone) {
    const std::string a = Write("a.htm", "<p>Hello</p>");
    viewer->LoadFromFile(a);
    int processing = 0;
    viewer->OnProcessing = [&](TComponent*, bool) { ++processing; };
    try {
        // The error message names the path without its fragment. Even though the exception passes
        // out of LoadFromFile, the current file stays a, both busy flags are reset, and
        // OnProcessing fires once on and once off.
        viewer->LoadFromFile((dir / "none.htm").string() + "#x");
        FAIL() << "no exception";
    } catch (const EfvLoadError& e) {
        EXPECT_EQ(e.Message(), "Can't locate file: " + (dir / "none.htm").string());
    }
    EXPECT_EQ(viewer->CurrentFile(), a);
    EXPECT_FALSE(viewer->Processing());
    EXPECT_FALSE(viewer->Busy());
    EXPECT_EQ(processing, 2) << "processing on, then off again";
}

// Which bars show for a document at a control size, and how wide the surface is.
TEST_F(ViewerTest, LayoutAndScrollBarRules) {
    // With the border, the surface is 298 by 198, 2 pixels less than the control each way. A
    // visible bar takes a further s from the matching side.
    const int s = ScrollBarThickness();
    const std::string shortPage = "<p>Short page.</p>";
    const std::string longPage = Paragraphs(40);
    const std::string widePage = "<pre>" + std::string(120, 'x') + "</pre>";
    struct TCase {
        const char* Name;
        std::string Html;
        TScrollStyle Bars;
        bool ShowV;
        bool VVisible;
        bool VEnabled;
        bool HVisible;
    };
    // Rows read as follows. A short page needs no bar, a 40-paragraph page needs the vertical one,
    // and 120 x's at 8 pixels (960) need the horizontal one. ssNone hides both bars even when they
    // are needed. htShowVScroll shows the vertical bar on a short page, but disabled. ssVertical
    // hides the horizontal bar even for wide content.
    const std::vector<TCase> cases = {
        {"short", shortPage, ssBoth, false, false, true, false},
        {"long", longPage, ssBoth, false, true, true, false},
        {"wide", widePage, ssBoth, false, false, true, true},
        {"wide, horizontal only", widePage, ssHorizontal, false, false, true, true},
        {"long, none allowed", longPage, ssNone, false, false, true, false},
        {"short, always vertical", shortPage, ssBoth, true, true, false, false},
        {"long, vertical only", longPage + widePage, ssVertical, false, true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        viewer->SetScrollBars(c.Bars);
        // The options are set on every row, so a row without ShowV clears a flag that an earlier
        // row may have left.
        viewer->SethtOptions(c.ShowV ? SetOf(htShowVScroll) : 0u);
        viewer->LoadFromString(c.Html, "page.htm");
        EXPECT_EQ(viewer->VScrollBar()->Visible(), c.VVisible);
        // Enabled is checked only for a bar that is shown.
        if (c.VVisible) {
            EXPECT_EQ(viewer->VScrollBar()->Enabled(), c.VEnabled);
        }
        EXPECT_EQ(viewer->HScrollBar()->Visible(), c.HVisible);
        const bool narrowed = c.VVisible;
        EXPECT_EQ(viewer->SurfaceWidth(), 298 - (narrowed ? s : 0));
        EXPECT_EQ(viewer->SurfaceHeight(), 198 - (c.HVisible ? s : 0));
    }
    // The vertical bar's figures for the long page.
    viewer->SetScrollBars(ssBoth);
    viewer->SethtOptions(0);
    viewer->LoadFromString(longPage, "page.htm");
    // Max is the document height, and a small step is one 16-pixel line. A large step is the
    // 198-pixel surface less one line, so a page down keeps one line of overlap.
    const int h = viewer->MaxVertical();
    EXPECT_EQ(viewer->VScrollBar()->Max(), h);
    EXPECT_EQ(viewer->VScrollBar()->PageSize(), 199);
    EXPECT_EQ(viewer->VScrollBar()->LargeChange(), 198 - 16);
    EXPECT_EQ(viewer->VScrollBar()->SmallChange(), 16);
    // ScrollTo clamps: a value far past the end gives h - 198, the last full surface, and a
    // negative value gives 0.
    viewer->ScrollTo(1000000);
    EXPECT_EQ(viewer->VScrollBarPosition(), h - 198);
    EXPECT_EQ(viewer->VScrollBar()->Position(), h - 198);
    viewer->ScrollTo(-5);
    EXPECT_EQ(viewer->VScrollBarPosition(), 0);
    // Without a border the surface fills the control.
    viewer->SetBorderStyle(htNone);
    EXPECT_EQ(viewer->PaintPanel()->Left(), 0);
    EXPECT_EQ(viewer->SurfaceHeight(), 200);
}

TEST_F(ViewerTest, LongSourceIsLaidOutOnceWithTheBarAssumed) {
    const int s = ScrollBarThickness();
    // CycleNumber goes up by one for each layout, so differences count the layouts a load took.
    const auto cycle = [&] { return viewer->Document().CycleNumber; };
    // A page that needs the bar: laid out at full width, then again narrower.
    int before = cycle();
    // A short source is laid out first at the full surface width. Once it turns out to need the
    // bar, it is laid out again narrower, which makes 2 layouts.
    viewer->LoadFromString(Paragraphs(40), "a.htm");
    EXPECT_EQ(cycle() - before, 2);
    // The same page padded past 9999 characters: one layout, already narrower.
    const std::string padded = "<!--" + std::string(10000, '-') + "-->" + Paragraphs(40);
    before = cycle();
    // Past 9999 characters the bar is assumed from the start, so one layout, already at 298 - s,
    // is enough.
    viewer->LoadFromString(padded, "b.htm");
    EXPECT_EQ(cycle() - before, 1);
    EXPECT_TRUE(viewer->VScrollBar()->Visible());
    EXPECT_EQ(viewer->SurfaceWidth(), 298 - s);
}

TEST_F(ViewerTest, HistoryPushesOverwritesAndTrims) {
    std::vector<std::string> files;
    // Every file has an anchor "x" at paragraph 20, so a same-page jump works on each of them.
    for (const char* n : {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"}) {
        files.push_back(Write(n, Paragraphs(30, "x", 20)));
    }
    int changes = 0;
    // The callback checks its sender and counts calls; each call marks one change to the history.
    viewer->OnHistoryChange = [&](TComponent* sender) {
        EXPECT_EQ(sender, viewer.get());
        ++changes;
    };
    // No history kept: never a change event.
    for (const std::string& f : files) {
        viewer->LoadFromFile(f);
    }
    // Even a same-page jump adds nothing while the maximum count is 0.
    viewer->HotSpotClick("#x");
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(viewer->History().empty());

    // From here at most three entries are kept, newest first. Four loads of a, b, c and d leave d,
    // c, b, and each load fires one change.
    viewer->SetHistoryMaxCount(3);
    viewer->ClearHistory();
    for (int i = 0; i < 4; ++i) {
        viewer->LoadFromFile(files[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(viewer->History(), (std::vector<std::string>{files[3], files[2], files[1]}));
    EXPECT_EQ(changes, 4);
    // Back one step (as the frame viewer does), then a new page drops what was ahead.
    viewer->SetHistoryIndex(1);
    // Starting from d, c, b at index 1, this load leaves e, d, b with e at index 0.
    viewer->LoadFromFile(files[4]);
    EXPECT_EQ(viewer->History(), (std::vector<std::string>{files[4], files[3], files[1]}));
    EXPECT_EQ(viewer->HistoryIndex(), 0);
    // An anchor of the same page: one more entry, same file, new position.
    viewer->HotSpotClick("#x");
    ASSERT_EQ(viewer->History().size(), 3u);
    EXPECT_EQ(viewer->History()[0], files[4]);
    EXPECT_EQ(viewer->History()[1], files[4]);
    // Positions are stored encoded, and DecodePosition turns one back into a y. The older entry
    // keeps 0, where e opened, and the new one keeps the scroll position the jump reached.
    const auto decode = [&](std::uint32_t pos) { return viewer->Document().DecodePosition(pos); };
    EXPECT_EQ(decode(viewer->PositionHistory()[1].Pos), 0);
    EXPECT_EQ(decode(viewer->PositionHistory()[0].Pos), viewer->VScrollBarPosition());
    EXPECT_EQ(viewer->PositionHistory()[0].FileType, HTMLType);
    // Lowering the count clears; negative counts are ignored.
    viewer->SetHistoryMaxCount(1);
    EXPECT_TRUE(viewer->History().empty());
    viewer->SetHistoryMaxCount(-4);
    EXPECT_EQ(viewer->HistoryMaxCount(), 1);
}

TEST_F(ViewerTest, VisitedListRules) {
    const std::string b = Write("b.htm", "<p>b</p>");
    const std::string a =
        Write("a.htm", "<p><a href=\"b.htm\">to b</a> and <a href=\"c.htm\">c</a>");
    // With a maximum of two, the list keeps the two most recent entries, newest first.
    viewer->SetVisitedMaxCount(2);
    viewer->LoadFromFile(a);
    ASSERT_EQ(viewer_doc::Links(viewer->Document()).size(), 2u);
    // Reads the Visited flag of the link run whose Url matches as written in the source; an
    // unknown url reads as not visited.
    const auto visitedOf = [&](const std::string& url) {
        for (const viewer_doc::TLinkRun& run : viewer_doc::Links(viewer->Document())) {
            if (run.Url == url) {
                return run.Visited;
            }
        }
        return false;
    };
    viewer->AddVisited("x");
    // b is a full path, yet the link written "b.htm" is marked, so links are matched after being
    // resolved against the page. "c.htm" was never added.
    viewer->AddVisited(b);
    EXPECT_TRUE(visitedOf("b.htm"));
    EXPECT_FALSE(visitedOf("c.htm"));
    viewer->AddVisited("X"); // case ignored: moved to the front
    EXPECT_EQ(viewer->Visited(), (std::vector<std::string>{"x", b}));
    viewer->AddVisited("x");
    EXPECT_EQ(viewer->Visited(), (std::vector<std::string>{"x", b}));
    // A third entry pushes out the oldest one, b.
    viewer->AddVisited("y");
    EXPECT_EQ(viewer->Visited(), (std::vector<std::string>{"y", "x"}));
    // Reloading marks links that are on the list.
    viewer->AddVisited(b);
    // Re-adding b drops x, and the reload marks the b link because it is on the list.
    viewer->LoadFromFile(a);
    EXPECT_TRUE(visitedOf("b.htm"));
    // A negative maximum is clamped to 0. That empties the list and unmarks the links on the page
    // at once.
    viewer->SetVisitedMaxCount(-1);
    EXPECT_EQ(viewer->VisitedMaxCount(), 0);
    EXPECT_TRUE(viewer->Visited().empty());
    EXPECT_FALSE(visitedOf("b.htm"));
    // A frame's viewer leaves the list to the frame viewer.
    viewer->SetVisitedMaxCount(5);
    // With InFrame set, additions are ignored even though the maximum is 5.
    viewer->InFrame = true;
    viewer->AddVisited("z");
    EXPECT_TRUE(viewer->Visited().empty());
}

TEST_F(ViewerTest, LinkActivationByExtension) {
    const std::string a = Write("a.htm", Paragraphs(30, "end", 15));
    const std::string b = Write("b.html", "<p>B</p>");
    const std::string pic = Write("pic.JPG", "not really a picture");
    Write("notes.txt", "text");
    // A history of ten entries lets the same-page jump be counted.
    viewer->SetHistoryMaxCount(10);
    viewer->LoadFromFile(a);
    std::vector<std::string> clicked;
    bool handle = false;
    // The callback sees every click first and sets `handled` from `handle`. While that is false,
    // the viewer acts by the link's extension.
    viewer->OnHotSpotClick = [&](TComponent*, const std::string& src, bool& handled) {
        clicked.push_back(src);
        handled = handle;
    };

    viewer->HotSpotClick("notes.txt");
    EXPECT_EQ(viewer->CurrentFile(), a) << "other extensions do nothing";
    // A fragment alone scrolls to the anchor, adds a history entry, and puts the current file with
    // its fragment at the front of the visited list.
    viewer->HotSpotClick("#end");
    EXPECT_EQ(viewer->VScrollBarPosition(), AnchorY("end"));
    EXPECT_EQ(viewer->History().size(), 2u);
    EXPECT_EQ(viewer->Visited().front(), a + "#end");
    viewer->HotSpotClick("a.htm#end");
    EXPECT_EQ(viewer->CurrentFile(), a) << "same file: scrolled, not loaded";
    viewer->HotSpotClick("b.html");
    EXPECT_EQ(viewer->CurrentFile(), b);
    EXPECT_EQ(viewer->Visited().front(), b);
    // The upper-case extension still counts as a picture. The file is opened with type ImgType
    // even though its bytes are not a picture.
    viewer->HotSpotClick("pic.JPG");
    EXPECT_EQ(viewer->CurrentFile(), pic);
    EXPECT_EQ(viewer->CurrentFileType(), ImgType);
    handle = true;
    viewer->HotSpotClick("a.htm");
    EXPECT_EQ(viewer->CurrentFile(), pic) << "a handled click stops the viewer";
    // Every click reached the callback in order, whether handled or not and whether the viewer
    // acted on it or not.
    EXPECT_EQ(clicked, (std::vector<std::string>{"notes.txt", "#end", "a.htm#end", "b.html",
                                                 "pic.JPG", "a.htm"}));
}

TEST_F(ViewerTest, MetaRefreshIsReportedAfterTheLoad) {
    std::vector<std::tuple<int, std::string, bool>> refreshes;
    // Records the delay, the url and whether the viewer was still processing when the event came.
    viewer->OnMetaRefresh = [&](TComponent* sender, int delay, const std::string& url) {
        EXPECT_EQ(sender, viewer.get());
        refreshes.emplace_back(delay, url, viewer->Processing());
    };
    // Each row gives the content attribute and the expected report, where a null Url means no
    // event. A delay of 0 is reported as 1, and a bare number reports an empty url.
    const struct {
        const char* Content;
        int Delay;
        const char* Url;
    } cases[] = {
        {"0; url=page.htm", 1, "page.htm"}, {"5;URL=next.htm", 5, "next.htm"}, {"7", 7, ""},
        {"soon; url=x.htm", -1, nullptr}, // not a number: no refresh
        {"-3; url=x.htm", -1, nullptr},   // negative: ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Content);
        refreshes.clear();
        viewer->LoadFromString(std::string("<html><head><meta http-equiv=\"Refresh\" content=\"") +
                                   c.Content + "\"></head><body><p>x</body>",
                               "r.htm");
        if (c.Url == nullptr) {
            EXPECT_TRUE(refreshes.empty());
        } else {
            ASSERT_EQ(refreshes.size(), 1u);
            // Processing is false in every report, so the event comes after the load has ended.
            EXPECT_EQ(refreshes[0], std::make_tuple(c.Delay, std::string(c.Url), false));
        }
    }
}

TEST_F(ViewerTest, LoadEventsInOrderWithTheirArguments) {
    std::vector<std::string> log;
    viewer->OnProcessing = [&](TComponent*, bool on) { log.push_back(on ? "processing" : "idle"); };
    // Running-stage reports are skipped, so only the other stages appear in the log, as numbers.
    viewer->OnProgress = [&](TComponent*, ThtProgressStage stage, int percent) {
        if (stage != psRunning) {
            log.push_back("progress " + std::to_string(stage) + " " + std::to_string(percent));
        }
    };
    viewer->OnSoundRequest = [&](TComponent*, const std::string& src, int loop, bool terminate) {
        log.push_back("sound '" + src + "' " + std::to_string(loop) + (terminate ? " T" : " F"));
    };
    // OnParseBegin receives the source by reference, and the paragraph it appends is parsed with
    // the page, as the anchor check below shows.
    viewer->OnParseBegin = [&](TComponent*, std::string& source) {
        log.push_back("parse begin");
        source += "<p id=\"added\">added</p>";
    };
    viewer->OnParseEnd = [&](TComponent*) { log.push_back("parse end"); };
    viewer->OnMeta = [&](TComponent*, const std::string& httpEq, const std::string& name,
                         const std::string& content) {
        log.push_back("meta " + httpEq + "|" + name + "|" + content);
    };
    viewer->OnLink = [&](TComponent*, const std::string& rel, const std::string& rev,
                         const std::string& href) {
        log.push_back("link " + rel + "|" + rev + "|" + href);
    };
    viewer->LoadFromString("<head><title>T</title><meta name=\"author\" content=\"me\">"
                           "<link rel=\"next\" href=\"n.htm\"></head><body><p>x",
                           "e.htm");
    // The order is: processing on, progress at 0, parse begin, a sound request with an empty
    // source and terminate set, meta and link as the head is read, parse end, idle, and final
    // progress at 100. The meta event carries an empty http-equiv, and the link an empty rev.
    EXPECT_EQ(log, (std::vector<std::string>{"processing", "progress 0 0", "parse begin",
                                             "sound '' 0 T", "meta |author|me", "link next||n.htm",
                                             "parse end", "idle", "progress 2 100"}));
    EXPECT_EQ(viewer->DocumentTitle(), u"T");
    EXPECT_GE(AnchorY("added"), 0) << "the changed source was parsed";

    log.clear();
    // Clear sends the same sound request with terminate set, empties the title and hides the
    // vertical bar.
    viewer->Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"sound '' 0 T"}));
    EXPECT_TRUE(viewer->DocumentTitle().empty());
    EXPECT_FALSE(viewer->VScrollBar()->Visible());
}

TEST_F(ViewerTest, PicturesComeFromTheHostOrBesideThePageAndThenFromTheCache) {
    // Builds a 3 by 2 GIF with two colours; its width of 3 is checked on the picture read from the
    // file.
    const std::string gif = testing::TGifWriter(3, 2, {0xFF0000, 0x00FF00})
                                .Image(0, 0, 3, 2, {0, 1, 0, 1, 0, 1})
                                .Finish();
    Write("beside.gif", gif);
    TMemoryStream given;
    given.Write(gif);
    std::vector<std::string> asked;
    viewer->OnImageRequest = [&](TComponent*, const std::string& src, TMemoryStream*& stream) {
        asked.push_back(src);
        // A null stream lets the viewer look for the file beside the page. no.gif exists nowhere,
        // so its image fails.
        stream = src == "given.gif" ? &given : nullptr; // none: the file beside the page
    };
    const std::string page =
        Write("pics.htm", "<img id=g src=given.gif><img id=b src=beside.gif><img id=n src=no.gif>");
    // Images are found by id in the document's ID list; the cast yields null for anything that is
    // not an image object.
    auto image = [&](const char* id) {
        return dynamic_cast<TImageObj*>(viewer->Document().IDNameList.Find(id));
    };
    // The page is loaded twice, and both loads must give the same pictures.
    for (int load = 0; load < 2; ++load) {
        viewer->LoadFromFile(page);
        ASSERT_TRUE(image("g") && image("b") && image("n"));
        EXPECT_TRUE(image("g")->HasPicture());
        EXPECT_TRUE(image("b")->HasPicture());
        EXPECT_TRUE(image("n")->Failed());
        EXPECT_EQ(image("b")->ImageWidth, 3);
    }
    // The second load found both pictures in the cache; only the missing one was asked for
    // again.
    EXPECT_EQ(asked, (std::vector<std::string>{"given.gif", "beside.gif", "no.gif", "no.gif"}));
}

TEST_F(ViewerTest, PropertySettersClampAndTidy) {
    // The cache count starts at 5 and is held within 0 to 20, and the print scale within 0.25 to
    // 4.
    EXPECT_EQ(viewer->ImageCacheCount(), 5);
    viewer->SetImageCacheCount(50);
    EXPECT_EQ(viewer->ImageCacheCount(), 20);
    viewer->SetImageCacheCount(-1);
    EXPECT_EQ(viewer->ImageCacheCount(), 0);
    viewer->SetPrintScale(10);
    EXPECT_DOUBLE_EQ(viewer->PrintScale(), 4.0);
    viewer->SetPrintScale(0.1);
    EXPECT_DOUBLE_EQ(viewer->PrintScale(), 0.25);
    // Surrounding spaces and the trailing slash are removed from the server root.
    viewer->SetServerRoot("  /srv/book/ ");
    EXPECT_EQ(viewer->ServerRoot(), "/srv/book");
    // A 40-character font name is cut to 32.
    viewer->SetDefPreFontName(std::string(40, 'f'));
    EXPECT_EQ(viewer->DefPreFontName().size(), 32u);
    // With selection disabled, both ends read -1.
    viewer->SetNoSelect(true);
    EXPECT_EQ(viewer->SelStart(), -1);
    EXPECT_EQ(viewer->SelEnd(), -1);
    // Defaults as published.
    THTMLViewer fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 150);
    EXPECT_EQ(fresh.Height(), 150);
    EXPECT_EQ(fresh.DefFontName(), "Times New Roman");
    EXPECT_EQ(fresh.DefFontSize(), 12);
    EXPECT_EQ(fresh.DefBackground(), clBtnFace);
    EXPECT_EQ(fresh.VisitedMaxCount(), 50);
    EXPECT_EQ(fresh.HistoryMaxCount(), 0);
    EXPECT_EQ(fresh.ScrollBars(), ssBoth);
    EXPECT_EQ(fresh.htOptions(), SetOf(htPrintTableBackground, htPrintMonochromeBlack));
    EXPECT_FALSE(fresh.TabStop());
}

TEST_F(ViewerTest, ExpandNameResolvesAgainstBaseRootAndCurrentFile) {
    const std::string a = Write("a.htm", "<p>a</p>");
    viewer->LoadFromFile(a);
    // Full URLs pass through unchanged. Relative names are trimmed and resolved against the
    // current file's folder: ".." is folded away, backslashes act as folder separators, and %20
    // becomes a space.
    EXPECT_EQ(viewer->ExpandName("http://host/x.htm"), "http://host/x.htm");
    EXPECT_EQ(viewer->ExpandName(" sub/../b.htm "), (dir / "b.htm").string());
    EXPECT_EQ(viewer->ExpandName("sub\\c%20d.htm"), (dir / "sub" / "c d.htm").string());
    // A file URL becomes the plain path.
    EXPECT_EQ(viewer->ExpandName("file:///tmp/x.htm"), "/tmp/x.htm");
    viewer->SetServerRoot("/srv/root/");
    // A name starting with "/" is resolved against the server root. The root's trailing slash was
    // removed when it was set, so no double slash appears.
    EXPECT_EQ(viewer->ExpandName("/top.htm"), "/srv/root/top.htm");
    viewer->SetBase("/other/place/index.htm");
    // A base replaces the current file's folder for relative names. With the base "DosPath" the
    // name comes back unchanged.
    EXPECT_EQ(viewer->ExpandName("b.htm"), "/other/place/b.htm");
    viewer->SetBase("DosPath");
    EXPECT_EQ(viewer->ExpandName("b.htm"), "b.htm");
}

TEST_F(ViewerTest, ResizeKeepsTheSameParagraphAtTheTop) {
    // The fragment in the name opens the page with paragraph 50's anchor at the top.
    viewer->LoadFromString(Paragraphs(80, "p50", 50), "r.htm#p50");
    const int before = viewer->VScrollBarPosition();
    ASSERT_EQ(before, AnchorY("p50"));
    int progress = 0;
    viewer->OnProgress = [&](TComponent*, ThtProgressStage stage, int) {
        progress += stage == psEnding ? 1 : 0;
    };
    // Narrowing the viewer fires one ending stage for the new layout, and the scroll position
    // follows the anchor to its new y.
    viewer->SetBounds(0, 0, 140, 200); // narrower: lines wrap, the paragraph moves down
    EXPECT_EQ(progress, 1);
    ASSERT_NE(AnchorY("p50"), before);
    EXPECT_EQ(viewer->VScrollBarPosition(), AnchorY("p50"));
    // A surface taller than the whole page needs no scrolling, so the position drops to 0.
    viewer->SetBounds(0, 0, 300, 20000); // taller than the page: back to the top
    EXPECT_EQ(viewer->VScrollBarPosition(), 0);
}

TEST_F(ViewerTest, KeysAndWheelScroll) {
    viewer->LoadFromString(Paragraphs(80), "k.htm");
    // A page step is the surface height less one 16-pixel line, matching the bar's LargeChange.
    const int page = viewer->SurfaceHeight() - 16;
    const auto press = [&](std::uint16_t key, TShiftState shift = 0) {
        viewer->KeyDown(key, shift);
        return viewer->VScrollBarPosition();
    };
    // Starting from 0, Down scrolls one line, Next then one page, and Up one line back, which
    // gives exactly `page`. With Ctrl held, Next is ignored.
    EXPECT_EQ(press(VK_DOWN), 16);
    EXPECT_EQ(press(VK_NEXT), 16 + page);
    EXPECT_EQ(press(VK_UP), page);
    EXPECT_EQ(press(VK_NEXT, SetOf(ssCtrl)), page) << "modified keys do not scroll";
    // End scrolls to the last full surface, and Home goes back to the top.
    EXPECT_EQ(press(VK_END), viewer->MaxVertical() - viewer->SurfaceHeight());
    EXPECT_EQ(press(VK_HOME), 0);
    bool handled = false;
    // A delta of -120 is one notch down.
    viewer->HTMLMouseWheel(0, -120, {10, 10}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(viewer->VScrollBarPosition(), 48) << "a notch down: 16 x 3 lines";
    SetWheelScrollLinesForTesting(0);
    handled = false;
    // With the line setting at 0, the delta of 40 is halved: 20 pixels up, from 48 to 28.
    viewer->HTMLMouseWheel(0, 40, {10, 10}, handled);
    EXPECT_EQ(viewer->VScrollBarPosition(), 28) << "no line setting: half the delta";
    // With htNoWheelMouse set, the wheel moves nothing.
    viewer->SethtOptions(SetOf(htNoWheelMouse));
    handled = false;
    viewer->HTMLMouseWheel(0, -120, {10, 10}, handled);
    EXPECT_EQ(viewer->VScrollBarPosition(), 28);
    // The bar's own line step goes through the same rules.
    viewer->VScrollBar()->Scroll(scLineDown);
    // One 16-pixel line down from 28 gives 44.
    EXPECT_EQ(viewer->VScrollBarPosition(), 44);
}

TEST_F(ViewerTest, MiddleButtonPanningScrollsOnATimerUntilAKey) {
    viewer->LoadFromString(Paragraphs(80), "p.htm");
    TPaintPanel* panel = viewer->PaintPanel();
    const auto pos = [&] { return viewer->VScrollBarPosition(); };
    // Pressing the middle button at y 50 starts panning from that point. A timer then scrolls by
    // the mouse's distance from it.
    viewer->HTMLMouseDown(panel, mbMiddle, SetOf(ssMiddle), 50, 50);
    viewer->HTMLMouseMove(panel, 0, 50, 70); // 20 pixels: not yet
    // Pump gives the timer time to fire; at 20 pixels away, nothing scrolls.
    Pump(250);
    EXPECT_EQ(pos(), 0);
    viewer->HTMLMouseMove(panel, 0, 50, 150); // far below: 32 pixels a step
    ASSERT_TRUE(RunUntil([&] { return pos() >= 64; }));
    // Steps of 32 from 0 leave the position a multiple of 32.
    EXPECT_EQ(pos() % 32, 0);
    viewer->HTMLMouseMove(panel, 0, 50, 20); // 30 above: 8 pixels up a step
    const int turned = pos();
    ASSERT_TRUE(RunUntil([&] { return pos() < turned; }));
    EXPECT_EQ((turned - pos()) % 8, 0);
    std::uint16_t key = VK_SHIFT;
    // After the key, pumping shows that the timer no longer moves the page.
    viewer->KeyDown(key, 0); // any key ends panning
    const int stopped = pos();
    Pump(250);
    EXPECT_EQ(pos(), stopped);
}

TEST_F(ViewerTest, EnterOnAFocusedLinkAndFormSubmitArePosted) {
    viewer->LoadFromString("<p><a href=\"#one\">one</a> <a href=\"#two\">two</a></p>", "t.htm");
    std::vector<std::string> clicks;
    viewer->OnHotSpotClick = [&](TComponent*, const std::string& src, bool& handled) {
        clicks.push_back(src);
        handled = true;
    };
    // KeyDown takes the key by reference and sets it to 0 when it takes the key; press returns the
    // value left after the call.
    const auto press = [&](std::uint16_t key, TShiftState shift = 0) {
        viewer->KeyDown(key, shift);
        return key;
    };
    // The first Tab focuses the first link. The next one moves to "#two", and Shift+Tab moves back
    // to "#one".
    EXPECT_EQ(press(VK_TAB), 0) << "Tab is taken";
    press(VK_TAB);
    EXPECT_EQ(viewer->LinkURL(), "#two");
    press(VK_TAB, SetOf(ssShift));
    EXPECT_EQ(viewer->LinkURL(), "#one");
    // Enter on the focused link posts the click, so OnHotSpotClick runs only once the queue is
    // pumped.
    press(VK_RETURN);
    EXPECT_TRUE(clicks.empty()) << "runs after the key is handled";
    ASSERT_TRUE(RunUntil([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks, std::vector<std::string>{"#one"});

    std::vector<std::string> submitted;
    viewer->OnFormSubmit = [&](TComponent* sender, const std::string& action,
                               const std::string& target, const std::string& encType,
                               const std::string& method, const std::vector<std::string>& results) {
        EXPECT_EQ(sender, viewer.get());
        submitted = {action, target, encType, method};
        submitted.insert(submitted.end(), results.begin(), results.end());
    };
    // FormSubmit posts its call as well. The record stays empty until the queue runs, then holds
    // every argument in order.
    viewer->FormSubmit("act.htm", "_top", "text/plain", "post", {"a=1", "b=2"});
    EXPECT_TRUE(submitted.empty());
    ASSERT_TRUE(RunUntil([&] { return !submitted.empty(); }));
    EXPECT_EQ(submitted,
              (std::vector<std::string>{"act.htm", "_top", "text/plain", "post", "a=1", "b=2"}));
    // A viewer freed before its posted call runs is left alone.
    viewer->FormSubmit("gone.htm", "", "", "get", {});
    // The viewer is freed while a submit is still queued, so ProcessMessages runs that queued call
    // after the reset.
    viewer.reset();
    Application().ProcessMessages();
}

TEST_F(ViewerTest, TemplatesCanNameTheViewerAndItsEvents) {
    // A registry local to the test keeps these registrations to itself.
    TClassRegistry registry;
    RegisterStandardClasses(registry);
    RegisterViewerControls(registry);
    RegisterViewerControls(registry); // twice is harmless
    const TClassInfo* info = registry.Find("THTMLViewer");
    ASSERT_NE(info, nullptr);
    // The names templates can use include the viewer's own properties and events as well as
    // inherited ones such as TabStop and OnKeyDown.
    for (const char* name :
         {"ViewImages", "DefBackground", "BorderStyle", "HistoryMaxCount", "ScrollBars",
          "htOptions", "PrintScale", "Cursor", "OnHotSpotClick", "OnHotSpotCovered",
          "OnMetaRefresh", "OnhtStreamRequest", "OnProgress", "TabStop", "OnKeyDown"}) {
        EXPECT_NE(info->FindProperty(name), nullptr) << name;
    }
    ASSERT_TRUE(info->Factory);
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>();
    // The factory makes a viewer for the given owner, and the cast confirms its type.
    auto* made = dynamic_cast<THTMLViewer*>(info->Factory(owner.get()));
    ASSERT_NE(made, nullptr);
    // A property set through the registry goes through the same clamp as the setter, so 99 becomes
    // 20.
    info->FindProperty("ImageCacheCount")->SetOrdinal(*made, 99);
    EXPECT_EQ(made->ImageCacheCount(), 20);
    info->FindProperty("htOptions")->SetOrdinal(*made, SetOf(htShowVScroll));
    EXPECT_TRUE(made->HasOption(htShowVScroll));
    // Called without a registry, this loads the viewer's cursors into the screen, checked by id
    // below.
    RegisterViewerControls();
    for (TCursor id : {HandCursor, UpDownCursor, UpOnlyCursor, DownOnlyCursor}) {
        EXPECT_NE(Screen().LoadedCursor(id), nullptr) << id;
    }
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// A clipboard that keeps what it was given.
class TRecordingClipboard : public TClipboard {
public:
    // Stores the three strings it is given, so the test can read what a copy produced.
    void SetTextAndHtml(std::u16string_view text, std::string_view htmlWithHeader,
                        std::string_view htmlFragment) override {
        Text = text;
        Html = htmlWithHeader;
        Fragment = htmlFragment;
    }
    std::u16string Text;
    std::string Html;
    std::string Fragment;
};

// Adds helpers that turn character indexes into surface points and drive the viewer's mouse
// handlers with them.
class ViewerMouseTest : public ViewerTest {
protected:
    // A surface point over the left part of a character of the document.
    TPoint PointOf(int index) {
        // IndexToXY gives the character's top left in document coordinates. Adding 2 and 6 moves
        // the point inside the glyph (8 by 16 pixels), and subtracting the scroll positions turns
        // it into a surface point.
        int x = 0;
        int y = 0;
        EXPECT_TRUE(viewer_hit::IndexToXY(viewer->Document(), canvas.Canvas(), index, x, y));
        return {x + 2 - viewer->HScrollBarPosition(), y + 6 - viewer->VScrollBarPosition()};
    }
    void Click(TPoint p, TShiftState shift = 0) {
        // The down event carries the left button in its shift state as well; the up event carries
        // only the caller's modifiers.
        viewer->HTMLMouseDown(viewer->PaintPanel(), mbLeft, shift | SetOf(ssLeft), p.X, p.Y);
        viewer->HTMLMouseUp(viewer->PaintPanel(), mbLeft, shift, p.X, p.Y);
    }
    void Drag(TPoint from, TPoint to) {
        TPaintPanel* panel = viewer->PaintPanel();
        viewer->HTMLMouseDown(panel, mbLeft, SetOf(ssLeft), from.X, from.Y);
        // The move holds ssLeft, so it is handled as a drag rather than a hover.
        viewer->HTMLMouseMove(panel, SetOf(ssLeft), to.X, to.Y);
        viewer->HTMLMouseUp(panel, mbLeft, 0, to.X, to.Y);
    }

    // A 1 by 1 bitmap only lends a canvas for measuring.
    TBitmap canvas{1, 1};
};

TEST_F(ViewerMouseTest, ClickOnALinkActivatesItAndADragSelects) {
    // "Go there now" runs from index 0 to 12; the anchor is far below.
    viewer->LoadFromString("<p><a href=\"#far\">Go there now</a> and more text</p>" +
                               Paragraphs(40, "far", 30),
                           "c.htm");
    std::vector<std::string> clicks;
    viewer->OnHotSpotClick = [&](TComponent*, const std::string& src, bool& handled) {
        clicks.push_back(src);
        handled = true;
    };
    // The drag from index 1 to index 6 selects indexes 1 to 5, "o the", and does not activate the
    // link it started on.
    Drag(PointOf(1), PointOf(6));
    EXPECT_TRUE(clicks.empty()) << "a drag that starts on a link only selects";
    EXPECT_EQ(viewer->SelText(), u"o the");
    EXPECT_EQ(viewer->SelLength(), 5);

    // A click without a drag activates the link under it, sets LinkURL and clears the selection.
    Click(PointOf(3));
    EXPECT_EQ(clicks, std::vector<std::string>{"#far"});
    EXPECT_EQ(viewer->LinkURL(), "#far");
    EXPECT_EQ(viewer->SelLength(), 0);

    // Shift extends from the caret (the last click) to the new point; nothing activates.
    Click(PointOf(10), SetOf(ssShift));
    // Extending from index 3 to index 10 gives indexes 3 to 9, "there n".
    EXPECT_EQ(viewer->SelText(), u"there n");
    EXPECT_EQ(clicks.size(), 1u);

    // Copying puts the text and an HTML fragment cut from the source on the clipboard.
    TRecordingClipboard recorder;
    // The recorder stands in for the clipboard only during the copy and is removed before it goes
    // out of scope.
    SetClipboardForTesting(&recorder);
    viewer->CopyToClipboard();
    SetClipboardForTesting(nullptr);
    EXPECT_EQ(recorder.Text, u"there n");
    // The fragment carries the StartFragment marker, and the full HTML begins with the
    // "Version:1.0" header of the HTML clipboard format.
    EXPECT_NE(recorder.Fragment.find("<!--StartFragment-->"), std::string::npos);
    EXPECT_EQ(recorder.Html.rfind("Version:1.0", 0), 0u);
}

TEST_F(ViewerMouseTest, DoubleClickSelectsTheWordUnderTheMouse) {
    // The indexes are: "Please" 0 to 5, a space at 6, "re" 7 to 8, then the hyphen.
    viewer->LoadFromString("<p>Please re-use it</p>", "w.htm");
    int doubles = 0;
    viewer->OnMouseDouble = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++doubles; };
    const auto doubleClick = [&](int index) {
        const TPoint p = PointOf(index);
        // ssDouble in the shift state marks this down event as a double click.
        viewer->HTMLMouseDown(viewer->PaintPanel(), mbLeft, SetOf(ssLeft, ssDouble), p.X, p.Y);
        viewer->HTMLMouseUp(viewer->PaintPanel(), mbLeft, 0, p.X, p.Y);
    };
    doubleClick(8); // the "e" of "re"
    // The hyphen ends the word, so double-clicking index 8 selects "re" and puts the caret at its
    // start, 7.
    EXPECT_EQ(viewer->SelText(), u"re");
    EXPECT_EQ(viewer->CaretPos(), 7);
    viewer->SelectAll();
    // Double-clicking the space finds no word, so the select-all stays. OnMouseDouble still fires
    // for both double clicks.
    doubleClick(6); // the space: nothing new is selected
    EXPECT_EQ(viewer->SelStart(), 0) << "the selection stays as it was";
    EXPECT_EQ(doubles, 2);
}

TEST_F(ViewerMouseTest, HoverReportsLinksSetsCursorsAndClearsOnLeaving) {
    viewer->LoadFromString("<p><a href=\"a.htm\" target=\"_top\">Link</a> plain words</p>",
                           "h.htm");
    std::vector<std::string> covered;
    viewer->OnHotSpotCovered = [&](TComponent*, const std::string& src) { covered.push_back(src); };
    TPaintPanel* panel = viewer->PaintPanel();
    // Index 1 lies in "Link" (0 to 3); index 8, used below, lies in "plain".
    const TPoint onLink = PointOf(1);
    viewer->HTMLMouseMove(panel, 0, onLink.X, onLink.Y);
    // A move within the same link reports nothing new, which leaves one report of "a.htm".
    viewer->HTMLMouseMove(panel, 0, onLink.X + 1, onLink.Y); // same link: no new report
    EXPECT_EQ(covered, std::vector<std::string>{"a.htm"});
    EXPECT_EQ(viewer->LinkTarget(), "_top");
    // Over a link, the panel shows the hand cursor and the hover timer runs.
    EXPECT_EQ(panel->Cursor(), HandCursor);
    EXPECT_TRUE(viewer->HoverTimer()->Enabled());

    const TPoint onText = PointOf(8);
    // Leaving the link for plain text reports an empty string and sets the text cursor.
    viewer->HTMLMouseMove(panel, 0, onText.X, onText.Y);
    EXPECT_EQ(covered, (std::vector<std::string>{"a.htm", ""}));
    EXPECT_EQ(panel->Cursor(), viewer->TextCursor());

    // Back on the link, then out of the window: the hover timer clears the link.
    viewer->HTMLMouseMove(panel, 0, onLink.X, onLink.Y);
    // Moving back onto the link makes the third report. After the mouse leaves the panel, the
    // running hover timer makes the fourth report, an empty string, and stops itself.
    panel->OnMouseLeave(panel);
    ASSERT_TRUE(RunUntil([&] { return covered.size() == 4; }));
    EXPECT_EQ(covered.back(), "");
    EXPECT_FALSE(viewer->HoverTimer()->Enabled());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(ViewerTest, BackgroundPictureIsLoadedTiledAndDroppedWithoutImages) {
    // The tile is 4 by 4 and green. A pixel 3 from the bottom right of the much larger surface is
    // green only if the tile is repeated across it.
    TBitmap tile(4, 4);
    tile.Canvas().Brush.Color = RGBColor(0, 128, 0);
    tile.Canvas().FillRect(TRect{0, 0, 4, 4});
    // The picture is saved as PNG bytes beside the page and read from there.
    Write("bg.png", tile.SaveToPngBytes());
    viewer->LoadFromFile(Write("p.htm", "<body background=\"bg.png\"><p>x</p></body>"));
    const int w = viewer->SurfaceWidth();
    const int h = viewer->SurfaceHeight();
    TBitmap surface(w, h);
    const auto cornerAfterPaint = [&] {
        viewer->HTMLPaint(viewer->PaintPanel(), surface.Canvas(), TRect{0, 0, w, h});
        return surface.Canvas().Pixel(w - 3, h - 3);
    };
    EXPECT_EQ(cornerAfterPaint(), RGBColor(0, 128, 0));
    // With images off, the background picture is dropped and the corner no longer shows its green.
    viewer->SetViewImages(false);
    EXPECT_NE(cornerAfterPaint(), RGBColor(0, 128, 0));
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Without a stream handler a linked sheet is read from beside the page, and its url()
// references resolve against the sheet's own folder.
TEST_F(ViewerTest, LinkedStyleSheetIsReadFromTheFileBesideThePage) {
    // The dark blue tile is kept in a css subfolder, so the url() in blue.css finds it only when
    // resolved against the sheet's own folder.
    TBitmap tile(4, 4);
    tile.Canvas().Brush.Color = RGBColor(0, 0, 160);
    tile.Canvas().FillRect(TRect{0, 0, 4, 4});
    fs::create_directories(dir / "css");
    Write("css/tile.png", tile.SaveToPngBytes());
    // The sheet separates its two rules with a "\r\n" line break.
    Write("css/blue.css", "body { background-image: url(tile.png) }\r\np { margin-left: 40px }");
    // #008000 is the RGB(0, 128, 0) that the corner is checked for.
    Write("green.css", "body { background-color: #008000 }");
    const int w = viewer->SurfaceWidth();
    const int h = viewer->SurfaceHeight();
    TBitmap surface(w, h);
    const auto corner = [&] {
        viewer->HTMLPaint(viewer->PaintPanel(), surface.Canvas(), TRect{0, 0, w, h});
        return surface.Canvas().Pixel(w - 3, h - 3);
    };
    // rel is matched whatever its case; "StyleSheet" here, "stylesheet" below.
    viewer->LoadFromFile(Write("a.htm", "<link rel=StyleSheet href=\"green.css\"><body><p>x</p>"));
    EXPECT_EQ(corner(), RGBColor(0, 128, 0));
    viewer->LoadFromFile(Write("b.htm", "<link rel=stylesheet href=\"css/blue.css\"><body><p>x</p>"));
    EXPECT_EQ(corner(), RGBColor(0, 0, 160));
    // A sheet that is not there leaves the page as it is.
    viewer->LoadFromFile(Write("c.htm", "<link rel=stylesheet href=\"none.css\"><body><p>x</p>"));
    // Neither the blue tile nor the green background of the earlier pages carries over to the new
    // one.
    EXPECT_NE(corner(), RGBColor(0, 0, 160));
    EXPECT_NE(corner(), RGBColor(0, 128, 0));
}

} // namespace
} // namespace qv
