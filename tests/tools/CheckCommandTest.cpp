// qvpack check, the defaults build adds, qvpack init and the entry checksums: each broken
// source an author is likely to hand over is named with its file and line, and a folder
// of plain pages becomes a book that opens with contents.

#include "container/QVFile.h"
#include "navpane/ContentsData.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/qvpack/BookDefaults.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/PageScan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

using testing::Qv;
using testing::TRun;

// CheckTest runs qvpack in a scratch folder. GoodSource writes two linked pages and lets init add
// the template, texts, contents and configuration. Its ASSERT only returns from GoodSource, not
// from the calling test.
class CheckTest : public testing::TScratchTest {
public:
    // A small good book from `qvpack init`, with a second page the first links to.
    void GoodSource(const std::string& name) {
        // The links sit on the third line of index.htm, which is why later output names
        // "index.htm:3".
        Write(name + "/index.htm",
              "<html><head><title>Start</title></head><body>\n<h1>Start</h1>\n"
              "<p><a href=\"more.htm#part\">more</a> <a href=\"https://example.org/\">web</a></p>\n"
              "</body></html>\n");
        // The h2 carries id part, so the link to more.htm#part from index.htm resolves.
        Write(name + "/more.htm", "<html><head><title>More</title></head><body>\n<h2 "
                                  "id=\"part\">Part</h2>\n</body></html>\n");
        ASSERT_EQ(Qv({"init", P(name)}).Status, 0);
    }

protected:
};

// Each case builds a fresh good source, breaks one thing in it, runs check, and looks for the
// expected text in the standard output.
TEST_F(CheckTest, NamesEachBrokenSourceWithItsFileAndLine) {
    struct Case {
        const char* what;
        std::function<void(CheckTest&, const std::string&)> breakIt;
        const char* expected; // a part of the output
    };
    const Case cases[] = {
        {"empty folder",
         [](CheckTest& t, const std::string& s) {
             // Removing and then recreating the folder leaves it existing but empty.
             fs::remove_all(t.P(s));
             fs::create_directories(t.P(s));
         },
         "the book holds no topics"},
        {"no mainform.txt",
         [](CheckTest& t, const std::string& s) { fs::remove(t.P(s + "/mainform.txt")); },
         "mainform.txt: error: no window template"},
        {"no language.txt",
         [](CheckTest& t, const std::string& s) { fs::remove(t.P(s + "/language.txt")); },
         "language.txt: error: no interface texts"},
        {"contents naming a missing page",
         [](CheckTest& t, const std::string& s) {
             // gone.htm is on the third line, hence "toc.txt:3".
             t.Write(s + "/toc.txt", "Start | index.htm\nMore | more.htm\nGone | gone.htm\n");
         },
         "toc.txt:3: error: \"Gone\" names gone.htm: no such entry in the book"},
        {"contents naming a missing anchor",
         [](CheckTest& t, const std::string& s) {
             t.Write(s + "/toc.txt", "Start | index.htm\nMore | more.htm#nowhere\n");
         },
         "toc.txt:2: error: \"More\" names more.htm#nowhere: no anchor \"nowhere\" in more.htm"},
        {"keyword naming a missing page",
         [](CheckTest& t, const std::string& s) {
             t.Write(s + "/keywords.txt", "# index\nstart | index.htm\nlost | lost.htm\n");
         },
         "keywords.txt:3: error: keyword \"lost\" names lost.htm"},
        {"CONTENTS naming a missing page",
         [](CheckTest& t, const std::string& s) {
             t.Write(s + "/config.txt", "TITLE=Book\nCONTENTS=gone.htm\n");
         },
         "config.txt:2: error: CONTENTS=gone.htm: no such entry in the book"},
        {"bad configuration value",
         [](CheckTest& t, const std::string& s) {
             t.Write(s + "/config.txt", "TITLE=Book\nCONTENTS=index.htm\nWIDTH=wide\n");
         },
         "config.txt:3: error: WIDTH=wide is not a number"},
        {"sound naming a missing entry",
         [](CheckTest& t, const std::string& s) {
             t.Write(s + "/config.txt", "CONTENTS=index.htm\nPAGEWAV=click.wav\n");
         },
         "config.txt:2: error: PAGEWAV names click.wav"},
        {"misspelt template class",
         [](CheckTest& t, const std::string& s) {
             std::string form = Read(t.P(s + "/mainform.txt"));
             // 12 is the length of "TFrameViewer". If the default template lacked that name, find
             // would return npos and replace would throw.
             form.replace(form.find("TFrameViewer"), 12, "TFrameViewr");
             t.Write(s + "/mainform.txt", form);
         },
         "error: the viewer cannot read the template: unknown class TFrameViewr"},
        {"template without a topic view",
         [](CheckTest& t, const std::string& s) {
             t.Write(s + "/mainform.txt",
                     "object FrmMain: TFrmMain\n  object NavPane: TQVPagecontrol\n  end\nend\n");
         },
         "error: no topic view"},
        {"broken link, picture, style sheet and frame",
         [](CheckTest& t, const std::string& s) {
             t.Write(
                 s + "/more.htm",
                 "<html><head><title>More</title>\n<link rel=\"stylesheet\" href=\"gone.css\">\n"
                 "</head><body><h2 id=\"part\">Part</h2>\n<a href=\"nowhere.htm\">x</a>\n"
                 "<img src=\"pics/none.png\">\n<!-- <a href=\"hidden.htm\"> -->\n</body></html>\n");
         },
         "more.htm:2: error: style sheet gone.css"},
        {"broken anchor in a page",
         [](CheckTest& t, const std::string& s) {
             t.Write(s + "/index.htm", "<html><head><title>Start</title></head><body>\n\n<a "
                                       "href=\"more.htm#nope\">x</a>\n</body></html>\n");
         },
         "index.htm:3: error: link to more.htm#nope: no anchor \"nope\" in more.htm"},
        {"interface text missing for a button",
         [](CheckTest& t, const std::string& s) {
             std::string texts = Read(t.P(s + "/language.txt"));
             // Erases the key, its value and its CRLF ending, leaving GOBACK.caption with no text.
             texts.erase(texts.find("GOBACK.caption="),
                         std::string("GOBACK.caption=Back\r\n").size());
             t.Write(s + "/language.txt", texts);
         },
         "warning: no text for GOBACK.caption"},
        {"declared character set disagrees",
         [](CheckTest& t, const std::string& s) {
             t.Write(
                 s + "/more.htm",
                 "<html><head><title>More</title>\n"
                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
                 "</head><body><h2 id=\"part\">Caf\xC3\xA9</h2></body></html>\n");
         },
         "more.htm:2: warning: declares windows-1252, but the bytes are UTF-8"},
        {"topic nothing leads to",
         [](CheckTest& t, const std::string& s) {
             // No contents node, keyword, start page or link reaches this page, so it only draws a
             // warning.
             t.Write(s + "/orphan.htm", "<title>Orphan</title>");
         },
         "orphan.htm: warning: no contents node, keyword, start page or link leads to this topic"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own folder, case0, case1 and so on, so no break carries over into the
        // next case.
        const std::string source = "case" + std::to_string(n++);
        GoodSource(source);
        c.breakIt(*this, source);
        const TRun r = Qv({"check", P(source)});
        EXPECT_NE(r.Out.find(c.expected), std::string::npos) << c.what << ":\n" << r.Out << r.Err;
        // An error case expects status 1: its text holds "error:" or is the empty-book message,
        // which lacks that word. A warning alone expects 0. With --strict every case must fail.
        const bool error = std::string(c.expected).find("error:") != std::string::npos ||
                           std::string(c.expected).find("holds no topics") != std::string::npos;
        EXPECT_EQ(r.Status, error ? 1 : 0) << c.what << ":\n" << r.Out;
        EXPECT_EQ(Qv({"check", P(source), "--strict"}).Status, 1) << c.what;
    }
}

TEST_F(CheckTest, AGoodSourceIsCleanAndItsLeavingLinksAreInformation) {
    GoodSource("good");
    const TRun r = Qv({"check", P("good")});
    EXPECT_EQ(r.Status, 0) << r.Out;
    EXPECT_NE(
        r.Out.find("links leaving the book:\n  index.htm:3: info: link to https://example.org/\n"),
        std::string::npos)
        << r.Out;
    // The count line is matched with newlines on both sides, so it must stand as a line of its
    // own.
    EXPECT_NE(r.Out.find("\n1 link leaving the book\n"), std::string::npos) << r.Out;
    // Ignored style is a note, and notes never fail a check.
    Write("good/more.htm",
          "<html><head><title>More</title><style>p { colour: red; color: blue }\n"
          "@font-face { src: x }</style></head><body><h2 id=\"part\">Part</h2></body></html>");
    const TRun notes = Qv({"check", P("good"), "--strict"});
    EXPECT_EQ(notes.Status, 0) << notes.Out;
    // The style sits on the page's first line, because the page has no newline before it.
    EXPECT_NE(notes.Out.find("more.htm:1: note: the viewer does not read the property colour"),
              std::string::npos)
        << notes.Out;
    EXPECT_NE(notes.Out.find("note: the viewer skips @font-face rules"), std::string::npos)
        << notes.Out;
    // The trailing newline makes this miss the "property colour" note, so it fails only if color,
    // which the viewer reads, drew a note of its own.
    EXPECT_EQ(notes.Out.find("property color\n"), std::string::npos) << notes.Out;
}

// build runs check first. An error stops it with status 1 and writes no book, while --no-check
// skips the check and builds anyway.
TEST_F(CheckTest, BuildChecksFirstAndWritesNothingBroken) {
    GoodSource("src");
    Write("src/toc.txt", "Start | index.htm\nGone | gone.htm\n");
    const TRun broken = Qv({"build", P("src"), "-o", P("book"), "--data-only"});
    EXPECT_EQ(broken.Status, 1);
    EXPECT_NE(broken.Err.find("toc.txt:2: error:"), std::string::npos) << broken.Err;
    EXPECT_NE(broken.Err.find("the book was not written"), std::string::npos) << broken.Err;
    EXPECT_FALSE(fs::exists(P("book")));
    EXPECT_EQ(Qv({"build", P("src"), "-o", P("book"), "--data-only", "--no-check"}).Status, 0);

    // more.htm leaves the contents but is still linked from index.htm. The orphan is then the only
    // warning, and --strict turns that single warning into a failure with no book3.
    Write("src/toc.txt", "Start | index.htm\n"); // more.htm still reached by a link
    Write("src/orphan.htm", "<title>Orphan</title>");
    const TRun warned = Qv({"build", P("src"), "-o", P("book2"), "--data-only"});
    EXPECT_EQ(warned.Status, 0) << warned.Err;
    EXPECT_NE(warned.Out.find("check: 1 warning, 1 link leaving the book"), std::string::npos)
        << warned.Out;
    EXPECT_EQ(Qv({"build", P("src"), "-o", P("book3"), "--data-only", "--strict"}).Status, 1);
    EXPECT_FALSE(fs::exists(P("book3")));
}

TEST_F(CheckTest, AFolderOfPagesBuildsIntoABookWithDefaults) {
    // page10 sorts after page2, so numbers in names are ordered by value. Only the h2 with an id
    // becomes a child node.
    Write("pages/page10.htm", "<title>Tenth</title><h2 id=\"a\">Alpha</h2><h2>No anchor</h2>");
    Write("pages/page2.htm", "<title>Second</title>");
    Write("pages/index.htm", "<title>Front &amp; centre</title><a href=\"page2.htm\">2</a>");
    Write("pages/guide/intro.htm", "<p>no title</p>");
    const TRun r = Qv({"build", P("pages"), "-o", P("book"), "--data-only"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const char* file : {"no mainform.txt: added", "no language.txt: added",
                             "no toc.txt: added", "no config.txt: added"}) {
        EXPECT_NE(r.Out.find(file), std::string::npos) << r.Out;
    }
    TQVFile book;
    ASSERT_TRUE(book.Open(P("book"), 0));
    TContentsTree tree;
    tree.Load(book.ReadEntry("|TOC")->ToString());
    std::string shown;
    for (const auto& node : tree.Nodes()) {
        // Each node is indented two spaces per level.
        shown += std::string(static_cast<std::size_t>(node.Level) * 2, ' ') + node.Caption +
                 " -> " + node.Topic + "\n";
    }
    // The titles give the captions, with &amp; decoded. The subfolder becomes "Guide" with no
    // topic, and the untitled page is captioned "Intro" from its file name.
    EXPECT_EQ(shown, "Front & centre -> index.htm\n"
                     "Second -> page2.htm\n"
                     "Tenth -> page10.htm\n"
                     "  Alpha -> page10.htm#a\n"
                     "Guide -> \n"
                     "  Intro -> guide/intro.htm\n");
    const std::string config = book.ReadEntry("|CONFIG")->ToString();
    // TITLE comes from the start page's title, and the entries end in CRLF.
    EXPECT_NE(config.find("TITLE=Front & centre\r\nCONTENTS=index.htm\r\n"), std::string::npos)
        << config;
    EXPECT_TRUE(book.EntryExists("|MAINFORM"));
    EXPECT_NE(book.ReadEntry("|LANGUAGE")->ToString().find("GOBACK.caption=Back"),
              std::string::npos);
    book.Close();
    EXPECT_EQ(Qv({"check", P("book"), "--strict"}).Status, 0);

    // And the viewer opens it: start-up runs through to the first topic's picture.
    const std::string viewer = QV_BINARY_DIR "/bin/qvview";
    ASSERT_TRUE(fs::exists(viewer)) << "build qvview first";
    // The viewer runs offscreen under a 120-second timeout with its output discarded. std::system
    // gives 0 only if the viewer exits with 0 before the limit.
    const std::string command = "QT_QPA_PLATFORM=offscreen timeout 120 '" + viewer +
                                "' --screenshot='" + P("window.png") + "' '" + P("book") +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_GT(fs::file_size(P("window.png")), 1000u);

    // init writes the same defaults to edit, and keeps what is there.
    const TRun init = Qv({"init", P("pages")});
    ASSERT_EQ(init.Status, 0);
    EXPECT_NE(init.Out.find("wrote " + P("pages/toc.txt")), std::string::npos);
    EXPECT_EQ(Read(P("pages/mainform.txt")), DefaultMainFormText());
    EXPECT_NE(Qv({"init", P("pages")}).Out.find("kept " + P("pages/toc.txt")), std::string::npos);
    EXPECT_EQ(Qv({"check", P("pages")}).Status, 0);
}

TEST_F(CheckTest, ChecksumsNameDamagedEntriesAndOlderBooksStillCheck) {
    GoodSource("src");
    // big.htm links back to index.htm and is listed in the contents, so the only fault check can
    // find later is damage.
    Write("src/big.htm",
          "<title>Big</title><a href=\"index.htm\">" + std::string(20000, 'x') + "</a>");
    Write("src/toc.txt", "Start | index.htm\nBig | big.htm\n");
    ASSERT_EQ(Qv({"build", P("src"), "-o", P("book"), "--data-only"}).Status, 0);
    EXPECT_EQ(Qv({"check", P("book")}).Status, 0);

    // Flip bytes inside one entry's compressed data.
    TQVFile reader;
    ASSERT_TRUE(reader.Open(P("book"), 0));
    const auto offset = static_cast<std::size_t>(reader.FindOffset("big.htm"));
    reader.Close();
    std::string bytes = Read(P("book"));
    // XOR with a nonzero byte always changes the byte, so all eight bytes, at offsets 4 through 11
    // from the entry's start, differ from the originals.
    for (std::size_t i = 4; i < 12; ++i) {
        bytes[offset + i] = static_cast<char>(bytes[offset + i] ^ 0x5A);
    }
    Write("damaged", bytes);
    const TRun damaged = Qv({"check", P("damaged")});
    EXPECT_EQ(damaged.Status, 1);
    EXPECT_NE(damaged.Out.find("damaged entries:\n  big.htm: error: the entry "), std::string::npos)
        << damaged.Out;

    // A book written without the checksum entry checks as before.
    {
        TQVFile old;
        ASSERT_TRUE(old.Open(P("old"), -1));
        TQVFile src;
        ASSERT_TRUE(src.Open(P("book"), 0));
        for (int i = 0; i < src.EntryCount(); ++i) {
            if (src.EntryName(i) != "|CHECKSUMS") {
                old.AddEntry(src.EntryName(i), src.EntryText(i),
                             src.ReadEntry(src.EntryName(i))->ToString());
            }
        }
    }
    const TRun older = Qv({"check", P("old")});
    EXPECT_EQ(older.Status, 0) << older.Out;
    EXPECT_EQ(older.Out.find("damaged"), std::string::npos);
}

// ScanPage reports style sheet, background, frame and link references in document order, with
// their kinds and lines. The link inside the HTML comment and the image written by the script do
// not appear. Heading text loses its tags and decodes &amp;. The second heading takes its anchor
// from the a name inside it, and the declared charset comes back in lower case.
TEST(PageScan, ReadsReferencesAnchorsAndHeadingsAsTheTokenizerSeesThem) {
    const TPageScan scan =
        ScanPage("<html><head><meta charset=\"UTF-8\">\n"
                 "<link rel=stylesheet href='a.css'></head>\n"
                 "<body background=\"bg.gif\"><!-- <a href=\"no.htm\"> -->\n"
                 "<script>document.write('<img src=\"no.gif\">')</script>\n"
                 "<h2 id=\"s1\">One &amp; <i>two</i></h2><h3><a name=\"s2\">Three</a></h3>\n"
                 "<frameset><frame src=\"f.htm\"></frameset><a href=\"x.htm#y\">x</a>");
    std::string refs;
    for (const auto& r : scan.References) {
        refs += std::to_string(static_cast<int>(r.Kind)) + ":" + r.Target + "@" +
                std::to_string(r.Line) + " ";
    }
    // By target, the kinds come out as 2 for a.css, 1 for bg.gif, 3 for f.htm and 0 for x.htm#y.
    EXPECT_EQ(refs, "2:a.css@2 1:bg.gif@3 3:f.htm@6 0:x.htm#y@6 ");
    EXPECT_EQ(scan.Anchors, (std::vector<std::string>{"s1", "s2"}));
    ASSERT_EQ(scan.Headings.size(), 2u);
    EXPECT_EQ(scan.Headings[0].Text, "One & two");
    EXPECT_EQ(scan.Headings[0].Anchor, "s1");
    EXPECT_EQ(scan.Headings[1].Anchor, "s2");
    EXPECT_EQ(scan.DeclaredCharset, "utf-8");
}

} // namespace
} // namespace qv::pack
