// The window as the reader left it: the file of a book's window memory read back only
// when whole and in range, bounds brought onto the screen, and a real window reopened
// with the size, pane width and text size it was closed with.

#include "app/CustomDialogs.h"
#include "app/WindowMemory.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "navpane/ContentsData.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Application.h"
#include "platform/TemplateText.h"

#include "tests/app/AppSeams.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(WindowMemory, ReadsOnlyWholeFilesInRange) {
    testing::TAppSeams seams{"qv-winmem-"};
    const fs::path file = seams.Scratch / "w.txt";
    const TWindowMemory saved{10, 20, 640, 480, true, 180, 14};
    ASSERT_TRUE(SaveWindowMemory(file, saved));
    EXPECT_EQ(LoadWindowMemory(file), saved);

    const struct {
        const char* Text;
        bool Read;
    } cases[] = {
        {"qv-window 1\nLEFT=1\nTOP=2\nWIDTH=300\nHEIGHT=200\n", true},
        {"qv-window 1\r\nLEFT=1\r\nTOP=2\r\nWIDTH=300\r\nHEIGHT=200\r\nJUNK\r\n", true},
        {"qv-window 1\nLEFT=1\nTOP=2\nWIDTH=300\n", false},                  // no height
        {"qv-window 1\nLEFT=1\nTOP=2\nWIDTH=0\nHEIGHT=200\n", false},        // empty window
        {"qv-window 1\nLEFT=1\nTOP=2\nWIDTH=2147483647\nHEIGHT=9\n", false}, // past any screen
        {"qv-window 1\nLEFT=1x\nTOP=2\nWIDTH=300\nHEIGHT=200\n", false},
        {"something else\nLEFT=1\nTOP=2\nWIDTH=300\nHEIGHT=200\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Text;
        EXPECT_EQ(LoadWindowMemory(file).has_value(), c.Read) << c.Text;
    }
    // A bad text size or pane width is dropped on its own.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "qv-window 1\nLEFT=1\nTOP=2\nWIDTH=300\nHEIGHT=200\nTEXTSIZE=900\nPANEWIDTH=-5\n";
    const auto partial = LoadWindowMemory(file);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->TextSize, -1);
    EXPECT_EQ(partial->PaneWidth, -1);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
    EXPECT_FALSE(LoadWindowMemory(file));
    EXPECT_FALSE(LoadWindowMemory(seams.Scratch / "missing.txt"));
}

TEST(WindowMemory, FitsTheScreenAsItIsNow) {
    const struct {
        TWindowMemory In;
        TWindowMemory Out;
    } cases[] = {
        {{100, 50, 640, 480}, {100, 50, 640, 480}},
        {{900, 700, 640, 480}, {384, 288, 640, 480}}, // pushed back onto the screen
        {{-300, -20, 640, 480}, {0, 0, 640, 480}},
        {{5, 5, 3000, 2000}, {0, 0, 1024, 768}}, // a larger screen it was left on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitToScreen(c.In, 1024, 768), c.Out);
    }
}

constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 700
  Height = 500
  BorderStyle = bsSizeable
  object Pane: TQVPagecontrol
    Left = 0
    Top = 0
    Width = 200
    Height = 460
    Align = alLeft
  end
  object VIEW: TFrameViewer
    Left = 200
    Top = 0
    Width = 500
    Height = 460
    Align = alClient
  end
end
)";

TEST(WindowMemory, AReopenedBookHasTheWindowItWasClosedWith) {
    testing::TAppSeams seams{"qv-winmem-"};
    const std::string path = (seams.Scratch / "book").string();
    {
        TQVFile w;
        w.Open(path, -1);
        w.AddEntry("|CONFIG", "", "TITLE=Memory\r\nCONTENTS=index.htm\r\n");
        w.AddEntry("|MAINFORM", "", CompileTemplateText(kTemplate));
        w.AddEntry("|TOC", "", WriteTocRecords({{0, 0, "Start", "index.htm"}}));
        w.AddEntry("index.htm", "", "<title>Start</title><p>Start page");
        w.Close();
    }
    auto open = [&] {
        auto form = std::make_unique<TFrmMain>(nullptr);
        form->SetStartArguments(path, "");
        form->FormCreate(form.get());
        Application().ProcessMessages();
        return form;
    };
    auto form = open();
    ASSERT_NE(form->View(), nullptr);
    EXPECT_EQ(form->Width(), 700) << "the template's placement first";
    const int bookTextSize = form->View()->DefFontSize();
    form->SetBounds(30, 40, 800, 560);
    form->NavPane()->SetWidth(260);
    form->ExecCommand("INCFONT");
    form.reset();

    form = open();
    EXPECT_EQ(form->BoundsRect(), (TRect{30, 40, 830, 600}));
    EXPECT_EQ(form->NavPane()->Width(), 260);
    EXPECT_EQ(form->View()->DefFontSize(), bookTextSize + 2);
    form.reset();

    // Another book of the same name elsewhere starts from its own template.
    EXPECT_NE(WindowMemoryFile(path), WindowMemoryFile((seams.Scratch / "sub" / "book").string()));
}

} // namespace
} // namespace qv
