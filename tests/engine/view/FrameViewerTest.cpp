// The frame viewer: frame set arithmetic, opening pages through the request events,
// frame sets and link targets, the global and frame histories, and the busy state.
// Documents come from an in-memory table through OnStreamRequest, as the main window
// answers them from a book.

#include "engine/layout/FormControls.h"
#include "engine/parse/EngineSettings.h"
#include "engine/view/FramView.h"
#include "engine/view/ViewerDocument.h"
#include "platform/Application.h"
#include "platform/Screen.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

// Each case splits the extent in a fixed order. "100,*,2*" on 400 takes 100 pixels first and
// shares the other 300 by weights 1 and 2, giving 100 and 200. "300,300" asks for more than 400,
// so both shrink in proportion to 200. In "x 20 px, , 3 *" the stray characters are skipped and
// the empty entry counts as weight 1, so the 80 left over splits 1:3 into 20 and 60.
TEST(FrameSetSizesTest, SharesTheExtentAmongPixelsPercentagesAndWeights) {
    struct Case {
        const char* Value;
        int Extent;
        std::vector<int> Sizes;
    } cases[] = {
        {"100,*,2*", 400, {100, 100, 200}},
        {"50%,*", 400, {200, 200}},
        {"300,300", 400, {200, 200}},
        {"*,*,*", 300, {100, 100, 100}},
        {"25%,25%,100", 400, {100, 100, 100}}, // no weights: the rest stays unshared
        {"x 20 px, , 3 *", 100, {20, 20, 60}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameSetSizes(ReadFrameDims(c.Value), c.Extent), c.Sizes) << c.Value;
    }
    // Out-of-range entries are clamped as they are read: 9999 pixels becomes 5000, a weight of 150
    // becomes -99 and 950% becomes -1000, as the expected vector shows.
    EXPECT_EQ(ReadFrameDims("9999,150*,950%"), (std::vector<int>{5000, -99, -1000}));
    // A hundred commas would give 101 entries, but the reader keeps only 20.
    EXPECT_EQ(ReadFrameDims(std::string(100, ',')).size(), 20u) << "at most 20 entries";
}

// Gives each test a 400 by 400 frame viewer with a history limit of 10, whose pages come from the
// pages map. Every requested name is logged in requests, whether it is found or not.
class FrameViewerTest : public ::testing::Test {
protected:
    // Constructing scoped installs the fixed metrics for the fixture's life. This works because
    // metrics is declared before scoped and so is built first.
    FrameViewerTest() : scoped(metrics) {
        // A fixed 96 pixels per inch keeps the pixel sizes checked below the same on every
        // machine.
        SetScreenPixelsPerInch(96);
        fv = std::make_unique<TFrameViewer>(nullptr);
        fv->SetBounds(0, 0, 400, 400);
        fv->SetHistoryMaxCount(10);
        // The handler answers synchronously. It hands out a pointer to the fixture's own buffer,
        // so the stream outlives the call.
        fv->OnStreamRequest = [this](TComponent*, const std::string& name,
                                     TMemoryStream*& stream) {
            requests.push_back(name);
            // A null stream tells the viewer the name is unknown, which is how missing frames and
            // the bare viewer below are exercised.
            stream = nullptr;
            const auto it = pages.find(name);
            if (it != pages.end()) {
                // The single buffer is shared by all requests, so it is emptied first or the
                // previous page's bytes would remain in front.
                buffer.Clear();
                buffer.Write(it->second.data(), it->second.size());
                stream = &buffer;
            }
        };
    }

    // Returns the file the given viewer currently shows, by index into the viewer list.
    std::string Shown(int viewer = 0) const {
        return fv->Viewers(viewer)->CurrentFile();
    }
    std::string Text(int viewer = 0) const {
        return fv->Viewers(viewer)->DocumentSource();
    }
    // A click on a link of a viewer, as the mouse makes it.
    void Click(int viewer, const std::string& url) { fv->Viewers(viewer)->HotSpotClick(url); }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    std::map<std::string, std::string> pages;
    std::vector<std::string> requests;
    TMemoryStream buffer;
    // Declared last, the viewer is destroyed first, while the buffer and the installed text
    // metrics still exist.
    std::unique_ptr<TFrameViewer> fv;
};

// A single page opens in exactly one viewer, takes its title from the title element and gets the
// focus.
TEST_F(FrameViewerTest, OpensPagesOnlyThroughARequestEvent) {
    pages["a.htm"] = "<title>A</title><p>Page a";
    fv->OpenRequestedPage("a.htm");
    ASSERT_EQ(fv->ViewerCount(), 1);
    EXPECT_EQ(Shown(), "a.htm");
    EXPECT_EQ(fv->DocumentTitle(), u"A");
    EXPECT_EQ(fv->FocusedViewer(), fv->Viewers(0));

    // This viewer has no OnStreamRequest handler, so it has no way to obtain the page.
    TFrameViewer bare(nullptr);
    bare.OpenRequestedPage("a.htm");
    EXPECT_EQ(bare.ViewerCount(), 0) << "without a request event nothing is opened";
}

// The global history is kept newest first. Stepping back twice and forward once from 3.htm lands
// on 2.htm with 3.htm as the forward part.
TEST_F(FrameViewerTest, HistoryStepsBackAndForwardAndDropsTheForwardPart) {
    for (const char* name : {"1.htm", "2.htm", "3.htm", "4.htm"}) {
        pages[name] = std::string("<p>Page ") + name;
    }
    int changes = 0;
    fv->OnHistoryChange = [&](TComponent*) { ++changes; };
    fv->OpenRequestedPage("1.htm");
    EXPECT_FALSE(fv->BackButtonEnabled());
    fv->OpenRequestedPage("2.htm");
    fv->OpenRequestedPage("3.htm");
    EXPECT_TRUE(fv->BackButtonEnabled());
    EXPECT_FALSE(fv->FwdButtonEnabled());
    fv->HistoryBack();
    fv->HistoryBack();
    fv->HistoryForward();
    EXPECT_EQ(Shown(), "2.htm");
    // HistoryIndex indexes into History, so after the steps it must point at the entry being
    // shown.
    EXPECT_EQ(fv->History()[static_cast<std::size_t>(fv->HistoryIndex())], "2.htm");
    EXPECT_TRUE(fv->FwdButtonEnabled());
    EXPECT_GT(changes, 0);

    fv->OpenRequestedPage("4.htm");
    // Opening 4.htm while on 2.htm discards 3.htm, the forward part, and puts 4.htm at the front.
    EXPECT_EQ(fv->History(), (std::vector<std::string>{"4.htm", "2.htm", "1.htm"}));
    EXPECT_FALSE(fv->FwdButtonEnabled());

    fv->SetHistoryMaxCount(0);
    EXPECT_TRUE(fv->History().empty()) << "a new limit empties the history";
    fv->OpenRequestedPage("1.htm");
    EXPECT_FALSE(fv->BackButtonEnabled()) << "no global history without a limit";
}

// Eighty lines make the page taller than the 400-pixel viewer, so jumping to the end anchor has to
// scroll.
TEST_F(FrameViewerTest, TheSameFileWithAnAnchorStaysInItsFrameSet) {
    std::string long_page = "<p>Top";
    for (int i = 0; i < 80; ++i) {
        long_page += "<p>Line " + std::to_string(i);
    }
    pages["a.htm"] = long_page + "<p><a name=\"end\">End</a>";
    fv->OpenRequestedPage("a.htm");
    TFrameSet* set = fv->CurrentFrameSet();
    fv->OpenPage("a.htm#end");
    // Only the anchor changed, so the existing frame set is reused rather than rebuilt.
    EXPECT_EQ(fv->CurrentFrameSet(), set);
    EXPECT_GT(fv->Viewers(0)->VScrollBarPosition(), 0);
    ASSERT_EQ(fv->History().size(), 2u) << "a same-page change is recorded";
    fv->HistoryBack();
    // Stepping back over the same-page entry restores the earlier scroll position.
    EXPECT_EQ(fv->Viewers(0)->VScrollBarPosition(), 0);
}

// What the reader typed into a form comes back with the page: through the global history
// for a single page, and through a frame's own history inside a frame set.
TEST_F(FrameViewerTest, TypedFormContentsReturnWithThePage) {
    pages["form.htm"] = "<form><input name=q value=start><input name=r></form>";
    pages["other.htm"] = "<p>Other";
    // Fetches the i-th form control of a viewer's document as an edit box. Its at() throws if the
    // page has fewer controls.
    const auto edit = [](THTMLViewer* viewer, std::size_t i) {
        return static_cast<TEditFormControlObj*>(FormsOf(viewer->Document()).AllControls.at(i));
    };
    fv->OpenRequestedPage("form.htm");
    edit(fv->Viewers(0), 0)->SetText("typed");
    edit(fv->Viewers(0), 1)->SetText("second");
    // Leaving the page is what stores the typed values. Going back must then put them into the
    // newly built controls.
    fv->OpenRequestedPage("other.htm");
    fv->HistoryBack();
    ASSERT_EQ(Shown(), "form.htm");
    EXPECT_EQ(edit(fv->Viewers(0), 0)->Text(), "typed");
    EXPECT_EQ(edit(fv->Viewers(0), 1)->Text(), "second");

    // The base target sends every link in frame a into frame b.
    pages["links.htm"] = "<base target=\"b\"><a href=\"other.htm\">Other</a>";
    pages["set.htm"] = "<frameset cols=\"100,*\"><frame src=\"links.htm\" name=\"a\">"
                       "<frame src=\"form.htm\" name=\"b\"></frameset>";
    fv->OpenRequestedPage("set.htm");
    ASSERT_EQ(fv->ViewerCount(), 2);
    edit(fv->Viewers(1), 0)->SetText("in a frame");
    // The click happens in viewer 0, but its target is frame b, so viewer 1 changes.
    Click(0, "other.htm");
    ASSERT_EQ(Shown(1), "other.htm");
    // Inside a frame set, this step back uses frame b's own history.
    fv->HistoryBack();
    ASSERT_EQ(Shown(1), "form.htm");
    EXPECT_EQ(edit(fv->Viewers(1), 0)->Text(), "in a frame");
}

// With cols "100,*" on a width of 400, the first frame is 100 pixels wide and the second gets the
// remaining 300.
TEST_F(FrameViewerTest, FrameSetsLoadTheirFramesAndTargetedLinksLandInTheNamedFrame) {
    pages["set.htm"] = "<frameset cols=\"100,*\"><frame src=\"toc.htm\" name=\"toc\">"
                       "<frame src=\"a.htm\" name=\"main\"></frameset>";
    pages["toc.htm"] = "<base target=\"main\"><a href=\"b.htm\">B</a>";
    pages["a.htm"] = "<p>Page a";
    pages["b.htm"] = "<p>Page b";
    fv->OpenRequestedPage("set.htm");
    ASSERT_EQ(fv->ViewerCount(), 2);
    EXPECT_EQ(Shown(0), "toc.htm");
    EXPECT_EQ(Shown(1), "a.htm");
    EXPECT_EQ(fv->CurrentFrameSet()->Frames.size(), 2u);
    // Each viewer is owned by its frame control, and that control's width is the frame's share of
    // the set.
    EXPECT_EQ(dynamic_cast<TControl*>(fv->Viewers(1)->Owner())->Width(), 400 - 100);

    std::vector<std::string> clicked;
    // The handler only records the click. It leaves the bool untouched, so the link is still
    // followed into the named frame.
    fv->OnHotSpotTargetClick = [&](TComponent*, const std::string& target,
                                   const std::string& url, bool&) {
        clicked.push_back(target + "|" + url);
    };
    Click(0, "b.htm");
    EXPECT_EQ(clicked, std::vector<std::string>{"main|b.htm"});
    EXPECT_EQ(Shown(0), "toc.htm");
    EXPECT_EQ(Shown(1), "b.htm");
    EXPECT_TRUE(fv->BackButtonEnabled()) << "the frame's own history";
    fv->HistoryBack();
    EXPECT_EQ(Shown(1), "a.htm");
    EXPECT_TRUE(fv->FwdButtonEnabled());
}

TEST_F(FrameViewerTest, DraggingABorderResizesItsNeighboursUnlessOneIsLocked) {
    pages["set.htm"] = "<frameset cols=\"100,*\"><frame src=\"a.htm\"><frame src=\"a.htm\">"
                       "</frameset>";
    pages["locked.htm"] = "<frameset cols=\"100,*\"><frame src=\"a.htm\" noresize>"
                          "<frame src=\"a.htm\"></frameset>";
    pages["a.htm"] = "<p>a";
    // Reads the current width of each member of the top frame set, in order.
    const auto widths = [&] {
        std::vector<int> w;
        for (TFrameBase* member : fv->CurrentFrameSet()->List) {
            w.push_back(member->Width());
        }
        return w;
    };
    // The first mouse move lets the set find the border under the pointer before the button goes
    // down. Without it, the press would not start a drag.
    const auto drag = [&](int from, int to) {
        TFrameSet& set = *fv->CurrentFrameSet();
        set.FrameMouseMove(0, from, 50);
        set.FrameMouseDown(mbLeft, 0, from, 50);
        set.FrameMouseMove(0, to, 50);
        set.FrameMouseUp(mbLeft, 0, to, 50);
    };
    fv->OpenRequestedPage("set.htm");
    ASSERT_EQ(widths(), (std::vector<int>{100, 300}));
    // x 101 sits on the border at 100, so dragging to 160 moves it and the neighbour shrinks to
    // 400 - 160 = 240.
    drag(101, 160);
    EXPECT_EQ(widths(), (std::vector<int>{160, 240}));
    drag(250, 300); // far from any border: nothing moves
    EXPECT_EQ(widths(), (std::vector<int>{160, 240}));

    fv->OpenRequestedPage("locked.htm");
    // Over the border of a noresize frame, the pointer keeps the viewer cursor instead of a resize
    // cursor.
    fv->CurrentFrameSet()->FrameMouseMove(0, 100, 50);
    EXPECT_EQ(fv->CurrentFrameSet()->PointerCursor, fv->ViewerCursor());
    drag(100, 160);
    EXPECT_EQ(widths(), (std::vector<int>{100, 300}));
}

TEST_F(FrameViewerTest, BlankTargetsGoToTheHostAndLinksWhileBusyAreIgnored) {
    pages["a.htm"] = "<p>a";
    pages["b.htm"] = "<p>b";
    fv->OpenRequestedPage("a.htm");
    Click(0, "b.htm");
    EXPECT_EQ(Shown(), "b.htm") << "a plain link opens in the same frame";

    // _blank without a handler does nothing; with one, the host is asked.
    std::string blank;
    // The handler from earlier tests is cleared so it cannot intercept the _blank target.
    fv->OnHotSpotTargetClick = nullptr;
    pages["t.htm"] = "<base target=\"_blank\"><p>t";
    fv->OpenRequestedPage("t.htm");
    // With no OnBlankWindowRequest handler, a _blank link is dropped and the page stays.
    Click(0, "a.htm");
    EXPECT_EQ(Shown(), "t.htm");
    fv->OnBlankWindowRequest = [&](TComponent*, const std::string& target,
                                   const std::string& url) { blank = target + "|" + url; };
    Click(0, "a.htm");
    EXPECT_EQ(blank, "_blank|a.htm");
    EXPECT_EQ(Shown(), "t.htm");

    pages["c.htm"] = "<p>c";
    // The page is opened in code while loading is flagged. The later expectation of c.htm shows it
    // took effect, because a click on t.htm would only reach the blank-window handler.
    fv->SetLoading(true);
    fv->OpenRequestedPage("c.htm");
    fv->SetLoading(false);
    Click(0, "c.htm");
    EXPECT_EQ(Shown(), "c.htm");
    bool processing = false;
    // OnProcessing reports each change of the loading state, true on entry and false on leaving.
    fv->OnProcessing = [&](TComponent*, bool on) { processing = on; };
    fv->SetLoading(true);
    EXPECT_TRUE(processing);
    Click(0, "a.htm");
    EXPECT_EQ(Shown(), "c.htm") << "a click while loading is ignored";
    fv->SetLoading(false);
    EXPECT_FALSE(processing);
}

TEST_F(FrameViewerTest, MissingFramesShowTheErrorPageAndSelfInclusionStops) {
    pages["set.htm"] = "<frameset rows=\"*,*\"><frame src=\"a.htm\"><frame src=\"none.htm\">"
                       "</frameset>";
    pages["a.htm"] = "<p>a";
    fv->OpenRequestedPage("set.htm");
    ASSERT_EQ(fv->ViewerCount(), 2);
    // A frame whose source cannot be fetched still gets a viewer, which shows an error page naming
    // the file.
    EXPECT_NE(Text(1).find("Can't load none.htm"), std::string::npos) << Text(1);

    pages["loop.htm"] = "<frameset cols=\"*,*\"><frame src=\"a.htm\"><frame src=\"loop.htm\">"
                        "</frameset>";
    requests.clear();
    fv->OpenRequestedPage("loop.htm");
    // Each level adds one viewer; nesting stops after four levels.
    EXPECT_EQ(fv->ViewerCount(), 4);
    // The request log bounds the work done by the self-including page.
    EXPECT_LT(requests.size(), 20u);
}

// Settings changed after the frame set is open are passed down to every viewer already built.
TEST_F(FrameViewerTest, SettingsReachEveryViewer) {
    pages["set.htm"] = "<frameset cols=\"*,*\"><frame src=\"a.htm\"><frame src=\"a.htm\">"
                       "</frameset>";
    pages["a.htm"] = "<p>a";
    fv->OpenRequestedPage("set.htm");
    fv->SetDefFontSize(16);
    fv->SetNoSelect(true);
    fv->SetViewerCursor(2);
    EXPECT_EQ(fv->ViewerCursor(), crIBeam);
    for (int i = 0; i < fv->ViewerCount(); ++i) {
        EXPECT_EQ(fv->Viewers(i)->DefFontSize(), 16);
        EXPECT_TRUE(fv->Viewers(i)->NoSelect());
        EXPECT_TRUE(fv->Viewers(i)->InFrame);
    }
    // With more than one viewer, none takes the focus on its own.
    EXPECT_EQ(fv->FocusedViewer(), nullptr) << "several viewers: none focused yet";
    // fvOptions is a bit set, so the option is given as a shifted bit.
    fv->SetfvOptions(1u << fvNoBorder);
    EXPECT_EQ(fv->Viewers(0)->BorderStyle(), htNone);
}

} // namespace
} // namespace qv
