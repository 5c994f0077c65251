// Arbitrary bytes as a book's "|TOC" and "|KEYWORDS" entries, through everything the
// navigation pane does with them.

#include "navpane/ContentsData.h"
#include "navpane/KeywordData.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    qv::TContentsTree tree;
    tree.Load(bytes);
    // Asks for every node's image, alternating the flag between even and odd nodes.
    for (int i = 0; i < tree.Count(); ++i) {
        tree.NodeImage(i, (i & 1) != 0);
    }
    // On an empty tree, last would be -1.
    if (!tree.Empty()) {
        const int last = tree.Count() - 1;
        tree.TopicNodeFor(last, tree.Node(last).Topic);
        // Steps from indices at and beyond both ends: -1 and the last node.
        tree.StepTopic(-1, true);
        tree.StepTopic(last, false);
    }

    qv::TKeywordList keywords;
    keywords.SetText(bytes);
    const auto items = qv::BuildIndexItems(keywords);
    for (const auto& item : items) {
        qv::SplitTopicReferences(keywords.GetTopics(item.Line));
    }
    if (!items.empty()) {
        // Looks up the middle item's text, which is known to be in the list.
        qv::FindIndexItem(items, items[items.size() / 2].Text);
    }
    return 0;
}
