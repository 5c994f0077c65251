// The popup topic window, through a real book built here: popup links at the mouse and in
// the middle of the screen, pictures alone, the about page, the shadow, the ways a popup
// closes and links followed from inside it; and the window commands. The sizing and the
// shadow arithmetic are checked as tables first.

#include "app/CustomDialogs.h"
#include "app/PopupShadow.h"
#include "app/PopupSizing.h"
#include "app/uQVViewPopup.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/ClassRegistry.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/ScrollBar32.h"
#include "platform/Shell.h"
#include "platform/TemplateText.h"

#include "tests/app/AppSeams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace qv {
namespace {

// ---- sizing and placement ------------------------------------------------------------

TEST(PopupSizingTest, GrowsInStepsThenStaysOnTheScreen) {
    // Each row fixes the screen, the mouse and how the content fits. The loop gives
    // CalcPopupBounds a start width of 349 and a shadow of 6, with a measuring function that
    // reports too wide below WideUntil.
    struct Case {
        const char* What;
        TPoint Screen;
        TPoint Mouse;
        bool Centred;
        int WideUntil;     // the content is wider than the viewer below this width
        int ContentHeight; // the height it needs at any width
        TRect Expected;
        bool Cut;
    } cases[] = {
        {"short text: one step, below the mouse",
         {1000, 800},
         {500, 300},
         false,
         0,
         100,
         Bounds(313, 310, 374, 100),
         false},
        {"a fifth of a wide screen is the least width",
         {2000, 800},
         {500, 300},
         false,
         0,
         100,
         Bounds(300, 310, 400, 100),
         false},
        {"wide content widens until it fits",
         {1000, 800},
         {500, 300},
         false,
         600,
         50,
         Bounds(188, 310, 624, 50),
         false},
        {"content wider than the screen stops at its width less 25 and the shadow",
         {1000, 800},
         {500, 300},
         false,
         5000,
         50,
         Bounds(13, 310, 974, 50),
         false},
        {"near the bottom right corner it moves back",
         {1000, 800},
         {990, 790},
         false,
         0,
         100,
         Bounds(620, 694, 374, 100),
         false},
        {"near the top left corner it is held at 0",
         {1000, 800},
         {10, 0},
         false,
         0,
         100,
         Bounds(0, 10, 374, 100),
         false},
        {"centred, whatever the mouse",
         {1000, 800},
         {990, 790},
         true,
         0,
         100,
         Bounds(310, 347, 374, 100),
         false},
        {"an empty page gets the first step's size",
         {1000, 800},
         {500, 300},
         false,
         0,
         4,
         Bounds(313, 310, 374, 4),
         false},
        {"content taller than the screen is cut to it and scrolls",
         {1000, 800},
         {500, 300},
         false,
         0,
         3000,
         Bounds(13, 0, 974, 794),
         true},
    };
    // Worked numbers for the first row: the width is 349 plus one step of 25, which gives 374;
    // left is 500 - 374 / 2 = 313; top is 10 below the mouse, 310. Near the corner the window
    // moves to 1000 - 374 - 6 = 620 and 800 - 100 - 6 = 694. Centred, it sits at (1000 - 374 - 6)
    // / 2 = 310 and (800 - 100 - 6) / 2 = 347.
    for (const Case& c : cases) {
        TPopupSizing sizing;
        sizing.ScreenWidth = c.Screen.X;
        sizing.ScreenHeight = c.Screen.Y;
        sizing.Mouse = c.Mouse;
        sizing.StartWidth = 349;
        sizing.StartsWider = true;
        sizing.Shadow = 6;
        sizing.Centred = c.Centred;
        int steps = 0;
        // The callback is asked how the content fits at each trial width, and steps counts how
        // often it is asked.
        const TPopupBounds b = CalcPopupBounds(sizing, [&](int width) {
            ++steps;
            // Too wide while width is below WideUntil, with the same height at every width.
            return TContentFit{width < c.WideUntil, c.ContentHeight};
        });
        // The wide row reaches 624, which is 349 plus eleven steps of 25, the first width not
        // below 600, centred on the mouse at 188.
        EXPECT_EQ(b.Window, c.Expected) << c.What;
        EXPECT_EQ(b.Cut, c.Cut) << c.What;
        EXPECT_GE(steps, 1) << c.What;
    }
}

// ---- shadow ---------------------------------------------------------------------------

TEST(PopupShadowTest, FadesTowardsOuterEdgesAndWhereTheStripsBegin) {
    // Percent is the share of the pixel's brightness that is kept.
    struct Case {
        TShadowStrip Strip;
        int Column, Row, Width, Height;
        int Percent;
    } cases[] = {
        // The right strip: 6 wide, fading to the right and towards its top.
        {TShadowStrip::Right, 0, 10, 6, 100, 60},
        {TShadowStrip::Right, 5, 10, 6, 100, 90},
        {TShadowStrip::Right, 4, 10, 6, 100, 80},
        {TShadowStrip::Right, 3, 10, 6, 100, 70},
        {TShadowStrip::Right, 0, 0, 6, 100, 90},
        {TShadowStrip::Right, 0, 2, 6, 100, 70},
        {TShadowStrip::Right, 5, 0, 6, 100, 100},
        // The bottom strip: 6 high, fading downwards and towards both ends.
        {TShadowStrip::Bottom, 10, 0, 300, 6, 60},
        {TShadowStrip::Bottom, 10, 5, 300, 6, 90},
        {TShadowStrip::Bottom, 0, 0, 300, 6, 90},
        {TShadowStrip::Bottom, 297, 0, 300, 6, 70},
        {TShadowStrip::Bottom, 299, 5, 300, 6, 100},
    };
    // In the right strip, column 0 keeps 60 % and column 5 keeps 90 % on ordinary rows, while rows
    // 0 and 2 at column 0 give 90 and 70, so the top fades further. The bottom strip fades the
    // same way near its first and last columns.
    for (const Case& c : cases) {
        EXPECT_EQ(ShadowBrightness(c.Strip, c.Column, c.Row, c.Width, c.Height), c.Percent)
            << (c.Strip == TShadowStrip::Right ? "right " : "bottom ") << c.Column << "," << c.Row;
    }
    // The right strip starts 6 below the top, just right of the 374-wide body; the bottom strip
    // starts 6 from the left, under the 100-high body. Both reach 380, so the corner square
    // belongs to the bottom strip.
    EXPECT_EQ(ShadowStripRect(TShadowStrip::Right, 374, 100, 6), Rect(374, 6, 380, 100));
    EXPECT_EQ(ShadowStripRect(TShadowStrip::Bottom, 374, 100, 6), Rect(6, 100, 380, 106));
}

TEST(PopupShadowTest, DarkensScreenPixelsOrBlendsBlackOfTheSameStrength) {
    TBitmap copy(6, 20);
    for (int y = 0; y < 20; ++y) {
        std::fill_n(copy.ScanLine(y), 6, 0xFF65C832u); // red 101, green 200, blue 50
    }
    DarkenShadowStrip(copy, TShadowStrip::Right);
    EXPECT_EQ(copy.ScanLine(10)[0], 0xFF3D781Eu) << "60 %, rounded: 61, 120, 30";
    EXPECT_EQ(copy.ScanLine(10)[5], 0xFF5BB42Du) << "90 %: 91, 180, 45";
    EXPECT_EQ(copy.ScanLine(0)[5], 0xFF65C832u) << "the fade reaches 100 %";

    TBitmap alpha(6, 20);
    // For a composited desktop the strip is black with alpha instead of a darkened copy of the
    // screen.
    FillShadowAlpha(alpha, TShadowStrip::Right);
    EXPECT_TRUE(alpha.HasAlpha());
    // 40 % of 255 is 102, written 0x66; 10 % gives 26, written 0x1A; full brightness leaves alpha
    // at 0.
    EXPECT_EQ(alpha.ScanLine(10)[0], 0x66000000u) << "40 % black leaves 60 %";
    EXPECT_EQ(alpha.ScanLine(10)[5], 0x1A000000u);
    EXPECT_EQ(alpha.ScanLine(0)[5], 0x00000000u);
}

// ---- the window in a book -------------------------------------------------------------

constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 640
  Height = 480
  object VIEW: TFrameViewer
    Left = 0
    Top = 0
    Width = 600
    Height = 400
  end
end
)";

// A desktop with a fixed mouse and a uniformly grey screen.
class TFixedDesktop : public TDesktop {
public:
    TPoint CursorPos() const override { return Mouse; }
    bool Composited() const override { return Composite; }
    // Every grab is recorded, so tests can count the screen copies and check where they were
    // taken; the grey is 200 in each channel.
    std::unique_ptr<TBitmap> Grab(const TRect& rect) const override {
        grabs.push_back(rect);
        auto bitmap = std::make_unique<TBitmap>(rect.Width(), rect.Height());
        for (int y = 0; y < rect.Height(); ++y) {
            std::fill_n(bitmap->ScanLine(y), rect.Width(), 0xFFC8C8C8u);
        }
        return bitmap;
    }
    TPoint Mouse{500, 300};
    bool Composite = false;
    // mutable because Grab is const.
    mutable std::vector<TRect> grabs;
};

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the form opens, so popups see the fixed mouse and the grey screen.
        SetDesktopForTesting(&desktop);
        form = Open();
        ASSERT_NE(form->View(), nullptr);
    }
    void TearDown() override {
        form.reset();
        // Every popup must be gone along with the form, including one that a test left open.
        EXPECT_EQ(CurrentPopup(), nullptr);
        SetDesktopForTesting(nullptr);
    }

    std::unique_ptr<TFrmMain> Open() {
        const std::string path = (dir / "book").string();
        TQVFile w;
        w.Open(path, -1);
        w.SetVersion(100);
        // 700 wide, wider than the popup's start width.
        std::string wide = "<table width=\"700\" border=\"1\"><tr><td>wide</td></tr></table>";
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"|CONFIG", "TITLE=Popups\r\nCONTENTS=index.htm\r\n"},
            {"|LANGUAGE", ""},
            {"|MAINFORM", CompileTemplateText(kTemplate)},
            {"|ABOUT", "<p>About this book"},
            {"index.htm", "<p>Start"},
            {"b.htm", "<p>Second page"},
            {"note.htm", "<p>A short note. <a href=\"b.htm\">Second</a> "
                         "<a href=\"http://example.org/\">web</a>"},
            {"wide.htm", wide},
            {"pic.png", "not really a picture"},
        };
        for (const auto& [name, data] : entries) {
            w.AddEntry(name, "", data);
        }
        w.Close();
        auto main = std::make_unique<TFrmMain>(nullptr);
        main->SetStartArguments(path, "");
        main->FormCreate(main.get());
        return main;
    }

    TFrmPopup* Click(const std::string& target, const std::string& url) {
        bool handled = false;
        // Calls the main form's hot-spot handler as a link click would; the targets used below
        // differ in case and suffix.
        form->VIEWHotSpotTargetClick(form->View(), target, url, handled);
        EXPECT_TRUE(handled) << url;
        return CurrentPopup();
    }
    std::string Shown() const { return form->View()->Viewers(0)->CurrentFile(); }
    // Runs what was posted: a close request, then the freeing that closing posts.
    static void Settle() {
        Application().ProcessMessages();
        Application().ProcessMessages();
    }

    TFixedDesktop desktop;
    testing::TAppSeams seams{"qv-popup-"};
    std::filesystem::path dir = seams.Scratch;
    std::unique_ptr<TFrmMain> form;
    // References into seams, where links sent to the shell and beeps are recorded.
    std::vector<std::string>& opened = seams.Opened;
    int& beeps = seams.Beeps;
};

TEST_F(PopupTest, APopupLinkShowsItsTopicBelowTheMouseWithAShadowAndEscClosesIt) {
    // The entry name matches regardless of case and the anchor is dropped: the popup shows
    // note.htm's source.
    TFrmPopup* popup = Click("popupNote", "Note.htm#anchor");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(popup->Viewer()->DocumentSource(), "<p>A short note. <a href=\"b.htm\">Second</a> "
                                                 "<a href=\"http://example.org/\">web</a>");
    EXPECT_EQ(Shown(), "index.htm") << "the main view stays";
    EXPECT_FALSE(popup->Centred());
    const int w = popup->Width();
    const int h = popup->Height();
    EXPECT_EQ(w, 374) << "one step from the design width";
    EXPECT_GE(w, h);
    // Centred on the mouse's x, 500 - 374 / 2 = 313, and 10 below its y.
    EXPECT_EQ(popup->Left(), 500 - w / 2);
    EXPECT_EQ(popup->Top(), 310);
    EXPECT_EQ(popup->Viewer()->Width(), w);
    EXPECT_EQ(popup->Viewer()->Height(), h);
    EXPECT_EQ(popup->Viewer()->ScrollBars(), ssNone);

    popup->FormActivate(popup);
    popup->FormActivate(popup); // activated again: the shadow is not added twice
    EXPECT_EQ(popup->Width(), w + 6);
    EXPECT_EQ(popup->Height(), h + 6);
    ASSERT_EQ(desktop.grabs.size(), 2u) << "the screen behind each strip, once";
    // The first grab is the right strip, 6 wide, from 6 below the top down to the body's bottom,
    // moved to screen coordinates.
    EXPECT_EQ(desktop.grabs[0], Rect(w, 6, w + 6, h).Offset(popup->Left(), popup->Top()));
    ASSERT_NE(popup->RightShadow(), nullptr);
    EXPECT_EQ(popup->RightShadow()->ScanLine(10)[0], 0xFF787878u) << "60 % of grey 200";
    EXPECT_EQ(popup->BottomShadow()->ScanLine(5)[10], 0xFFB4B4B4u) << "90 % at the outer row";
    const TRegion* shape = popup->WindowRegion();
    ASSERT_NE(shape, nullptr);
    // The region takes in both strips but leaves out the two corners the strips do not cover.
    EXPECT_TRUE(shape->Contains({w + 2, 10}));
    EXPECT_TRUE(shape->Contains({w + 2, h + 2}));
    EXPECT_FALSE(shape->Contains({w + 2, 2})) << "the top right corner shows the screen";
    EXPECT_FALSE(shape->Contains({2, h + 2})) << "so does the bottom left one";

    std::uint16_t key = 27;
    // Esc hides the popup at once; freeing it waits for the posted messages.
    popup->OnKeyDown(popup, key, {}); // what the window sees first of every key
    EXPECT_FALSE(popup->Visible());
    Settle();
    EXPECT_EQ(CurrentPopup(), nullptr) << "closed and freed";
}

TEST_F(PopupTest, CentredWideAndPictureEntriesAndTheAboutPage) {
    TFrmPopup* popup = Click("POPUPCENTER", "wide.htm");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Centred());
    // The 700-wide table widens the popup in steps until no horizontal scroll bar is needed.
    EXPECT_GT(popup->Width(), 700) << "widened until the table fits";
    EXPECT_FALSE(popup->Viewer()->HScrollBar()->Visible());
    // Centred on the 1024 by 768 screen, with room left for the 6-pixel shadow.
    EXPECT_EQ(popup->Left(), (1024 - popup->Width() - 6) / 2);
    EXPECT_EQ(popup->Top(), (768 - popup->Height() - 6) / 2);
    popup->Close();
    Settle();

    popup = Click("popup", "PIC.png");
    ASSERT_NE(popup, nullptr);
    // The upper-case entry name is found as pic.png.
    EXPECT_EQ(popup->Viewer()->DocumentSource(), "<img src=\"pic.png\">") << "the picture alone";
    popup->Close();
    Settle();

    form->ExecCommand("about");
    popup = CurrentPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Viewer()->DocumentSource(), "<p>About this book");
    EXPECT_FALSE(popup->Centred());
    // The about page shows the |ABOUT entry at the mouse, 10 below y 300.
    EXPECT_EQ(popup->Top(), 310) << "at the mouse";
}

TEST_F(PopupTest, ClickingElsewhereOrLeavingTheProgramClosesItAfterTheEvent) {
    bool outerRan = false;
    // Plays the part of the program's own deactivation handler.
    Application().SetOnDeactivate([&] { outerRan = true; });
    // The handler in place before the popup comes back when it closes, even after a
    // second popup link replaced the first popup.
    Click("popup", "b.htm");
    TFrmPopup* popup = Click("popup", "note.htm");
    EXPECT_FALSE(popup->Viewer()->DocumentSource().empty());
    // Leaving the program closes the popup through the deactivation handler the popup put in
    // place.
    Application().Deactivated();
    EXPECT_FALSE(outerRan) << "the popup took the deactivation";
    EXPECT_EQ(CurrentPopup(), popup) << "closing is posted, not done inside the event";
    Settle();
    EXPECT_EQ(CurrentPopup(), nullptr);
    Application().Deactivated();
    EXPECT_TRUE(outerRan);
    Application().SetOnDeactivate({});

    popup = Click("popup", "note.htm");
    ASSERT_NE(popup, nullptr);
    // Clicking elsewhere requests the close; the second request, from FormDeactivate, changes
    // nothing.
    popup->OnClickElsewhere(popup);
    popup->FormDeactivate(popup); // a second request does no harm
    Settle();
    EXPECT_EQ(CurrentPopup(), nullptr);
}

TEST_F(PopupTest, LinksInsideThePopupGoToTheMainWindow) {
    TFrmPopup* popup = Click("popup", "note.htm");
    ASSERT_NE(popup, nullptr);
    // A web link goes to the shell and is recorded in opened.
    popup->Viewer()->HotSpotClick("http://example.org/");
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/"});
    EXPECT_EQ(CurrentPopup(), popup) << "a web link leaves the popup open";
    EXPECT_EQ(popup->Viewer()->DocumentSource().substr(0, 8), "<p>A sho") << "not followed";

    // A topic link is shown in the main viewer, not in the popup.
    popup->Viewer()->HotSpotClick("b.htm");
    EXPECT_EQ(Shown(), "b.htm");
    EXPECT_EQ(form->CurrentTopic(), "b.htm");
    Settle();
    EXPECT_EQ(CurrentPopup(), nullptr) << "following a topic closes the popup";

    popup = Click("popup", "note.htm");
    // An unknown topic only beeps; the popup stays open for TearDown, whose form.reset must free
    // it.
    popup->Viewer()->HotSpotClick("missing.htm");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(CurrentPopup(), popup);
}

TEST_F(PopupTest, TheWindowCommands) {
    form->ExecCommand("MAXIMIZE");
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // The same command with a slash undoes maximizing.
    form->ExecCommand("/maximize");
    EXPECT_EQ(form->WindowState(), wsNormal);
    form->ExecCommand("MINIMIZE");
    EXPECT_EQ(form->WindowState(), wsMinimized);
    form->SetWindowState(wsNormal);

    // CLOSE is posted; after Settle the form is hidden and the application has been told to end.
    form->ExecCommand("CLOSE");
    EXPECT_TRUE(form->Visible()) << "the close request is posted";
    Settle();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(Application().Terminated()) << "the program ends with its window";
}

} // namespace
} // namespace qv
