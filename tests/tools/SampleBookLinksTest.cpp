// The bundled manual is packed and read the way a reader meets it: every contents node,
// keyword reference, link, picture and frame names an entry the packed book holds (and an
// anchor that page defines), and every page is reachable from the contents.

#include "container/QVFile.h"
#include "navpane/ContentsData.h"
#include "navpane/KeywordData.h"
#include "tools/qvpack/Commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace qv {
namespace {

// Lower-cases byte by byte. The cast keeps bytes above 127 from reaching tolower as negative
// values.
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Addresses the viewer hands to the shell rather than to the book.
bool LeavesTheBook(const std::string& reference) {
    const std::string l = Lower(reference);
    for (const char* prefix :
         {"http://", "https://", "ftp://", "nntp://", "www.", "mailto:", "file:"}) {
        if (l.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Holds what one scanned page offers and asks for: anchors from name and id attributes, references
// from href and src, and the lower-cased src of each frame tag.
struct TPage {
    std::set<std::string> Anchors;
    std::vector<std::string> References; // href and src values

    std::vector<std::string> FrameSources;
};

// The double-quoted attributes of one tag, names lower-cased (the book quotes them all).
std::vector<std::pair<std::string, std::string>> QuotedAttributes(std::string_view tag) {
    std::vector<std::pair<std::string, std::string>> found;
    std::size_t i = 0;
    // For each '=', the name is the run of letters just before it, with spaces skipped, and the
    // value must be double-quoted after optional spaces. For example, <a href = "x.htm#t"> gives
    // ("href", "x.htm#t").
    while ((i = tag.find('=', i)) != std::string_view::npos) {
        std::size_t end = i;
        while (end > 0 && tag[end - 1] == ' ') {
            --end;
        }
        std::size_t start = end;
        while (start > 0 && std::isalpha(static_cast<unsigned char>(tag[start - 1]))) {
            --start;
        }
        std::size_t value = i + 1;
        while (value < tag.size() && tag[value] == ' ') {
            ++value;
        }
        // An unquoted value is skipped by moving one past this '='.
        if (value >= tag.size() || tag[value] != '"') {
            ++i;
            continue;
        }
        const std::size_t close = tag.find('"', value + 1);
        // An unclosed quote ends the scan of this tag.
        if (close == std::string_view::npos) {
            break;
        }
        found.emplace_back(Lower(std::string(tag.substr(start, end - start))),
                           std::string(tag.substr(value + 1, close - value - 1)));
        // Resuming after the closing quote keeps an '=' inside a value from being taken as another
        // attribute.
        i = close + 1;
    }
    return found;
}

// Only real tags count: examples written as &lt;a href=...&gt; are text.
TPage ScanPage(const std::string& html) {
    TPage page;
    for (std::size_t open = html.find('<'); open != std::string::npos;
         open = html.find('<', open + 1)) {
        // The tag ends at the next '>'. If a '<' comes first, the earlier '<' was not a tag, as in
        // text such as "a < b".
        const std::size_t close = html.find_first_of("<>", open + 1);
        if (close == std::string::npos || html[close] != '>') {
            continue;
        }
        const std::string_view tag(html.data() + open, close - open);
        // Seven characters, including the trailing space, match <frame but not <frameset.
        const bool frame = Lower(std::string(tag.substr(0, 7))) == "<frame ";
        for (const auto& [name, value] : QuotedAttributes(tag)) {
            if (name == "name" || name == "id") {
                page.Anchors.insert(value);
            } else if (name == "href" || name == "src") {
                page.References.push_back(value);
                if (frame && name == "src") {
                    page.FrameSources.push_back(Lower(value));
                }
            }
        }
    }
    return page;
}

class SampleBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("qv-sample-book-" + std::to_string(rd()));
        fs::create_directories(dir_);
        const std::string book = (dir_ / "book").string();
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(pack::RunQvpack(
                      {"build", QV_SOURCE_DIR "/examples/sample-book", "-o", book, "--data-only"},
                      out, err),
                  0)
            << err.str();
        // ASSERT works here because SetUp returns void; if the build fails, the book is never
        // opened.
        ASSERT_TRUE(file_.Open(book, 0));
        // Every entry ending in .htm, in any case, is scanned and stored under its lower-cased
        // name, and |ABOUT is stored as |about. Check and the tests can then look pages up by
        // lower-case name.
        for (int i = 0; i < file_.EntryCount(); ++i) {
            const std::string name = file_.EntryName(i);
            const std::string l = Lower(name);
            if (l.size() > 4 && l.compare(l.size() - 4, 4, ".htm") == 0) {
                pages_[l] = ScanPage(file_.ReadEntry(name)->ToString());
            }
        }
        pages_["|about"] = ScanPage(file_.ReadEntry("|ABOUT")->ToString());
    }
    void TearDown() override {
        file_.Close();
        fs::remove_all(dir_);
    }

    // Empty when the reference leads somewhere real, else what is wrong with it.
    std::string Check(const std::string& reference, const std::string& fromPage) {
        if (LeavesTheBook(reference)) {
            return {};
        }
        // The part before '#' names the entry. An empty part, as in "#top", means the page the
        // reference sits in.
        const auto hash = reference.find('#');
        std::string name = reference.substr(0, hash);
        if (name.empty()) {
            name = fromPage;
        }
        if (!file_.EntryExists(name)) {
            return "no entry " + name;
        }
        // A reference with no '#', or with nothing after it, only needs the entry to exist.
        if (hash == std::string::npos || hash + 1 == reference.size()) {
            return {};
        }
        const auto page = pages_.find(Lower(name));
        // Anchors are looked for only in scanned pages and match case-sensitively, so an anchor
        // into any other entry is reported missing.
        if (page == pages_.end() || !page->second.Anchors.count(reference.substr(hash + 1))) {
            return "no anchor " + reference.substr(hash + 1) + " in " + name;
        }
        return {};
    }

    fs::path dir_;
    TQVFile file_;
    std::map<std::string, TPage> pages_; // lower-cased entry name -> what it holds
};

TEST_F(SampleBookTest, ContentsAndKeywordsNameExistingPagesAndAnchors) {
    TContentsTree tree;
    tree.LoadFrom(file_);
    ASSERT_FALSE(tree.Empty());
    std::set<std::string> inContents;
    for (const TContentsNode& node : tree.Nodes()) {
        if (!node.Topic.empty()) {
            EXPECT_EQ(Check(node.Topic, ""), "") << "contents node " << node.Caption;
            // Topics are recorded lower-cased and without their anchor, matching the keys of
            // pages_.
            inContents.insert(Lower(node.Topic.substr(0, node.Topic.find('#'))));
        }
    }

    TKeywordList keywords;
    keywords.LoadFrom(file_);
    ASSERT_FALSE(keywords.Empty());
    for (int i = 0; i < keywords.Count(); ++i) {
        std::string_view topics = keywords.GetTopics(i);
        // Each topic in the list ends with a TAB, and each pass cuts off one field. Text after the
        // last TAB is not checked.
        for (auto tab = topics.find('\t'); tab != std::string_view::npos; tab = topics.find('\t')) {
            EXPECT_EQ(Check(std::string(topics.substr(0, tab)), ""), "")
                << "keyword " << keywords.GetKeyword(i);
            topics.remove_prefix(tab + 1);
        }
    }

    // A page that only serves as a frame of another page needs no node of its own.
    std::set<std::string> frames;
    for (const auto& [name, page] : pages_) {
        frames.insert(page.FrameSources.begin(), page.FrameSources.end());
    }
    for (const auto& [name, page] : pages_) {
        // Entries starting with '|' and pages used only as frame sources are exempt. Every other
        // scanned page must be the topic of some node.
        if (name[0] != '|' && !frames.count(name)) {
            EXPECT_TRUE(inContents.count(name)) << name << " is missing from the contents";
        }
    }
}

TEST_F(SampleBookTest, EveryLinkPictureAndFrameOfThePagesExists) {
    for (const auto& [name, page] : pages_) {
        for (const std::string& reference : page.References) {
            // A bare "#anchor" is checked against the page's own lower-cased name.
            EXPECT_EQ(Check(reference, name), "") << "in " << name;
        }
    }
}

} // namespace
} // namespace qv
