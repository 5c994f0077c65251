/*
 * Tests full-text search over a book: matching terms against HTML as a reader sees it, reading
 * code pages, and cutting snippets. It also covers loading, checking and using a search index that
 * BuildSearchIndex writes and the book stores under kSearchIndexEntry. The main test compares
 * SearchTopics with the index against plain scans of the same book and of a copy without one. All
 * three have to list the same topics. Further tests feed it damaged indexes, rank results, and
 * take the index from a background TSearchIndexLoader.
 */
#include "navpane/SearchIndex.h"
#include "navpane/FTSearch.h"
#include "navpane/SearchIndexLoader.h"
#include "navpane/SearchText.h"
#include "platform/CodePage.h"
#include "tests/navpane/BookFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace qv {
namespace {

using V = std::vector<std::string>;

// Every page carries a head titled "t" and a bgcolor attribute on body, neither of which is text a
// reader sees.
std::string Page(const std::string& body, const std::string& head = "") {
    return "<html><head>" + head + "<title>t</title></head><body bgcolor=white>" + body +
           "</body></html>";
}

const std::string kUtf8Meta =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

TEST(SearchText, FindsWordsAsTheReaderSeesThem) {
    // The cases with an undeclared single-byte page depend on the system code page, so it is
    // pinned to 1252 here and restored after the loop.
    const int saved = SystemCodePage();
    SetSystemCodePage(1252);
    const struct {
        std::string Html;
        const char* Term;
        bool Found;
    } cases[] = {
        // The same word in a UTF-8 page (declared or not) and in a windows-1252 page.
        {Page("die Gr\xC3\xB6\xC3\x9F"
              "e",
              kUtf8Meta),
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         true},
        {Page("die Gr\xC3\xB6\xC3\x9F"
              "e"),
         "gr\xC3\xB6\xC3\x9F"
         "e",
         true},
        {Page("<meta charset=\"utf-8\">die Gr\xC3\xB6\xC3\x9F"
              "e"),
         "GR\xC3\x96SSE", true},
        {Page("die Gr\xF6\xDF"
              "e"),
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         true},
        {Page("die Gr&ouml;&szlig;e"),
         "gr\xC3\xB6\xC3\x9F"
         "e",
         true},
        {Page("die Gr&#246;&#xDF;e"),
         "GR\xC3\x96\xC3\x9F"
         "E",
         true},
        // A reference typed in the query means its character.
        {Page("gr\xC3\xBCn", kUtf8Meta), "gr&uuml;n", true},
        {Page("a &lt;b&gt; tag"), "<b>", true},
        {Page("a <b>tag</b>"), "<b>", false},
        {Page("fish &amp; chips"), "\"fish & chips\"", true},
        // A declared code page other than the book's.
        {Page("\xEC\xE8\xF0",
              "<meta http-equiv=content-type content=\"text/html; charset=windows-1251\">"),
         "\xD0\x9C\xD0\x98\xD0\xA0", true},
        // Tags still end a stretch of text, and attributes are no text.
        {Page("Gr<b>\xC3\xB6</b>\xC3\x9F"
              "e",
              kUtf8Meta),
         "gr\xC3\xB6", false},
        {Page("<img alt=\"Gr&ouml;&szlig;e\">x"), "gr\xC3\xB6", false},
        {Page("stray > sign"), "\"y > s\"", false},
        {Page("stray &gt; sign"), "\"y > s\"", true},
        // A no-break space reads as a space.
        {Page("two&nbsp;words"), "\"two words\"", true},
    };
    for (const auto& c : cases) {
        // The searcher is built from the first term SplitQuery returns; quoted text such as "fish
        // & chips" stays one term.
        const TFTSearch search(SplitQuery(c.Term).front());
        EXPECT_EQ(search.FindIn(c.Html) != TFTSearch::npos, c.Found) << c.Term << " in " << c.Html;
    }
    SetSystemCodePage(saved);
}

TEST(SearchText, ReadsTheCodePageABookOrPageDeclares) {
    // The CHARSET key matches in either case, while an unknown value, a non-number and empty text
    // all give 0.
    EXPECT_EQ(BookCodePage("TITLE=x\r\nCHARSET=204\r\n"), 1251);
    EXPECT_EQ(BookCodePage("charset=161"), 1253);
    EXPECT_EQ(BookCodePage("CHARSET=1"), 0);
    EXPECT_EQ(BookCodePage("CHARSET=nonsense"), 0);
    EXPECT_EQ(BookCodePage(""), 0);
    // A page is read as UTF-8 when it declares it or when its bytes read as UTF-8, as
    // "caf\xC3\xA9" does and "caf\xE9" does not; otherwise the given code page is kept.
    EXPECT_EQ(PageCodePage(Page("x", kUtf8Meta), 1252), CP_UTF8);
    EXPECT_EQ(PageCodePage(Page("caf\xC3\xA9"), 1252), CP_UTF8);
    EXPECT_EQ(PageCodePage(Page("caf\xE9"), 1251), 1251);
    EXPECT_EQ(PageCodePage(Page("plain"), 1253), 1253);
    EXPECT_EQ(BookTextToUtf8("bisect \xE2\x80\x94 Array"), "bisect \xE2\x80\x94 Array");
    EXPECT_EQ(BookTextToUtf8("caf\xE9", 1252), "caf\xC3\xA9");
}

TEST(SearchText, SnippetShowsTheTextAroundAMatch) {
    const std::string html =
        Page("<h1>Heading</h1><p>Some words before the <b>needle</b> and a long tail of words "
             "that goes on and on well past the width of one snippet line, on and on.</p>");
    // FindIn returns a byte offset into the raw HTML, which SnippetAround takes with the code page
    // and a width of 60.
    const std::size_t at = TFTSearch("needle").FindIn(html);
    ASSERT_NE(at, TFTSearch::npos);
    const std::string snippet = SnippetAround(html, CP_ACP, at, 60);
    EXPECT_NE(snippet.find("before the needle and a long"), std::string::npos) << snippet;
    // Tags are dropped from the snippet, and because the tail runs past 60 it ends with a
    // three-byte marker.
    EXPECT_EQ(snippet.find('<'), std::string::npos) << snippet;
    EXPECT_EQ(snippet.substr(snippet.size() - 3), "\xE2\x80\xA6") << snippet;
}

// A book with the index the author's tool writes, beside the same book without one.
class IndexedBook {
public:
    // Every entry, |CONFIG included, goes to BuildSearchIndex as a source topic. The code page is
    // read from |CONFIG, or is 0 when there is none, and the index is appended as one more entry
    // before the book is written.
    explicit IndexedBook(std::vector<test::TBookEntry> entries, bool withIndex = true) {
        if (withIndex) {
            std::vector<TIndexSourceTopic> topics;
            std::string config;
            for (const auto& e : entries) {
                topics.push_back({e.Name, e.Title, e.Data});
                if (e.Name == "|CONFIG") {
                    config = e.Data;
                }
            }
            entries.push_back(
                {kSearchIndexEntry, "", BuildSearchIndex(topics, BookCodePage(config))});
        }
        book_ = std::make_unique<test::TTempBook>(entries);
        // A failed open is reported but does not stop the constructor.
        EXPECT_TRUE(file_.Open(book_->Path(), 0));
    }
    TQVFile& File() { return file_; }

private:
    std::unique_ptr<test::TTempBook> book_;
    TQVFile file_;
};

// The fixed entries reach edge cases: an empty title, non-.htm names, an upper-case extension, a
// |-prefixed entry, a text file, a head that stays unskipped, and UTF-8 and single-byte titles.
// There are also one- and two-byte pages and an embedded NUL, where length 22 keeps the 12 bytes
// after the 9 before it and the NUL.
std::vector<test::TBookEntry> Corpus() {
    std::vector<test::TBookEntry> entries = {
        {"|CONFIG", "", "TITLE=corpus\r\n"},
        {"a.htm", "zebra page", Page("red apples and green pears")},
        {"b.html", "Apple page", Page("an apple a day, a &lt;b&gt; tag")},
        {"C.HTM", "banana page", Page("<img alt=\"pears\">bananas and red cherries")},
        {"d.htmx", "delta", Page("apples")},
        {"e.txt", "text file", "apples"},
        {"f.htm", "", Page("apples without a title")},
        {"|ABOUT", "about", Page("apples")},
        {"h.htm", "Apple page", Page("apple pie, twice the same title")},
        {"head.htm", "head", "<html><title>in the title</title><BODY>body text"},
        {"utf8.htm",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         Page("Die Gr\xC3\xB6\xC3\x9F"
              "e, na\xC3\xAFve",
              kUtf8Meta)},
        {"cp1252.htm",
         "Gr\xF6\xDF"
         "e alt",
         Page("die GR\xD6\xDF"
              "E und na&iuml;ve")},
        {"x", "x", "x"},
        {"short.htm", "short", "ab"},
        {"zero.htm", "zero", std::string("<p>before\0<body >after", 22)},
    };
    // Generated pages: words from a small vocabulary, some marked up, some as references.
    std::mt19937 rng(7);
    // The fixed seed makes the 40 generated pages identical on every call, so both books built
    // from Corpus differ only by the index entry.
    const char* words[] = {"alpha",
                           "beta",
                           "gamma",
                           "delta",
                           "\xC3\xA9t\xC3\xA9",
                           "&eacute;t&eacute;",
                           "Omega",
                           "<i>x</i>",
                           "&lt;p&gt;",
                           "tree",
                           "trees",
                           "\xE2\x82\xAC"};
    for (int i = 0; i < 40; ++i) {
        std::string body;
        // Each page has 0 to 29 words, about one separator in five is a <br>, and odd-numbered
        // pages declare UTF-8.
        const int n = static_cast<int>(rng() % 30);
        for (int k = 0; k < n; ++k) {
            body += words[rng() % std::size(words)];
            body += (rng() % 5 == 0) ? "<br>" : " ";
        }
        entries.push_back({"gen" + std::to_string(i) + ".htm", "Generated " + std::to_string(i),
                           Page(body, i % 2 ? kUtf8Meta : "")});
    }
    return entries;
}

TEST(SearchIndex, ListsExactlyWhatTheScanLists) {
    // Two separate calls to Corpus, equal thanks to the fixed seed.
    IndexedBook indexed(Corpus());
    IndexedBook plain(Corpus(), false);
    std::string whyNot;
    const auto index = TSearchIndex::Load(indexed.File(), &whyNot);
    ASSERT_TRUE(index) << whyNot;
    EXPECT_FALSE(TSearchIndex::Load(plain.File()));

    const char* queries[] = {"apple",
                             "apples",
                             "APPLE pears",
                             "\"red apples\"",
                             "\"red cherries\" nothing",
                             "<b>",
                             "alt",
                             "bgcolor",
                             "title",
                             "body",
                             "after",
                             "before",
                             "a",
                             "ab",
                             "x",
                             "e",
                             "z",
                             "pe",
                             "gr\xC3\xB6\xC3\x9F"
                             "e",
                             "GR\xC3\x96SSE",
                             "gr&ouml;sse",
                             "na\xC3\xAFve",
                             "\xC3\xA9t\xC3\xA9",
                             "\xC3\x89T\xC3\x89",
                             "<p>",
                             "<i>",
                             "omega",
                             "\"alpha beta\"",
                             "alpha;gamma,delta",
                             "tree",
                             "trees",
                             "\xE2\x82\xAC",
                             "&euro;",
                             ",;",
                             "zzz",
                             "\"e t\"",
                             "\"a\"",
                             "ta de",
                             "amma"};
    for (const char* q : queries) {
        for (const bool ranked : {false, true}) {
            TSearchOptions withIndex;
            withIndex.Index = index.get();
            withIndex.Ranked = ranked;
            TSearchOptions scan;
            scan.Ranked = ranked;
            // a uses the index, b scans the indexed book and c scans the book without one; a and b
            // have to match in full, while a and c are compared by title.
            const auto a = SearchTopics(indexed.File(), q, {}, withIndex);
            const auto b = SearchTopics(indexed.File(), q, {}, scan);
            const auto c = SearchTopics(plain.File(), q, {}, scan);
            ASSERT_TRUE(a && b && c) << q;
            EXPECT_EQ(*a, *b) << q << (ranked ? " ranked" : "");
            ASSERT_EQ(a->size(), c->size()) << q;
            for (std::size_t k = 0; k < a->size(); ++k) {
                EXPECT_EQ((*a)[k].Title, (*c)[k].Title) << q;
            }
        }
    }
    // The differential test means something only if the queries find things.
    TSearchOptions withIndex;
    withIndex.Index = index.get();
    auto titles = [&](const char* q) {
        V out;
        const auto results = SearchTopics(indexed.File(), q, {}, withIndex);
        for (const auto& r : *results) {
            out.push_back(r.Title);
        }
        return out;
    };
    // The list leaves out f.htm, e.txt and |ABOUT, though each holds "apples", and keeps both
    // "Apple page" topics; byte order puts upper-case "Apple" before "delta".
    EXPECT_EQ(titles("apple"), (V{"Apple page", "Apple page", "delta", "zebra page"}));
    // Titles sort as bytes in the system code page, a UTF-8 title among them too.
    EXPECT_EQ(titles("GR\xC3\x96SSE"), (V{"Gr\xC3\xB6\xC3\x9F"
                                          "e",
                                          "Gr\xF6\xDF"
                                          "e alt"}));
    EXPECT_EQ(titles("title"), (V{"Apple page", "head"})); // in a body, and in a head unskipped
    // Only short.htm, whose whole entry is the two bytes "ab", matches.
    EXPECT_EQ(titles("ab"), (V{"short"}));
}

TEST(SearchIndex, IsCheckedNotTrusted) {
    const std::vector<test::TBookEntry> entries = {{"a.htm", "A", Page("needle")},
                                                   {"b.htm", "B", Page("hay")}};
    const std::string good =
        BuildSearchIndex({{"a.htm", "A", Page("needle")}, {"b.htm", "B", Page("hay")}}, 0);
    auto with = [&](std::string index) {
        auto e = entries;
        e.push_back({kSearchIndexEntry, "", std::move(index)});
        return e;
    };
    // XOR with 0x20 changes one byte; the cases flip bytes 0, 4 and 8, one at 50 and the last,
    // each expecting its own reason text.
    auto flip = [&](std::size_t at) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ 0x20);
        return s;
    };
    const struct {
        const char* What;
        std::vector<test::TBookEntry> Entries;
        const char* Why;
    } cases[] = {
        {"good", with(good), ""},
        {"none", entries, "no search index"},
        {"short", with(good.substr(0, 30)), "no header"},
        {"magic", with(flip(0)), "no header"},
        {"version", with(flip(4)), "another version"},
        {"code page", with(flip(8)), "another code page"},
        {"truncated", with(good.substr(0, good.size() - 1)), "sizes"},
        {"body byte", with(flip(good.size() - 1)), "checksum"},
        {"text byte", with(flip(50)), "checksum"},
        {"missing topic", with(BuildSearchIndex({{"a.htm", "A", Page("needle")}}, 0)),
         "does not cover"},
        {"other topic",
         with(BuildSearchIndex({{"a.htm", "A", Page("needle")}, {"c.htm", "C", Page("x")}}, 0)),
         "does not hold"},
    };
    for (const auto& c : cases) {
        const test::TTempBook book(c.Entries);
        TQVFile file;
        ASSERT_TRUE(file.Open(book.Path(), 0));
        std::string why;
        const auto index = TSearchIndex::Load(file, &why);
        // An empty Why marks the good index, and find of an empty string returns 0, so the second
        // check passes whatever why holds.
        EXPECT_EQ(index == nullptr, *c.Why != '\0') << c.What;
        EXPECT_NE(why.find(c.Why), std::string::npos) << c.What << ": " << why;
        // Whatever the index, the search lists the right topic.
        TSearchOptions options;
        options.Index = index.get();
        // Every case, index rejected or not, has to find needle in A alone; a rejected index
        // leaves options.Index null, so the plain scan runs.
        const auto results = SearchTopics(file, "needle", {}, options);
        ASSERT_TRUE(results);
        ASSERT_EQ(results->size(), 1u) << c.What;
        EXPECT_EQ(results->front().Title, "A");
    }
}

TEST(SearchIndex, RanksByRelevanceWithSnippets) {
    IndexedBook book({{"a.htm", "Alpha", Page("one needle among hay")},
                      {"b.htm", "Beta", Page("needle, needle and needle again")},
                      {"c.htm", "Needle notes", Page("nothing here but a needle")},
                      {"d.htm", "Delta", Page("hay only")}});
    const auto index = TSearchIndex::Load(book.File());
    ASSERT_TRUE(index);
    // Both ways, index and plain scan, are expected to give the same order and snippet.
    const TSearchIndex* const ways[] = {index.get(), nullptr};
    for (const TSearchIndex* used : ways) {
        TSearchOptions options;
        options.Index = used;
        options.Ranked = true;
        const auto results = SearchTopics(book.File(), "needle", {}, options);
        ASSERT_TRUE(results);
        V titles;
        for (const auto& r : *results) {
            titles.push_back(r.Title);
        }
        // A title match first, then by how often the term occurs.
        EXPECT_EQ(titles, (V{"Needle notes", "Beta", "Alpha"}));
        // Alpha comes last, and its snippet is the body text around its single match.
        EXPECT_EQ(results->back().Snippet, "one needle among hay");
    }
}

TEST(SearchIndex, LoadsInTheBackgroundFromItsOwnReadOfTheBook) {
    IndexedBook indexed(Corpus());
    IndexedBook plain(Corpus(), false);
    const auto direct = TSearchIndex::Load(indexed.File());
    ASSERT_TRUE(direct);

    // The loader takes only the file name and reads the book through its own opening, while the
    // window's TQVFile keeps reading.
    TSearchIndexLoader loader(indexed.File().FileName());
    // The window goes on reading the same book meanwhile.
    EXPECT_NE(indexed.File().ReadEntry("a.htm"), nullptr);
    // Opened tells whether the loader could open the book, and Index whether a usable index came
    // out; the plain book opens but has none.
    TSearchIndexLoader::TResult read = loader.Take();
    ASSERT_TRUE(read.Opened);
    ASSERT_TRUE(read.Index);
    EXPECT_EQ(read.Index->TopicCount(), direct->TopicCount());
    EXPECT_EQ(read.Index->Candidates("apple"), direct->Candidates("apple"));
    EXPECT_FALSE(loader.Take().Opened); // once only

    read = TSearchIndexLoader(plain.File().FileName()).Take();
    EXPECT_TRUE(read.Opened);
    EXPECT_FALSE(read.Index);
    // A book that is gone: the caller is told to read the index itself.
    EXPECT_FALSE(TSearchIndexLoader("/nonexistent/book.qvb").Take().Opened);
    // Dropped unread (the book closed while it read): waits, then frees what it read.
    { TSearchIndexLoader dropped(indexed.File().FileName()); }
}

} // namespace
} // namespace qv
