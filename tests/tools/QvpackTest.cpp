/*
 * Drives the qvpack command line end to end on scratch folders. Each test writes sources or
 * hand-made books, runs a command through Qv, and checks its status, its stdout and stderr, and
 * the files it leaves. The Contents helper opens a finished book with TQVFile and returns each
 * entry's title and bytes, so two whole books can be compared with one equality. The error tables
 * show the status convention: 0 for success, 2 for bad usage and 1 for bad input. HtmlTitle is
 * also tested on its own, and the last test, in its own namespace block, checks what build does
 * with a PASSWORD line in config.txt.
 */
#include "container/QVFile.h"
#include "navpane/ContentsData.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/HtmlTitle.h"
#include "tools/qvpack/SpecialEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

using testing::Qv;
using testing::TRun;

class QvpackTest : public testing::TScratchTest {
protected:
    // Every entry of a book: name -> (title, bytes).
    static std::map<std::string, std::pair<std::string, std::string>>
    Contents(const std::string& book) {
        TQVFile f;
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros return from the function
        // and fit only functions returning void. A book that fails to open is reported, but the
        // helper goes on.
        EXPECT_TRUE(f.Open(book, 0));
        std::map<std::string, std::pair<std::string, std::string>> all;
        for (int i = 0; i < f.EntryCount(); ++i) {
            // The map is keyed by entry name, so comparing two maps compares names, titles and
            // bytes at once. ReadEntry is called with a name just read from the book, so the entry
            // is expected to exist.
            all[f.EntryName(i)] = {f.EntryText(i), f.ReadEntry(f.EntryName(i))->ToString()};
        }
        return all;
    }
};

TEST_F(QvpackTest, SampleBookRoundTripsThroughListCatAndExtract) {
    // QV_SOURCE_DIR is a string literal here, so the path is built by joining adjacent literals.
    const std::string sample = QV_SOURCE_DIR "/examples/sample-book";
    // --data-only cannot be combined with --viewer (see the usage table). The book written here is
    // what list, cat and extract read back.
    ASSERT_EQ(Qv({"build", sample, "-o", P("book"), "--data-only"}).Status, 0);

    const TRun list = Qv({"list", P("book")});
    ASSERT_EQ(list.Status, 0);
    // list prints one tab-separated line per entry. |CONFIG has an empty title, hence two tabs in
    // a row; index.htm shows the title taken from its page.
    EXPECT_NE(list.Out.find("|CONFIG\t\t"), std::string::npos);
    EXPECT_NE(list.Out.find("index.htm\tWelcome to qv\t"), std::string::npos);
    EXPECT_NE(list.Out.find("|ABOUT\tAbout this book\t"), std::string::npos);

    // Every source file comes back byte for byte (compiled, for the text forms), whatever
    // the letter case asked for.
    for (const auto& file : fs::recursive_directory_iterator(sample)) {
        if (!file.is_regular_file()) {
            continue;
        }
        // Entry names are relative to the source folder and use forward slashes, e.g. img/x.gif,
        // on every platform.
        std::string name = file.path().lexically_relative(sample).generic_string();
        std::string expected = Read(file.path());
        // A source file with a special form, such as config.txt, is stored under a '|' name in
        // compiled form. The expected bytes are therefore compiled the same way before comparing.
        if (const auto special = SpecialEntryForFile(name)) {
            name = *special;
            expected = SpecialSourceToEntry(name, expected);
        }
        // Asking for the upper-cased name checks that cat finds entries whatever their letter
        // case.
        std::string upper = name;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const TRun cat = Qv({"cat", P("book"), upper});
        EXPECT_EQ(cat.Status, 0) << name;
        EXPECT_EQ(cat.Out, expected) << name;
    }

    // extract writes sources back out. config.txt must come back identical, and rebuilding from
    // the extracted folder must give the same names, titles and bytes.
    ASSERT_EQ(Qv({"extract", P("book"), P("src")}).Status, 0);
    EXPECT_EQ(Read(P("src/config.txt")), Read(sample + "/config.txt"));
    ASSERT_EQ(Qv({"build", P("src"), "-o", P("again"), "--data-only"}).Status, 0);
    EXPECT_EQ(Contents(P("book")), Contents(P("again")));
}

TEST_F(QvpackTest, BuildsBehindAViewerAndReplacesEntriesOnRequest) {
    Write("src/a.htm",
          "<html><head><TITLE>\n  Caf&eacute; &amp; more&#33;  </TITLE></head></html>");
    Write("src/img/x.gif", "GIF89a");
    Write("viewer", "#!/bin/sh\necho viewer\n");
    Write("other.htm", "replacement");
    // A.HTM replaces the scanned a.htm because entry names match without regard to case. extra.bin
    // adds a new entry holding the viewer file's bytes.
    ASSERT_EQ(Qv({"build", P("src"), "-o", P("book"), "--viewer", P("viewer"), "--entry",
                  "A.HTM=" + P("other.htm"), "--entry", "extra.bin=" + P("viewer")})
                  .Status,
              0);
    // rfind at position 0 tests for a prefix: the book must start with the viewer's bytes and be
    // executable by its owner.
    EXPECT_EQ(Read(P("book")).rfind("#!/bin/sh\necho viewer\n", 0), 0u);
    EXPECT_NE(fs::status(P("book")).permissions() & fs::perms::owner_exec, fs::perms::none);
    const auto all = Contents(P("book"));
    // Besides the defaults and the checksums build adds ("|" entries), exactly these.
    ASSERT_EQ(
        std::count_if(all.begin(), all.end(), [](const auto& e) { return e.first[0] != '|'; }), 3);
    EXPECT_EQ(all.at("A.HTM").second, "replacement");
    EXPECT_EQ(all.at("img/x.gif").second, "GIF89a");
    EXPECT_EQ(all.at("extra.bin").second, Read(P("viewer")));
}

TEST_F(QvpackTest, ReportsBadInputAndBadUsage) {
    Write("plain.txt", "no container here");
    Write("src/A.htm", "a");
    Write("src/a.HTM", "b");
    Write("ok/x.htm", "x");
    struct Case {
        Args args;
        int status;
        const char* message;
    };
    // src holds both A.htm and a.HTM, which collide as one entry name, so building it fails with
    // "same entry name". ok/ is a valid folder used to reach the missing-viewer check.
    const Case cases[] = {
        {{}, 2, "usage"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"list"}, 2, "list takes one book"},
        {{"build", P("src")}, 2, "-o OUT"},
        {{"build", P("src"), "-o", P("x"), "--viewer", "v", "--data-only"}, 2, "exclude"},
        {{"list", P("plain.txt")}, 1, "not a qv book: "},
        {{"cat", P("plain.txt"), "x"}, 1, "not a qv book: "},
        {{"extract", P("missing"), P("out")}, 1, "cannot open"},
        {{"build", P("nowhere"), "-o", P("x"), "--data-only"}, 1, "not a folder"},
        {{"build", P("src"), "-o", P("x"), "--data-only"}, 1, "same entry name"},
        {{"build", P("ok"), "-o", P("x"), "--viewer", P("no-viewer")}, 1, "viewer not found"},
    };
    for (const auto& c : cases) {
        const TRun r = Qv(c.args);
        EXPECT_EQ(r.Status, c.status) << r.Err;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << c.message << ": " << r.Err;
    }
    // None of the failing builds aimed at x may leave the output or its .partial file behind.
    EXPECT_FALSE(fs::exists(P("x")));
    EXPECT_FALSE(fs::exists(P("x.partial")));
}

TEST_F(QvpackTest, ExtractRefusesNamesThatLeaveTheFolder) {
    {
        // Writes a book directly, with three names that point outside the target folder and one
        // ordinary entry. The braces end the writer's lifetime before qvpack opens the file.
        TQVFile w;
        ASSERT_TRUE(w.Open(P("evil"), -1));
        w.AddEntry("../escaped.txt", "", "x");
        w.AddEntry("/tmp/absolute.txt", "", "x");
        w.AddEntry("dir/../../up.txt", "", "x");
        w.AddEntry("fine/page.htm", "", "ok");
    }
    const TRun r = Qv({"extract", P("evil"), P("out")});
    // Refused names make the run fail with status 1 and are named on stderr. The ordinary entry is
    // still written, and nothing lands beside out.
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("../escaped.txt"), std::string::npos);
    EXPECT_EQ(Read(P("out/fine/page.htm")), "ok");
    EXPECT_FALSE(fs::exists(P("escaped.txt")));
    EXPECT_FALSE(fs::exists(P("up.txt")));
}

// qvpack print: the viewer's page loop into PDF files. Pages are counted in the file.
TEST_F(QvpackTest, PrintsPagesTopicsChaptersAndTheBookToPdf) {
    const std::string book = P("manual");
    const std::string sample = std::string(QV_SOURCE_DIR) + "/examples/sample-book";
    ASSERT_EQ(Qv({"build", sample, "-o", book, "--data-only"}).Status, 0);
    // Counts page objects in a PDF, or returns -1 when the file does not begin with %PDF.
    const auto pages = [](const std::string& pdf) {
        const std::string bytes = Read(pdf);
        int count = 0;
        // Page objects, not the page tree ("/Pages").
        for (std::size_t at = 0; (at = bytes.find("/Type /Page", at)) != std::string::npos; ++at) {
            count += bytes.compare(at, 12, "/Type /Pages") != 0;
        }
        return bytes.rfind("%PDF", 0) == 0 ? count : -1;
    };
    // One topic of the sample book prints on two pages, and the summary on stdout says so.
    TRun r = Qv({"print", book, "config.htm", "-o", P("topic.pdf")});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(pages(P("topic.pdf")), 2);
    EXPECT_NE(r.Out.find("2 pages"), std::string::npos);
    // Smaller margins and Letter paper fit the same topic on fewer or as many pages.
    r = Qv({"print", book, "config.htm", "-o", P("letter.pdf"), "--margins", "0.5", "--paper",
            "Letter"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_LE(pages(P("letter.pdf")), 2);

    // A plain HTML file on disk prints without any book.
    r = Qv({"print", sample + "/printing.htm", "-o", P("page.pdf")});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_GE(pages(P("page.pdf")), 1);

    r = Qv({"print", book, "--chapter", "Building a book", "-o", P("chapter.pdf")});
    ASSERT_EQ(r.Status, 0) << r.Err;
    r = Qv({"print", book, "--all", "-o", P("all.pdf")});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const int chapter = pages(P("chapter.pdf"));
    const int all = pages(P("all.pdf"));
    // The chapter alone takes more than ten pages, and the whole book takes more than that.
    EXPECT_GT(chapter, 10);
    EXPECT_GT(all, chapter);
    // Bookmarks follow the contents tree.
    const std::string whole = Read(P("all.pdf"));
    EXPECT_NE(whole.find("/Outlines"), std::string::npos);
    EXPECT_NE(whole.find("/Title (Building a book)"), std::string::npos);
    EXPECT_NE(whole.find("/Title (Writing topics)"), std::string::npos);

    struct Case {
        Args args;
        int status;
        const char* message;
    };
    // --margins is read in centimetres. 10.5 parses, but 10.5 on each side of a 21 cm wide A4
    // sheet leaves no width, so it fails as bad input (1), not bad usage (2).
    const Case cases[] = {
        {{"print", book, "config.htm"}, 2, "-o OUT.pdf"},
        {{"print", book, "config.htm", "-o", P("x.pdf"), "--paper", "B5"}, 2, "A4 or Letter"},
        {{"print", book, "config.htm", "-o", P("x.pdf"), "--margins", "wide"}, 2, "centimetres"},
        {{"print", book, "config.htm", "--all", "-o", P("x.pdf")}, 2, "print takes"},
        {{"print", book, "missing.htm", "-o", P("x.pdf")}, 1, "no entry missing.htm"},
        {{"print", book, "--chapter", "Nowhere", "-o", P("x.pdf")}, 1, "no contents node"},
        {{"print", book, "config.htm", "-o", P("x.pdf"), "--margins", "10.5"}, 1, "no room"},
    };
    for (const auto& c : cases) {
        const TRun bad = Qv(c.args);
        EXPECT_EQ(bad.Status, c.status) << bad.Err;
        EXPECT_NE(bad.Err.find(c.message), std::string::npos) << c.message << ": " << bad.Err;
    }
    EXPECT_FALSE(fs::exists(P("x.pdf"))) << "a failed job leaves no file";
}

TEST_F(QvpackTest, ListShowsHostileNamesEscapedAndExtractWritesWhatItCan) {
    {
        TQVFile w;
        ASSERT_TRUE(w.Open(P("names"), -1));
        w.AddEntry("a", "", "file a");
        // a and a/b cannot both be extracted, because a/b needs a folder where the file a already
        // goes.
        w.AddEntry("a/b", "", "needs a folder named a");
        // These names and titles hold an escape byte, a BEL, a newline and tabs. list must show
        // them escaped so that each entry stays on one line.
        w.AddEntry("clear\x1b[2J.htm", "bell\x07", "x");
        w.AddEntry("fake\nline\t0\t0", "", "x");
        w.AddEntry("back\\slash", "", "x");
        w.AddEntry("z.htm", "", "last");
    }
    const TRun list = Qv({"list", P("names")});
    ASSERT_EQ(list.Status, 0);
    EXPECT_EQ(list.Out.find('\x1b'), std::string::npos);
    // Six entries give exactly six lines, because the newline inside the "fake" name is printed as
    // \x0a, not as a line break.
    EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '\n'), 6);
    // Control bytes print as \xNN and a backslash prints as \\. The last column reads 1 for these
    // one-byte entries.
    EXPECT_NE(list.Out.find("clear\\x1b[2J.htm\tbell\\x07\t1\n"), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find("fake\\x0aline\\x090\\x090\t\t1\n"), std::string::npos);
    EXPECT_NE(list.Out.find("back\\\\slash\t"), std::string::npos);

    // extract skips a/b after writing file a, reports it on stderr with status 1, and still writes
    // later entries such as z.htm.
    const TRun extract = Qv({"extract", P("names"), P("out")});
    EXPECT_EQ(extract.Status, 1);
    EXPECT_NE(extract.Err.find("skipped entry a/b"), std::string::npos) << extract.Err;
    EXPECT_EQ(extract.Err.find('\x1b'), std::string::npos);
    EXPECT_EQ(Read(P("out/a")), "file a");
    EXPECT_EQ(Read(P("out/z.htm")), "last");
}

TEST_F(QvpackTest, ExtractWritesADeepTreeWithBoundedIndentation) {
    std::vector<TTocRecord> records;
    // Each record is one level deeper than the previous one, giving a chain 20000 nodes deep.
    for (std::uint32_t level = 0; level < 20000; ++level) {
        records.push_back({level, 0, "n", "a.htm"});
    }
    {
        TQVFile w;
        ASSERT_TRUE(w.Open(P("deep"), -1));
        w.AddEntry("|TOC", "", WriteTocRecords(records));
        w.AddEntry("a.htm", "", "a");
    }
    ASSERT_EQ(Qv({"extract", P("deep"), P("src")}).Status, 0);
    const std::string toc = Read(P("src/toc.txt"));
    // Each of the 20000 lines is held under 4 spaces per level up to kMaxContentsDepth, plus 16
    // bytes of text, so indentation is capped. Uncapped, the deepest line alone would carry about
    // 4 × 19999 = 79996 spaces.
    EXPECT_LT(toc.size(), 20000u * (4 * kMaxContentsDepth + 16));
    // What comes back is the tree the viewer shows, and building it again keeps it.
    ASSERT_EQ(Qv({"build", P("src"), "-o", P("again"), "--data-only"}).Status, 0);
    // shown is the tree the viewer builds from the original records. The rebuilt book's |TOC must
    // give the same node count and the same parents.
    TContentsTree shown;
    TContentsTree rebuilt;
    shown.Load(WriteTocRecords(records));
    rebuilt.Load(Contents(P("again")).at("|TOC").second);
    ASSERT_EQ(rebuilt.Count(), shown.Count());
    // Stepping by 997 samples 21 nodes, 0 through 19940, spread across the chain.
    for (int i = 0; i < shown.Count(); i += 997) {
        EXPECT_EQ(rebuilt.Node(i).Parent, shown.Node(i).Parent) << i;
    }
}

TEST(HtmlTitle, FindsDecodesAndTrims) {
    // Tags match in any case, and <titles> is not taken for <title>. Whitespace runs collapse to
    // one space and the ends are trimmed. Known entities and numeric references decode, while
    // unknown ones stay as written, and &amp decodes even without its semicolon. &#150; becomes
    // the single byte 0x96. No title gives "", and an unclosed title runs to the end of the text.
    const std::pair<const char*, const char*> cases[] = {
        {"<title>Plain</title>", "Plain"},
        {"<HEAD><Title lang=en>  Two\r\n  lines\t</tItLe>", "Two lines"},
        {"<title>A &lt;b&gt; &amp; &quot;c&quot; &#65;&#x42;</title>", "A <b> & \"c\" AB"},
        {"<title>&unknown; &amp</title>", "&unknown; &"},
        {"<title>x &#150; y</title>", "x \x96 y"},
        {"<titles>no</titles><title>yes</title>", "yes"},
        {"<body>no title</body>", ""},
        {"<title>unterminated", "unterminated"},
    };
    for (const auto& [html, title] : cases) {
        EXPECT_EQ(HtmlTitle(html), title) << html;
    }
}

} // namespace
} // namespace qv::pack

namespace qv::pack {
namespace {

TEST_F(QvpackTest, StoresThePasswordOnlyAsAHash) {
    // config.txt uses CRLF line ends, and the PASSWORD line sits between two others so the
    // position of its replacement can be checked.
    Write("src/config.txt", "TITLE=Secret book\r\nPASSWORD=open sesame\r\nCONTENTS=a.htm\r\n");
    Write("src/a.htm", "a");
    Write("clear.txt", "PASSWORD=kept as given\n");
    ASSERT_EQ(Qv({"build", P("src"), "-o", P("book"), "--data-only"}).Status, 0);
    const std::string config = Qv({"cat", P("book"), "|CONFIG"}).Out;
    // The clear password must appear nowhere in the book file, not just nowhere in |CONFIG.
    EXPECT_EQ(Read(P("book")).find("open sesame"), std::string::npos);
    // TITLE stays first, and PASSWORD is replaced in place by a PASSWORDHASH line whose value
    // starts with $argon2id$.
    EXPECT_EQ(config.rfind("TITLE=Secret book\r\nPASSWORDHASH=$argon2id$", 0), 0u) << config;
    EXPECT_NE(config.find("\r\nCONTENTS=a.htm\r\n"), std::string::npos);

    // An entry named on the command line goes in byte for byte.
    ASSERT_EQ(Qv({"build", P("src"), "-o", P("book2"), "--data-only", "--entry",
                  "|CONFIG=" + P("clear.txt")})
                  .Status,
              0);
    // Supplied through --entry, |CONFIG is stored exactly as given, clear password included.
    EXPECT_EQ(Qv({"cat", P("book2"), "|CONFIG"}).Out, "PASSWORD=kept as given\n");
}

} // namespace
} // namespace qv::pack
