/*
 * Drives the navigation pane and its picture buttons inside a form, under fixed text metrics, so
 * sizes derived from text widths repeat on every run. The fixture makes a form and a
 * TTestPagecontrol at 10,20 sized 200 x 300, then calls Loaded. Attach writes a temporary book,
 * opens it into file_ and passes it to SetFile, which fills the contents tree, keyword list and
 * search from it. The tests cover layout, page switching, tab hit testing, property rules, topic
 * selection and stepping, keyword typing, delayed search, accessible names, UTF-8 text, and the
 * picture button's states and clicks.
 */
#include "navpane/ContentsData.h"
#include "navpane/QVPagecontrol.h"
#include "navpane/QVPictureButton.h"
#include "platform/AccessDump.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Button.h"
#include "platform/CodePage.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/TextMetrics.h"
#include "platform/TreeView.h"
#include "tests/navpane/BookFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace qv {
namespace {

using test::TTempBook;

// Opens the protected mouse handling to the tests.
class TTestPagecontrol : public TQVPagecontrol {
public:
    using TQVPagecontrol::TQVPagecontrol;
    // Sends no shift state, so a test can press any point with any mouse button.
    void Press(int x, int y, TMouseButton button = mbLeft) { MouseDown(button, 0, x, y); }
};

// Opens the picture button's protected mouse events. Press reports the left button held, as a real
// press does, while Release reports no buttons down.
class TTestPictureButton : public TQVPictureButton {
public:
    using TQVPictureButton::TQVPictureButton;
    void Enter() { MouseEnter(); }
    void Leave() { MouseLeave(); }
    void Press(int x, int y) { MouseDown(mbLeft, SetOf(ssLeft), x, y); }
    void Release(int x, int y) { MouseUp(mbLeft, 0, x, y); }
};

// Five records, the first field being the level: Welcome and Building at the top, and Reading, a
// heading without a topic and a web address under Welcome.
std::string TocBytes() {
    return WriteTocRecords({
        {0, 0, "Welcome", "index.htm"},
        {1, 0, "Reading", "reading.htm"},
        {1, 11, "Heading only", ""},
        {1, 0, "Web site", "http://example.org/"},
        {0, 5, "Building", "building.htm"},
    });
}

// Keywords in the order the authoring tool writes them: ascending, sub-keywords under
// their main keyword.
const char* const kKeywords = "apple\tindex.htm\t\r\n"
                              "banana\treading.htm\t\r\n"
                              "banana\x07"
                              "ripe\tbuilding.htm\t\r\n"
                              "cherry\tbuilding.htm\t\r\n";

class PagecontrolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scoped metrics live for the whole test, so every text width used by layout and by
        // the expected values comes from fixed_.
        metrics_ = std::make_unique<TScopedTextMetrics>(fixed_);
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(0, 0, 640, 480);
        pane_ = TComponent::Create<TTestPagecontrol>(form_.get());
        pane_->SetParent(form_.get());
        pane_->SetBounds(10, 20, 200, 300);
        pane_->Loaded();
    }

    void Attach(const std::vector<test::TBookEntry>& entries) {
        book_ = std::make_unique<TTempBook>(entries);
        // ASSERT inside this void helper only returns from Attach, so the calling test carries on
        // after a failed open.
        ASSERT_TRUE(file_.Open(book_->Path(), 0));
        pane_->SetFile(&file_);
    }

    void AttachDefaultBook() {
        Attach({{"|TOC", "", TocBytes()},
                {"|KEYWORDS", "", kKeywords},
                {"index.htm", "Welcome page", "<body >the Welcome text"},
                {"reading.htm", "Reading books", "<body >reading and more"},
                {"building.htm", "Building books", "<body >more building"}});
    }

    // Fixed order matching the vectors below: tree for Contents; keyword edit and list for Index;
    // search edit, button and list for Search.
    std::vector<bool> ChildVisibility() const {
        return {pane_->ContentTree()->Visible(),  pane_->IndexEdit()->Visible(),
                pane_->IndexList()->Visible(),    pane_->SearchEdit()->Visible(),
                pane_->SearchButton()->Visible(), pane_->SearchList()->Visible()};
    }

    // Declared before metrics_ so it is destroyed after it; members go in reverse order of
    // declaration.
    TFixedTextMetrics fixed_;
    std::unique_ptr<TScopedTextMetrics> metrics_;
    std::unique_ptr<TForm> form_;
    // Created with form_ as owner and never deleted by the fixture.
    TTestPagecontrol* pane_ = nullptr;
    std::unique_ptr<TTempBook> book_;
    TQVFile file_;
};

TEST_F(PagecontrolTest, ChildrenMoveToThePanesParentAndFollowItsLayout) {
    // Tab height is twice the font size plus 6. The page area starts bw inside the pane and below
    // the tabs: were f 10 and bw 0, the tree would sit at 10,46, sized 200 x 274.
    const int f = pane_->Font()->Size();
    ASSERT_GT(f, 0);
    EXPECT_EQ(pane_->TabHeight(), 2 * f + 6);
    // The children are reparented to the form, so their bounds are in form coordinates, which is
    // why the expected rectangles add the pane's left 10 and top 20.
    for (TControl* child : {static_cast<TControl*>(pane_->ContentTree()),
                            static_cast<TControl*>(pane_->SearchButton())}) {
        EXPECT_EQ(child->Parent(), form_.get());
    }
    const int bw = pane_->BorderWidth();
    const int x = 10 + bw;
    const int y = 20 + bw + pane_->TabHeight();
    const int cw = 200 - 2 * bw;
    const int ch = 300 - pane_->TabHeight() - 2 * bw;
    EXPECT_EQ(pane_->ContentTree()->BoundsRect(), Bounds(x, y, cw, ch));

    // On Index, the edit sits 2f+2 below the page top and the list takes the rest less 2f+10. The
    // search list starts 4f+32+e below the page top. With f 10, e 20 and ch 274, the index list is
    // 224 high and the search list 178.
    const int e = pane_->IndexEdit()->Height();
    EXPECT_EQ(pane_->IndexEdit()->Top(), y + 2 * f + 2);
    EXPECT_EQ(pane_->IndexList()->BoundsRect(),
              Bounds(x, y + 2 * f + 2 + e, cw, ch - 2 * f - e - 10));
    EXPECT_EQ(pane_->SearchList()->BoundsRect(),
              Bounds(x, y + 2 * f + 2 + e + 2 * f + 30, cw, ch - 4 * f - e - 36));
    // The button is as wide as its caption plus 12, and its right edge meets the page area's right
    // edge.
    const int buttonWidth = TextMetrics().Face(*pane_->Font()).TextWidth(u"&List Topics") + 12;
    EXPECT_EQ(pane_->SearchButton()->Width(), buttonWidth);
    EXPECT_EQ(pane_->SearchButton()->Left() + buttonWidth, x + cw);

    // Moving the pane moves its pages; hiding the tabs gives their height to the pages.
    pane_->SetBounds(30, 20, 200, 300);
    // The earlier tab-height formula leaves the tree at the pane's left plus bw after the move.
    EXPECT_EQ(pane_->ContentTree()->Left(), 30 + bw);
    pane_->SetTabsVisible(false);
    EXPECT_EQ(pane_->TabHeight(), 0);
    EXPECT_EQ(pane_->ContentTree()->Top(), 20 + bw);
}

TEST_F(PagecontrolTest, PageSelectionShowsItsChildrenAndEnablesItsPictureButton) {
    // No page chosen yet: nobody's visibility was touched.
    EXPECT_EQ(pane_->TabIndex(), -1);
    EXPECT_EQ(ChildVisibility(), std::vector<bool>(6, true));

    std::array<TQVPictureButton*, 3> buttons{};
    for (auto*& b : buttons) {
        b = TComponent::Create<TQVPictureButton>(form_.get());
    }
    pane_->SetPictureTabContent(buttons[0]);
    pane_->SetPictureTabIndex(buttons[1]);
    pane_->SetPictureTabSearch(buttons[2]);

    struct TCase {
        int Set;
        int Page;
        std::vector<bool> Visible;
    };
    // Out-of-range indexes, 5 and -3 alike, fall back to page 0, and on every page only that
    // page's picture button is enabled.
    const TCase cases[] = {
        {1, 1, {false, true, true, false, false, false}},
        {2, 2, {false, false, false, true, true, true}},
        {5, 0, {true, false, false, false, false, false}},
        {-3, 0, {true, false, false, false, false, false}},
    };
    for (const TCase& c : cases) {
        pane_->SetTabIndex(c.Set);
        EXPECT_EQ(pane_->TabIndex(), c.Page) << c.Set;
        EXPECT_EQ(ChildVisibility(), c.Visible) << c.Set;
        for (int page = 0; page < 3; ++page) {
            EXPECT_EQ(buttons[page]->Enabled(), page == c.Page) << c.Set << " " << page;
        }
    }

    // A destroyed button leaves no dangling reference behind.
    buttons[1]->Free();
    EXPECT_EQ(pane_->PictureTabIndex(), nullptr);
    // Choosing the Index page still works with its button gone, and the other references are
    // untouched.
    pane_->SetTabIndex(1);
    EXPECT_EQ(pane_->PictureTabContent(), buttons[0]);
}

TEST_F(PagecontrolTest, TabsFollowTheirCaptionsAndTheClickPicksTheFirstTabHit) {
    pane_->SetTabIndex(1);
    pane_->ComputeTabRects();
    TFontFace& face = TextMetrics().Face(*pane_->Font());
    const int w0 = face.TextWidth(u"Contents  ");
    const int w1 = face.TextWidth(u"Index  ");
    const int h = pane_->TabHeight();
    // A tab's width comes from its caption with two trailing spaces; were w0 60, the inactive
    // Contents tab would span 2 to 66 and Index would begin at 67.
    EXPECT_EQ(pane_->TabRect(0), Rect(2, 2, w0 + 6, h));
    const int a = w0 + 7;
    // The active tab is widened by two pixels at the sides and the top.
    EXPECT_EQ(pane_->TabRect(1), Rect(a - 2, 0, a + w1 + 6 + 2, h));

    // In the overlap with the widened active tab the earlier tab wins.
    pane_->Press(a - 2, 5);
    EXPECT_EQ(pane_->TabIndex(), 0);
    pane_->Press(a + 3, 5);
    EXPECT_EQ(pane_->TabIndex(), 1);
    // Below the strip, or with another button, nothing changes.
    pane_->Press(5, h + 1);
    pane_->Press(5, 5, mbRight);
    EXPECT_EQ(pane_->TabIndex(), 1);

    // A hidden Index tab matches nothing and Search moves up next to Contents.
    pane_->SetIndexVisible(false);
    pane_->SetTabIndex(0);
    pane_->ComputeTabRects();
    EXPECT_TRUE(pane_->TabRect(1).IsEmpty());
    // Search is placed from the unwidened right edge of the active Contents tab, w0 + 6, plus one.
    EXPECT_EQ(pane_->TabRect(2).Left, w0 + 6 + 1);

    // A caption set through SetCaption changes the tab at the next paint and the button now.
    const int before = pane_->SearchButton()->Width();
    // Keys are upper-case names. SEARCHBUTTON resizes the button at once, narrower here because
    // "Go" is shorter than "&List Topics".
    pane_->SetCaption("SEARCHBUTTON", "Go");
    EXPECT_EQ(pane_->SearchButton()->Caption(), "Go");
    EXPECT_LT(pane_->SearchButton()->Width(), before);
    pane_->SetCaption("CONTENT", "Table of contents");
    pane_->ComputeTabRects();
    // Contents is active again, so its right edge is the caption width with two spaces, plus 6,
    // plus the 2 of widening.
    EXPECT_EQ(pane_->TabRect(0).Right, face.TextWidth(u"Table of contents  ") + 6 + 2 /* active */);
    pane_->SetCaption("content", "ignored: keys are case-sensitive");
    EXPECT_EQ(pane_->ContentCaption(), "Table of contents");
}

// Both 25 and -1 read back as 0, while 19 is kept as set.
TEST_F(PagecontrolTest, PropertySettersApplyTheirRules) {
    pane_->SetBorderWidth(25);
    EXPECT_EQ(pane_->BorderWidth(), 0);
    pane_->SetBorderWidth(-1);
    EXPECT_EQ(pane_->BorderWidth(), 0);
    pane_->SetBorderWidth(19);
    EXPECT_EQ(pane_->BorderWidth(), 19);

    // csFlat gives single borders on the children checked and csNone removes them; tab visibility
    // also switches Ctl3D.
    pane_->SetControlstyle(csFlat);
    EXPECT_EQ(pane_->ContentTree()->BorderStyle(), bsSingle);
    EXPECT_EQ(pane_->IndexList()->BorderStyle(), bsSingle);
    EXPECT_EQ(pane_->SearchEdit()->BorderStyle(), bsSingle);
    pane_->SetControlstyle(csNone);
    EXPECT_EQ(pane_->SearchList()->BorderStyle(), bsNone);

    pane_->SetTabsVisible(false);
    EXPECT_FALSE(pane_->Ctl3D());
    pane_->SetTabsVisible(true);
    EXPECT_TRUE(pane_->Ctl3D());
}

// Only the reader's choices reach OnContentChange. SelectTopic selects silently and returns false,
// keeping the old selection, for an unknown topic. StepTopic reports the new topic's entry name.
TEST_F(PagecontrolTest, LoadsTheTreeAndReportsOnlyTheReadersChoices) {
    AttachDefaultBook();
    ASSERT_EQ(pane_->ContentTree()->Items().Count(), 5);
    EXPECT_EQ(pane_->ContentTree()->Items().TopCount(), 2);
    EXPECT_EQ(pane_->IndexList()->Count(), 4);

    std::vector<std::string> reported;
    pane_->OnContentChange = [&](TComponent* sender, const std::string& data) {
        EXPECT_EQ(sender, pane_);
        reported.push_back(data);
    };
    // Synchronising with a shown topic selects quietly.
    EXPECT_TRUE(pane_->SelectTopic("reading.htm"));
    EXPECT_EQ(pane_->ContentTree()->Selected()->Text(), "Reading");
    EXPECT_FALSE(pane_->SelectTopic("missing.htm"));
    EXPECT_EQ(pane_->ContentTree()->Selected()->Text(), "Reading");
    EXPECT_TRUE(reported.empty());

    // Stepping passes over headings and web addresses, and reports the new topic.
    pane_->StepTopic(true);
    // From Reading, the next stop forward is Building, past the heading and the web address;
    // stepping also returns the pane to page 0.
    EXPECT_EQ(pane_->TabIndex(), 0);
    EXPECT_EQ(reported, std::vector<std::string>{"building.htm"});
    pane_->StepTopic(true); // nothing after the last topic
    EXPECT_EQ(reported.size(), 1u);
    // Stepping back from Building skips the same two entries and lands on Reading.
    pane_->StepTopic(false);
    EXPECT_EQ(reported.back(), "reading.htm");

    // The tree asks for pictures as it draws: automatic ones follow children and state.
    TTreeNode* welcome = pane_->ContentTree()->Items().GetFirstNode();
    // Welcome has children, so the handler gives 2 when it is expanded and 1 when it is collapsed.
    pane_->ContentTree()->OnGetImageIndex(pane_->ContentTree(), welcome);
    EXPECT_EQ(welcome->ImageIndex(), welcome->Expanded() ? 2 : 1);
}

// Each record is one level deeper than the last, yet the deepest topic reports level
// kMaxContentsDepth - 1 while all 30,000 nodes are still counted, so nesting stops at that level.
TEST_F(PagecontrolTest, AVeryDeepTreeShowsItsDeepestTopicAndGoesAgain) {
    // Once a stack overflow inside the tree widget: 30,000 levels, the deepest one shown.
    std::vector<TTocRecord> records;
    for (std::uint32_t level = 0; level < 30000; ++level) {
        records.push_back({level, 0, "n" + std::to_string(level), ""});
    }
    records.back().Topic = "deep.htm";
    Attach({{"|TOC", "", WriteTocRecords(records)}, {"deep.htm", "", "<p>deep"}});
    // Selection, repaint and clearing then run against a shown window.
    form_->Show();
    EXPECT_EQ(pane_->ContentTree()->Items().Count(), 30000);
    ASSERT_TRUE(pane_->SelectTopic("deep.htm"));
    EXPECT_EQ(pane_->ContentTree()->Selected()->Level(), static_cast<int>(kMaxContentsDepth) - 1);
    form_->Repaint();
    pane_->ContentTree()->Items().Clear();
    EXPECT_EQ(pane_->ContentTree()->Items().Count(), 0);
}

TEST_F(PagecontrolTest, TypingAKeywordSelectsWithoutReportingAClick) {
    AttachDefaultBook();
    ASSERT_EQ(pane_->IndexList()->Items(),
              (std::vector<std::string>{"apple", "banana", "   ripe", "cherry"}));
    int clicks = 0;
    pane_->OnKeywordClick = [&](TComponent* sender) {
        EXPECT_EQ(sender, pane_->IndexList());
        ++clicks;
    };
    struct TCase {
        const char* Typed;
        int Selected;
    };
    // The indented "   ripe" row begins with spaces and so sorts below "bananas", leaving cherry
    // at 3 as the first row not below it; an empty text selects nothing.
    const TCase cases[] = {{"b", 1}, {"BAN", 1}, {"bananas", 3}, {"a", 0}, {"zebra", -1}, {"", -1}};
    for (const TCase& c : cases) {
        pane_->IndexEdit()->SetText(c.Typed);
        EXPECT_EQ(pane_->IndexList()->ItemIndex(), c.Selected) << c.Typed;
    }
    EXPECT_EQ(clicks, 0);

    EXPECT_TRUE(pane_->ShowKeyword("cherry"));
    EXPECT_EQ(pane_->TabIndex(), 1);
    EXPECT_EQ(pane_->IndexList()->ItemIndex(), 3);
    EXPECT_EQ(clicks, 1);

    pane_->SetTabIndex(0);
    // With Index hidden, ShowKeyword returns false, stays on page 0 and fires no click.
    pane_->SetIndexVisible(false);
    EXPECT_FALSE(pane_->ShowKeyword("apple"));
    EXPECT_EQ(pane_->TabIndex(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PagecontrolTest, AnEmptyKeywordEntryHidesTheIndex) {
    Attach({{"|TOC", "", TocBytes()}, {"|KEYWORDS", "", ""}});
    // Contents next to a zero-length keyword entry hide the index.
    EXPECT_FALSE(pane_->IndexVisible());
    // Without contents either, the pane offers its (empty) index all the same.
    TForm other(nullptr);
    // A second pane on its own form, with no bounds set, opens a book holding only the empty
    // keyword entry.
    auto* lonely = TComponent::Create<TQVPagecontrol>(&other);
    lonely->SetParent(&other);
    lonely->Loaded();
    TTempBook empty({{"|KEYWORDS", "", ""}});
    TQVFile file;
    ASSERT_TRUE(file.Open(empty.Path(), 0));
    lonely->SetFile(&file);
    EXPECT_TRUE(lonely->IndexVisible());
}

TEST_F(PagecontrolTest, ScreenReadersHearWhatEachListAndWordBoxIsFor) {
    AttachDefaultBook();
    pane_->ShowSearch();
    // The tree's dump has to begin with its role and the name "Contents"; the other two controls
    // need only contain their prompt text.
    EXPECT_EQ(DumpAccessible(*pane_->ContentTree(), 0).rfind("tree \"Contents\"", 0), 0u)
        << DumpAccessible(*pane_->ContentTree(), 0);
    EXPECT_NE(DumpAccessible(*pane_->IndexEdit(), 0).find("\"Type in the keyword to find:\""),
              std::string::npos);
    EXPECT_NE(DumpAccessible(*pane_->SearchList(), 0).find("\"Select Topic to display:\""),
              std::string::npos);
}

// Search looks in page text, not only titles: "more" is in the Reading and Building bodies, and
// the rows come sorted by title.
TEST_F(PagecontrolTest, SearchListsMatchingTitlesSorted) {
    AttachDefaultBook();
    pane_->SearchEdit()->SetText("more");
    pane_->SearchTopics();
    EXPECT_EQ(pane_->SearchList()->Items(),
              (std::vector<std::string>{"Building books", "Reading books"}));
    // Each result carries its entry index for the main window.
    const auto entry = static_cast<int>(pane_->SearchList()->ItemObject(0));
    // ItemObject holds the book entry index, so EntryName maps the first row back to building.htm.
    EXPECT_EQ(file_.EntryName(entry), "building.htm");

    // Blank queries leave the list alone; a query of separators empties it.
    pane_->SearchEdit()->SetText("   ");
    pane_->SearchTopics();
    EXPECT_EQ(pane_->SearchList()->Count(), 2);
    pane_->SearchEdit()->SetText(",;");
    pane_->SearchTopics();
    EXPECT_EQ(pane_->SearchList()->Count(), 0);
}

// Setting the text only arms a delayed search. The loop pumps messages for at most 200 rounds of
// about 5 ms until the pending flag clears.
TEST_F(PagecontrolTest, SearchesAsTheReaderTypesAndSaysWhenNothingIsFound) {
    AttachDefaultBook();
    pane_->ShowSearch();
    pane_->SearchEdit()->SetText("buil");
    EXPECT_TRUE(pane_->SearchPending());
    EXPECT_EQ(pane_->SearchList()->Count(), 0); // not before the pause
    // The pause ends in the event loop.
    for (int i = 0; i < 200 && pane_->SearchPending(); ++i) {
        Application().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(pane_->SearchPending());
    EXPECT_EQ(pane_->SearchList()->Items(), std::vector<std::string>{"Building books"});
    EXPECT_EQ(pane_->SearchTerms(), std::vector<std::string>{"buil"});

    // The button does not wait; a search without hits says so, on a line that is no topic.
    pane_->SearchEdit()->SetText("nowhere <x>");
    pane_->SearchTopics();
    EXPECT_FALSE(pane_->SearchPending());
    EXPECT_EQ(pane_->SearchList()->Items(), std::vector<std::string>{"No topics found"});
    // The no-hits row carries -1, so it maps to no entry.
    EXPECT_EQ(pane_->SearchList()->ItemObject(0), -1);
    // Terms split at spaces, and "<x>" stays one term, brackets included.
    EXPECT_EQ(pane_->SearchTerms(), (std::vector<std::string>{"nowhere", "<x>"}));

    // Ranked results carry a line of the topic's text.
    pane_->SetRankedResults(true);
    // Ranked rows join the title and a line of the topic's text with an em dash.
    pane_->SearchEdit()->SetText("more");
    pane_->SearchTopics();
    EXPECT_EQ(pane_->SearchList()->Items(),
              (std::vector<std::string>{"Building books \u2014 more building",
                                        "Reading books \u2014 reading and more"}));
}

// Titles, tree texts and keywords are expected as UTF-8, whatever bytes the book used: the
// single-byte tree text comes back in its two-byte UTF-8 form.
TEST_F(PagecontrolTest, ShowsUtf8TitlesContentsAndKeywords) {
    const std::string grosse = "Gr\xC3\xB6\xC3\x9F"
                               "e";
    Attach({{"|TOC", "", WriteTocRecords({{0, 0, grosse, "g.htm"}, {0, 0, "Caf\xE9", "c.htm"}})},
            {"|KEYWORDS", "", grosse + "\tg.htm\t\r\n"},
            {"c.htm", "Caf\xE9",
             "<body >caf\xE9 GR\xD6\xDF"
             "E"},
            {"g.htm", "bisect \xE2\x80\x94 " + grosse,
             "<meta charset=utf-8><body >Gr&ouml;&szlig;e \xE2\x80\x94 na\xC3\xAFve"}});
    TTreeNode* first = pane_->ContentTree()->Items().GetFirstNode();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text(), grosse);
    EXPECT_EQ(first->GetNextSibling()->Text(), "Caf\xC3\xA9");
    EXPECT_EQ(pane_->IndexList()->Items(), std::vector<std::string>{grosse});
    pane_->IndexEdit()->SetText("Gr\xC3\xB6");
    EXPECT_EQ(pane_->IndexList()->ItemIndex(), 0);
    // Both pages match, though each spells the word differently from the query: one through HTML
    // references, the other in single-byte text.
    pane_->SearchEdit()->SetText(grosse);
    pane_->SearchTopics();
    EXPECT_EQ(pane_->SearchList()->Items(),
              (std::vector<std::string>{"bisect \xE2\x80\x94 " + grosse, "Caf\xC3\xA9"}));
}

// Each page is chosen in turn with no book attached, and saving the form as an image draws the
// pane.
TEST_F(PagecontrolTest, PaintsWithoutAFileAndOnEveryPage) {
    for (int page : {0, 1, 2}) {
        pane_->SetTabIndex(page);
        TBitmap target(640, 480);
        // Painting through the widget exercises tabs, frame and prompts.
        EXPECT_TRUE(form_->SaveScreenshot(testing::TempDir() + "pane.png")) << page;
    }
}

// The width stays 32 for strips both 128 and 3 pixels wide, while the height follows the strip;
// SetBounds keeps only the position.
TEST(PictureButtonTest, SizeComesFromTheStrip) {
    TForm form(nullptr);
    auto* button = TComponent::Create<TQVPictureButton>(&form);
    button->SetParent(&form);
    EXPECT_EQ(button->BoundsRect(), Bounds(0, 0, 32, 32));
    TBitmap strip(128, 24);
    button->SetBitmap(&strip);
    EXPECT_EQ(button->Width(), 32);
    EXPECT_EQ(button->Height(), 24);
    button->SetBounds(5, 6, 100, 100);
    EXPECT_EQ(button->BoundsRect(), Bounds(5, 6, 32, 24));
    TBitmap narrow(3, 10);
    button->SetBitmap(&narrow);
    EXPECT_EQ(button->Width(), 32);
    EXPECT_EQ(button->Height(), 10);
}

// The strip holds four 32-pixel pictures side by side: hot is the second, at 32 to 64, and
// disabled the fourth, at 96 to 128.
TEST(PictureButtonTest, ClicksOnlyWhenReleasedInside) {
    TForm form(nullptr);
    auto* button = TComponent::Create<TTestPictureButton>(&form);
    button->SetParent(&form);
    TBitmap strip(128, 24);
    button->SetBitmap(&strip);
    int clicks = 0;
    button->OnClick = [&](TComponent*) { ++clicks; };

    button->Enter();
    EXPECT_EQ(button->State(), TQVPictureButton::bsHot);
    EXPECT_EQ(button->StateRect(), Rect(32, 0, 64, 24));
    button->Press(3, 3);
    EXPECT_EQ(button->State(), TQVPictureButton::bsPressed);
    // Leaving while held keeps the button hot.
    button->Leave();
    EXPECT_TRUE(button->Hot());

    struct TCase {
        int X, Y;
        bool Clicks;
    };
    // A release counts only inside the 32 x 24 button: 31,23 is the last pixel in, while 32 and 24
    // are just outside.
    const TCase cases[] = {{31, 23, true}, {0, 0, true},   {32, 5, false},
                           {5, 24, false}, {-1, 5, false}, {40, 40, false}};
    for (const TCase& c : cases) {
        clicks = 0;
        button->Press(3, 3);
        button->Release(c.X, c.Y);
        EXPECT_EQ(clicks, c.Clicks ? 1 : 0) << c.X << "," << c.Y;
        // Whether the button stays hot after a release depends on whether the release was inside.
        EXPECT_EQ(button->Hot(), c.Clicks);
        EXPECT_FALSE(button->Pressed());
    }

    // Disabled: the fourth picture, and the mouse is ignored.
    clicks = 0;
    button->SetEnabled(false);
    EXPECT_EQ(button->StateRect(), Rect(96, 0, 128, 24));
    button->Enter();
    button->Press(3, 3);
    button->Release(3, 3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->State(), TQVPictureButton::bsDisabled);
}

} // namespace
} // namespace qv
