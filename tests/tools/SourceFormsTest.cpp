#include "container/QVFile.h"
#include "navpane/ContentsData.h"
#include "navpane/KeywordData.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/KeywordsText.h"
#include "tools/qvpack/TocText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {} // namespace
} // namespace qv::pack

namespace qv {
// gtest finds this PrintTo by argument-dependent lookup in namespace qv, so a failed comparison of
// record vectors prints each record as {Level, Image, "Caption", "Topic"}.
void PrintTo(const TTocRecord& r, std::ostream* os) {
    *os << "{" << r.Level << ", " << r.Image << ", \"" << r.Caption << "\", \"" << r.Topic << "\"}";
}
} // namespace qv

namespace qv::pack {
namespace {

// The message a malformed source gives, or "" when it compiles.
template <class F> std::string ErrorOf(F compile) {
    // Exceptions other than CommandError propagate and fail the test, and a CommandError must
    // carry the bad-input status.
    try {
        compile();
    } catch (const CommandError& e) {
        EXPECT_EQ(e.Status(), kExitBadInput);
        return e.what();
    }
    return "";
}

TEST(TocText, CompilesAnIndentedOutline) {
    // Levels follow indentation relative to earlier lines: two spaces open level 1, six spaces
    // below that open level 2, and a tab under the two-space "Heading" also opens level 2. '#'
    // lines, indented or not, and blank lines are skipped, and CRLF is accepted. \| \# and \x20
    // unescape, while a backslash before other text stays as written.
    const std::string source = "# comment\n"
                               "Welcome | index.htm | book\r\n"
                               "\n"
                               "  Child | a.htm#x\n"
                               "      Grandchild | b.htm | 17\n"
                               "  Heading\n"
                               "\t# an indented comment\n"
                               "\tUnder heading | | text-star\n"
                               "Web | http://example.org/ | globe\n"
                               "  C:\\Books \\| more \\#1 | \\x20odd\\x20name | -4\n";
    // A missing picture field gives 0. Named pictures compile to numbers (book 1, text-star 12,
    // globe 13), and plain numbers, negative ones included, pass through.
    const std::vector<TTocRecord> expected = {
        {0, 1, "Welcome", "index.htm"},
        {1, 0, "Child", "a.htm#x"},
        {2, 17, "Grandchild", "b.htm"},
        {1, 0, "Heading", ""},
        {2, 12, "Under heading", ""},
        {0, 13, "Web", "http://example.org/"},
        {1, -4, "C:\\Books | more #1", " odd name"},
    };
    EXPECT_EQ(ReadTocRecords(CompileTocText(source, "toc.txt")), expected);
}

TEST(TocText, DecompilesToTheSameTree) {
    const std::vector<TTocRecord> records = {
        {0, 0, "Plain", "index.htm"},
        {1, 5, "|bars| and \\ and \t tab", "a b.htm"},
        {2, 500, "#hash", ""},
        {1, 2, "", ""},
        {0, 41, "  spaced  ", "x.htm"},
        {1, 0, "", "only-topic.htm"},
        {0, 0, "\r\n\x01\x7F\xE9", "\xFF"},
    };
    const std::string bytes = WriteTocRecords(records);
    const std::string text = DecompileToc(bytes);
    EXPECT_EQ(CompileTocText(text, "toc.txt"), bytes) << text;
    // Level 1 is written with four spaces, '|' and '\' are escaped, and a TAB becomes \x09.
    // Picture 5 is written by name, as folder, while 500 stays a number.
    EXPECT_NE(text.find("\n    \\|bars\\| and \\\\ and \\x09 tab | a b.htm | folder\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("| 500\n"), std::string::npos);
    EXPECT_NE(text.find("| wrench\n"), std::string::npos);

    // An ill-formed tree comes back as the viewer shows it.
    const std::string odd = WriteTocRecords({{3, 0, "A", "a"}, {1, 0, "B", "b"}, {3, 0, "C", "c"}});
    EXPECT_EQ(DecompileToc(odd).substr(DecompileToc("").size()), "A | a\n    B | b\nC | c\n");
}

TEST(TocText, NamesTheLineOfAMistake) {
    const std::pair<const char*, const char*> cases[] = {
        {"A\n    B\n  C\n", "toc.txt:3: the indentation"},
        {"  A\nB\n", "toc.txt:2: the indentation"},
        {"A | a | text | more\n", "toc.txt:1: too many fields"},
        {"A\n\nB | b | teapot\n", "toc.txt:3: unknown picture \"teapot\""},
        {"A | b | 99999999999\n", "toc.txt:1: unknown picture"},
    };
    for (const auto& [source, message] : cases) {
        EXPECT_NE(ErrorOf([&] { CompileTocText(source, "toc.txt"); }).find(message),
                  std::string::npos)
            << source;
    }
}

// Loads keyword bytes into a TKeywordList and returns the index lines built from them.
std::vector<TIndexItem> ItemsOf(const std::string& keywordBytes) {
    TKeywordList list;
    list.SetText(keywordBytes);
    return BuildIndexItems(list);
}

TEST(KeywordsText, CompilesSortedLinesWithSubKeywordsUnderTheirKeyword) {
    // Main lines sort ignoring case, and sub-keywords sort under their keyword, joined to it by
    // character 7. Empty topic fields are dropped, and every line ends in TAB CR LF. "mango" gets
    // no main line because it has no topics, while "banana |" and "cherry" do.
    const std::string source = "zebra | z.htm\n"
                               "Apple | a.htm | a.htm#core |  | b.htm\n"
                               "    sprouts | s.htm\n"
                               "    Cores | c.htm\n"
                               "mango\n"
                               "    ripe | r.htm\n"
                               "banana |\n"
                               "    split\n"
                               "cherry\n"
                               "\xC9"
                               "clair | e.htm\n";
    const std::string bytes = CompileKeywordsText(source, "keywords.txt");
    EXPECT_EQ(bytes, "Apple\ta.htm\ta.htm#core\tb.htm\t\r\n"
                     "Apple\x07"
                     "Cores\tc.htm\t\r\n"
                     "Apple\x07sprouts\ts.htm\t\r\n"
                     "banana\t\r\n"
                     "banana\x07split\t\r\n"
                     "cherry\t\r\n"
                     "\xC9"
                     "clair\te.htm\t\r\n"
                     "mango\x07ripe\tr.htm\t\r\n"
                     "zebra\tz.htm\t\r\n");
    // The heading-only "mango" still shows, leading where its first sub-keyword leads.
    const std::vector<TIndexItem> items = ItemsOf(bytes);
    // The ten index lines are Apple, Cores, sprouts, banana, split, cherry, the keyword starting
    // with byte 0xC9, mango, ripe and zebra. mango shares the value 7 with its sub-keyword ripe.
    // The search for "ch" lands on 5 and the search for "e" on 6.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[7], (TIndexItem{"mango", 7}));
    EXPECT_EQ(items[8], (TIndexItem{"   ripe", 7}));
    EXPECT_EQ(FindIndexItem(items, "ch"), 5);
    EXPECT_EQ(FindIndexItem(items, "e"), 6);

    // What extract writes builds the same entry again.
    const std::string text = DecompileKeywords(bytes);
    EXPECT_EQ(CompileKeywordsText(text, "keywords.txt"), bytes) << text;
    EXPECT_NE(text.find("\nmango\n    ripe | r.htm\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nbanana |\n    split\n"), std::string::npos) << text;
}

TEST(KeywordsText, DecompilesWhatTheViewerShows) {
    // Unsorted, with lines the viewer ignores, a sub-keyword before its own main line,
    // text after the last TAB, special characters, and a leading BEL that trimming
    // removes (the viewer shows that line as a main keyword).
    const std::string bytes = "no tab\r\n"
                              "b|ar\tx.htm\t\ttail\r\n"
                              "Alpha\x07one\ta.htm\t\r\n"
                              "Alpha\t\r\n"
                              "\x07orphan\tz.htm\t\r\n"
                              "  \t\r\n";
    // Lines without a TAB and blank keywords are dropped. Text after the last TAB is ignored along
    // with empty fields, '|' is escaped, and the two Alpha groups stay separate, in file order.
    EXPECT_EQ(DecompileKeywords(bytes).substr(DecompileKeywords("").size()),
              "b\\|ar | x.htm\nAlpha\n    one | a.htm\nAlpha |\norphan | z.htm\n");
    const std::string rebuilt = CompileKeywordsText(DecompileKeywords(bytes), "keywords.txt");
    // Rebuilt, the index is sorted and the two "Alpha" groups are one.
    EXPECT_EQ(rebuilt, "Alpha\t\r\nAlpha\x07one\ta.htm\t\r\nb|ar\tx.htm\t\r\norphan\tz.htm\t\r\n");
}

TEST(KeywordsText, NamesTheLineOfAMistake) {
    const std::pair<const char*, const char*> cases[] = {
        {"    orphan | a.htm\n", "k.txt:1: a sub-keyword needs a main keyword"},
        {"A\n | a.htm\n", "k.txt:2: empty keyword"},
        {"| a.htm\n", "k.txt:1: empty keyword"},
        {"A\\x07B | a.htm\n", "k.txt:1: a main keyword cannot hold character 7"},
        {"A | a\\tb.htm\n", "k.txt:1: keywords and topics cannot hold TAB"},
        {"A\n    sub\\nline\n", "k.txt:2: keywords and topics cannot hold TAB"},
    };
    for (const auto& [source, message] : cases) {
        EXPECT_NE(ErrorOf([&] { CompileKeywordsText(source, "k.txt"); }).find(message),
                  std::string::npos)
            << source;
    }
}

// Each test gets a random folder under the temp directory with an empty src, and P builds paths
// inside it.
class SourceFormsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("qvpack-forms-" + std::to_string(rd()));
        fs::create_directories(dir_ / "src");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(P(name), std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // EXPECT is used because ASSERT needs a void function, and the entry is assumed to exist.
    static std::string Entry(const std::string& book, const std::string& name) {
        TQVFile f;
        EXPECT_TRUE(f.Open(book, 0));
        return f.ReadEntry(name)->ToString();
    }
    // Captures stdout and stderr only when the caller passes somewhere to put them.
    static int Run(const Args& args, std::string* out = nullptr, std::string* err = nullptr) {
        std::ostringstream o;
        std::ostringstream e;
        const int status = RunQvpack(args, o, e);
        if (out != nullptr) {
            *out = o.str();
        }
        if (err != nullptr) {
            *err = e.str();
        }
        return status;
    }
    fs::path dir_;
};

TEST_F(SourceFormsCommand, BuildCompilesAndExtractDecompiles) {
    Write("src/toc.txt", "Start | index.htm | book\n  Page | p.htm\n");
    Write("src/keywords.txt", "b | p.htm\na | index.htm\n");
    Write("src/index.htm", "<title>Start</title>");
    // p.htm is left out on purpose: only the compiling is looked at here.
    ASSERT_EQ(Run({"build", P("src"), "-o", P("book"), "--data-only", "--no-check"}), 0);
    EXPECT_EQ(Entry(P("book"), "|TOC"),
              WriteTocRecords({{0, 1, "Start", "index.htm"}, {1, 0, "Page", "p.htm"}}));
    // Keywords come out sorted, a before b, each line ending in TAB CR LF.
    EXPECT_EQ(Entry(P("book"), "|KEYWORDS"), "a\tindex.htm\t\r\nb\tp.htm\t\r\n");

    ASSERT_EQ(Run({"extract", P("book"), P("out")}), 0);
    // Extract writes level 1 with four spaces, although the source used two.
    EXPECT_NE(Read(P("out/toc.txt")).find("Start | index.htm | book\n    Page | p.htm\n"),
              std::string::npos);
    ASSERT_EQ(Run({"build", P("out"), "-o", P("again"), "--data-only", "--no-check"}), 0);
    EXPECT_EQ(Entry(P("again"), "|TOC"), Entry(P("book"), "|TOC"));
    EXPECT_EQ(Entry(P("again"), "|KEYWORDS"), Entry(P("book"), "|KEYWORDS"));

    // --entry stays byte for byte, even for these names.
    Write("raw", "not compiled");
    // Given with --entry, a name that would otherwise be compiled, |TOC here, is stored byte for
    // byte.
    ASSERT_EQ(
        Run({"build", P("src"), "-o", P("raw-book"), "--data-only", "--no-check", "--entry",
             "|TOC=" + P("raw")}),
        0);
    EXPECT_EQ(Entry(P("raw-book"), "|TOC"), "not compiled");

    std::string err;
    Write("src/toc.txt", "A\n    B\n  C\n");
    // A bad toc.txt fails the build with status 1, names the file and line, and leaves no book.
    EXPECT_EQ(Run({"build", P("src"), "-o", P("bad"), "--data-only"}, nullptr, &err), 1);
    EXPECT_NE(err.find("toc.txt:3: the indentation"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(P("bad")));
}

TEST_F(SourceFormsCommand, SearchListsWhatTheReaderGets) {
    Write("src/a.htm", "<title>Zulu</title><body class=x>red apples</body>");
    Write("src/b.htm", "<title>alpha</title><body class=x>green apples</body>");
    Write("src/c.htm", "<title>Bravo</title><body class=x>red cherries</body>");
    ASSERT_EQ(Run({"build", P("src"), "-o", P("book"), "--data-only"}), 0);
    // Titles come out one per line, sorted ignoring case. Several words match pages holding any of
    // them, a quoted phrase matches only in order, and letter case is ignored. Words inside tags,
    // such as class, do not match, and a blank query matches nothing.
    const struct {
        Args Query;
        const char* Titles;
    } cases[] = {
        {{"apples"}, "alpha\nZulu\n"},
        {{"red", "green"}, "alpha\nBravo\nZulu\n"},
        {{"\"red apples\""}, "Zulu\n"},
        {{"RED apples"}, "alpha\nBravo\nZulu\n"},
        {{"class"}, ""},
        {{"  "}, ""},
    };
    for (const auto& c : cases) {
        Args args = {"search", P("book")};
        args.insert(args.end(), c.Query.begin(), c.Query.end());
        std::string out;
        EXPECT_EQ(Run(args, &out), 0);
        EXPECT_EQ(out, c.Titles) << c.Query[0];
    }
    std::string err;
    EXPECT_EQ(Run({"search", P("book")}, nullptr, &err), 2);
    EXPECT_NE(err.find("search takes a book and a query"), std::string::npos);

    // The book carries an index, and the search says it used it; a book built without
    // one is scanned, with the same results. Text is text: a UTF-8 page and a
    // windows-1252 page hold the same word, and titles come out as UTF-8.
    Write("src/d.htm", "<title>Gr\xC3\xB6\xC3\x9F"
                       "e</title><meta charset=utf-8><body >Gr\xC3\xB6\xC3\x9F"
                       "e");
    Write("src/e.htm", "<title>Caf\xE9</title><body >GR&Ouml;SSE");
    // The book is built once with the default index and once with --no-index. With --verbose,
    // stderr says which path search took, and both paths must give the same titles.
    for (const char* index : {"", "--no-index"}) {
        Args build = {"build", P("src"), "-o", P("book2"), "--data-only"};
        if (*index) {
            build.push_back(index);
        }
        ASSERT_EQ(Run(build), 0);
        std::string out;
        err.clear();
        EXPECT_EQ(Run({"search", P("book2"),
                       "gr\xC3\xB6\xC3\x9F"
                       "e",
                       "--verbose"},
                      &out, &err),
                  0);
        // e.htm's one-byte title character comes out as two UTF-8 bytes, and its &Ouml; spelling
        // in capitals matches the query. e.htm's title sorts first.
        EXPECT_EQ(out, "Caf\xC3\xA9\nGr\xC3\xB6\xC3\x9F"
                       "e\n");
        EXPECT_NE(err.find(*index ? "scanning every topic" : "using the search index"),
                  std::string::npos)
            << err;
    }
    // A book that cannot be opened gives status 1.
    EXPECT_EQ(Run({"search", P("missing"), "x"}, nullptr, &err), 1);
}

} // namespace
} // namespace qv::pack
