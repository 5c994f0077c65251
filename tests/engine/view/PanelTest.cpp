// Embedded object panels in the viewer (creation, the application's events, placing on
// paint, print copies, going away with the page) and pictures that arrive after the page:
// an image request that answers "later", then InsertImage. Pages are laid out with the
// fixed-metrics font.

#include "engine/layout/ImageObj.h"
#include "engine/layout/PanelObj.h"
#include "engine/layout/WindowPaint.h"
#include "engine/parse/EngineSettings.h"
#include "engine/view/FramView.h"
#include "engine/view/Htmlview.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/PaintPanel.h"
#include "platform/TextMetrics.h"
#include "tests/engine/GifWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

// Builds a GIF whose palette holds the colour twice and whose pixels all use index 0, so the whole
// picture is that colour.
std::string SolidGif(int width, int height, std::uint32_t rgb) {
    return testing::TGifWriter(width, height, {rgb, rgb})
        .Image(0, 0, width, height,
               std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 0))
        .Finish();
}

// Gives each test a 300 by 200 viewer laid out with fixed text metrics at 96 pixels per inch.
class PanelTest : public ::testing::Test {
protected:
    PanelTest() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        viewer = std::make_unique<THTMLViewer>(nullptr);
        viewer->SetBounds(0, 0, 300, 200);
    }
    // Returns the document's own panel list by reference, so its contents can be checked after
    // each load.
    std::vector<TPanelObj*>& Panels() { return viewer->Document().PanelList; }
    // Paints the whole surface into a throwaway bitmap. Painting is the step that moves panel
    // windows to their laid-out places.
    void PaintAll() {
        const int w = viewer->SurfaceWidth();
        const int h = viewer->SurfaceHeight();
        TBitmap surface(w, h);
        viewer->HTMLPaint(viewer->PaintPanel(), surface.Canvas(), TRect{0, 0, w, h});
    }
    // Looks an id up in the document's name list. The dynamic_cast yields null when the id belongs
    // to something that is not an image.
    TImageObj* Image(const char* id) {
        return dynamic_cast<TImageObj*>(viewer->Document().IDNameList.Find(id));
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    std::unique_ptr<THTMLViewer> viewer;
};

TEST_F(PanelTest, CreateEventCarriesTheAttributesAndSetsTheNaturalSize) {
    struct TCall {
        TComponent* Sender;
        std::string Name, Type, Src;
    };
    std::vector<TCall> calls;
    viewer->OnPanelCreate = [&](TComponent* sender, const std::string& name,
                                const std::string& type, const std::string& src,
                                ThvPanel* panel) {
        calls.push_back({sender, name, type, src});
        EXPECT_TRUE(panel->Width() == 60 || panel->Width() == 30)
            << "WIDTH in pixels sizes the window before the event";
        // The size set here, 120 by 40, is what the layout adopts as the panel's natural size.
        panel->SetBounds(panel->Left(), panel->Top(), 120, 40);
    };
    // Three objects are loaded: a named panel, an embed whose name is not valid, and an embed that
    // reuses the name movie.
    viewer->LoadFromString("<p>x <panel name=movie type=\"QUALITY=high LOOP=true\" src=m.swf "
                           "alt=Movie> <embed name=\"2bad\" src=e.swf width=60> "
                           "<embed name=movie src=twice.swf width=50% height=10%></p>",
                           "p.htm");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Sender, viewer.get());
    EXPECT_EQ(calls[0].Name, "movie");
    EXPECT_EQ(calls[0].Type, "QUALITY=high LOOP=true");
    EXPECT_EQ(calls[0].Src, "m.swf");
    EXPECT_EQ(calls[1].Src, "e.swf");
    ASSERT_EQ(Panels().size(), 3u);
    const TPanelObj& movie = *Panels()[0];
    // The handler's 120 by 40 replaces the window's earlier width.
    EXPECT_EQ(movie.ImageWidth, 120) << "the size after the event is the natural size";
    EXPECT_EQ(movie.ImageHeight, 40);
    EXPECT_EQ(movie.Panel()->Name(), "movie");
    EXPECT_EQ(movie.Panel()->Owner(), viewer->PaintPanel());
    EXPECT_EQ(movie.Panel()->Parent(), viewer->PaintPanel());
    EXPECT_EQ(movie.Panel()->Color(), clWhite);
    EXPECT_TRUE(movie.Panel()->Caption().empty());
    EXPECT_EQ(Panels()[1]->Panel()->Name(), "") << "an invalid name is ignored";
    EXPECT_EQ(Panels()[1]->ImageWidth, 60);
    // Only the width of 60 is given, so the height follows the 120 by 40 shape: 60 × 40 / 120 =
    // 20.
    EXPECT_EQ(Panels()[1]->ImageHeight, 20) << "the natural shape, 120 by 40";
    EXPECT_EQ(Panels()[2]->Panel()->Name(), "") << "a name taken already";
    // Fifty percent is taken of the column, which is narrower than the 300-pixel viewer, so the
    // result lies above 100 and at most half the surface width.
    EXPECT_GT(Panels()[2]->ImageWidth, 100) << "half the column";
    EXPECT_LE(Panels()[2]->ImageWidth, viewer->SurfaceWidth() / 2);
}

TEST_F(PanelTest, PaintingPlacesTheWindowAndHidesItOutOfView) {
    std::string page = "<p>top <panel width=50 height=30></p>";
    for (int i = 0; i < 60; ++i) {
        page += "<p>Line " + std::to_string(i) + "</p>";
    }
    viewer->LoadFromString(page, "p.htm");
    ASSERT_EQ(Panels().size(), 1u);
    ThvPanel* panel = Panels()[0]->Panel();
    // Loading alone leaves the window parked off screen. Only painting places it.
    EXPECT_EQ(panel->Left(), -4000) << "off screen until painted";
    PaintAll();
    EXPECT_TRUE(panel->Visible());
    // Four characters of 8 pixels each in the fixed metrics put the panel at x 32.
    EXPECT_EQ(panel->Left(), 4 * 8) << "after \"top \" (the body has no margins here)";
    EXPECT_EQ(panel->Top(), 0);
    EXPECT_EQ(panel->Width(), 50);
    EXPECT_EQ(panel->Height(), 30);
    // Sixty lines below make the page scroll far enough to take the panel out of view.
    viewer->ScrollTo(viewer->MaxVertical());
    PaintAll();
    EXPECT_FALSE(panel->Visible()) << "scrolled out of view";
    viewer->ScrollTo(0);
    PaintAll();
    EXPECT_TRUE(panel->Visible());
}

TEST_F(PanelTest, ObjectHandlerDecidesWhetherThePanelStays) {
    // Both answers of the handler are tried on the same viewer. Clear at the end of each round
    // leaves no panel behind for the next.
    for (const bool want : {true, false}) {
        SCOPED_TRACE(want ? "wanted" : "refused");
        ThvPanel* offered = nullptr;
        std::vector<std::string> params;
        std::vector<ThvPanel*> destroyed;
        viewer->OnObjectTag = [&](TComponent*, ThvPanel* panel, const std::vector<std::string>&,
                                  const std::vector<std::string>& p, bool& wantPanel) {
            offered = panel;
            params = p;
            // As with the create event, the size set in the handler becomes the panel's natural
            // width.
            panel->SetBounds(panel->Left(), panel->Top(), 70, 25);
            wantPanel = want;
        };
        viewer->OnPanelDestroy = [&](TComponent*, ThvPanel* panel) { destroyed.push_back(panel); };
        int creates = 0;
        viewer->OnPanelCreate = [&](TComponent*, const std::string&, const std::string&,
                                    const std::string&, ThvPanel*) { ++creates; };
        viewer->LoadFromString("<object><param name=src value=a.swf>fallback</object>", "p.htm");
        ASSERT_NE(offered, nullptr);
        EXPECT_EQ(creates, 0) << "OBJECT does not reach the create event";
        // Each param element reaches the handler as one "name=value" string.
        EXPECT_EQ(params, (std::vector<std::string>{"src=a.swf"}));
        if (want) {
            ASSERT_EQ(Panels().size(), 1u);
            EXPECT_EQ(Panels()[0]->Panel(), offered);
            EXPECT_EQ(Panels()[0]->ImageWidth, 70);
            EXPECT_TRUE(destroyed.empty());
        } else {
            EXPECT_TRUE(Panels().empty());
            // A refused panel is reported to the destroy event before it goes.
            EXPECT_EQ(destroyed, (std::vector<ThvPanel*>{offered}));
        }
        viewer->Clear();
    }
}

TEST_F(PanelTest, DestroyEventComesBeforeThePanelGoesWithThePage) {
    std::vector<std::string> destroyed;
    THTMLViewer* const sent = viewer.get();
    viewer->OnPanelDestroy = [&](TComponent* sender, ThvPanel* panel) {
        EXPECT_EQ(sender, sent);
        // The panel is still alive inside the handler, so its name can be read.
        destroyed.push_back(panel->Name()); // still alive here
    };
    viewer->LoadFromString("<panel name=one><embed name=two>", "a.htm");
    EXPECT_TRUE(destroyed.empty());
    // The paint panel owns the panel windows, so its child count shows whether they really went.
    const int children = viewer->PaintPanel()->ComponentCount();
    viewer->LoadFromString("<p>next page</p>", "b.htm");
    EXPECT_EQ(destroyed, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(viewer->PaintPanel()->ComponentCount(), children - 2);
    viewer->LoadFromString("<panel name=three>", "c.htm");
    // Resetting the viewer inside the test, while destroyed still exists, shows that the last
    // page's panel is also reported when the viewer goes.
    viewer.reset();
    EXPECT_EQ(destroyed.back(), "three") << "and when the viewer goes";
}

TEST_F(PanelTest, PrintCopiesPaintThroughTheCallbackOrAsAnOutlinedBox) {
    for (const bool callback : {true, false}) {
        SCOPED_TRACE(callback ? "print callback" : "no callback");
        std::vector<std::pair<int, int>> sizes;
        // Cleared every round, so the no-callback round cannot reuse the previous round's handler.
        viewer->OnPanelPrint = nullptr;
        if (callback) {
            viewer->OnPanelPrint = [&](TComponent*, ThvPanel* panel, TBitmap* bitmap) {
                sizes.emplace_back(bitmap->Width(), bitmap->Height());
                // While the callback runs, the panel is sized to its printed size. The check at
                // the end of the round shows it is set back afterwards.
                EXPECT_EQ(panel->Width(), bitmap->Width()) << "the panel at the printed size";
                bitmap->Canvas().Brush.Color = clRed;
                bitmap->Canvas().FillRect(TRect{0, 0, bitmap->Width(), bitmap->Height()});
            };
        }
        viewer->LoadFromString("<panel width=40 height=20 alt=Film>", "p.htm");
        ASSERT_EQ(Panels().size(), 1u);
        // Printing works on a copy of the document, so the live viewer's layout and panel sizes
        // stay as they were.
        auto copy = viewer->Document().MakeCopy();
        copy->Printing = true;
        int maxWidth = 0;
        // The copy is laid out for a 200-pixel width, and the height returned is what the paint
        // call needs.
        const int height = copy->DoLayout(nullptr, 0, 200, 100, maxWidth);
        TBitmap page(200, 100);
        PaintDocumentWindow(page.Canvas(), *copy, TRect{0, 0, 200, 100}, 0, 200, 100, maxWidth,
                            height);
        if (callback) {
            EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{40, 20}}));
            EXPECT_EQ(page.Canvas().Pixel(20, 10), clRed);
            EXPECT_EQ(Panels()[0]->Panel()->Width(), 40) << "restored";
        } else {
            // With no callback, the 40-pixel box is drawn with black edges at x 0 and 39 and
            // filled with the panel's white colour.
            EXPECT_EQ(page.Canvas().Pixel(0, 10), clBlack) << "the outline";
            EXPECT_EQ(page.Canvas().Pixel(39, 10), clBlack);
            EXPECT_EQ(page.Canvas().Pixel(2, 2), clWhite) << "the panel's colour";
        }
    }
}

TEST_F(PanelTest, AwaitedPicturesAndBackgroundArriveLater) {
    std::vector<std::string> asked;
    viewer->OnImageRequest = [&](TComponent*, const std::string& src, TMemoryStream*& stream) {
        asked.push_back(src);
        // A WaitStream answer makes the image wait instead of failing, and keeps its name for a
        // later InsertImage.
        stream = THTMLViewer::WaitStream();
    };
    // Image b asks for LATE.gif. The later checks show it is filled by "late.gif" and never
    // requested again, so waiting names match regardless of case.
    viewer->LoadFromString("<body background=bg.gif><p><img id=a src=late.gif> text "
                           "<img id=b src=LATE.gif width=30 height=30> <img id=c src=bad.gif>",
                           "p.htm");
    ASSERT_TRUE(Image("a") && Image("b") && Image("c"));
    EXPECT_TRUE(Image("a")->Waiting);
    // While an image waits, it is laid out at the placeholder size unless the tag gives one.
    EXPECT_EQ(Image("a")->ImageWidth, 24) << "the waiting placeholder";
    EXPECT_FALSE(viewer->Document().BackgroundBitmap);

    TMemoryStream picture;
    picture.Write(SolidGif(60, 20, 0x00FF00));
    // InsertImage returns true only when some image or background was waiting under that name.
    EXPECT_TRUE(viewer->InsertImage("late.gif", &picture));
    EXPECT_TRUE(Image("a")->HasPicture());
    EXPECT_FALSE(Image("a")->Waiting);
    EXPECT_EQ(Image("a")->ImageWidth, 60) << "laid out again at the picture's size";
    EXPECT_EQ(Image("a")->ImageHeight, 20);
    EXPECT_TRUE(Image("b")->HasPicture()) << "every image waiting under the name";
    // Image b keeps the 30 by 30 size from its tag and does not take the picture's 60 by 20.
    EXPECT_EQ(Image("b")->ImageWidth, 30);
    EXPECT_FALSE(viewer->InsertImage("late.gif", &picture)) << "nothing waits any more";

    TMemoryStream damaged;
    damaged.Write(std::string("GIF89a") + std::string(30, '\xFF'));
    EXPECT_TRUE(viewer->InsertImage("bad.gif", &damaged));
    // A broken picture still counts as delivered, so true is returned, but the image is marked
    // failed.
    EXPECT_TRUE(Image("c")->Failed());

    // An animated background shows its first frame.
    TMemoryStream animated;
    // In this two-colour palette, the first frame uses only index 0 (blue) and the second only
    // index 1 (red).
    animated.Write(testing::TGifWriter(2, 2, {0x0000FF, 0xFF0000})
                       .Loop(0)
                       .Control(0, 10)
                       .Image(0, 0, 2, 2, {0, 0, 0, 0})
                       .Control(0, 10)
                       .Image(0, 0, 2, 2, {1, 1, 1, 1})
                       .Finish());
    EXPECT_TRUE(viewer->InsertImage("bg.gif", &animated));
    ASSERT_TRUE(viewer->Document().BackgroundBitmap);
    EXPECT_EQ(viewer->Document().BackgroundBitmap->Canvas().Pixel(0, 0), RGBColor(0, 0, 0xFF));
    // The background is requested before the images, in document order. LATE.gif adds no request
    // of its own.
    EXPECT_EQ(asked, (std::vector<std::string>{"bg.gif", "late.gif", "bad.gif"}))
        << "a name already awaited is not asked for again";
}

// Panel and object handlers set on the frame viewer are passed to the viewer of each frame.
TEST(FramePanelTest, PanelEventsReachTheDocumentOfEveryFrame) {
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    auto fv = std::make_unique<TFrameViewer>(nullptr);
    fv->SetBounds(0, 0, 400, 400);
    std::map<std::string, std::string> pages = {
        {"set.htm", "<frameset cols=\"*,*\"><frame src=a.htm><frame src=b.htm></frameset>"},
        {"a.htm", "<panel name=pa src=a.swf>"},
        {"b.htm", "<object><param name=p value=1>fallback</object>"}};
    TMemoryStream buffer;
    // Answers from the same map-and-buffer scheme as the frame viewer fixture: the buffer is
    // emptied, refilled and handed out, or null for unknown names.
    fv->OnStreamRequest = [&](TComponent*, const std::string& name, TMemoryStream*& stream) {
        stream = nullptr;
        if (const auto it = pages.find(name); it != pages.end()) {
            buffer.Clear();
            buffer.Write(it->second.data(), it->second.size());
            stream = &buffer;
        }
    };
    std::vector<std::string> created;
    int objects = 0;
    int destroyed = 0;
    fv->OnPanelCreate = [&](TComponent*, const std::string& name, const std::string&,
                            const std::string&, ThvPanel*) { created.push_back(name); };
    fv->OnObjectTag = [&](TComponent*, ThvPanel* panel, const std::vector<std::string>&,
                          const std::vector<std::string>&, bool& want) {
        ++objects;
        // The object is kept only when a panel was offered, so b.htm keeps one panel for the
        // destroy count.
        want = panel != nullptr;
    };
    fv->OnPanelDestroy = [&](TComponent*, ThvPanel*) { ++destroyed; };
    fv->OpenRequestedPage("set.htm");
    EXPECT_EQ(created, (std::vector<std::string>{"pa"}));
    EXPECT_EQ(objects, 1);
    // Destroying the frame viewer destroys both frame viewers, and with them a.htm's panel and
    // b.htm's object panel.
    fv.reset();
    EXPECT_EQ(destroyed, 2) << "both frames' panels go with their viewers";
}

} // namespace
} // namespace qv
