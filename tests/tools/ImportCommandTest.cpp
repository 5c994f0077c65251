// qvpack import: HTML Help projects and compiled help files become source folders that
// build into books with their contents and index. The readers of the .hhp, .hhc and .hhk
// files take real files as the tools write them, and names from the help never reach
// outside the folders they belong to.

#include "container/QVFile.h"
#include "navpane/ContentsData.h"
#include "navpane/KeywordData.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/import/HelpImport.h"
#include "tools/qvpack/import/HelpProject.h"
#include "tools/qvpack/import/Sitemap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

using testing::Qv;
using testing::TRun;

// Tests the qvpack import command at two levels: direct calls into the readers for sitemaps,
// projects, names and topic links, and whole runs through Qv against a scratch folder. ImportTest
// writes a small project with WriteProject, imports it into a source folder, builds that folder
// into a book and checks the book's contents and index through Navigation against kDemoNavigation.
// The compiled-help and Sphinx tests need outside tools, skip when those are absent, and also open
// the built book in the viewer through ExpectOpens. All paths go through P() into the fixture's
// scratch folder, so WriteProject must run before any import that reads "proj".
constexpr const char* kViewer = QV_BINARY_DIR "/bin/qvview";

// The shell's command -v exits with 0 only when it finds the tool; its output is discarded, so
// only the exit status decides.
bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Each entry as "depth:name=value;name=value".
std::string Dump(const TSitemap& map) {
    // Builds one line per entry, e.g. an entry at depth 1 with one parameter Name=B gives
    // "1:name=B;". The expected strings show that the reader lowercases parameter names while
    // keeping the case of their values.
    std::string out;
    for (const auto& e : map.Entries) {
        out += std::to_string(e.Depth) + ":";
        for (const auto& p : e.Params) {
            out += p.Name + "=" + p.Value + ";";
        }
        out += "\n";
    }
    return out;
}

TEST(Sitemap, ReadsLooseMarkupAsTheToolsWriteIt) {
    struct Case {
        const char* what;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"nesting, unclosed LI, upper and lower case",
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
         "<PARAM NAME=Local VALUE=a.htm></OBJECT><ul><li><object type='text/sitemap'>"
         "<param name=\"Name\" value=\"B\"></object></ul><LI><OBJECT type=\"text/sitemap\">"
         "<param name=\"Name\" value=\"C\"></OBJECT></UL>",
         "0:name=A;local=a.htm;\n1:name=B;\n0:name=C;\n"},
        {"an OBJECT left open ends at the next one; comments hide what they hold",
         "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
         "<!-- <object type=\"text/sitemap\"><param name=\"Name\" value=\"Hidden\"> -->"
         "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"B\"></ul>",
         "0:name=A;\n0:name=B;\n"},
        {"references and blanks in values",
         "<object type=\"text/sitemap\"><param name=\"Name\" value=\"  Caf&eacute; &amp; "
         "tea&#8217;s \"></object>",
         "0:name=Café & tea’s;\n"},
        {"more lists closed than opened, and a quote left open at the end",
         "</ul></ul><object type='text/sitemap'><param name=Name value=B></object>"
         "<object type=\"text/sitemap\"><param name=\"Name\" value=\"A>",
         "0:name=B;\n0:name=A;\n"},
        {"bytes in the project's code page, or UTF-8 when the file says so",
         "<object type=\"text/sitemap\"><param name=\"Name\" value=\"\xC0\xE1\"></object>",
         "0:name=Аб;\n"},
        {"a declared character set wins",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
         "<object type=\"text/sitemap\"><param name=\"Name\" value=\"\xC3\xA9\"></object>",
         "0:name=é;\n"},
    };
    // Every case is read with code page 1251, which applies only when the file declares no
    // character set; the last two cases differ only in whether a charset meta tag overrides it.
    for (const auto& c : cases) {
        EXPECT_EQ(Dump(ReadSitemap(c.input, 1251)), c.expected) << c.what;
    }
    // Site properties are the file's own, not an entry.
    const TSitemap props = ReadSitemap("<OBJECT type=\"text/site properties\"><param "
                                       "name=\"ImageType\" value=\"Folder\"></OBJECT>",
                                       0);
    // The lowercase "imagetype" finds the value written as ImageType, so property lookup ignores
    // case.
    EXPECT_TRUE(props.Entries.empty());
    EXPECT_EQ(props.Property("imagetype"), "Folder");

    // A thousand lists deep is read as the deepest level the tree holds.
    std::string deep;
    // Without a cap, this input would give an entry at depth 1000; the reader clamps it to
    // kMaxSitemapDepth instead.
    for (int i = 0; i < 1000; ++i) {
        deep += "<ul>";
    }
    deep += "<object type=\"text/sitemap\"><param name=\"Name\" value=\"X\"></object>";
    const TSitemap d = ReadSitemap(deep, 0);
    ASSERT_EQ(d.Entries.size(), 1u);
    EXPECT_EQ(d.Entries[0].Depth, kMaxSitemapDepth);
}

TEST(HelpProject, ReadsOptionsWindowsAndFiles) {
    // Lines end in CRLF and the first line is a ';' comment, as hand-written projects often have.
    const THelpProject p = ReadHelpProject(
        "; written by hand\r\n[OPTIONS]\r\nTitle = My Help\r\nDefault Window=second\r\n"
        "Language=0x419 Russian\r\n\r\n[WINDOWS]\r\n"
        "main=\"Main, first\",\"a.hhc\",,\"a.htm\",,,,,,0x2520,,,,,,,,,,0\r\n"
        "second=\"Second\",\"b.hhc\",\"b.hhk\",\"sub\\b.htm\",\"home.htm\",,,,,0x63520,250,"
        "0x10384e,[10,20,1034,788],,,3,,,,0\r\n"
        "[FILES]\r\nindex.htm\r\nsub\\page.htm\r\n[ALIAS]\r\nX=y.htm\r\n");
    // "Title = My Help" is found as "title" with the blanks around '=' trimmed, so option names
    // ignore case.
    EXPECT_EQ(p.Option("title"), "My Help");
    // ParseLcid reads the leading hex number and ignores the language name after it.
    EXPECT_EQ(ParseLcid(p.Option("Language")), 0x419u);
    ASSERT_EQ(p.Windows.size(), 2u);
    // The comma inside the quoted caption does not split the field.
    EXPECT_EQ(p.Windows[0].Caption, "Main, first");
    const THelpWindow* w = p.MainWindow();
    ASSERT_NE(w, nullptr);
    // Default Window=second makes MainWindow return the second window, not the first one listed.
    EXPECT_EQ(w->Name, "second");
    EXPECT_EQ(w->Index, "b.hhk");
    // The backslash in "sub\b.htm" becomes a forward slash.
    EXPECT_EQ(w->DefaultTopic, "sub/b.htm");
    EXPECT_EQ(w->NavWidth, 250);
    // The position [10,20,1034,788] holds edges, not sizes: 1034 - 10 = 1024 wide and 788 - 20 =
    // 768 high.
    EXPECT_EQ(w->Width, 1024);
    EXPECT_EQ(w->Height, 768);
    EXPECT_EQ(w->ShowState, 3);
    ASSERT_EQ(p.Files.size(), 2u);
    EXPECT_EQ(p.Files[1].Name, "sub/page.htm");
    EXPECT_EQ(p.Files[1].Line, 12);
}

TEST(ImportNames, KeepsEveryNameInsideItsFolder) {
    const std::pair<const char*, const char*> names[] = {
        {"a/b.htm", "a/b.htm"},    {"a\\b.htm", "a/b.htm"},
        {"./a//b.htm", "a/b.htm"}, {"a/../b.htm", "b.htm"},
        {"../b.htm", ""},          {"a/../../b.htm", ""},
        {"/etc/passwd", ""},       {"C:\\x.htm", ""},
        {"a/\x1b[2Jb.htm", ""},    {"", ""},
    };
    // A refused name comes back as an empty optional, which value_or turns into "" for the
    // comparison. Dot and empty segments are dropped, a ".." that stays inside the folder is
    // resolved, and anything that climbs out is refused. Absolute paths, drive paths, names
    // holding control bytes and the empty name are refused as well.
    for (const auto& [in, out] : names) {
        EXPECT_EQ(SafeRelativeName(in).value_or(""), out) << in;
    }
}

class ImportTest : public testing::TScratchTest {
public:
    // A small project as HTML Help Workshop lays one out: pages in folders, a style sheet
    // with a picture, a contents file with pictures and an index with sub-keywords.
    void WriteProject(const std::string& d) const {
        // The [FILES] list names only three pages. "my notes.htm", the style sheet and both
        // pictures must be found by following links, and unused.htm is reachable by neither route.
        // The window's [0,0,800,600] and 240 become the form sizes that the first import test
        // checks.
        Write(d + "/demo.hhp",
              "[OPTIONS]\r\nCompiled file=demo.chm\r\nContents file=demo.hhc\r\n"
              "Index file=demo.hhk\r\nDefault topic=index.htm\r\nLanguage=0x409 English\r\n"
              "Title=Demo Help\r\n\r\n[WINDOWS]\r\nmain=\"Demo Help\",\"demo.hhc\",\"demo.hhk\","
              "\"index.htm\",\"index.htm\",,,,,0x23520,240,0x387e,[0,0,800,600],,,,,,,0\r\n\r\n"
              "[FILES]\r\nindex.htm\r\nguide\\install.htm\r\nabout.htm\r\n");
        Write(d + "/index.htm",
              "<html><head><title>Welcome</title><link rel=stylesheet href=\"css/site.css\">"
              "</head><body><h1>Welcome</h1><p><a href=\"guide/install.htm#steps\">Install</a> "
              "<a href=\"about.htm\">About</a> <a href=\"my%20notes.htm\">Notes</a> "
              "<img src=\"img/logo.gif\"></p></body></html>");
        // The blank in this name is reached only through the %20 escape in index.htm's link.
        Write(d + "/my notes.htm", "<html><head><title>Notes</title></head><body></body></html>");
        Write(d + "/guide/install.htm",
              "<html><head><title>Installing</title></head><body><h1>Installing</h1>"
              "<h2 id=\"steps\">Steps</h2><p><a href=\"../index.htm\">Back</a></p></body></html>");
        Write(d + "/about.htm", "<html><head><title>About</title></head><body><p>About "
                                "<a href=\"index.htm\">Demo</a>.</p></body></html>");
        Write(d + "/css/site.css", "body { background: url(\"../img/bg.gif\") }\n");
        // The explicit length of 43 keeps the zero bytes in the picture; without it the string
        // would end at the first NUL.
        const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                              "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                              "\x00\x02\x02\x44\x01\x00;",
                              43);
        Write(d + "/img/logo.gif", gif);
        Write(d + "/img/bg.gif", gif);
        Write(d + "/unused.htm", "<title>Not in the project</title>");
        // "Guide & more" has no Local, so it becomes a node without a topic. The "Web site" entry
        // points at an outside URL, and "Installing" carries its own ImageNumber of 11.
        Write(d + "/demo.hhc",
              "<HTML><BODY><OBJECT type=\"text/site properties\"><param name=\"ImageType\" "
              "value=\"Folder\"></OBJECT>\n<UL>\n<LI><OBJECT type=\"text/sitemap\">"
              "<param name=\"Name\" value=\"Welcome\"><param name=\"Local\" value=\"index.htm\">"
              "</OBJECT>\n<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
              "value=\"Guide &amp; more\"></OBJECT>\n<UL>\n<LI><OBJECT type=\"text/sitemap\">"
              "<param name=\"Name\" value=\"Installing\"><param name=\"Local\" "
              "value=\"guide\\install.htm\"><param name=\"ImageNumber\" value=\"11\"></OBJECT>\n"
              "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Steps\">"
              "<param name=\"Local\" value=\"guide/install.htm#steps\"></OBJECT>\n</UL>\n"
              "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"About\">"
              "<param name=\"Local\" value=\"about.htm\"></OBJECT>\n"
              "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Web site\">"
              "<param name=\"Local\" "
              "value=\"https://example.org/\"></OBJECT>\n</UL></BODY></HTML>\n");
        // "café" lists two topics. "setup" has no Local, only a See Also that names the "install"
        // keyword, and "steps" is a sub-keyword of "install".
        Write(d + "/demo.hhk",
              "<HTML><BODY><UL>\n<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
              "value=\"install\"><param name=\"Local\" value=\"guide/install.htm\"></OBJECT>\n"
              "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"steps\">"
              "<param name=\"Local\" value=\"guide/install.htm#steps\"></OBJECT></UL>\n"
              "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"caf&eacute;\">"
              "<param name=\"Local\" value=\"index.htm\"><param name=\"Local\" "
              "value=\"about.htm\"></OBJECT>\n<LI><OBJECT type=\"text/sitemap\">"
              "<param name=\"Name\" value=\"setup\"><param name=\"See Also\" value=\"install\">"
              "</OBJECT>\n</UL></BODY></HTML>\n");
    }

    // The book's contents as "  caption -> topic [image]" lines, and its index rows.
    static std::string Navigation(const std::string& book) {
        // Returns a message instead of failing, so that a book that will not open shows up as a
        // mismatch in the caller's EXPECT_EQ.
        TQVFile file;
        if (!file.Open(book, 0)) {
            return "cannot open " + book;
        }
        TContentsTree tree;
        tree.Load(file.ReadEntry("|TOC")->ToString());
        std::string out;
        // Each level indents by two spaces, so a child of a top-level node starts with two blanks.
        for (const auto& node : tree.Nodes()) {
            out += std::string(static_cast<std::size_t>(node.Level) * 2, ' ') + node.Caption +
                   " -> " + node.Topic + " [" + std::to_string(node.ImageIndex) + "]\n";
        }
        TKeywordList keywords;
        keywords.LoadFrom(file);
        // GetTopics gives the topics joined by tabs with a trailing tab, as the expected rows
        // show.
        for (const auto& item : BuildIndexItems(keywords)) {
            out +=
                "index: " + item.Text + " -> " + std::string(keywords.GetTopics(item.Line)) + "\n";
        }
        return out;
    }

    // Opens the book in the real viewer, through start-up to the first topic's picture.
    void ExpectOpens(const std::string& book) const {
        const std::string viewer = kViewer;
        // ASSERT_TRUE in a void method returns only from this method; the test goes on and fails.
        ASSERT_TRUE(fs::exists(viewer)) << "build qvview first";
        const std::string png = book + ".png";
        // The offscreen platform lets the viewer run with no display, and timeout bounds a hung
        // start-up at 120 seconds. The viewer must exit with status 0 for the check below to pass.
        const std::string command = "QT_QPA_PLATFORM=offscreen timeout 120 '" + viewer +
                                    "' --screenshot='" + png + "' '" + book + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // A picture over 1000 bytes shows that something was drawn; a missing file counts as size
        // 0 and fails.
        EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 1000u);
    }

protected:
};

// The expected navigation of the demo book, shared by the project import and the chmcmd import.
// about.htm appears as about-topic.htm in both the contents and the index, and the topic-less node
// gets image 5. Sub-keywords are indented by three blanks, and setup takes install's topic through
// its See Also.
constexpr const char* kDemoNavigation = "Welcome -> index.htm [0]\n"
                                        "Guide & more ->  [5]\n"
                                        "  Installing -> guide/install.htm [11]\n"
                                        "  Steps -> guide/install.htm#steps [0]\n"
                                        "About -> about-topic.htm [0]\n"
                                        "Web site -> https://example.org/ [0]\n"
                                        "index: café -> index.htm\tabout-topic.htm\t\n"
                                        "index: install -> guide/install.htm\t\n"
                                        "index:    steps -> guide/install.htm#steps\t\n"
                                        "index: setup -> guide/install.htm\t\n";

TEST_F(ImportTest, ProjectBecomesABookWithContentsIndexAndSettings) {
    WriteProject("proj");
    const TRun run = Qv({"import", P("proj/demo.hhp"), "-o", P("src")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Six nodes, matching the six contents lines of kDemoNavigation.
    EXPECT_NE(run.Out.find("toc.txt: 6 contents nodes"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("renamed about.htm -> about-topic.htm"), std::string::npos) << run.Out;

    // The pages, and what they and their style sheet pull in; nothing the project leaves out.
    for (const char* f :
         {"index.htm", "guide/install.htm", "about-topic.htm", "my notes.htm", "css/site.css",
          "img/logo.gif", "img/bg.gif", "mainform.txt", "language.txt"}) {
        // "my notes.htm" keeps its blank in the copied name, and the pictures arrive through the
        // page's img tag and the style sheet's url().
        EXPECT_TRUE(fs::exists(P("src/") + f)) << f;
    }
    EXPECT_FALSE(fs::exists(P("src/unused.htm")));
    EXPECT_FALSE(fs::exists(P("src/about.htm")));
    EXPECT_FALSE(fs::exists(P("src/demo.hhc")));
    // The language 0x409 from the project is written in decimal as LCID=1033.
    EXPECT_EQ(Read(P("src/config.txt")), "TITLE=Demo Help\r\nCONTENTS=index.htm\r\nLCID=1033\r\n"
                                         "ENABLESELECT=1\r\nSHOWINDEX=1\r\nSHOWSEARCH=1\r\n");
    const std::string form = Read(P("src/mainform.txt"));
    // Width 800 and Height 600 come from the window position [0,0,800,600].
    EXPECT_NE(form.find("  Width = 800\n  Height = 600\n"), std::string::npos);
    EXPECT_NE(
        form.find("object NavPane: TQVPagecontrol\n    Left = 0\n    Top = 42\n    Width = 240\n"),
        std::string::npos);

    // --data-only builds without a viewer, which is enough for Navigation to read the contents and
    // index.
    ASSERT_EQ(Qv({"build", P("src"), "-o", P("book"), "--data-only"}).Status, 0);
    EXPECT_EQ(Navigation(P("book")), kDemoNavigation);
}

TEST_F(ImportTest, RefusesNamesThatLeaveTheProjectAndBadInput) {
    WriteProject("proj");
    Write("secret.htm", "<title>Secret</title>outside the project");
    std::string hhp = Read(P("proj/demo.hhp"));
    hhp += "..\\secret.htm\r\n" + P("secret.htm") + "\r\nmissing.htm\r\n";
    Write("proj/demo.hhp", hhp);
    Write("proj/index.htm", Read(P("proj/index.htm")) + "<a href=\"../secret.htm\">x</a>");
    fs::create_symlink(P("secret.htm"), P("proj/linked.htm"));
    Write("proj/demo.hhp", Read(P("proj/demo.hhp")) + "linked.htm\r\n");

    const TRun run = Qv({"import", P("proj/demo.hhp"), "-o", P("src")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("demo.hhp:16: \"../secret.htm\" lies outside the project folder; "
                           "refused"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("demo.hhp:18: missing.htm not found"), std::string::npos) << run.Out;
    for (const auto& entry : fs::recursive_directory_iterator(P("src"))) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(Read(entry.path().string()).find("outside the project"), std::string::npos)
                << entry.path();
        }
    }

    struct Case {
        Args args;
        int status;
        const char* message;
    };
    Write("notes.txt", "just some text");
    // Begins with the compiled help signature and version bytes and then holds only 0xff bytes.
    // The explicit length of 8 keeps the zero bytes of the header.
    Write("fake.chm", std::string("ITSF\x03\x00\x00\x00", 8) + std::string(200, '\xff'));
    Write("empty.hhp", "");
    Write("full/x.htm", "x");
    // Bad input gives status 1 and wrong usage gives status 2; each message is looked for in
    // standard error.
    const Case cases[] = {
        {{"import", P("notes.txt"), "-o", P("o1")}, 1, "neither an HTML Help project"},
        {{"import", P("empty.hhp"), "-o", P("o2")}, 1, "neither an HTML Help project"},
        {{"import", P("fake.chm"), "-o", P("o3")}, 1, "not a compiled help file"},
        {{"import", P("none.hhp"), "-o", P("o4")}, 1, "no such file"},
        {{"import", P("proj/demo.hhp"), "-o", P("full")}, 1, "is not empty"},
        {{"import", P("proj/demo.hhp")}, 2, "import needs"},
        {{"import", P("proj/demo.hhp"), "-o", P("o5"), "--frobnicate"}, 2, "unknown option"},
    };
    for (const auto& c : cases) {
        const TRun r = Qv(c.args);
        EXPECT_EQ(r.Status, c.status) << c.args[1] << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    }
    // A failed import leaves no half folder behind, and never touches one that was there.
    EXPECT_FALSE(fs::exists(P("o3")));
    EXPECT_TRUE(fs::exists(P("full/x.htm")));
}

TEST_F(ImportTest, LocalsNameTopicsFromTheTopOrTheContentsFolder) {
    // Only these two names exist for the resolver, so every lookup that fails on disk falls back
    // to these results.
    const auto exists = [](const std::string& n) { return n == "my page.htm" || n == "a/b.htm"; };
    fs::create_directories(P("dest"));
    // The output folder's parent must already exist.
    const TImportFolder folder(P("dest/out"));
    const std::pair<const char*, const char*> cases[] = {
        {"b.htm#x", "a/b.htm#x"},
        {"/my%20page.htm", "my page.htm"},
        {"ms-its:help.chm::/a/b.htm", "a/b.htm"},
        {"MK:@MSITStore:help.chm::/toc.txt", "toc-topic.txt"},
        {"https://example.org/#a", "https://example.org/#a"},
        {"../../etc/passwd", ""},
        {"file:///etc/passwd", ""},
        {"ms-its:help.chm", ""},
    };
    for (const auto& [local, expected] : cases) {
        // Links resolve against folder "a", where the contents file lies. "b.htm#x" becomes
        // "a/b.htm#x" and keeps its fragment, and a leading slash starts from the top and decodes
        // %20. The ms-its and MK:@MSITStore forms keep the path after "::", while outside URLs
        // pass unchanged. Escaping paths, file URLs and an ms-its link with no "::" path give "".
        // toc.txt is also the contents file the import writes, and it comes back as toc-topic.txt.
        EXPECT_EQ(ResolveLocal(local, "a", exists, folder), expected) << local;
    }
}

// The real tools, when they are installed (the README's test command installs them).
TEST_F(ImportTest, CompiledHelpFromChmcmdImportsBuildsAndOpens) {
    // Skipping keeps the suite passing on machines without the tool, at the cost of not covering
    // this path.
    if (!HaveTool("chmcmd")) {
        GTEST_SKIP() << "chmcmd (Debian package fp-utils) is not installed";
    }
    WriteProject("proj");
    // chmcmd runs inside proj because the project names its files relative to its own folder.
    const std::string compile = "cd '" + P("proj") + "' && chmcmd demo.hhp >/dev/null 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    const TRun run = Qv({"import", P("proj/demo.chm"), "-o", P("src")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The import reports the title and start page it read from the compiled file's own settings.
    EXPECT_NE(run.Out.find("title \"Demo Help\", start page index.htm"), std::string::npos)
        << run.Out;
    EXPECT_TRUE(fs::exists(P("src/css/site.css")));
    const TRun build = Qv({"build", P("src"), "-o", P("book"), "--viewer", kViewer});
    ASSERT_EQ(build.Status, 0) << build.Out << build.Err;
    // The compiled route must give the same navigation as importing the project directly.
    EXPECT_EQ(Navigation(P("book")), kDemoNavigation);
    ExpectOpens(P("book"));

    // Damage inside the compiled file is a clear error or a note, never a crash.
    std::string bytes = Read(P("proj/demo.chm"));
    // Flips every seventh byte from one third onward, so the headers at the front stay readable.
    // For a 3000-byte file this changes bytes 1000, 1007, 1014 and so on.
    for (std::size_t i = bytes.size() / 3; i < bytes.size(); i += 7) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    Write("damaged.chm", bytes);
    const TRun damaged = Qv({"import", P("damaged.chm"), "-o", P("src2")});
    // Either a clean import or an error exit is accepted; any other status, including a crash,
    // fails.
    EXPECT_TRUE(damaged.Status == 0 || damaged.Status == 1) << damaged.Err;
}

TEST_F(ImportTest, SphinxHtmlHelpImportsBuildsAndOpens) {
    if (!HaveTool("sphinx-build")) {
        GTEST_SKIP() << "sphinx-build (Debian package python3-sphinx) is not installed";
    }
    // Sphinx links each page to its source, which its HTML Help output does not hold; the
    // source link is turned off as an author would after the import's note.
    Write("doc/conf.py", "project = 'Widget'\nmaster_doc = 'index'\n"
                         "extensions = ['sphinxcontrib.htmlhelp']\nhtmlhelp_basename = 'widget'\n"
                         "html_show_sourcelink = False\n");
    Write("doc/index.rst", "Widget manual\n=============\n\n.. toctree::\n\n   install\n\n"
                           ".. index:: widget; overview\n\nWidget does things.\n");
    Write("doc/install.rst", "Installing\n==========\n\n.. index:: install, setup; installing\n\n"
                             "Run the installer.\n\nRequirements\n------------\n\nA computer.\n");
    const std::string command =
        "sphinx-build -q -b htmlhelp '" + P("doc") + "' '" + P("doc/_build") + "' >/dev/null 2>&1";
    // The htmlhelp builder comes from an extension that may be missing even when sphinx-build is
    // installed, so a failed build skips the test.
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "sphinx-build -b htmlhelp failed (python3-sphinxcontrib.htmlhelp missing?)";
    }
    const TRun run = Qv({"import", P("doc/_build/widget.hhp"), "-o", P("src")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TRun build = Qv({"build", P("src"), "-o", P("book"), "--viewer", kViewer});
    ASSERT_EQ(build.Status, 0) << build.Out << build.Err;
    // The double blank in "Widget  documentation" is kept as the Sphinx output gives it. "install,
    // setup; installing" yields two keywords, with installing as a sub-keyword of setup. The
    // index-0 anchors are numbered per page.
    EXPECT_EQ(Navigation(P("book")), "Widget  documentation -> index.html [0]\n"
                                     "Installing -> install.html [5]\n"
                                     "  Requirements -> install.html#requirements [0]\n"
                                     "index: install -> install.html#index-0\t\n"
                                     "index: setup -> install.html#index-0\t\n"
                                     "index:    installing -> install.html#index-0\t\n"
                                     "index: widget -> index.html#index-0\t\n"
                                     "index:    overview -> index.html#index-0\t\n");
    ExpectOpens(P("book"));
}

} // namespace
} // namespace qv::pack
