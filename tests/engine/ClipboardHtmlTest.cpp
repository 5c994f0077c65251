// The HTML form of a copied selection: the fragment cut from the source and the clipboard
// header whose offsets must point at the right bytes.

#include "engine/layout/ClipboardHtml.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace qv {
namespace {

// Every fragment must start with this doctype line, which ends in CRLF.
const std::string DocType = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n";
// The style element built from the "Arial" and 10 arguments, inserted into the head.
const std::string Style = "<style> body {font-size: 10pt; font-family: \"Arial\"; }</style>";

int Pos(const std::string& source, const std::string& text) {
    // Returns the byte offset of the first occurrence, used as a selection position.
    return static_cast<int>(source.find(text));
}

std::string Fragment(const std::string& source, int start, int end) {
    return MakeHtmlClipboardFragment(source, start, end, "Arial", 10);
}

TEST(ClipboardHtml, FragmentFromTheSelectionStartToItsEnd) {
    const std::string source =
        "<html><head><title>t</title></head><body><p>Hello <b>bold</b> world</p></body></html>";
    // Text after the end position is dropped and no end tags are added; the end marker follows
    // "</b>" directly.
    EXPECT_EQ(Fragment(source, Pos(source, "Hello"), Pos(source, " world")),
              DocType + "<html><head>" + Style +
                  "<title>t</title></head><body><p><!--StartFragment-->Hello <b>bold</b>"
                  "<!--EndFragment-->");
}

TEST(ClipboardHtml, SourceCleaningCases) {
    struct Case {
        const char* Name;
        std::string Source;
        std::string StartAt; // the selection starts at this text
        int End;             // -1: no end position; -2: where EndAt begins
        std::string EndAt;
        std::string Body; // the expected fragment without the DOCTYPE line and end marker
    };
    const Case cases[] = {
        {"an end inside a tag backs off before it", "<body>one <b>two</b></body>", "one", -2,
         "b>two", "<head>" + Style + "</head><body><!--StartFragment-->one "},
        {"meta and doctype elements go",
         "<!DOCTYPE html><html><head><META charset=x>"
         "<title>t</title></head><body>x</body></html>",
         "x</body", -1, "",
         "<html><head>" + Style +
             "<title>t</title></head><body><!--StartFragment-->x</body>"
             "</html> "},
        {"page breaks are neutralised", "<p style='Page-Break-Before: always'>x</p>", "x", -1, "",
         "<head>" + Style +
             "</head><p style='age-Break-Before: always'><!--StartFragment-->"
             "x</p> "},
        {"a head with attributes takes the style", "<html><head id=h><body>x", "x", -1, "",
         "<html><head id=h>" + Style + "<body><!--StartFragment-->x"},
        {"without a head the style is wrapped after html", "<HTML lang=en><body>x", "x", -1, "",
         "<HTML lang=en><head>" + Style + "</head><body><!--StartFragment-->x"},
        {"a header element is no head", "<header>x</header>", "x", -1, "",
         "<head>" + Style + "</head><header><!--StartFragment-->x</header> "},
        {"a start inside a removed element stays", "<meta a=b>x", "a=b", -1, "",
         "<head>" + Style + "</head><!--StartFragment-->x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The value -2 resolves to the byte offset where EndAt begins.
        const int end = c.End == -2 ? Pos(c.Source, c.EndAt) : c.End;
        const std::string f = Fragment(c.Source, Pos(c.Source, c.StartAt), end);
        EXPECT_EQ(f, DocType + c.Body + "<!--EndFragment-->");
    }
}

TEST(ClipboardHtml, TextIsConvertedToUtf8) {
    const std::string source = "<p>caf\xe9</p>"; // windows-1252
    // With code page 1252 the byte E9 comes out as the UTF-8 pair C3 A9, while CP_UTF8 input
    // passes through unchanged.
    const std::string f = MakeHtmlClipboardFragment(source, 3, -1, "Arial", 10, 1252);
    EXPECT_NE(f.find("caf\xc3\xa9</p>"), std::string::npos);
    const std::string utf8 = "<p>caf\xc3\xa9</p>";
    EXPECT_NE(MakeHtmlClipboardFragment(utf8, 3, -1, "Arial", 10, CP_UTF8).find(utf8.substr(3)),
              std::string::npos);
}

TEST(ClipboardHtml, HostileInputStaysInBounds) {
    // Each source is tried with every start and end from the list: negative, zero, small and far
    // past the end, 200 calls in all.
    const std::string sources[] = {
        "", "<", "<meta", "<!DOCTYPE", "page-break-", ">", "<<<>>>", std::string(3, '\0')};
    const int positions[] = {-5, 0, 1, 3, 1000000};
    for (const std::string& source : sources) {
        for (int start : positions) {
            for (int end : positions) {
                const std::string f = Fragment(source, start, end);
                // Whatever the input, the doctype comes first and the start marker precedes the
                // end marker.
                ASSERT_EQ(f.rfind(DocType, 0), 0u);
                const std::size_t s = f.find("<!--StartFragment-->");
                ASSERT_NE(s, std::string::npos);
                EXPECT_LT(s, f.find("<!--EndFragment-->"));
            }
        }
    }
    // A font name cannot close the style element.
    const std::string f = MakeHtmlClipboardFragment("x", 0, -1, "A\"</style><script>", 10);
    EXPECT_EQ(f.find("<script>"), std::string::npos);
}

// The header's fields by name.
std::map<std::string, std::string> Fields(const std::string& clip) {
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    for (int line = 0; line < 6; ++line) {
        const std::size_t end = clip.find("\r\n", at);
        const std::string text = clip.substr(at, end - at);
        const std::size_t colon = text.find(':');
        out[text.substr(0, colon)] = text.substr(colon + 1);
        at = end + 2;
    }
    return out;
}

TEST(ClipboardHtml, HeaderOffsetsPointAtTheParts) {
    const std::string source = "<html><body><p>one <i>two</i> three</p></body></html>";
    const std::string fragment = Fragment(source, Pos(source, "one"), Pos(source, " three"));
    const std::string clip = AddHtmlClipboardHeader(fragment, "http://host/a.htm");
    auto f = Fields(clip);
    EXPECT_EQ(f["Version"], "1.0");
    EXPECT_EQ(f["SourceURL"], "http://host/a.htm");
    for (const char* name : {"StartHTML", "EndHTML", "StartFragment", "EndFragment"}) {
        // Each offset is written as exactly 8 digits.
        EXPECT_EQ(f[name].size(), 8u) << name;
    }
    const std::size_t startHtml = std::stoul(f["StartHTML"]);
    const std::size_t endHtml = std::stoul(f["EndHTML"]);
    const std::size_t startFragment = std::stoul(f["StartFragment"]);
    const std::size_t endFragment = std::stoul(f["EndFragment"]);
    // StartHTML points at the first byte of the fragment and EndHTML equals the whole size, so the
    // header length is included in both.
    EXPECT_EQ(clip.substr(startHtml), fragment);
    EXPECT_EQ(endHtml, clip.size());
    // The fragment offsets cover exactly the selected text between the two markers.
    EXPECT_EQ(clip.substr(startFragment, endFragment - startFragment), "one <i>two</i>");

    // An empty URL gets a fixed placeholder, and an absolute path becomes a file URL.
    EXPECT_EQ(Fields(AddHtmlClipboardHeader(fragment, ""))["SourceURL"],
              "unsaved:///ThtmlViewer.htm");
    EXPECT_EQ(Fields(AddHtmlClipboardHeader(fragment, "/tmp/b.htm"))["SourceURL"],
              "file:///tmp/b.htm");
}

} // namespace
} // namespace qv
