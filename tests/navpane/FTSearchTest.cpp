#include "navpane/FTSearch.h"
#include "platform/CodePage.h"
#include "tests/navpane/BookFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qv {
namespace {

TEST(FullTextSearch, SplitsQueries) {
    using V = std::vector<std::string>;
    const struct {
        const char* Query;
        V Terms;
    } cases[] = {
        {"alpha beta", {"alpha", "beta"}},
        {" alpha,,beta;gamma ", {"alpha", "beta", "gamma"}},
        {"\"alpha beta\" gamma", {"alpha beta", "gamma"}},
        {"\" alpha; beta \"", {"alpha; beta"}},
        {"pre\"fix word\"post", {"prefix word", "post"}}, // a quote inside a word continues it
        {"\"open phrase", {"open phrase"}},
        {"a<b >c", {"a&lt;b", "&gt;c"}},
        {"\"<p>\"", {"&lt;p&gt;"}},
        {",;", {}},
        {"\"\"", {}},
        {"\t\x01word\x02", {"word"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitQuery(c.Query), c.Terms) << c.Query;
    }
}

TEST(FullTextSearch, FindsTermsOutsideTagsIgnoringCase) {
    constexpr auto npos = TFTSearch::npos;
    const struct {
        const char* Term;
        std::string Text;
        std::size_t At;
    } cases[] = {
        {"word", "<p>a word</p>", 5},
        {"WORD", "<p>a Word</p>", 5},
        {"word", "<p>swordfish</p>", 4}, // no word boundaries
        {"word", "<img alt=\"word\"><p>x</p>", npos},
        {"word", "<img alt=\"word\">word", 16},
        {"alt", "<img alt=\"word\">", npos},
        // The body tag, when there is one, is where the scan begins: the head is skipped
        // and the tag's own attributes are not text.
        {"title", "<head><title>title</title></head><body bgcolor=red>x</body>", npos},
        {"bgcolor", "<head></head><body bgcolor=red>bgcolor", 31},
        {"body", "<body class=x>some body", 19},
        // Without a lower-case "<body " the whole page is searched, head included.
        {"title", "<head><title>the title</title></head><BODY>x", 17},
        {"title", "<title>title</title><body>x", 7},
        {"html", "<html>text</html>", npos},
        {"first", "first word", 0},
        // A zero byte hides a later body tag from the look-up, but not from the scan.
        {"head", std::string("<p>head\0<body >x", 16), 3},
        {"end", "the end", 4},
        {"ending", "the end", npos},
        {"word", "", npos},
        {"a>b", "<i a>b", npos}, // the tag state counts where a match would start
        // Pages are searched as text: "<" in a term is the character a page writes as
        // "&lt;", while a "<" in the source always opens a tag.
        {"x<y", "x<y", npos},
        {"x<y", "x&lt;y", 0},
    };
    for (const auto& c : cases) {
        const TFTSearch search(c.Term);
        EXPECT_EQ(search.FindIn(c.Text), c.At) << c.Term << " in " << c.Text;
    }
    EXPECT_EQ(TFTSearch("").FindIn("anything"), npos);
    // The match must lie within the length given, not just within the buffer.
    const std::string text = "<body >a word";
    EXPECT_EQ(TFTSearch("word").FindIn(text.data(), text.size() - 1), npos);
}

TEST(FullTextSearch, CharacterTableIgnoresCaseInTheCodePage) {
    const int saved = SystemCodePage();
    SetSystemCodePage(1252);
    const TFTSearch search("\xE9t\xC9");
    EXPECT_TRUE(search.CharTable(0xE9));
    EXPECT_TRUE(search.CharTable(0xC9));
    EXPECT_TRUE(search.CharTable('T'));
    EXPECT_FALSE(search.CharTable('e'));
    EXPECT_FALSE(search.CharTable(0x81));
    EXPECT_EQ(TFTSearch("caf\xC9").FindIn("<body >Caf\xE9"), 7u);
    // Bytes the code page does not define match only themselves.
    EXPECT_EQ(TFTSearch("\x81").FindIn("x\x8D\x81"), 2u);
    SetSystemCodePage(saved);
}

class FullTextBook : public ::testing::Test {
protected:
    static std::string Page(const std::string& body) {
        return "<html><head><title>t</title></head><body bgcolor=white>" + body + "</body></html>";
    }
    std::vector<std::string> Titles(const std::string& query) {
        TQVFile file;
        EXPECT_TRUE(file.Open(book_.Path(), 0));
        const auto results = SearchTopics(file, query);
        std::vector<std::string> titles;
        if (!results) {
            titles.push_back("(unchanged)");
            return titles;
        }
        for (const auto& r : *results) {
            EXPECT_EQ(file.EntryText(r.EntryIndex), r.Title);
            titles.push_back(r.Title);
        }
        return titles;
    }

    test::TTempBook book_{{
        {"a.htm", "zebra page", Page("red apples and green pears")},
        {"b.html", "Apple page", Page("an apple a day, a &lt;b&gt; tag")},
        {"C.HTM", "banana page", Page("<img alt=\"pears\">bananas and red cherries")},
        {"d.htmx", "delta", Page("apples")},
        {"e.txt", "text file", "apples"},
        {"f.htm", "", Page("apples without a title")},
        {"|ABOUT", "about", Page("apples")},
        {"readme", "no extension", Page("apples")},
        {"h.htm", "Apple page", Page("apple pie, twice the same title")},
    }};
};

TEST_F(FullTextBook, ListsTopicsHoldingAnyTermSortedByTitle) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Titles("apple"), (V{"Apple page", "Apple page", "delta", "zebra page"}));
    EXPECT_EQ(Titles("pears bananas"), (V{"banana page", "zebra page"}));
    EXPECT_EQ(Titles("red"), (V{"banana page", "zebra page"}));
    EXPECT_EQ(Titles("\"red apples\""), (V{"zebra page"}));
    EXPECT_EQ(Titles("\"red cherries\" nothing"), (V{"banana page"}));
    EXPECT_EQ(Titles("APPLES, RED"), (V{"banana page", "delta", "zebra page"}));
    EXPECT_EQ(Titles("<b>"), (V{"Apple page"}));
    EXPECT_EQ(Titles("alt"), V{});
    EXPECT_EQ(Titles("bgcolor"), V{});
    EXPECT_EQ(Titles(",;"), V{});
    EXPECT_EQ(Titles("  \t"), (V{"(unchanged)"}));
    EXPECT_EQ(Titles(""), (V{"(unchanged)"}));
}

TEST_F(FullTextBook, ReportsBusyAroundTheWork) {
    TQVFile file;
    ASSERT_TRUE(file.Open(book_.Path(), 0));
    std::vector<bool> calls;
    SearchTopics(file, "apple", [&](bool busy) { calls.push_back(busy); });
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    calls.clear();
    SearchTopics(file, " ", [&](bool busy) { calls.push_back(busy); });
    EXPECT_TRUE(calls.empty());
}

TEST(FullTextSearch, DamagedTopicsSimplyDoNotMatch) {
    const test::TTempBook book({{"a.htm", "A", "<body >needle"}, {"b.htm", "B", "<body >needle"}});
    {
        TQVFile file;
        ASSERT_TRUE(file.Open(book.Path(), 0));
        // Overwrite the start of a.htm's stream with a reserved Deflate block type.
        const std::int32_t offset = file.FindOffset("a.htm");
        file.Close();
        std::fstream f(book.Path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(offset);
        f.put('\x07');
    }
    TQVFile file;
    ASSERT_TRUE(file.Open(book.Path(), 0));
    const auto results = SearchTopics(file, "needle");
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().Title, "B");
}

} // namespace
} // namespace qv
