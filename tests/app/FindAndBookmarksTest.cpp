// Finding in the topic shown and the reader's bookmarks, through a real book built here:
// a topic opened from the Search page with its hits marked and F3 stepping through them,
// the find bar over a frame set, and bookmarks kept in the reader's configuration folder.

#include "app/Bookmarks.h"
#include "app/CustomDialogs.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "engine/view/PageFind.h"
#include "navpane/ContentsData.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Application.h"
#include "platform/Edit.h"
#include "platform/FindBar.h"
#include "platform/KeyInput.h"
#include "platform/ListBox.h"
#include "platform/Menu.h"
#include "platform/TemplateText.h"

#include "tests/app/AppSeams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <unistd.h>

namespace qv {
namespace {

namespace fs = std::filesystem;

// The form template stored in the book's |MAINFORM entry: a 200-pixel navigation pane on the left
// and the topic view to its right, starting at x = 200.
constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 800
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
    Width = 560
    Height = 300
    HistoryMaxCount = 20
  end
end
)";

// The virtual key code of F3, two past F1.
constexpr std::uint16_t kF3 = VK_F1 + 2;

// A long topic: "needle" in line 3 and, far down, in lines 100 and 110 (twice); a "<" too.
std::string LongPage() {
    std::string text = "<title>Long</title>";
    for (int i = 0; i < 120; ++i) {
        text += "<p>Line " + std::to_string(i);
        if (i == 3 || i == 100) {
            text += " holds a Needle";
        } else if (i == 110) {
            // "a&lt;b" is an entity, so the page text reads "a<b", which the later query term
            // "a<b" must match.
            text += " needle and needle again, a&lt;b";
        }
    }
    return text;
}

// Sets (or, with null, removes) an environment variable for the life of a test.
class TScopedEnv {
public:
    // Saves the old value first so the destructor can restore it. std::getenv returns null for an
    // unset variable, leaving old_ empty.
    TScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~TScopedEnv() {
        // A variable that was unset before is removed again rather than left set.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object. Every use here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

class FindAndBookmarksTest : public ::testing::Test {
protected:
    void Open() {
        // Writes a fresh book into the scratch folder on each call, then opens a new main form on
        // it. A second call after resetting the form reuses the same path.
        path = (dir / "book").string();
        TQVFile w;
        w.Open(path, -1);
        w.SetVersion(100);
        // Entries starting with "|" hold the book's configuration, form template and contents
        // list, and the rest are topics. CONTENTS names the topic shown first.
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"|CONFIG", "TITLE=Find\r\nCONTENTS=index.htm\r\nENABLESELECT=1\r\n"},
            {"|MAINFORM", CompileTemplateText(kTemplate)},
            {"|TOC", WriteTocRecords({{0, 0, "Start", "index.htm"},
                                      {0, 0, "Long", "long.htm"},
                                      {0, 0, "Frames", "frames.htm"}})},
            {"index.htm", "<title>Start</title><p>Start page"},
            {"long.htm", LongPage()},
            {"frames.htm", "<title>Frames</title><frameset cols=\"50%,50%\">"
                           "<frame src=\"left.htm\"><frame src=\"right.htm\"></frameset>"},
            {"left.htm", "<p>apple Apple</p>"},
            {"right.htm", "<p>an apple a day</p><p>APPLE</p>"},
        };
        for (const auto& [name, data] : entries) {
            w.AddEntry(name, name == "long.htm" ? "Long" : "", data);
        }
        w.Close();
        form = std::make_unique<TFrmMain>(nullptr);
        form->SetStartArguments(path, "");
        form->FormCreate(form.get());
        // Runs pending messages before the view and pane are read.
        Application().ProcessMessages();
        view = form->View();
        pane = form->NavPane();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(pane, nullptr);
    }
    THTMLViewer* Page() const { return view->Viewers(0); }
    std::string Shown() const { return Page()->CurrentFile(); }
    // Runs the Search page for the query and opens its first result.
    void SearchAndOpen(const std::string& query) {
        // Drives the Search page the way a reader would: show it, type the query, run the search,
        // select the first result and fire the list's click handler.
        pane->ShowSearch();
        pane->SearchEdit()->SetText(query);
        pane->SearchTopics();
        TListBox* results = pane->SearchList();
        ASSERT_GT(results->Count(), 0);
        results->SetItemIndex(0);
        form->SearchListClick(results);
    }

    // Members are built in declaration order, so seams exists before dir and config read
    // seams.Scratch. Members are destroyed in reverse, so seams is torn down after form.
    testing::TAppSeams seams{"qv-find-"};
    fs::path dir = seams.Scratch;
    // Points the configuration folder into the scratch folder, so bookmarks written here land
    // there and are removed with it.
    TScopedEnv config{"XDG_CONFIG_HOME", (seams.Scratch / "config").c_str()};
    std::string path;
    std::unique_ptr<TFrmMain> form;
    TFrameViewer* view = nullptr;
    TQVPagecontrol* pane = nullptr;
    // A reference into seams, so beeps counted by the beep handler show up here.
    int& beeps = seams.Beeps;
};

TEST_F(FindAndBookmarksTest, ATopicFromTheSearchPageOpensAtItsHitsAndF3StepsThroughThem) {
    Open();
    SearchAndOpen("needle");
    ASSERT_EQ(Shown(), "long.htm");
    TPageFind* find = form->PageFind();
    EXPECT_EQ(find->Count(), 4) << "every hit, in any letter case";
    EXPECT_EQ(find->Current(), 0);
    EXPECT_EQ(Page()->SelLength(), 0) << "marks are not the selection";
    EXPECT_EQ(Page()->VScrollBarPosition(), 0) << "the first hit is already in view";

    PressKey(*Page(), kF3);
    EXPECT_EQ(find->Current(), 1);
    const int far = Page()->VScrollBarPosition();
    EXPECT_GT(far, 0) << "the second hit lies far down";
    PressKey(*Page(), kF3);
    PressKey(*Page(), kF3);
    PressKey(*Page(), kF3);
    // From index 1, three more presses visit 2 and 3 and then wrap round to 0.
    EXPECT_EQ(find->Current(), 0) << "F3 goes round the end";
    PressKey(*Page(), kF3, SetOf(ssShift));
    // Shift+F3 from index 0 wraps back to the last hit, index 3.
    EXPECT_EQ(find->Current(), 3) << "Shift+F3 goes back round the start";

    // "<" of a query stands for the character on the page; several terms mark each.
    SearchAndOpen("a<b \"line 3 holds\"");
    EXPECT_EQ(find->Count(), 2);

    form->ExecCommand("d:index.htm");
    EXPECT_EQ(find->Count(), 0) << "the marks go with the page";
    const int before = beeps;
    PressKey(*Page(), kF3);
    EXPECT_EQ(beeps, before + 1) << "nothing to step to";
}

TEST_F(FindAndBookmarksTest, TheFindBarFindsAsTypedAcrossFramesAndClosesWithEsc) {
    Open();
    form->ExecCommand("d:frames.htm");
    ASSERT_EQ(view->ViewerCount(), 2);
    // Ctrl+F on the left frame opens a single find bar for the whole frame set.
    PressKey(*view->Viewers(0), 'F', SetOf(ssCtrl));
    TFindBar* bar = form->FindBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Parent(), view->Parent()) << "over the topic view";

    struct Step {
        const char* Action; // text typed, or "next", "previous", "case"
        std::string Status;
        bool NotFound;
    };
    // "apple" appears twice in left.htm and twice in right.htm, making 4. With match case on, only
    // the two lower-case "apple" remain, hence "1 of 2". Typing the empty text gives an empty
    // status and clears the not-found flag.
    const Step steps[] = {
        {"apple", "1 of 4", false},    {"next", "2 of 4", false},
        {"next", "3 of 4", false}, // the first find of the right frame
        {"previous", "2 of 4", false}, {"case", "1 of 2", false},
        {"appleZ", "Not found", true}, {"", "", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Action);
        const std::string action = s.Action;
        // Enter steps forward and Shift+Enter steps back, both pressed on the bar itself. Any
        // other action string is typed as the search text.
        if (action == "next") {
            PressKey(*bar, VK_RETURN);
        } else if (action == "previous") {
            PressKey(*bar, VK_RETURN, SetOf(ssShift));
        } else if (action == "case") {
            bar->SetMatchCase(true);
        } else {
            bar->SetText(action);
        }
        EXPECT_EQ(bar->Status(), s.Status);
        EXPECT_EQ(bar->NotFound(), s.NotFound);
    }
    bar->SetMatchCase(false);
    bar->SetText("apple");
    // With match case off again, the four marks are split two per frame.
    EXPECT_EQ(view->Viewers(0)->MarkCount() + view->Viewers(1)->MarkCount(), 4);
    PressKey(*bar, VK_ESCAPE);
    EXPECT_FALSE(bar->Visible());
    // Esc hides the bar and clears the marks in every frame.
    EXPECT_EQ(view->Viewers(0)->MarkCount() + view->Viewers(1)->MarkCount(), 0);

    // Opened again on another page, the bar finds its words there at once.
    form->ExecCommand("d:long.htm");
    // The bar reopens with its remembered text. long.htm has no "apple", so the search runs at
    // once and finds nothing.
    PressKey(*Page(), 'F', SetOf(ssCtrl));
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Status(), "Not found") << "its words are looked for on this page";
    bar->SetText("needle");
    EXPECT_EQ(bar->Status(), "1 of 4");
    bar->SetText("apple");
    form->ExecCommand("d:frames.htm");
    EXPECT_EQ(bar->Status(), "4 found") << "found again on the new page, where it stands";
}

TEST_F(FindAndBookmarksTest, BookmarksKeepTopicAndPlaceInTheReadersFolder) {
    Open();
    // Recorded so the test can show that adding bookmarks leaves the book file unchanged.
    const auto bookSize = fs::file_size(path);
    form->ExecCommand("d:long.htm");
    // Scrolls far enough that the saved place is nonzero and can be told apart from the top of the
    // page.
    Page()->ScrollTo(400);
    const int place = Page()->VScrollBarPosition();
    ASSERT_GT(place, 0);
    // Ctrl+D bookmarks the topic shown together with its scroll position. The second bookmark is
    // taken on index.htm at the top.
    PressKey(*Page(), 'D', SetOf(ssCtrl));
    form->ExecCommand("d:index.htm");
    PressKey(*Page(), 'D', SetOf(ssCtrl));
    ASSERT_EQ(form->Bookmarks().Items().size(), 2u);
    EXPECT_EQ(form->Bookmarks().Items()[0].Title, "Start") << "newest first";

    const fs::path file = form->Bookmarks().File();
    // The file lies under XDG_CONFIG_HOME/qv/bookmarks, which the fixture pointed into the scratch
    // folder.
    EXPECT_EQ(file.parent_path(), dir / "config" / "qv" / "bookmarks");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(path), bookSize) << "the book is never written";

    // A new window of the same book reads them back; choosing one returns to its place.
    form.reset();
    Open();
    ASSERT_EQ(form->Bookmarks().Items().size(), 2u);
    // Index 1 is the older bookmark: long.htm at its saved place.
    form->GoToBookmark(1);
    EXPECT_EQ(Shown(), "long.htm");
    EXPECT_EQ(Page()->VScrollBarPosition(), place);
    EXPECT_EQ(form->CurrentTopic(), "long.htm");

    // The context menu lists them and removes the topic's own.
    TPopupMenu* menu = view->PopupMenu();
    ASSERT_NE(menu, nullptr);
    // Runs the menu's OnPopup handler directly so the Bookmarks submenu is filled before it is
    // read.
    menu->OnPopup(menu);
    TMenuItem* list = nullptr;
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        if (menu->Items()->Items(i)->Caption() == "Bookmarks") {
            list = menu->Items()->Items(i);
        }
    }
    ASSERT_NE(list, nullptr);
    // Item 3, the first bookmark entry, is "Start", the newest one.
    ASSERT_EQ(list->Count(), 5); // add, remove, line, two bookmarks
    EXPECT_EQ(list->Items(3)->Caption(), "Start");
    // Item 1 removes the bookmark of the topic shown, long.htm, leaving only index.htm.
    list->Items(1)->Click();
    ASSERT_EQ(form->Bookmarks().Items().size(), 1u);
    EXPECT_EQ(form->Bookmarks().Items()[0].Topic, "index.htm");
}

TEST(Bookmarks, ADamagedFileKeepsWhatCanBeReadAndNeverFails) {
    // The process id keeps this folder apart from those of other test runs.
    const fs::path dir = fs::temp_directory_path() / ("qv-marks-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "book.txt";
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<std::string> Topics;
    };
    // The cases set out the reading rules. The file must start with "qv-bookmarks 1", and "\r\n"
    // line endings are accepted. Each line is place, tab, topic, tab, title. A line is skipped if
    // its place is not a number or overflows, it lacks tabs, its topic is empty, or its topic
    // repeats an earlier one in another letter case. The explicit length 20 keeps the embedded
    // zero byte in the binary case.
    const Case cases[] = {
        {"good", "qv-bookmarks 1\n12\ta.htm\tA\n0\tb.htm#x\tB\r\n", {"a.htm", "b.htm#x"}},
        {"no header", "12\ta.htm\tA\n", {}},
        {"bad lines skipped",
         "qv-bookmarks 1\nx\ta.htm\tA\n99999999999\tb.htm\tB\n\t\t\n5 c.htm\n7\tok.htm\tOk\n"
         "8\t\tNo topic\n9\tOK.HTM\tTwice\n",
         {"ok.htm"}},
        {"binary", std::string("qv-bookmarks 1\n\0\xff\t\x01\n", 20), {}},
        {"too large", "qv-bookmarks 1\n" + std::string(300 * 1024, 'x'), {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case overwrites the same file, truncating what the previous case left.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Text;
        TBookmarks marks(file);
        marks.Load();
        std::vector<std::string> topics;
        for (const TBookmark& m : marks.Items()) {
            topics.push_back(m.Topic);
        }
        EXPECT_EQ(topics, c.Topics);
        // Adding over a damaged file writes a sound one.
        EXPECT_TRUE(marks.Add({"new.htm", 3, "New\tline\n"}));
        TBookmarks again(file);
        again.Load();
        ASSERT_FALSE(again.Items().empty());
        EXPECT_EQ(again.Items()[0], (TBookmark{"new.htm", 3, "New line "}));
        EXPECT_EQ(again.Items().size(), c.Topics.size() + 1);
    }
    // A file that does not exist loads as an empty list instead of failing.
    TBookmarks missing(dir / "none" / "x.txt");
    missing.Load();
    EXPECT_TRUE(missing.Items().empty());
    // A path below a regular file can never become a folder, so Add returns false.
    TBookmarks blocked(file / "below-a-file.txt");
    EXPECT_FALSE(blocked.Add({"a.htm", 0, "A"})) << "a folder that cannot be made";
    fs::remove_all(dir);
}

TEST(Bookmarks, EachBookHasItsOwnFileInsideTheConfigurationFolder) {
    struct Case {
        const char* ConfigHome;
        const char* Home;
        std::string Book;
        std::string Folder; // empty: no file
    };
    // An absolute XDG_CONFIG_HOME is used as given, while a relative or empty one falls back to
    // HOME/.config. With neither variable set there is no file. A book path full of ".." still
    // yields a single file name inside the folder, with no slash and no leading dot.
    const Case cases[] = {
        {"/cfg", "/home/r", "/books/manual", "/cfg/qv/bookmarks"},
        {"relative/cfg", "/home/r", "/books/manual", "/home/r/.config/qv/bookmarks"},
        {"", "/home/r", "/books/../evil/..manual", "/home/r/.config/qv/bookmarks"},
        {nullptr, nullptr, "/books/manual", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Book);
        TScopedEnv config("XDG_CONFIG_HOME", c.ConfigHome);
        TScopedEnv home("HOME", c.Home);
        const fs::path file = BookmarkFile(c.Book);
        EXPECT_EQ(file.parent_path().string(), c.Folder);
        if (!c.Folder.empty()) {
            const std::string name = file.filename().string();
            EXPECT_EQ(name.find('/'), std::string::npos);
            EXPECT_NE(name.front(), '.');
        }
    }
    TScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    // The name comes from the book's whole path, so two books named "manual" in different folders
    // get different files. "/a/./manual" counts as the same book as "/a/manual".
    EXPECT_NE(BookmarkFile("/a/manual"), BookmarkFile("/b/manual")) << "same name, other book";
    EXPECT_EQ(BookmarkFile("/a/manual"), BookmarkFile("/a/./manual"));
}

} // namespace
} // namespace qv
