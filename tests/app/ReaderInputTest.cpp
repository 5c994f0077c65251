// What the reader does with mouse and keyboard in the main window, through a real book
// built here: a template that names the view's mouse, panel and form handlers; dragging
// the page; form buttons that act as links; the keys for back, forward, text size and
// close; the page taking the keys at start; the Index page from the keyboard.

#include "app/CustomDialogs.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/layout/FormControls.h"
#include "engine/layout/SectionList.h"
#include "engine/view/FramView.h"
#include "navpane/ContentsData.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Application.h"
#include "platform/ClassRegistry.h"
#include "platform/Edit.h"
#include "platform/KeyInput.h"
#include "platform/ListBox.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/TemplateText.h"
#include "platform/TreeView.h"
#include "platform/ViewerCursors.h"

#include "tests/app/AppSeams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace qv {
namespace {

// VIEW names every handler of the main window its events can take.
constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 640
  Height = 480
  object Pane: TQVPagecontrol
    Left = 0
    Top = 0
    Width = 200
    Height = 440
    TabIndex = 0
  end
  object VIEW: TFrameViewer
    Left = 200
    Top = 0
    Width = 400
    Height = 300
    HistoryMaxCount = 20
    OnMouseDown = VIEWMouseDown
    OnMouseMove = VIEWMouseMove
    OnMouseUp = VIEWMouseUp
    OnPanelCreate = VIEWPanelCreate
    OnObjectClick = VIEWObjectClick
    OnFormSubmit = VIEWFormSubmit
    OnKeyDown = VIEWKeyDown
  end
end
)";

// The start page links to b.htm and then runs for 120 paragraphs, so it is far taller than the
// 300-pixel view. The drag test needs more than 200 pixels of scroll range, and Page Down needs
// room to move.
std::string LongPage() {
    std::string text = "<title>Start</title><p><a href=\"b.htm\">b</a>";
    for (int i = 0; i < 120; ++i) {
        text += "<p>Line " + std::to_string(i);
    }
    return text;
}

// Each test calls Open with its own settings, which writes a book into the scratch folder and
// starts the main window on it. TearDown destroys the window before any fixture member goes.
class ReaderInputTest : public ::testing::Test {
protected:
    void SetUp() override {
    }
    void TearDown() override {
        form.reset();
    }

    // The config text is appended after TITLE and CONTENTS, so each test can switch settings such
    // as ENABLESELECT without rewriting the book.
    void Open(const std::string& config) {
        const std::string path = (dir / "book").string();
        TQVFile w;
        w.Open(path, -1);
        w.SetVersion(100);
        // The prefix leaves the onclick attribute open, and each page below closes it with its own
        // script followed by "\"></form>". For short.htm that leaves nothing after the "=".
        const std::string button = "<form><input type=button value=Go onclick=\"";
        // Each |KEYWORDS line is a word followed by tab-ended topics. That gives alpha one topic,
        // beta two and gamma one, which the Index test depends on.
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"|CONFIG", "TITLE=Input\r\nCONTENTS=index.htm\r\n" + config},
            {"|MAINFORM", CompileTemplateText(kTemplate)},
            {"|TOC", WriteTocRecords({{0, 0, "Start", "index.htm"},
                                      {0, 0, "Second", "b.htm"},
                                      {0, 0, "Third", "c.htm"}})},
            {"|KEYWORDS", "alpha\tb.htm\t\r\nbeta\tb.htm\tc.htm\t\r\ngamma\tc.htm\t\r\n"},
            {"index.htm", LongPage()},
            {"b.htm", "<title>Second</title><p>Second page"},
            {"c.htm", "<title>Third</title><p>Third page"},
            {"form.htm", button + "self.location.href='b.htm'\"></form>"},
            {"web.htm", button + "Self.Location.Href='http://example.org/'\"></form>"},
            {"short.htm", button + "self.location.href=\"></form>"},
            {"script.htm", button + "alert('hi')\"></form>"},
        };
        for (const auto& [name, data] : entries) {
            w.AddEntry(name, "", data);
        }
        w.Close();
        // The book path is handed over before FormCreate runs on the new window.
        form = std::make_unique<TFrmMain>(nullptr);
        form->SetStartArguments(path, "");
        form->FormCreate(form.get());
        Application().ProcessMessages(); // the window becomes the active one
        view = form->View();
        pane = form->NavPane();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(pane, nullptr);
    }

    // The tests call Page() again after each navigation instead of keeping the earlier pointer.
    THTMLViewer* Page() const { return view->Viewers(0); }
    std::string Shown() const { return Page()->CurrentFile(); }
    std::string Selected() const {
        TTreeNode* node = pane->ContentTree()->Selected();
        // With no node selected this gives an empty string, so a failed check prints a value
        // instead of dereferencing null.
        return node != nullptr ? node->Text() : "";
    }
    // Clicks the first form button of the page shown; the submit arrives from the queue.
    void ClickFormButton() {
        // An ASSERT in a void helper only leaves the helper, so the calling test goes on after a
        // page with no controls.
        TDocumentForms& forms = FormsOf(Page()->Document());
        ASSERT_FALSE(forms.AllControls.empty());
        forms.AllControls.front()->HandleClick();
        Application().ProcessMessages();
    }

    // dir, opened and beeps are taken from seams, so seams must stay declared above them for the
    // scratch path and the references to be ready.
    testing::TAppSeams seams{"qv-input-"};
    std::filesystem::path dir = seams.Scratch;
    std::unique_ptr<TFrmMain> form;
    TFrameViewer* view = nullptr;
    TQVPagecontrol* pane = nullptr;
    std::vector<std::string>& opened = seams.Opened;
    int& beeps = seams.Beeps;
};

TEST_F(ReaderInputTest, EveryPublishedHandlerCanBeNamedByATemplate) {
    Open("");
    EXPECT_EQ(Shown(), "index.htm") << "the template naming the view's handlers was accepted";
    // Each name listed must be found as a published method of TFrmMain in the class registry. The
    // name is streamed with the check, so a failure says which one is missing.
    const TClassInfo* main = ClassRegistry().Find("TFrmMain");
    ASSERT_NE(main, nullptr);
    // OneInstanceInstanceStarted joins with the single-instance component.
    for (const char* name : {"FormCreate",
                             "OpenFile",
                             "CloseFile",
                             "ConnectMainForm",
                             "ExecCommand",
                             "EnableControl",
                             "VIEWMouseDown",
                             "VIEWMouseUp",
                             "VIEWMouseMove",
                             "VIEWStreamRequest",
                             "VIEWImageRequest",
                             "VIEWHotSpotTargetClick",
                             "VIEWHotSpotTargetCovered",
                             "VIEWHistoryChange",
                             "VIEWPanelCreate",
                             "VIEWMenuClick",
                             "VIEWKeyDown",
                             "VIEWMenuPopup",
                             "GetDataType",
                             "LoadTopic",
                             "SyncTopic",
                             "MessBox",
                             "FormDestroy",
                             "ContentTreeChange",
                             "KeywordListClick",
                             "SearchListClick",
                             "CommandButtonClick",
                             "keywordmenuClick",
                             "freekeywordmenu",
                             "CloseSplashForm",
                             "PlayWAV",
                             "Lang",
                             "ExecuteScript",
                             "VIEWObjectClick",
                             "VIEWFormSubmit"}) {
        EXPECT_NE(main->FindMethod(name), nullptr) << name;
    }
}

TEST_F(ReaderInputTest, WithSelectionOffDraggingMovesThePageUnderThePointer) {
    Open("ENABLESELECT=0\r\n");
    THTMLViewer* page = Page();
    // The last scroll position, checked to be over 200 so that the moves below have room on both
    // sides.
    const int bottom = page->MaxVertical() - page->SurfaceHeight();
    ASSERT_GT(bottom, 200);
    page->ScrollTo(100);
    const TCursor cursor = view->ViewerCursor();

    // The handlers are called directly with button, shift 0, x 50 and y 100.
    page->OnMouseDown(page, mbLeft, 0, 50, 100);
    EXPECT_TRUE(form->DragScrolling());
    EXPECT_EQ(view->ViewerCursor(), DragScrollCursor);
    // Down by 30 from 100 gives 100−30 = 70. Back at y=100 the position returns to 100. The move
    // to 500 would give 100−400 and stops at 0.
    page->OnMouseMove(page, SetOf(ssLeft), 50, 130); // down by 30: the page comes along
    EXPECT_EQ(page->VScrollBarPosition(), 70);
    page->OnMouseMove(page, SetOf(ssLeft), 50, 15); // near the top edge: ignored
    EXPECT_EQ(page->VScrollBarPosition(), 70);
    page->OnMouseMove(page, SetOf(ssLeft), 50, 100);
    EXPECT_EQ(page->VScrollBarPosition(), 100);
    page->OnMouseMove(page, SetOf(ssLeft), 50, 500); // far past the top: stops at 0
    EXPECT_EQ(page->VScrollBarPosition(), 0);
    page->ScrollTo(bottom - 10);
    // From the last pointer position at 500, a move to 60 goes up 440, far more than the 10 pixels
    // left, so the position stops at bottom.
    page->OnMouseMove(page, SetOf(ssLeft), 50, 60); // up past the end: stops at the bottom
    EXPECT_EQ(page->VScrollBarPosition(), bottom);
    page->OnMouseUp(page, mbLeft, 0, 50, 60);
    EXPECT_FALSE(form->DragScrolling());
    // Releasing the button ends the drag and restores the cursor saved before it.
    EXPECT_EQ(view->ViewerCursor(), cursor);

    page->OnMouseDown(page, mbRight, 0, 50, 100);
    EXPECT_FALSE(form->DragScrolling()) << "only the left button drags";
}

// With selection on, the same press, move and release neither enter drag mode nor scroll, so the
// position stays at 100.
TEST_F(ReaderInputTest, WithSelectionOnDraggingDoesNotScroll) {
    Open("ENABLESELECT=1\r\n");
    THTMLViewer* page = Page();
    page->ScrollTo(100);
    page->OnMouseDown(page, mbLeft, 0, 50, 100);
    page->OnMouseMove(page, SetOf(ssLeft), 50, 130);
    page->OnMouseUp(page, mbLeft, 0, 50, 130);
    EXPECT_FALSE(form->DragScrolling());
    EXPECT_EQ(page->VScrollBarPosition(), 100);
}

TEST_F(ReaderInputTest, AFormButtonThatSetsTheAddressWorksAsALink) {
    Open("");
    // LoadTopic is asserted here because every later check depends on form.htm being the page
    // shown.
    ASSERT_TRUE(form->LoadTopic("form.htm"));
    ClickFormButton();
    EXPECT_EQ(Shown(), "b.htm");
    EXPECT_EQ(form->CurrentTopic(), "b.htm");
    EXPECT_EQ(Selected(), "Second") << "the contents tree follows";

    form->LoadTopic("web.htm");
    ClickFormButton();
    // The external address goes to the shell, recorded in opened, and the page shown does not
    // change.
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/"}) << "letter case ignored";
    EXPECT_EQ(Shown(), "web.htm");

    form->LoadTopic("short.htm"); // no address after "=": nothing to go to
    ClickFormButton();
    // An empty address gives exactly one beep and no navigation.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Shown(), "short.htm");

    form->LoadTopic("script.htm"); // any other script stays an ordinary button
    ClickFormButton();
    // The beep count stays at 1 and the page stays, so a script that sets no address neither beeps
    // nor navigates.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Shown(), "script.htm");
}

TEST_F(ReaderInputTest, TheReadersKeysGoBackForwardResizeAndClose) {
    Open("");
    THTMLViewer* page = Page();
    EXPECT_TRUE(page->Focused()) << "the page has the keys from the start";
    PressKey(*page, VK_NEXT);
    EXPECT_GT(Page()->VScrollBarPosition(), 0) << "Page Down works at once";

    // These two commands show b.htm and then c.htm, which leaves a history of index, b and c for
    // the keys below.
    form->ExecCommand("d:b.htm");
    form->ExecCommand("d:c.htm");
    PressKey(*Page(), VK_LEFT, SetOf(ssAlt));
    EXPECT_EQ(Shown(), "b.htm");
    EXPECT_EQ(Selected(), "Second");
    EXPECT_TRUE(Page()->Focused()) << "the keys stay with the page shown";
    // Backspace steps back from b to index, Shift+Backspace steps forward to b, and Alt+Right
    // steps forward to c.
    PressKey(*Page(), VK_BACK);
    EXPECT_EQ(Shown(), "index.htm");
    PressKey(*Page(), VK_BACK, SetOf(ssShift));
    EXPECT_EQ(Shown(), "b.htm");
    PressKey(*Page(), VK_RIGHT, SetOf(ssAlt));
    EXPECT_EQ(Shown(), "c.htm");

    // Backspace in an edit box deletes; Alt+Left still goes back from there.
    form->ExecCommand("GOINDEX");
    // GOINDEX puts the Index word box in front. Backspace there edits "ab" to "a" and leaves the
    // page on c.htm.
    TEdit* edit = pane->IndexEdit();
    edit->SetText("ab");
    PressKey(*edit, VK_BACK);
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_EQ(Shown(), "c.htm");
    PressKey(*edit, VK_LEFT, SetOf(ssAlt));
    EXPECT_EQ(Shown(), "b.htm");

    const int size = view->DefFontSize();
    // Each step changes the size by 2: Ctrl+plus and Ctrl+Shift+keypad plus each add 2, making +4,
    // and Ctrl+keypad minus takes 2 away again.
    PressKey(*Page(), VK_OEM_PLUS, SetOf(ssCtrl));
    EXPECT_EQ(view->DefFontSize(), size + 2);
    PressKey(*Page(), VK_ADD, SetOf(ssCtrl, ssShift));
    EXPECT_EQ(view->DefFontSize(), size + 4);
    PressKey(*Page(), VK_SUBTRACT, SetOf(ssCtrl));
    EXPECT_EQ(view->DefFontSize(), size + 2);
    EXPECT_EQ(Shown(), "b.htm") << "the topic shown stays";

    // The window is shown first, so its being hidden afterwards proves that Ctrl+W closed it.
    form->Show();
    PressKey(*Page(), 'W', SetOf(ssCtrl));
    Application().ProcessMessages(); // closing is posted, as the CLOSE command is
    EXPECT_FALSE(form->Visible());
}

TEST_F(ReaderInputTest, TheIndexPageWorksFromTheKeyboard) {
    Open("");
    form->ExecCommand("GOINDEX");
    TEdit* edit = pane->IndexEdit();
    TListBox* list = pane->IndexList();
    EXPECT_TRUE(edit->Focused()) << "the word box takes the keys";

    // "al" matches alpha, whose only topic, b.htm, opens at Enter.
    edit->SetText("al");
    PressKey(*edit, VK_RETURN);
    EXPECT_EQ(Shown(), "b.htm") << "Enter opens the keyword found";

    // Down in the word box hands the keys to the list, and the first item, alpha, is selected.
    PressKey(*edit, VK_DOWN);
    EXPECT_TRUE(list->Focused());
    EXPECT_EQ(list->ItemIndex(), 0);
    PressKey(*list, VK_DOWN); // "beta" has two topics: passed by without a menu
    EXPECT_EQ(list->ItemIndex(), 1);
    // The keyword menu may never have been made, or it is hidden.
    EXPECT_TRUE(form->KeywordMenu() == nullptr || !form->KeywordMenu()->IsShown());
    EXPECT_EQ(Shown(), "b.htm");
    PressKey(*list, VK_DOWN); // "gamma" has one: it shows
    EXPECT_EQ(Shown(), "c.htm");
    EXPECT_TRUE(list->Focused()) << "the list keeps the keys while topics show";
    // Up returns to beta, and Enter then shows a menu with its two topics.
    PressKey(*list, VK_UP);
    PressKey(*list, VK_RETURN); // Enter on "beta" offers its topics
    ASSERT_NE(form->KeywordMenu(), nullptr);
    EXPECT_EQ(form->KeywordMenu()->Items()->Count(), 2);
    EXPECT_TRUE(form->KeywordMenu()->IsShown());
}

} // namespace
} // namespace qv
