// The selection as text, word selection and find, over parsed pages.

#include "tests/engine/HitTestSupport.h"

#include "engine/layout/SelectionCopy.h"
#include "platform/Clipboard.h"

#include <string>
#include <vector>

namespace qv::testing {
namespace {

class SelectionFind : public TPageTest {
protected:
    std::u16string Selected(int start, int end) {
        doc.SelStart = start;
        doc.SelEnd = end;
        return doc.GetSelText();
    }
    int DocLength() const { return doc.StartIndex + doc.Length; }
};

TEST_F(SelectionFind, SelectedTextHasLineEndsWhereTheLayoutHasThem) {
    // "one two " | "three\bfour " | rule | "five "; a paragraph adds an empty line, a BR and
    // a rule a line end, and the closing space of a section is never copied.
    Parse("<p>one two</p><p>three<br>four</p><hr><p>five</p>");
    const int three = IndexOf(u"three");
    const int five = IndexOf(u"five");
    struct Case {
        int Start, End;
        std::u16string Text;
    };
    const Case cases[] = {
        {0, DocLength(), u"one two\r\n\r\nthree\r\nfour\r\n\r\n\r\nfive"},
        {4, 7, u"two"},
        {4, 8, u"two"},          // the closing space stays out
        {4, 9, u"two\r\n\r\nt"}, // past the section: its line end and the paragraph's
        {three + 3, three + 8, u"ee\r\nfo"},
        {five - 1, five + 2, u"\r\n\r\n\r\nfi"}, // from the closing space of "four"
        {5, 5, u""},
        {7, 3, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Start << ".." << c.End);
        EXPECT_EQ(Selected(c.Start, c.End), c.Text);
        EXPECT_GE(doc.GetSelLength(), static_cast<int>(c.Text.size()));
    }
}

TEST_F(SelectionFind, SelectionAcrossWrappedLinesAndBlocks) {
    // Soft line breaks keep their spaces; text in nested blocks joins without empty lines.
    Parse("<div>alpha beta gamma delta<div>inner text</div></div>", 96);
    EXPECT_EQ(Selected(0, DocLength()), u"alpha beta gamma delta\r\ninner text");
}

TEST_F(SelectionFind, DoubleClickTakesTheWord) {
    Parse("<p>re-use it caf&eacute;s 42x</p>");
    struct Case {
        int Index;
        bool Found;
        int Start, End;
    };
    const Case cases[] = {
        {0, true, 0, 2},    {1, true, 0, 2}, // "re": the hyphen is no word character
        {2, false, 0, 0},   {3, true, 3, 6}, // "use"
        {6, false, 0, 0},                    // a space selects nothing
        {10, true, 10, 15},                  // "cafés"
        {16, true, 16, 19},                  // "42x"
        {500, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        int start = -1;
        int end = -1;
        EXPECT_EQ(doc.WordAt(c.Index, start, end), c.Found);
        if (c.Found) {
            EXPECT_EQ(start, c.Start);
            EXPECT_EQ(end, c.End);
        }
    }
}

TEST_F(SelectionFind, FindNeverCrossesSections) {
    // "Alpha beta " 0..11 and "beta Gamma " 11..22, the second in a nested block.
    Parse("<p>Alpha beta</p><div><p>beta Gamma</p></div>");
    struct Case {
        bool Forward;
        int From;
        std::u16string Pattern;
        bool MatchCase;
        int Expected;
    };
    const Case cases[] = {
        {true, 0, u"beta", true, 6},
        {true, 7, u"beta", true, 11},
        {true, 12, u"beta", true, -1},
        {true, 0, u"gamma", false, 16},
        {true, 0, u"gamma", true, -1},
        {true, 0, u"beta beta", false, -1}, // would run across the two sections
        {true, 0, u"", false, -1},
        {true, 500, u"a", false, -1},
        {false, 22, u"beta", true, 11},
        {false, 11, u"beta", true, 6},
        {false, 10, u"beta", true, 6}, // ends exactly at the starting point
        {false, 9, u"beta", true, -1},
        {false, 500, u"alpha", false, 0},
        {false, 0, u"alpha", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.Forward ? "forward " : "backward ") << c.From);
        const int found = c.Forward ? doc.FindForward(c.From, c.Pattern, c.MatchCase)
                                    : doc.FindBackward(c.From, c.Pattern, c.MatchCase);
        EXPECT_EQ(found, c.Expected);
    }
}

// The text of an inline box takes the indices after its paragraph's own characters: find,
// the caret under the pointer, the place of a match and copying all reach it.
TEST_F(SelectionFind, TextInsideInlineBoxes) {
    // "go " then the box at x 24, " out", then "after inner" in the next paragraph.
    Parse("<p>go <span style='display:inline-block'>inner word</span> out</p><p>after inner</p>");
    const int inner = IndexOf(u"inner");
    ASSERT_GE(inner, 8);
    int x = -1;
    int y = -1;
    ASSERT_TRUE(doc.IndexToXY(Canvas(), inner + 6, x, y));
    EXPECT_EQ(x, 24 + 6 * 8);
    EXPECT_EQ(y, 0);
    const THit hit = At(24 + 6 * 8 + 1, 5);
    EXPECT_EQ(hit.Index, inner + 6);
    EXPECT_EQ(hit.X, 24 + 6 * 8);

    const int later = doc.FindForward(inner + 1, u"inner", true);
    EXPECT_GT(later, inner);
    EXPECT_EQ(doc.FindBackward(later, u"word", true), inner + 6);
    EXPECT_EQ(doc.FindBackward(inner + 6, u"go", true), 0);
    std::vector<int> hits;
    doc.FindAll(u"inner", true, hits);
    EXPECT_EQ(hits, (std::vector<int>{inner, later}));
    EXPECT_NE(Selected(0, DocLength()).find(u"inner word"), std::u16string::npos);
    EXPECT_EQ(Selected(inner, inner + 5), u"inner");
}

TEST_F(SelectionFind, FindAllListsEveryMatchOnceInDocumentOrder) {
    // Paragraphs, a nested block, table cells and a hidden block; matches do not overlap
    // and hidden text is never found.
    Parse("<p>Bee bee</p><div><p>bEE</p></div>"
          "<table><tr><td>bee</td><td>xbeex</td></tr></table>"
          "<div style=\"display:none\">bee</div><p>aaaa</p>");
    struct Case {
        std::u16string Pattern;
        bool MatchCase;
        std::vector<std::u16string> Texts; // what each match reads, in order
    };
    const Case cases[] = {
        {u"bee", false, {u"Bee", u"bee", u"bEE", u"bee", u"bee"}},
        {u"bee", true, {u"bee", u"bee", u"bee"}},
        {u"aa", false, {u"aa", u"aa"}}, // "aaaa" holds two, not three
        {u"zzz", false, {}},
        {u"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Texts.size() << (c.MatchCase ? " case" : ""));
        std::vector<int> hits;
        doc.FindAll(c.Pattern, c.MatchCase, hits);
        ASSERT_EQ(hits.size(), c.Texts.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_TRUE(i == 0 || hits[i] >= hits[i - 1] + static_cast<int>(c.Pattern.size()));
            EXPECT_EQ(Selected(hits[i], hits[i] + static_cast<int>(c.Pattern.size())), c.Texts[i]);
        }
    }
}

class TRecorder : public TClipboard {
public:
    void SetTextAndHtml(std::u16string_view text, std::string_view header,
                        std::string_view fragment) override {
        Text = text;
        Header = header;
        Fragment = fragment;
        ++Calls;
    }
    std::u16string Text;
    std::string Header;
    std::string Fragment;
    int Calls = 0;
};

TEST_F(SelectionFind, CopyPutsTextAndHtmlOnTheClipboard) {
    const std::string source = "<html><body><p>one <b>two</b> three</p></body></html>";
    Parse(source);
    TRecorder recorder;
    SetClipboardForTesting(&recorder);
    doc.SelStart = doc.SelEnd = 2;
    EXPECT_FALSE(CopySelectionToClipboard(doc, source, "", "Arial", 10));
    EXPECT_EQ(recorder.Calls, 0);

    doc.SelStart = 4;
    doc.SelEnd = 7; // "two"
    EXPECT_TRUE(CopySelectionToClipboard(doc, source, "/books/a.htm", "Arial", 10));
    SetClipboardForTesting(nullptr);
    ASSERT_EQ(recorder.Calls, 1);
    EXPECT_EQ(recorder.Text, u"two");
    const std::string begin = "<!--StartFragment-->";
    const std::size_t from = recorder.Fragment.find(begin);
    ASSERT_NE(from, std::string::npos);
    // The cut follows the source: the end tag before the next character comes along.
    EXPECT_EQ(recorder.Fragment.substr(from + begin.size()), "two</b><!--EndFragment-->");
    EXPECT_NE(recorder.Header.find("SourceURL:file:///books/a.htm\r\n"), std::string::npos);
}

} // namespace
} // namespace qv::testing
