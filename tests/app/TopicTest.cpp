// Topics in the main window, through a real book built here: the default topic at
// start, the contents tree, the keyword index (one topic and several), search results,
// the history buttons, frame sets with targeted links, pictures shown alone, missing
// topics and web addresses in the contents.

#include "app/CustomDialogs.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "navpane/ContentsData.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/ClassRegistry.h"
#include "platform/ListBox.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/TemplateText.h"
#include "platform/TreeView.h"

#include "tests/app/AppSeams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace qv {
namespace {

// The window for every topic test. GoNext is a list box, so its colour shows whether it is greyed.
// Beside it sit a navigation pane and a viewer that keeps up to 20 history entries.
constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 640
  Height = 480
  object GoBack: TButton
    Left = 8
    Top = 8
    Caption = 'GOBACK'
  end
  object GoNext: TListBox
    Left = 88
    Top = 8
    Width = 40
    Height = 20
  end
  object Pane: TQVPagecontrol
    Left = 0
    Top = 40
    Width = 200
    Height = 400
    TabIndex = 0
  end
  object VIEW: TFrameViewer
    Left = 200
    Top = 40
    Width = 400
    Height = 400
    HistoryMaxCount = 20
  end
end
)";

// Eighty short paragraphs make c.htm taller than the 400-pixel view. Jumping to the anchor after
// them therefore has to scroll, and printing the page takes several pages.
std::string LongText() {
    std::string text;
    for (int i = 0; i < 80; ++i) {
        text += "<p>Line " + std::to_string(i);
    }
    return text;
}

// Each test gets a fresh window on a freshly written book. SetUp stops the test when the view or
// the pane is missing.
class TopicTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = Open();
        view = form->View();
        ASSERT_NE(view, nullptr);
        pane = form->NavPane();
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override {
        form.reset();
    }

    // Writes the book at the same path each time. The contents end with a web address, and the
    // keyword entry gives "one" a single topic, "two" three topics, and "none" a reference without
    // its closing TAB.
    std::unique_ptr<TFrmMain> Open() {
        const std::string path = (dir / "book").string();
        TQVFile w;
        w.Open(path, -1);
        w.SetVersion(100);
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"|CONFIG", "TITLE=Topics\r\nCONTENTS=index.htm\r\nENABLESELECT=1\r\n"},
            {"|LANGUAGE", "UNTITLEDTOPIC=(untitled)\r\n"},
            {"|MAINFORM", CompileTemplateText(kTemplate)},
            {"|TOC", WriteTocRecords({{0, 0, "Start", "index.htm"},
                                      {0, 0, "Second", "b.htm"},
                                      {0, 0, "Frames", "frames.htm"},
                                      {0, 0, "Web", "WWW.example.org"}})},
            {"|KEYWORDS", "one\tb.htm\t\r\ntwo\tb.htm\tc.htm#there\tc.htm\t\r\nnone\tb.htm\r\n"},
            {"index.htm", "<title>Start</title><p>The start page <a href=\"b.htm\">b</a>"},
            {"b.htm", "<title>Second</title><p>Second page"},
            {"c.htm", "<p>Untitled third" +
                          LongText() + "<p><a name=\"there\">There</a>"},
            {"frames.htm", "<frameset cols=\"120,*\"><frame src=\"toc.htm\">"
                           "<frame name=\"main\" src=\"index.htm\"></frameset>"},
            {"toc.htm", "<base target=\"main\"><a href=\"b.htm\">Second</a>"},
            {"pic.png", "not really a picture"},
        };
        for (const auto& [name, data] : entries) {
            // Entry titles are what the index shows for a topic.
            const std::size_t t = data.find("<title>");
            // The title is the text between <title> and </title>. For "<title>Start</title>..." t
            // is 0 and the length is 12 - 0 - 7 = 5, giving "Start". An entry without a title,
            // such as c.htm, gets an empty one.
            const std::string title =
                t == std::string::npos ? "" : data.substr(t + 7, data.find("</title>") - t - 7);
            w.AddEntry(name, title, data);
        }
        w.Close();
        auto main = std::make_unique<TFrmMain>(nullptr);
        // The window starts with no command, so the default topic index.htm is shown.
        main->SetStartArguments(path, "");
        main->FormCreate(main.get());
        return main;
    }

    // The viewer number picks a frame; a page without frames has only viewer 0.
    std::string Shown(int viewer = 0) const { return view->Viewers(viewer)->CurrentFile(); }
    std::string Selected() const {
        TTreeNode* node = pane->ContentTree()->Selected();
        // Returns an empty string when no tree node is selected.
        return node != nullptr ? node->Text() : "";
    }
    void ClickKeyword(int row) {
        // Sets the row first, then calls the click handler directly, as a real click would after
        // the selection changed.
        pane->IndexList()->SetItemIndex(row);
        form->KeywordListClick(pane->IndexList());
    }

    // Declared before dir, which is initialised from it. Members are built in declaration order,
    // so moving seams below dir would read Scratch before it exists. opened and beeps are
    // references into seams.
    testing::TAppSeams seams{"qv-topics-"};
    std::filesystem::path dir = seams.Scratch;
    std::unique_ptr<TFrmMain> form;
    TFrameViewer* view = nullptr;
    TQVPagecontrol* pane = nullptr;
    std::vector<std::string>& opened = seams.Opened;
    int& beeps = seams.Beeps;
};

TEST_F(TopicTest, TheDefaultTopicShowsAtStartWithHistoryButtonsOff) {
    ASSERT_EQ(view->ViewerCount(), 1);
    EXPECT_EQ(Shown(), "index.htm");
    EXPECT_EQ(view->DocumentTitle(), u"Start");
    EXPECT_EQ(Selected(), "Start");
    EXPECT_EQ(form->CurrentTopic(), "index.htm");
    auto* back = dynamic_cast<TButton*>(form->FindComponent("GoBack"));
    auto* next = dynamic_cast<TListBox*>(form->FindComponent("GoNext"));
    EXPECT_FALSE(back->Enabled());
    EXPECT_FALSE(next->Enabled());
    EXPECT_EQ(next->Color(), clBtnFace) << "a disabled list is greyed";
    EXPECT_FALSE(view->NoSelect());
    ASSERT_NE(view->PopupMenu(), nullptr);
    EXPECT_EQ(view->PopupMenu()->Items()->Count(), 10)
        << "copy, four commands, separator, find, bookmarks, separator, about";
}

TEST_F(TopicTest, ContentsIndexAndSearchShowTopics) {
    pane->ContentTree()->SetSelected(pane->ContentTree()->Items().Item(1));
    EXPECT_EQ(Shown(), "b.htm");

    // Goes back to the start page so that the keyword click has something to change.
    form->LoadTopic("index.htm");
    ClickKeyword(0); // "one": a single topic loads at once
    EXPECT_EQ(Shown(), "b.htm");
    EXPECT_EQ(Selected(), "Second");

    // A keyword with several topics opens a popup menu instead. A titled page shows its title, an
    // anchor in an untitled page shows a blank title with the anchor in brackets, and an untitled
    // page shows its name.
    ClickKeyword(1); // "two": a menu of its topics
    TPopupMenu* menu = form->KeywordMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items()->Count(), 3);
    EXPECT_EQ(menu->Items()->Items(0)->Caption(), "Second");
    EXPECT_EQ(menu->Items()->Items(1)->Caption(), " (there)") << "the anchor of an untitled page";
    EXPECT_EQ(menu->Items()->Items(2)->Caption(), "c.htm (untitled)");
    // Choosing the anchor item loads c.htm, scrolls to the anchor and keeps the anchor in the
    // current topic.
    menu->Items()->Items(1)->Click();
    EXPECT_EQ(Shown(), "c.htm");
    EXPECT_GT(view->FocusedViewer()->VScrollBarPosition(), 0) << "scrolled to the anchor";
    EXPECT_EQ(form->CurrentTopic(), "c.htm#there");

    // The menu from "two" is freed first. The click on "none" then builds an empty menu and leaves
    // the view on c.htm.
    form->freekeywordmenu();
    ClickKeyword(2); // "none": its one reference has no closing TAB
    EXPECT_EQ(form->KeywordMenu()->Items()->Count(), 0);
    EXPECT_EQ(Shown(), "c.htm");

    TListBox* results = pane->SearchList();
    TQVFile* book = form->DocFile();
    // A result row carries its topic's entry index as its data, taken from FindIndex.
    results->AddItem("Second", book->FindIndex("b.htm"));
    results->SetItemIndex(0);
    form->SearchListClick(results);
    EXPECT_EQ(Shown(), "b.htm");
}

TEST_F(TopicTest, TheHistoryButtonsFollowTheViewsHistory) {
    auto* back = dynamic_cast<TButton*>(form->FindComponent("GoBack"));
    auto* next = dynamic_cast<TListBox*>(form->FindComponent("GoNext"));
    // Two d: commands give the history two steps to go back, which enables GoBack.
    form->ExecCommand("d:b.htm");
    form->ExecCommand("d:c.htm");
    EXPECT_TRUE(back->Enabled());
    form->ExecCommand("GOBACK");
    EXPECT_EQ(Shown(), "b.htm");
    EXPECT_EQ(Selected(), "Second");
    // After going back, GoNext is enabled and turns window-coloured.
    EXPECT_TRUE(next->Enabled());
    EXPECT_EQ(next->Color(), clWindow);
    // The slash form in lower case runs the same command. At the newest entry GoNext is disabled
    // again.
    form->ExecCommand("/gonext");
    EXPECT_EQ(Shown(), "c.htm");
    EXPECT_FALSE(next->Enabled());
    // GODEFAULT loads the default topic from CONTENTS.
    form->ExecCommand("GODEFAULT");
    EXPECT_EQ(Shown(), "index.htm");
}

TEST_F(TopicTest, AFrameSetLoadsItsFramesAndTargetedLinksLandInTheirFrame) {
    ASSERT_TRUE(form->LoadTopic("frames.htm"));
    // frames.htm declares two frames, so the view has two viewers: toc.htm on the left and the
    // frame named main.
    ASSERT_EQ(view->ViewerCount(), 2);
    EXPECT_EQ(Shown(0), "toc.htm");
    EXPECT_EQ(Shown(1), "index.htm");
    // toc.htm's base target sends the link into the main frame and leaves toc.htm where it was;
    // the step also enables GoBack.
    view->Viewers(0)->HotSpotClick("b.htm");
    EXPECT_EQ(Shown(0), "toc.htm");
    EXPECT_EQ(Shown(1), "b.htm");
    EXPECT_TRUE(dynamic_cast<TButton*>(form->FindComponent("GoBack"))->Enabled());
}

TEST_F(TopicTest, MissingTopicsBeepPicturesShowAloneAndWebContentsGoToTheDesktop) {
    // A topic that is not in the book beeps once and leaves the current page shown.
    EXPECT_FALSE(form->LoadTopic("nothing.htm"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Shown(), "index.htm");

    ASSERT_TRUE(form->LoadTopic("pic.png"));
    // A picture topic is shown through a generated page that centres one img element; the entry's
    // bytes are never checked as a picture.
    EXPECT_EQ(view->Viewers(0)->DocumentSource(),
              "<html><body><center><img src=\"pic.png\"></center></body></html>");

    // The fourth item's target is a web address. It goes to the desktop opener recorded in opened,
    // and the view is left alone.
    pane->ContentTree()->SetSelected(pane->ContentTree()->Items().Item(3));
    EXPECT_EQ(opened, std::vector<std::string>{"WWW.example.org"});
    EXPECT_EQ(Shown(), "pic.png") << "the view stays";

    struct Case {
        const char* Name;
        int Type;
    } cases[] = {{"a.htm", 0}, {"noext", 0}, {"x.ht", 0}, {"p.PNG", 1}, {"p.pn", 1},
                 {"t.txt", 2}, {"a.pdf", 9}, {"dir.v2\\file", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(form->GetDataType(c.Name), c.Type) << c.Name;
    }
}

TEST_F(TopicTest, LinksInTopicsKeepTheContentsTreeInStep) {
    bool handled = true;
    // For a topic in the book, handled is set false so that the view loads the link itself, and
    // the tree moves to Second.
    form->VIEWHotSpotTargetClick(view, "", "b.htm", handled);
    EXPECT_FALSE(handled) << "the view follows a topic link itself";
    EXPECT_EQ(Selected(), "Second");
    // A mailto address is handed to the desktop and marked handled. A missing topic is also marked
    // handled, with a beep.
    form->VIEWHotSpotTargetClick(view, "", "mailto:someone@example.org", handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(opened.back(), "mailto:someone@example.org");
    form->VIEWHotSpotTargetClick(view, "", "missing.htm", handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(beeps, 1);
}

TEST_F(TopicTest, PrintGoesThroughTheDialogAndFailuresBecomeMessages) {
    const std::string pdf = (dir / "out.pdf").string();
    const auto pages = [&pdf] {
        std::ifstream in(pdf, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        int count = 0;
        // Page objects, not the page tree ("/Pages").
        for (std::size_t at = 0; (at = bytes.find("/Type /Page", at)) != std::string::npos; ++at) {
            // "/Type /Pages" is 12 characters, so a match followed by s is the page tree and adds
            // nothing; the comparison's bool adds 0 or 1.
            count += bytes.compare(at, 12, "/Type /Pages") != 0;
        }
        // Output that does not start with %PDF, including a missing file, whose bytes are empty,
        // counts as -1 and so fails every page check.
        return bytes.rfind("%PDF", 0) == 0 ? count : -1;
    };
    int dialogs = 0;
    bool confirm = false;
    // The dialog handler points the output at the PDF path and returns confirm, so a false confirm
    // acts as Cancel.
    SetPrintDialogHandler([&](TPrinterSetup& setup) {
        ++dialogs;
        setup.SetOutputFile(pdf);
        return confirm;
    });
    std::vector<std::string> messages;
    SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
        messages.push_back(r.Text);
        return IDOK;
    });

    form->ExecCommand("d:c.htm");
    // PRINT shows the dialog once; because it was cancelled, nothing is written.
    form->ExecCommand("PRINT");
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "cancelled in the dialog";

    confirm = true;
    form->ExecCommand("/print");
    EXPECT_EQ(pages(), 3) << "81 short paragraphs take three pages";

    // The whole book: the contents' topics, each from a new page; the web address is left
    // out.
    form->PrintChapter(-1);
    EXPECT_GE(pages(), 2);

    // With margins of 12 on each side, the test expects a single message box instead of output.
    view->SetPrintMarginLeft(12.0);
    view->SetPrintMarginRight(12.0);
    form->ExecCommand("PRINT");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The print margins leave no room on the page");
    // Restored so that later tests neither reach this handler nor print into this test's folder.
    SetPrintDialogHandler({});
    TPrinterSetup::Selected().SetOutputFile("");
}

} // namespace
} // namespace qv
