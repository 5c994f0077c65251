/*
 * Tests for turning table-of-contents records into a TContentsTree and for the helpers around it.
 * They cover level repair and parent links, damaged or oversized input, node images and image
 * names, topic lookup and stepping, the depth, node and caption budgets, and loading from a real
 * book. Most tests are tables of cases: WriteTocRecords makes the bytes, Load reads them, and the
 * resulting nodes are compared.
 */
#include "navpane/ContentsData.h"
#include "navpane/CaptionBudget.h"
#include "navpane/KeywordData.h"
#include "navpane/TreeImages.h"
#include "tests/navpane/BookFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Node i gets the given level, image 0, caption "ni" and topic "ti", so a case can vary nothing
// but levels.
std::string TocOf(const std::vector<std::uint32_t>& levels) {
    std::vector<TTocRecord> records;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        records.push_back({levels[i], 0, "n" + std::to_string(i), "t" + std::to_string(i)});
    }
    return WriteTocRecords(records);
}

// Parent index of every node.
std::vector<int> Parents(const TContentsTree& tree) {
    std::vector<int> parents;
    for (const auto& n : tree.Nodes()) {
        parents.push_back(n.Parent);
    }
    return parents;
}

TEST(ContentsTree, RepairsLevelsWhileLoading) {
    const struct {
        std::vector<std::uint32_t> Levels;
        std::vector<int> Parents;
    } cases[] = {
        {{2}, {-1}}, // the first node is always at the top
        {{0, 1, 1, 2, 0}, {-1, 0, 0, 2, -1}},
        {{0, 1, 3}, {-1, 0, -1}},       // a skipped level sends the node to the top
        {{0, 1, 3, 1}, {-1, 0, -1, 2}}, // ... and what follows hangs off that node
        {{0, 1, 2, 0}, {-1, 0, 1, -1}},
        {{0, 1, 2, 1}, {-1, 0, 1, 0}},
        {{5, 6, 7, 0}, {-1, -1, -1, -1}},  // stored levels are not shifted by that repair
        {{0, 1, 0xFFFFFFFF}, {-1, 0, -1}}, // absurd levels land at the top
        {{0, 1, 0x80000000}, {-1, 0, -1}},
    };
    // Trace of {5, 6, 7, 0}: node 0 is forced to the top, and the repair does not re-base the
    // levels after it. Node 1 still claims level 6, has no level-5 parent, and also goes to the
    // top, and so on down the list.
    for (const auto& c : cases) {
        TContentsTree tree;
        tree.Load(TocOf(c.Levels));
        EXPECT_EQ(Parents(tree), c.Parents) << ::testing::PrintToString(c.Levels);
        for (const auto& n : tree.Nodes()) {
            // Level is rewritten to match the parent links, not just Parent. Case {2}, for
            // example, ends with node 0 at Level 0.
            EXPECT_EQ(n.Level, n.Parent < 0 ? 0 : tree.Node(n.Parent).Level + 1);
        }
    }

    TContentsTree tree;
    // With levels 0,1,1,0, nodes 1 and 2 hang under node 0, and node 3 starts a second root.
    tree.Load(TocOf({0, 1, 1, 0}));
    EXPECT_EQ(tree.Roots(), (std::vector<int>{0, 3}));
    EXPECT_EQ(tree.Node(0).Children, (std::vector<int>{1, 2}));
    EXPECT_EQ(tree.Node(2).Caption, "n2");
    EXPECT_EQ(tree.Node(2).Topic, "t2");
}

TEST(ContentsTree, DamagedEntriesKeepTheNodesReadSoFar) {
    const std::string good = WriteTocRecords(
        {{0, 1, "Intro", "a.htm"}, {1, 11, "Part", "b.htm"}, {0, 0, "Heading", ""}});
    // Overwrites the first four bytes, the record count, in little-endian order, so the count can
    // disagree with the records that follow.
    auto withCount = [&](std::uint32_t count) {
        std::string s = good;
        s[0] = static_cast<char>(count & 0xFF);
        s[1] = static_cast<char>(count >> 8 & 0xFF);
        s[2] = static_cast<char>(count >> 16 & 0xFF);
        s[3] = static_cast<char>(count >> 24 & 0xFF);
        return s;
    };
    // Keeps the count and the first 8 bytes of the first record, then adds a caption size far
    // larger than the bytes left. Not even that first node survives.
    std::string hugeCaption = good.substr(0, 4 + 8);
    hugeCaption += std::string("\xF0\xFF\xFF\x7F", 4) + "short";
    const struct {
        std::string Bytes;
        int Nodes;
    } cases[] = {
        {"", 0},
        {"\x03\x00", 0},
        {good, 3},
        {good.substr(0, good.size() - 1), 2}, // the last record is cut short
        {withCount(2), 2},                    // the count rules, not the bytes
        {withCount(0xFFFFFFFF), 3},           // a lying count costs nothing
        {good + "trailing junk", 3},
        {hugeCaption, 0},
    };
    for (const auto& c : cases) {
        TContentsTree tree;
        tree.Load(c.Bytes);
        // "\x03\x00" is too short to hold a count, so it loads nothing. A record cut short is
        // dropped, but earlier ones stay.
        EXPECT_EQ(tree.Count(), c.Nodes) << c.Bytes.size();
    }
    TContentsTree tree;
    tree.Load(good);
    // Reading, writing and reading again yields the same records, so the two functions agree on
    // the format.
    EXPECT_EQ(ReadTocRecords(WriteTocRecords(ReadTocRecords(good))), ReadTocRecords(good));
    EXPECT_EQ(tree.Node(1).ImageIndex, 11);
}

TEST(ContentsTree, ChoosesNodeImages) {
    const struct {
        std::int32_t Stored;
        bool Children;
        bool Expanded;
        std::int32_t Shown;
    } cases[] = {
        {0, true, false, tiBookClosed},
        {0, true, true, tiBookOpen},
        {0, false, false, tiHelpPage},
        {0, false, true, tiHelpPage},
        {1, false, true, 2},
        {2, false, false, 1},
        {3, true, true, 4},
        {4, true, false, 3},
        {5, false, false, 5},
        {5, false, true, 6},
        {8, true, false, 7},
        {11, true, true, 11},
        {11, false, false, 11},
        {42, true, true, 42},
        {-3, true, true, -3},
        {500, false, true, 500},
    };
    for (const auto& c : cases) {
        // Stored 0 means automatic: a book icon, closed or open, for a node with children, and a
        // page for one without. The cases 1 to 8 come in pairs: collapsed gives the odd member and
        // expanded the even one, for example 4 collapsed gives 3 and 5 expanded gives 6. 11, 42,
        // -3 and 500 are shown as stored.
        EXPECT_EQ(ChooseNodeImage(c.Stored, c.Children, c.Expanded), c.Shown)
            << c.Stored << " " << c.Children << " " << c.Expanded;
    }

    // An automatic image is decided once, at the first drawing.
    TContentsTree tree;
    tree.Load(WriteTocRecords({{0, 0, "Book", "a.htm"}, {1, 0, "Page", "b.htm"}}));
    EXPECT_EQ(tree.NodeImage(0, false), tiBookClosed);
    EXPECT_EQ(tree.NodeImage(0, true), tiBookOpen);
    EXPECT_EQ(tree.NodeImage(1, true), tiHelpPage);

    // The resource name is "QVBM" followed by the decimal index.
    EXPECT_EQ(TreeImageResourceName(0), "QVBM0");
    EXPECT_EQ(TreeImageResourceName(42), "QVBM42");
    // Every index from 1 below kTreeImageCount survives a round trip through its name.
    for (int i = 1; i < kTreeImageCount; ++i) {
        EXPECT_EQ(TreeImageByName(TreeImageName(i)), i) << i;
    }
    EXPECT_EQ(TreeImageName(41), "wrench");
    EXPECT_EQ(TreeImageName(12), "text-star");
    EXPECT_EQ(TreeImageName(0), "");
    EXPECT_EQ(TreeImageByName("nonsense"), std::nullopt);
}

class ContentsNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        // The topics mix pages, a heading without a topic, web and mail addresses in mixed case,
        // and one repeated topic. These are the cases that lookup and stepping must tell apart.
        tree_.Load(WriteTocRecords({
            {0, 0, "Start", "index.htm"},            // 0
            {0, 0, "Chapter", ""},                   // 1 heading only
            {1, 0, "Web", "http://example.org/"},    // 2
            {1, 0, "Page", "page.htm"},              // 3
            {2, 0, "Anchor", "page.htm#part"},       // 4
            {1, 0, "Mail", "MAILTO:someone@x"},      // 5
            {0, 0, "Again", "index.htm"},            // 6 same topic as node 0
            {0, 0, "Secure", "HTTPS://example.org"}, // 7
            {0, 0, "Last", "last.htm"},              // 8
        }));
    }
    TContentsTree tree_;
};

TEST_F(ContentsNavigation, FindsTheNodeOfAShownTopic) {
    // index.htm appears at nodes 0 and 6, and the first match, 0, is returned.
    EXPECT_EQ(tree_.FindTopicNode("index.htm"), 0);
    EXPECT_EQ(tree_.FindTopicNode("page.htm#part"), 4);
    EXPECT_EQ(tree_.FindTopicNode("PAGE.HTM"), -1); // exact comparison
    EXPECT_EQ(tree_.FindTopicNode("nowhere.htm"), -1);
    // The selected node wins when it already shows the topic: no search, no jump.
    EXPECT_EQ(tree_.TopicNodeFor(6, "index.htm"), 6);
    // Node 3 shows page.htm, not the asked topic, so the lookup falls back to FindTopicNode and
    // gets 0.
    EXPECT_EQ(tree_.TopicNodeFor(3, "index.htm"), 0);
    EXPECT_EQ(tree_.TopicNodeFor(-1, "last.htm"), 8);
    EXPECT_EQ(tree_.TopicNodeFor(3, "nowhere.htm"), -1);
}

TEST_F(ContentsNavigation, StepsOverHeadingsAndAddresses) {
    const struct {
        int From;
        bool Forward;
        int To;
    } cases[] = {
        {0, true, 3},
        {3, true, 4},
        {4, true, 6},
        {6, true, 8},
        {8, true, -1},
        {8, false, 6},
        {6, false, 4},
        {3, false, 0},
        {0, false, -1},
        {-1, true, 3}, // from nothing selected the walk starts at, and never
                       // stops on, node 0
        {-1, false, -1},
        {2, true, 3},
        {7, false, 6},
    };
    for (const auto& c : cases) {
        // Stepping skips node 1, which has no topic, and the address nodes 2, 5 and 7. It still
        // stops at node 6, even though that topic repeats node 0's. Starting on an address works
        // too: from 2 forward gives 3.
        EXPECT_EQ(tree_.StepTopic(c.From, c.Forward), c.To) << c.From << " " << c.Forward;
    }
    // An empty tree has nowhere to step.
    EXPECT_EQ(TContentsTree().StepTopic(-1, true), -1);

    for (const char* topic : {"http://x", "HTTP:x", "https://x", "ftp://x", "mailto:x", ""}) {
        EXPECT_FALSE(IsSteppableTopic(topic)) << topic;
    }
    for (const char* topic : {"a.htm", "p", "http.htm", "ftp.htm", "www.example.org", "x#y"}) {
        EXPECT_TRUE(IsSteppableTopic(topic)) << topic;
    }
}

TEST(ContentsTree, DeepAndLargeTreesStayWithinTheBudget) {
    // Deeper than the tree goes: the deep nodes line up as siblings at the deepest level,
    // and a node stepping back out still finds the ancestor its stated level names.
    std::vector<std::uint32_t> levels;
    // Each node claims one level deeper than the one before it, far beyond kMaxContentsDepth.
    for (std::uint32_t level = 0; level < 3000; ++level) {
        levels.push_back(level);
    }
    // After the chain, a node stating level 10 hangs under node 9, the chain's level-9 node. The
    // next node, at level 11, hangs under it.
    levels.push_back(10);
    levels.push_back(11);
    TContentsTree tree;
    tree.Load(TocOf(levels));
    ASSERT_EQ(tree.Count(), 3002);
    constexpr int deepest = static_cast<int>(kMaxContentsDepth) - 1;
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(tree.Node(i).Level, std::min(i, deepest)) << i;
    }
    // Every node past the cap is a sibling under node deepest - 1.
    EXPECT_EQ(tree.Node(2999).Parent, deepest - 1);
    EXPECT_EQ(tree.Node(3000).Parent, 9);
    EXPECT_EQ(tree.Node(3001).Parent, 3000);

    // More nodes than the budget: the rest is left out.
    tree.Load(TocOf(std::vector<std::uint32_t>(kMaxContentsNodes + 5, 0)));
    EXPECT_EQ(tree.Count(), static_cast<int>(kMaxContentsNodes));
}

TEST(ContentsTree, LongCaptionsAreCutWhereTheyAreRead) {
    const std::string fits(kMaxCaptionBytes, 'a');
    // "\xC3\xA9" straddles the cut: the whole character goes, not half of it.
    const std::string straddling = std::string(kMaxCaptionBytes - 1, 'b') + "\xC3\xA9tail";
    const struct {
        std::string Caption;
        std::string Shown;
    } cases[] = {
        {fits, fits},
        {std::string(kMaxCaptionBytes * 50, 'c'), std::string(kMaxCaptionBytes, 'c')},
        {straddling, std::string(kMaxCaptionBytes - 1, 'b')},
    };
    // Even when the caption is cut, the topic after it must still come out right, so the full
    // caption is consumed from the stream before it is shortened.
    for (const auto& c : cases) {
        TContentsTree tree;
        tree.Load(WriteTocRecords({{0, 0, c.Caption, "a.htm"}}));
        ASSERT_EQ(tree.Count(), 1);
        EXPECT_EQ(tree.Node(0).Caption, c.Shown) << c.Caption.size();
        EXPECT_EQ(tree.Node(0).Topic, "a.htm");
    }
    // The index cuts its keywords the same way, before the sub-keyword split.
    TKeywordList keywords;
    // The keyword is three budgets long and followed by a sub-keyword and a topic. Only one item
    // is expected: the keyword cut to kMaxCaptionBytes, with no sub-keyword part.
    keywords.SetText(std::string(kMaxCaptionBytes * 3, 'k') + "\x07sub\ta.htm\t\r\n");
    EXPECT_EQ(BuildIndexItems(keywords),
              (std::vector<TIndexItem>{{std::string(kMaxCaptionBytes, 'k'), 0}}));
}

TEST(ContentsTree, LoadsFromABook) {
    // The "|TOC" entry holds the records, and LoadFrom builds the tree from it.
    const test::TTempBook book(
        {{"|TOC", "", WriteTocRecords({{0, 1, "Intro", "a.htm"}})}, {"a.htm", "A", "<body>"}});
    TQVFile file;
    ASSERT_TRUE(file.Open(book.Path(), 0));
    TContentsTree tree;
    tree.LoadFrom(file);
    ASSERT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.Node(0).Caption, "Intro");

    const test::TTempBook empty({{"a.htm", "A", "<body>"}});
    ASSERT_TRUE(file.Open(empty.Path(), 0));
    // The same tree held one node a moment ago. A book without "|TOC" leaves it empty, so LoadFrom
    // drops earlier contents.
    tree.LoadFrom(file);
    EXPECT_TRUE(tree.Empty());
}

} // namespace
} // namespace qv
