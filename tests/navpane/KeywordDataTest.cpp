/*
 * Checks how keyword text becomes index rows and how the navigation data loads from a book. It
 * covers splitting text into lines, and each line into a keyword and its TAB-separated topic
 * references. It also covers grouping BEL-marked sub-keywords into indented rows, choosing a row
 * from typed text, and naming topics. Lines and Items each feed a fresh TKeywordList through
 * SetText, so no case sees another's text. The book cases write a test::TTempBook and open it with
 * TQVFile::Open before LoadFrom or Load.
 */
#include "navpane/KeywordData.h"
#include "navpane/NavigationData.h"
#include "tests/navpane/BookFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Reads back every line the list split off, in order, so one comparison covers the whole split.
std::vector<std::string> Lines(std::string_view text) {
    TKeywordList list;
    list.SetText(text);
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) {
        lines.push_back(list.Line(i));
    }
    return lines;
}

// Each TIndexItem pairs the shown text with the list line it came from.
std::vector<TIndexItem> Items(std::string_view text) {
    TKeywordList list;
    list.SetText(text);
    return BuildIndexItems(list);
}

TEST(KeywordList, SplitsLinesAndFields) {
    using V = std::vector<std::string>;
    // CR LF, a lone CR and a lone LF each end a line, and a final terminator adds no empty line,
    // so "a\r\n" gives one line while "a\n\nb\r\n\r\n" keeps blanks at positions 1 and 3.
    EXPECT_EQ(Lines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(Lines("a\r\n"), (V{"a"}));
    EXPECT_EQ(Lines("a\n\nb\r\n\r\n"), (V{"a", "", "b", ""}));
    // LF followed by CR is two terminators, not one, so "\n\r" gives two empty lines.
    EXPECT_EQ(Lines("\n\r"), (V{"", ""}));
    EXPECT_EQ(Lines(""), V{});

    TKeywordList list;
    // The keyword is the text before the first TAB and the topics are the rest, trailing TAB
    // included; the line without a TAB gives an empty keyword and empty topics.
    list.SetText("Alpha\ta.htm\tb.htm#x\t\nno tab here\nBeta\ta.htm\tb.htm");
    EXPECT_EQ(list.GetKeyword(0), "Alpha");
    EXPECT_EQ(list.GetTopics(0), "a.htm\tb.htm#x\t");
    EXPECT_EQ(list.GetKeyword(1), "");
    EXPECT_EQ(list.GetTopics(1), "");
    using W = std::vector<std::string_view>;
    EXPECT_EQ(SplitTopicReferences(list.GetTopics(0)), (W{"a.htm", "b.htm#x"}));
    // Text after the last TAB is not a reference.
    EXPECT_EQ(SplitTopicReferences(list.GetTopics(2)), (W{"a.htm"}));
    EXPECT_EQ(SplitTopicReferences(""), W{});
    // Each TAB closes one reference, so two TABs give two empty references and an empty string
    // gives none.
    EXPECT_EQ(SplitTopicReferences("\t\t"), (W{"", ""}));
}

TEST(KeywordList, GroupsSubKeywordsUnderTheirMainKeyword) {
    using V = std::vector<TIndexItem>;
    EXPECT_EQ(Items("Alpha\t\r\nAlpha\x07one\ta.htm\t\r\nBeta\x07two\tb.htm\t\r\n"),
              (V{{"Alpha", 0}, {"   one", 1}, {"Beta", 2}, {"   two", 2}}));
    // Keywords and their halves are trimmed of spaces and control characters (so a BEL at
    // the end goes too, and that line reads as a main keyword); lines without a TAB or
    // keyword give nothing.
    EXPECT_EQ(Items("  Gamma \t\nno tab\n\t\nGamma\x07 \t\nGamma \x07 sub \t\nGamma\x07 \x07x\t"),
              (V{{"Gamma", 0}, {"Gamma", 3}, {"   sub", 4}, {"   x", 5}}));
    // The main keyword compares exactly: a change of case starts a new heading.
    EXPECT_EQ(Items("Delta\x07one\t\ndelta\x07two\t\nDelta\t\n"),
              (V{{"Delta", 0}, {"   one", 0}, {"delta", 1}, {"   two", 1}, {"Delta", 2}}));
    // A second BEL belongs to the sub-keyword.
    EXPECT_EQ(Items("E\x07"
                    "a\x07"
                    "b\t"),
              (V{{"E", 0},
                 {"   a\x07"
                  "b",
                  0}}));
}

TEST(KeywordList, IncrementalSearchPicksTheFirstKeywordNotBelowTheText) {
    const std::vector<TIndexItem> items = Items("apple\t\nBanana\t\nBanana\x07split\t\n"
                                                "cherry\t\ncherry\x07pie\t\nDate\t\n");
    // apple 0, Banana 1, split 2, cherry 3, pie 4, Date 5
    const struct {
        const char* Typed;
        int Row;
    } cases[] = {
        {"", -1},      {"a", 0},      {"APPLE", 0}, {"b", 1},      {"bananas", 3},
        {"ch", 3},     {"cherry", 3}, {"d", 5},     {"date", 5},   {"zebra", -1},
        {"banana", 1}, {"0", 0},      {"cz", 5},    {"split", -1},
    };
    // Case is ignored and the first row in list order not below the typed text wins: "bananas"
    // passes both Banana rows and lands on cherry at 3, "cz" passes cherry and its pie row to
    // reach Date at 5, and "0" sorts before "apple" so gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(FindIndexItem(items, c.Typed), c.Row) << c.Typed;
    }
    EXPECT_EQ(FindIndexItem({}, "a"), -1);
    // Of these three argument pairs only (0, 3) gives false.
    EXPECT_TRUE(IndexVisibleAfterLoad(0, 0));
    EXPECT_FALSE(IndexVisibleAfterLoad(0, 3));
    EXPECT_TRUE(IndexVisibleAfterLoad(2, 3));
}

TEST(KeywordList, LoadsFromABookAndNamesTopics) {
    // One keyword refers to a page, the same page with an anchor, and a page absent from the book,
    // so the expected captions are the title, the title with the anchor in parentheses, and an
    // empty string.
    const test::TTempBook book({{"|KEYWORDS", "", "Alpha\ta.htm\ta.htm#top\tnone.htm\t\r\n"},
                                {"a.htm", "Page A", "<body>"}});
    TQVFile file;
    ASSERT_TRUE(file.Open(book.Path(), 0));
    TKeywordList list;
    list.LoadFrom(file);
    ASSERT_EQ(list.Count(), 1);
    std::vector<std::string> captions;
    for (const auto ref : SplitTopicReferences(list.GetTopics(0))) {
        captions.push_back(TopicReferenceCaption(file, ref));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Page A", "Page A (top)", ""}));

    // Reopening the same TQVFile on a book with no keyword entry and loading again leaves the list
    // empty, so LoadFrom does not carry over the earlier keyword.
    const test::TTempBook none({{"a.htm", "Page A", "<body>"}});
    ASSERT_TRUE(file.Open(none.Path(), 0));
    list.LoadFrom(file);
    EXPECT_TRUE(list.Empty());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Each row gives a book's entries with the expected node count, index rows, empty-entry flag and
// index visibility. Only the zero-length |KEYWORDS entry beside a tree hides the index. A keyword
// line without a TAB yields no rows, yet the index still shows, as it does for a book with neither
// entry.
TEST(NavigationData, LoadsTreeAndIndexAndDecidesWhetherTheIndexShows) {
    const std::string toc = WriteTocRecords({{0, 0, "Intro", "a.htm"}});
    const struct {
        std::vector<test::TBookEntry> Entries;
        int Nodes;
        std::size_t Rows;
        bool EntryEmpty;
        bool IndexVisible;
    } cases[] = {
        {{{"|TOC", "", toc}, {"|KEYWORDS", "", "k\ta.htm\t\r\n"}}, 1, 1, false, true},
        {{{"|TOC", "", toc}}, 1, 0, false, false},
        {{{"|TOC", "", toc}, {"|KEYWORDS", "", ""}}, 1, 0, true, false},
        {{{"|KEYWORDS", "", "no tab\r\n"}}, 0, 0, false, true},
        {{{"a.htm", "A", "x"}}, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        const test::TTempBook book(c.Entries);
        TQVFile file;
        ASSERT_TRUE(file.Open(book.Path(), 0));
        TNavigationData data;
        data.Load(file);
        EXPECT_EQ(data.Contents.Count(), c.Nodes);
        EXPECT_EQ(data.IndexItems.size(), c.Rows);
        EXPECT_EQ(data.KeywordsEntryEmpty, c.EntryEmpty);
        EXPECT_EQ(data.IndexVisible, c.IndexVisible);
    }
}

} // namespace
} // namespace qv
