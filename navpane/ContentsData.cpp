#include "navpane/ContentsData.h"

#include "container/QVFile.h"
#include "navpane/CaptionBudget.h"
#include "navpane/TreeImages.h"

#include <algorithm>

namespace qv {
namespace {

class TRecordReader {
public:
    explicit TRecordReader(std::string_view bytes) : bytes_(bytes) {}

    bool U32(std::uint32_t& value) {
        if (bytes_.size() - pos_ < 4) {
            return false;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
        value = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        pos_ += 4;
        return true;
    }
    // Checks the length against what is left before allocating anything.
    bool Text(std::string& text) {
        std::uint32_t length = 0;
        if (!U32(length) || length > bytes_.size() - pos_) {
            return false;
        }
        text.assign(bytes_.substr(pos_, length));
        pos_ += length;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

void PutU32(std::string& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                       static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
    out.append(b, 4);
}

} // namespace

std::vector<TTocRecord> ReadTocRecords(std::string_view bytes) {
    std::vector<TTocRecord> records;
    TRecordReader in(bytes);
    std::uint32_t count = 0;
    if (!in.U32(count)) {
        return records;
    }
    // A record takes at least 16 bytes, so a lying count cannot make the loop allocate
    // more than the entry's own size; the node budget keeps an honest but enormous count
    // from filling memory with nodes no reader could use.
    const std::uint32_t wanted = std::min<std::uint32_t>(count, kMaxContentsNodes);
    for (std::uint32_t k = 0; k < wanted; ++k) {
        TTocRecord r;
        std::uint32_t image = 0;
        if (!in.U32(r.Level) || !in.U32(image) || !in.Text(r.Caption) || !in.Text(r.Topic)) {
            break;
        }
        r.Image = static_cast<std::int32_t>(image);
        r.Caption.resize(CapCaption(r.Caption).size());
        records.push_back(std::move(r));
    }
    return records;
}

std::string WriteTocRecords(const std::vector<TTocRecord>& records) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(records.size()));
    for (const auto& r : records) {
        PutU32(out, r.Level);
        PutU32(out, static_cast<std::uint32_t>(r.Image));
        PutU32(out, static_cast<std::uint32_t>(r.Caption.size()));
        out += r.Caption;
        PutU32(out, static_cast<std::uint32_t>(r.Topic.size()));
        out += r.Topic;
    }
    return out;
}

void TContentsTree::Clear() {
    nodes_.clear();
    roots_.clear();
}

void TContentsTree::Load(std::string_view tocBytes) {
    Clear();
    std::vector<TTocRecord> records = ReadTocRecords(tocBytes);
    nodes_.reserve(records.size());
    // chain[d] is the last node read at stored level d, so chain.back() is the last node
    // and climbing k levels up from it is chain[size - 1 - k]. The levels the book states
    // are kept here even where the tree flattens them, so that a later node that steps
    // back out lands under the same ancestor it would have had without the flattening.
    std::vector<int> chain;
    for (std::size_t k = 0; k < records.size(); ++k) {
        std::size_t level = k == 0 ? 0 : records[k].Level;
        if (level > chain.size()) {
            level = 0; // a level was skipped: the node goes to the top
        }
        chain.resize(level);
        // Deeper than the tree goes: the node joins the deepest level as a sibling.
        const std::size_t depth = std::min(level, kMaxContentsDepth - 1);
        const int parent = depth == 0 ? -1 : chain[depth - 1];
        TContentsNode node;
        node.Caption = std::move(records[k].Caption);
        node.Topic = std::move(records[k].Topic);
        node.ImageIndex = records[k].Image;
        node.Parent = parent;
        node.Level = static_cast<int>(depth);
        const int index = static_cast<int>(nodes_.size());
        if (parent < 0) {
            roots_.push_back(index);
        } else {
            nodes_[static_cast<std::size_t>(parent)].Children.push_back(index);
        }
        nodes_.push_back(std::move(node));
        chain.push_back(index);
    }
}

void TContentsTree::LoadFrom(TQVFile& file) {
    Clear();
    if (!file.EntryExists("|TOC")) {
        return;
    }
    const TMemoryStream* data = file.ReadEntry("|TOC");
    if (data != nullptr) {
        Load(data->View());
    }
}

std::int32_t TContentsTree::NodeImage(int index, bool expanded) {
    TContentsNode& node = nodes_[static_cast<std::size_t>(index)];
    node.ImageIndex = ChooseNodeImage(node.ImageIndex, !node.Children.empty(), expanded);
    return node.ImageIndex;
}

int TContentsTree::FindTopicNode(std::string_view topic) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].Topic == topic) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TContentsTree::TopicNodeFor(int selected, std::string_view topic) const {
    if (selected >= 0 && selected < Count() && Node(selected).Topic == topic) {
        return selected;
    }
    return FindTopicNode(topic);
}

int TContentsTree::StepTopic(int selected, bool forward) const {
    if (nodes_.empty()) {
        return -1;
    }
    int i = selected >= 0 && selected < Count() ? selected : 0;
    for (;;) {
        i += forward ? 1 : -1;
        if (i < 0 || i >= Count()) {
            return -1;
        }
        if (IsSteppableTopic(Node(i).Topic)) {
            return i;
        }
    }
}

bool IsSteppableTopic(std::string_view topic) {
    if (topic.empty()) {
        return false;
    }
    char head[5] = {};
    const std::size_t n = topic.size() < 5 ? topic.size() : 5;
    for (std::size_t k = 0; k < n; ++k) {
        const char c = topic[k];
        head[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view lowered(head, n);
    // An address is recognised by its first five characters.
    for (const std::string_view scheme : {"https", "http:", "ftp:/", "mailt"}) {
        if (lowered == scheme) {
            return false;
        }
    }
    return true;
}

} // namespace qv
