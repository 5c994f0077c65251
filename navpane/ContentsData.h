#pragma once
// The contents tree of a book, read from its "|TOC" entry, and the two walks the main
// window asks of it: find the node of a shown topic, and step to the next or previous
// topic.
//
// "|TOC" holds, little-endian: a u32 record count, then per record
//   level (u32)          depth: 0 = top level, 1 = child of the last level-0 node, ...
//   image (u32, signed)  index into the tree images (navpane/TreeImages.h), 0 = automatic
//   caption length (u32), caption bytes
//   topic length (u32), topic bytes   a topic reference; empty for a plain heading
// Records are in display order: a node, its descendants, then its next sibling.
//
// Books are not always well formed, so levels are repaired while loading: the first node
// is always at the top; a node that claims to be more than one level deeper than the one
// before, or that would need more ancestors than there are, goes to the top level.
// Loading stops quietly at the first record that cannot be read completely.
//
// A book comes from anywhere, so the tree has a budget: at most kMaxContentsNodes nodes
// (later records are left out) and kMaxContentsDepth levels (a node stated deeper joins
// the deepest level as the next sibling, so every topic stays reachable). No real book
// comes near either; both keep building, drawing and freeing the tree to milliseconds.
// Captions are cut to kMaxCaptionBytes (navpane/CaptionBudget.h) as they are read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TQVFile;

inline constexpr std::uint32_t kMaxContentsNodes = 100000;
inline constexpr std::size_t kMaxContentsDepth = 64;

struct TTocRecord {
    std::uint32_t Level = 0;
    std::int32_t Image = 0;
    std::string Caption;
    std::string Topic;

    bool operator==(const TTocRecord&) const = default;
};

// The records that can be read, in order; never more than the count says.
std::vector<TTocRecord> ReadTocRecords(std::string_view bytes);
std::string WriteTocRecords(const std::vector<TTocRecord>& records);

struct TContentsNode {
    std::string Caption;
    std::string Topic;
    // Starts as stored; fixed by NodeImage the first time the node is drawn.
    std::int32_t ImageIndex = 0;
    int Parent = -1;
    int Level = 0; // after repair: the node's real depth
    std::vector<int> Children;
};

// Nodes are held in tree order (each node before its children, then its next sibling),
// which is also the order of the records, so "next in tree order" is the next index.
class TContentsTree {
public:
    void Clear();
    void Load(std::string_view tocBytes);
    // Loads "|TOC" when the book has it; otherwise the tree is left empty.
    void LoadFrom(TQVFile& file);

    int Count() const { return static_cast<int>(nodes_.size()); }
    bool Empty() const { return nodes_.empty(); }
    const TContentsNode& Node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
    const std::vector<TContentsNode>& Nodes() const { return nodes_; }
    const std::vector<int>& Roots() const { return roots_; }

    // The image to draw for a node now. Like the tree it feeds, it remembers the choice:
    // an automatic node keeps the picture chosen at its first drawing.
    std::int32_t NodeImage(int index, bool expanded);

    // The first node in tree order whose topic equals `topic` exactly, or -1.
    int FindTopicNode(std::string_view topic) const;
    // The node to select for a topic just shown: the selected node itself when it already
    // names that topic (no search), else FindTopicNode. -1 when no node names it.
    int TopicNodeFor(int selected, std::string_view topic) const;
    // The node that "next topic" (forward) or "previous topic" selects, starting from the
    // selected node or, when none is (-1), from the first node, which is itself never
    // chosen. Headings without a topic and web or mail addresses are passed over. -1
    // when there is no such node.
    int StepTopic(int selected, bool forward) const;

private:
    std::vector<TContentsNode> nodes_;
    std::vector<int> roots_;
};

// Whether stepping through the contents may stop on a node with this topic reference: it
// must name something, and not a web, FTP or mail address.
bool IsSteppableTopic(std::string_view topic);

} // namespace qv
