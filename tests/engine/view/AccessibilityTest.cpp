// What a screen reader is told about a page: the sample manual's welcome topic read
// through the accessibility framework (headings, links with their targets, the tables by
// rows and cells), the page's text by lines, a link followed from outside, the focus
// following Tab, and a new page replacing the old tree.

#include "engine/parse/EngineSettings.h"
#include "engine/view/Htmlview.h"
#include "platform/AccessDump.h"
#include "platform/Application.h"
#include "platform/ControlTypes.h"
#include "platform/PaintPanel.h"
#include "platform/Screen.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qv {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        viewer = std::make_unique<THTMLViewer>(nullptr);
        viewer->SetBounds(0, 0, 640, 400);
    }
    std::string Dump() { return DumpAccessible(*viewer->PaintPanel()); }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    std::unique_ptr<THTMLViewer> viewer;
};

TEST_F(AccessibilityTest, ReadsTheWelcomeTopicAsAScreenReaderDoes) {
    const std::string dir = QV_SOURCE_DIR "/examples/sample-book/";
    viewer->LoadFromString(ReadFile(dir + "index.htm"), dir + "index.htm");
    const std::string dump = Dump();

    EXPECT_EQ(dump.rfind("document\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("heading \"Welcome to qv\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("heading \"For readers\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("heading \"For authors\""), std::string::npos) << dump;
    // A link: its text as the name, its target as the value, and a way to follow it.
    EXPECT_NE(dump.find("link \"Reading a book\" value=reading.htm action=Press"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("link \"The qvpack tool\" value=qvpack.htm action=Press"),
              std::string::npos)
        << dump;
    // The readers' table: a header row and six rows of two cells.
    const std::size_t table = dump.find("table");
    ASSERT_NE(table, std::string::npos) << dump;
    const std::size_t nextHeading = dump.find("heading \"For authors\"");
    const std::string readers = dump.substr(table, nextHeading - table);
    int rows = 0;
    int cells = 0;
    for (std::size_t at = 0; (at = readers.find("\n", at)) != std::string::npos; ++at) {
        const std::string_view rest(readers.c_str() + at + 1);
        const std::size_t start = rest.find_first_not_of(' ');
        rows += rest.substr(start == std::string_view::npos ? 0 : start).rfind("row", 0) == 0;
        cells += rest.substr(start == std::string_view::npos ? 0 : start).rfind("cell", 0) == 0;
    }
    EXPECT_EQ(rows, 7) << readers;
    EXPECT_EQ(cells, 14) << readers;
    EXPECT_NE(readers.find("cell \"Page\""), std::string::npos) << readers;
    EXPECT_NE(readers.find("cell \"Reading a book\""), std::string::npos) << readers;

    // The text, line by line as laid out.
    const std::string text = AccessibleText(*viewer->PaintPanel());
    EXPECT_EQ(text.rfind("Welcome to qv\n", 0), 0u) << text;
    EXPECT_NE(text.find("Tip: the Back and Forward buttons"), std::string::npos);
}

TEST_F(AccessibilityTest, LinksFollowFocusAndActivationFromOutside) {
    viewer->LoadFromString("<h2>Title</h2><p><a href=\"#one\">one</a> <a href=\"#two\">two"
                           "<img alt=\"picture two\" width=10 height=10></a></p>",
                           "t.htm");
    std::vector<std::string> clicks;
    viewer->OnHotSpotClick = [&](TComponent*, const std::string& src, bool& handled) {
        clicks.push_back(src);
        handled = true;
    };
    EXPECT_EQ(Dump().find("focused"), std::string::npos);
    std::uint16_t key = VK_TAB;
    viewer->KeyDown(key, 0);
    key = VK_TAB;
    viewer->KeyDown(key, 0);
    const std::string dump = Dump();
    EXPECT_NE(dump.find("link \"two\" value=#two focused"), std::string::npos) << dump;
    EXPECT_NE(dump.find("picture \"picture two\""), std::string::npos) << dump;

    ASSERT_TRUE(PressAccessible(*viewer->PaintPanel(), "one"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (clicks.empty() && std::chrono::steady_clock::now() < end) {
        Application().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(clicks, std::vector<std::string>{"#one"});

    // Another page: nothing of the old one is left to the reader.
    viewer->LoadFromString("<p>Only text</p>", "u.htm");
    EXPECT_EQ(Dump(), "document\n  paragraph \"Only text\"\n");
}

} // namespace
} // namespace qv
