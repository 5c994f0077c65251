/*
 * Tests that opening a book in the main window reads its settings, language, window template and
 * start topic, and that each fatal case stops start-up with its own message. Every test writes its
 * books into a fresh temporary folder through Book or StandardBook, then starts a window with
 * Start, which runs SetStartArguments and then FormCreate. SetUp replaces the message box, dialog
 * and beep handlers so nothing waits on a user. What those handlers receive lands in messages,
 * dialogs and beeps for the assertions, and TearDown clears the handlers again.
 */
#include "app/CustomDialogs.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "navpane/ContentsData.h"
#include "navpane/QVPagecontrol.h"
#include "navpane/QVPictureButton.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/ClassRegistry.h"
#include "platform/ComponentReader.h"
#include "platform/FontLimits.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/TreeView.h"
#include "platform/MessageBox.h"
#include "platform/PasswordHash.h"
#include "platform/Screen.h"
#include "platform/Sound.h"
#include "platform/Timer.h"
#include "platform/TemplateText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

namespace qv {
namespace {

// The shared window template is a 400 by 300 form. Its label caption is the title placeholder,
// GoBack's caption and hint are language keys, and PRINT's caption has no line in the language
// that StandardBook writes.
constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Left = 10
  Top = 10
  Width = 400
  Height = 300
  Caption = 'design'
  object Title: TLabel
    Left = 8
    Top = 8
    Caption = '<%title%>'
  end
  object GoBack: TButton
    Left = 8
    Top = 40
    Width = 75
    Height = 25
    Caption = 'GOBACK'
    Hint = 'GOBACK'
  end
  object PRINT: TButton
    Left = 88
    Top = 40
    Width = 75
    Height = 25
    Caption = 'Untranslated'
  end
end
)";

// Records every message, dialog and beep of start-up, answering dialogs as told.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterViewerClasses(ClassRegistry());
        // A fixed 1024 by 768 screen makes centred placement predictable;
        // OpensABookAndConnectsItsTemplate relies on its height.
        Screen().SetTestSize(TPoint{1024, 768});
        // Every message box is recorded and answered OK, so a start-up that reports an error still
        // returns control to the test.
        SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
            messages.push_back(r.Text);
            return IDOK;
        });
        // Dialogs are answered mrOk. An input dialog gets the text in typed only when typed is
        // set; otherwise Value keeps its default, which AsksForThePassword uses as its cancelled
        // case.
        SetDialogHandler([this](const TDialogRequest& r) {
            dialogs.push_back(r);
            TDialogAnswer a;
            a.ModalResult = mrOk;
            if (r.Input && typed) {
                a.Value = *typed;
            }
            return a;
        });
        SetBeepHandler([this] { ++beeps; });
        std::random_device rd;
        // A random suffix keeps separate test runs from sharing, or deleting, each other's books.
        dir = std::filesystem::temp_directory_path() / ("qv-startup-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The handlers capture this, so they are cleared before the fixture goes away; otherwise a
        // later message box would call into a destroyed object.
        SetMessageBoxHandler({});
        SetDialogHandler({});
        SetBeepHandler({});
        Screen().SetTestSize(std::nullopt);
        std::filesystem::remove_all(dir);
    }

    // Writes a book whose entries all have empty titles, at the given format version (100 unless a
    // test asks for another). The books counter gives each call in a test its own path: book1,
    // book2 and so on.
    std::string Book(const std::vector<std::pair<std::string, std::string>>& entries,
                     std::int32_t version = 100) {
        const std::string path = (dir / ("book" + std::to_string(++books))).string();
        TQVFile w;
        w.Open(path, -1);
        w.SetVersion(version);
        for (const auto& [name, data] : entries) {
            w.AddEntry(name, "", data);
        }
        w.Close();
        return path;
    }
    std::string StandardBook(const std::string& config) {
        // Configuration and language lines are separated by CR LF, one KEY=value per line. The
        // template is stored compiled, as CompileTemplateText returns it.
        return Book({{"|CONFIG", config},
                     {"|LANGUAGE", "GOBACK.caption=Back\r\nGOBACK.hint=Go back\r\nOK=Fine\r\n"
                                   "INVALIDPASSWORD=Wrong password\r\nPASSWORD=Password:"},
                     {"|MAINFORM", CompileTemplateText(kTemplate)},
                     {"index.htm", "<title>Start</title>"}});
    }
    std::unique_ptr<TFrmMain> Start(const std::string& book, const std::string& command = "") {
        // SetStartArguments must come before FormCreate, where the book is opened and the window
        // built. The form is returned owned, so the test decides when it is destroyed.
        auto form = std::make_unique<TFrmMain>(nullptr);
        form->SetStartArguments(book, command);
        form->FormCreate(form.get());
        return form;
    }
    std::string AbortMessage(const std::string& book) {
        // Returns the text of the EStartupAbort thrown by start-up, or "(no abort)" when the
        // window opens. An unexpected success therefore shows as a plain string mismatch, and the
        // window built in that case is dropped at once.
        try {
            Start(book);
        } catch (const EStartupAbort& e) {
            return e.what();
        }
        return "(no abort)";
    }

    // messages holds each message box text in order, dialogs each dialog request, and typed the
    // answer given to input dialogs. beeps counts beeps, and books numbers the files Book writes.
    std::vector<std::string> messages;
    std::vector<TDialogRequest> dialogs;
    std::optional<std::string> typed;
    int beeps = 0;
    int books = 0;
    std::filesystem::path dir;
};

TEST_F(StartupTest, OpensABookAndConnectsItsTemplate) {
    auto form = Start(StandardBook("TITLE=My Book\r\nCONTENTS=index.htm#top\r\nLEFT=512\r\n"
                                   "WIDTH=512\r\n"));
    // The configuration's TITLE reaches the window caption, the application title and the label's
    // placeholder.
    EXPECT_EQ(form->Caption(), "My Book");
    EXPECT_EQ(Application().Title(), "My Book");
    EXPECT_EQ(form->Left(), 512);
    EXPECT_EQ(form->Width(), 512);
    // LEFT and WIDTH come from the configuration but TOP and HEIGHT do not. The height stays the
    // template's 300, and the top is centred on the 768-pixel test screen, (768 - 300) / 2 = 234,
    // instead of the template's 10.
    EXPECT_EQ(form->Top(), (768 - 300) / 2);
    EXPECT_EQ(form->Height(), 300);
    auto* title = dynamic_cast<TLabel*>(form->FindComponent("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Caption(), "My Book");
    auto* back = dynamic_cast<TButton*>(form->FindComponent("GoBack"));
    ASSERT_NE(back, nullptr);
    // GoBack takes both GOBACK.caption and GOBACK.hint from the language entry.
    EXPECT_EQ(back->Caption(), "Back");
    EXPECT_EQ(back->Hint(), "Go back");
    auto* print = dynamic_cast<TButton*>(form->FindComponent("PRINT"));
    // The language has no line for PRINT's caption 'Untranslated', so the looked-up key itself,
    // "Untranslated.caption", is shown.
    EXPECT_EQ(print->Caption(), "Untranslated.caption");
    EXPECT_EQ(form->DefaultTopic(), "index.htm#top");
    // With no start command, the default topic from CONTENTS is run as a d: command, anchor
    // included.
    EXPECT_EQ(form->LastCommand(), "d:index.htm#top");
    EXPECT_TRUE(form->DocumentReady());
    EXPECT_FALSE(form->Opening());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(StartupTest, BindsTheNavigationPaneAndPictureButtons) {
    const std::string pane = R"(object FrmMain: TFrmMain
  Width = 400
  Height = 300
  object GOINDEX: TQVPictureButton
    Left = 8
    Top = 8
    Hint = 'GOINDEX'
  end
  object Pane: TQVPagecontrol
    Left = 0
    Top = 48
    Width = 200
    Height = 240
    TabIndex = 0
  end
  object VIEW: TFrameViewer
    Left = 200
    Top = 48
    Width = 200
    Height = 240
  end
end
)";
    // The book sets SHOWSEARCH=0, and the test expects the search part hidden while the index,
    // with a KEYWORDS entry present, stays visible. The TOC entry's two records give the tree its
    // two items.
    auto form = Start(Book(
        {{"|CONFIG", "TITLE=T\r\nCONTENTS=a.htm\r\nSHOWSEARCH=0\r\n"},
         {"|LANGUAGE", "CONTENT=Inhalt\r\nSEARCHBUTTON=Suchen\r\nGOINDEX.hint=Index zeigen\r\n"},
         {"|MAINFORM", CompileTemplateText(pane)},
         {"|TOC", WriteTocRecords({{0, 0, "A", "a.htm"}, {1, 0, "B", "b.htm"}})},
         {"|KEYWORDS", "kw\tb.htm\t\r\n"},
         {"a.htm", "<title>A</title>"},
         {"b.htm", "<title>B</title>"}}));
    TQVPagecontrol* nav = form->NavPane();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->ContentCaption(), "Inhalt");
    EXPECT_EQ(nav->IndexCaption(), "INDEX"); // untranslated keys read as themselves
    EXPECT_EQ(nav->SearchButton()->Caption(), "Suchen");
    EXPECT_TRUE(nav->IndexVisible());
    EXPECT_FALSE(nav->SearchVisible());
    ASSERT_EQ(nav->ContentTree()->Items().Count(), 2);

    ASSERT_NE(form->View(), nullptr);
    EXPECT_EQ(form->View()->CurrentFile(), "a.htm");
    // Selecting the second tree item loads its topic and makes it the current topic, with no
    // command run by the test.
    nav->ContentTree()->SetSelected(nav->ContentTree()->Items().Item(1));
    EXPECT_EQ(form->View()->CurrentFile(), "b.htm");
    EXPECT_EQ(form->CurrentTopic(), "b.htm");

    auto* button = dynamic_cast<TQVPictureButton*>(form->FindComponent("GOINDEX"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Hint(), "Index zeigen");
    // Clicking a picture button runs its component name as a command, which is recorded as
    // LastCommand.
    button->Click();
    EXPECT_EQ(form->LastCommand(), "GOINDEX");
}

TEST_F(StartupTest, FatalStartsEndWithTheirMessages) {
    // A book with a configuration but no template aborts. The error comes as a dialog captioned
    // Error with a single OK button, and the cause is on the text's second line.
    EXPECT_EQ(AbortMessage(Book({{"|CONFIG", "TITLE=x"}})), "No form template defined");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Caption, "Error");
    EXPECT_EQ(dialogs[0].Captions, std::vector<std::string>{"OK"});
    EXPECT_EQ(dialogs[0].Text,
              "No form template defined\ntemplate: the book has no window template");

    // Unreadable template data, a path with no file and a template with a misspelt property
    // (Captoin) all end with this same message.
    EXPECT_EQ(AbortMessage(Book({{"|MAINFORM", "garbage"}})), "No form template defined");
    EXPECT_EQ(AbortMessage((dir / "no-such-file").string()), "No form template defined");
    const std::string newer = Book({{"|MAINFORM", CompileTemplateText(kTemplate)}}, 101);
    // A book written at version 101, one above Book's default, is refused. Unlike the missing
    // template, this message arrives through the message box handler, not the dialog handler.
    EXPECT_EQ(AbortMessage(newer), "This viewer is not up-to-date. Please get a newer version.");
    // The cause goes on the box's second line.
    EXPECT_EQ(messages.back(), "This viewer is not up-to-date. Please get a newer version.\n" +
                                   newer + " needs a newer viewer (format version 101)");

    const std::string misspelt = CompileTemplateText(
        "object FrmMain: TFrmMain\n  object B: TButton\n    Captoin = 'x'\n  end\nend\n");
    EXPECT_EQ(AbortMessage(Book({{"|MAINFORM", misspelt}})), "No form template defined");
}

TEST_F(StartupTest, AsksForThePassword) {
    const std::string book = StandardBook("TITLE=Locked\r\nPASSWORD=sesame\r\n");
    // The wrong answer gives one beep and a second dialog. That dialog is an error box whose
    // single button reads Fine, because the language maps OK to Fine. The first dialog is the
    // masked prompt, whose text comes from the PASSWORD key.
    typed = "wrong";
    EXPECT_EQ(AbortMessage(book), "Wrong password");
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].Input);
    EXPECT_TRUE(dialogs[0].Masked);
    EXPECT_EQ(dialogs[0].Text, "Password:");
    EXPECT_EQ(dialogs[1].Captions, std::vector<std::string>{"Fine"});

    // With typed unset, the dialog's Value stays at its default, and start-up still aborts with
    // the same message.
    typed.reset(); // cancelled
    EXPECT_EQ(AbortMessage(book), "Wrong password");

    typed = "sesame";
    auto form = Start(book);
    EXPECT_EQ(form->Caption(), "Locked");
}

TEST_F(StartupTest, RefusesAsDamagedAPasswordHashThatAsksTooMuch) {
    // The hash carries its own cost; a book must not make checking it run for ever or
    // take gigabytes. Such a book is refused before the prompt.
    for (const char* settings :
         {"m=65536,t=4294967295,p=1", "m=2097152,t=1,p=1", "m=65536,t=2,p=255", "m=65536,t=0,p=1",
          "m=-1,t=2,p=1", "m=65536,t=2"}) {
        // Each settings string goes into an otherwise unchanged hash, so the cases differ only in
        // their parameters. All six, including the one without p, are expected to fail both
        // checks.
        const std::string hash =
            std::string("$argon2id$v=19$") + settings + "$c2FsdHNhbHQ$" + std::string(43, 'A');
        EXPECT_FALSE(HashCostAcceptable(hash)) << settings;
        EXPECT_FALSE(VerifyPassword(hash, "x")) << settings;
        dialogs.clear();
        EXPECT_EQ(AbortMessage(StandardBook("TITLE=Locked\r\nPASSWORDHASH=" + hash + "\r\n")),
                  "The document contains invalid data.")
            << settings;
        // The refusal comes before any prompt, so not even the password dialog is recorded.
        EXPECT_TRUE(dialogs.empty()) << settings;
    }
    // A hash made by HashPassword itself passes the cost check and opens with the right password.
    const std::string hash = HashPassword("sesame");
    EXPECT_TRUE(HashCostAcceptable(hash));
    typed = "sesame";
    EXPECT_EQ(Start(StandardBook("TITLE=Locked\r\nPASSWORDHASH=" + hash + "\r\n"))->Caption(),
              "Locked");
}

TEST_F(StartupTest, TemplatesStayWithinTheirBudget) {
    std::string crowded = "object FrmMain: TFrmMain\n";
    // The loop runs from 0 to kMaxTemplateComponents inclusive, so the form holds one label more
    // than the limit, and that alone is enough to refuse the template.
    for (int i = 0; i <= kMaxTemplateComponents; ++i) {
        crowded += "  object L" + std::to_string(i) + ": TLabel\n  end\n";
    }
    crowded += "end\n";
    EXPECT_EQ(AbortMessage(Book({{"|MAINFORM", CompileTemplateText(crowded)}})),
              "No form template defined");

    // A font height with no negation is held to the largest height instead.
    auto form = Start(
        Book({{"|MAINFORM", CompileTemplateText("object FrmMain: TFrmMain\n"
                                                "  Font.Height = -2147483648\n"
                                                "  object L: TLabel\n    Caption = 'x'\n"
                                                "    Font.Height = 2147483647\n  end\nend\n")}}));
    EXPECT_EQ(form->Font()->Height(), -kMaxFontHeight);
}

TEST_F(StartupTest, OpeningTheSameFileAgainOnlyRunsTheCommand) {
    const std::string book = StandardBook("TITLE=Once\r\nCONTENTS=index.htm\r\n");
    auto form = Start(book);
    TQVFile* first = form->DocFile();
    // Reopening the path that is already open keeps the same container object and only runs the
    // command.
    form->OpenFile(book, "GOINDEX");
    EXPECT_EQ(form->DocFile(), first);
    EXPECT_EQ(form->LastCommand(), "GOINDEX");
}

// A 3 × 2 bitmap file, 24 bits per pixel.
std::string SmallBmp() {
    // Writes v as n bytes, lowest first; for example le(78, 4) gives the bytes 78, 0, 0, 0.
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
        return s;
    };
    // Each row holds 3 pixels of 3 bytes, 9 bytes, padded up to the next multiple of 4, which is
    // 12. Two rows make 24 bytes.
    const std::string pixels(2 * 12, '\x80'); // rows padded to 12 bytes
    // The size field is 54 + 24 = 78: the pixel data offset written two fields later plus the
    // pixel bytes. Width 3 and height 2 follow the 40.
    return "BM" + le(54 + pixels.size(), 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(3, 4) +
           le(2, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(pixels.size(), 4) + le(2835, 4) +
           le(2835, 4) + le(0, 4) + le(0, 4) + pixels;
}

TEST_F(StartupTest, ShowsTheSplashAndPlaysTheStartSoundFromACopy) {
    std::vector<std::string> played;
    // The handler copies each played buffer into a string, so the test can compare the buffers
    // after Start returns.
    SetSoundHandler([&](std::span<const std::uint8_t> wav) {
        played.emplace_back(reinterpret_cast<const char*>(wav.data()), wav.size());
    });
    const std::string wav = "RIFF....WAVEfmt sound bytes";
    const std::string book = Book({{"|CONFIG", "TITLE=Noisy\r\nSPLASHWAV=hello.wav\r\nPAGEWAV=page.wav"},
                                   {"|MAINFORM", CompileTemplateText(kTemplate)},
                                   {"|SPLASHBMP", SmallBmp()},
                                   {"hello.wav", wav}});
    auto form = Start(book);
    // Cleared right after start, so the handler, which refers to the local vector, is not called
    // once the test ends.
    SetSoundHandler({});
    // The splash form takes the 3 by 2 size of the SPLASHBMP picture.
    ASSERT_NE(form->SplashForm(), nullptr);
    EXPECT_EQ(form->SplashForm()->ClientWidth(), 3);
    EXPECT_EQ(form->SplashForm()->ClientHeight(), 2);
    TTimer* timer = nullptr;
    // The splash timer is found by scanning the form's components; if there are several, the last
    // TTimer found is kept.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        if (auto* t = dynamic_cast<TTimer*>(form->Components(i))) {
            timer = t;
        }
    }
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 2500);
    // Since the timer is freed here, the pointer must not be used after this line.
    form->CloseSplashForm(timer); // frees the timer
    EXPECT_FALSE(form->SplashForm()->Visible());

    // The stop of whatever played before, then the sound itself.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1], wav);
    // PAGEWAV is kept by name, and it is not among the sounds played during start.
    EXPECT_EQ(form->PageWav(), "page.wav");
}

} // namespace
} // namespace qv
