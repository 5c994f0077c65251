#pragma once
// The search index a book may carry in its entry "|search.idx", written by the author's
// tool and read by the Search page. It holds, for every topic the search reads, the
// topic's folded text (SearchText.h) and, for every three-byte sequence of those texts,
// the list of topics holding it. A term's candidates are the topics holding all of its
// three-byte sequences; the term is then looked for in each candidate's folded text, so
// the topics listed are exactly those a scan of the book would list.
//
// Format (integers little-endian):
//   0  "QVSI"                 magic
//   4  u32 version            kSearchIndexVersion
//   8  u32 code page          the book's code page the texts were read in (resolved)
//  12  u32 fold stamp         FoldCaseStamp() of the writer
//  16  u32 topic count        T
//  20  u32 key count          K
//  24  u32 topic bytes        size of the topic table
//  28  u32 posting bytes      size of the posting lists
//  32  u64 checksum           FNV-1a by 64-bit words over every byte from offset 40 on
//  40  topic table            T x (u32 name length, name, u32 text length, folded text)
//      key table              K x (u32 key, u32 posting offset), keys strictly ascending;
//                             a key is b0 << 16 | b1 << 8 | b2 of its three bytes
//      posting lists          per key: varint count, then varint topic numbers as
//                             ascending deltas (the first from -1)
// Each text is followed, for the keys only, by two zero bytes, so that a term of one or
// two bytes is found as the start of some key.
//
// Nothing of it is trusted: a wrong magic, version, code page or fold stamp, sizes that
// do not add up, a checksum that does not match, keys out of order, offsets out of range,
// names the book does not hold as searchable topics, or a topic the index misses, and the
// index is not used (the search then scans the book, as without one).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TQVFile;

inline constexpr char kSearchIndexEntry[] = "|search.idx";
inline constexpr std::uint32_t kSearchIndexVersion = 1;
// The most an index entry may inflate to: far above the index of any real book (a
// 10,000-topic book's is a few tens of megabytes), and a bound on what a hostile one costs.
inline constexpr std::size_t kMaxSearchIndexBytes = std::size_t{512} << 20;

struct TIndexSourceTopic {
    std::string Name;
    std::string Title;
    std::string Html;
};

// Builds the index entry over the topics the search reads (IsSearchableTopic), in the
// order given. `bookCodePage` is what BookCodePage gives for the book's configuration.
std::string BuildSearchIndex(const std::vector<TIndexSourceTopic>& topics, int bookCodePage);

class TSearchIndex {
public:
    // The book's index, or null (with the reason in `whyNot`) when it has none or one that
    // fails any check.
    static std::unique_ptr<TSearchIndex> Load(TQVFile& file, std::string* whyNot = nullptr);
    // The same checks on index bytes, against the book's directory.
    static std::unique_ptr<TSearchIndex> FromBytes(std::string bytes, TQVFile& file,
                                                   std::string* whyNot = nullptr);

    int TopicCount() const { return static_cast<int>(topics_.size()); }
    // The topic numbers whose text may hold the folded term (all of them for an empty
    // term), ascending; a superset of those that do.
    std::vector<int> Candidates(std::string_view foldedTerm) const;
    std::string_view Text(int topic) const { return topics_[static_cast<std::size_t>(topic)].Text; }
    int EntryIndex(int topic) const { return topics_[static_cast<std::size_t>(topic)].EntryIndex; }
    std::size_t ByteSize() const { return bytes_.size(); }

private:
    struct TTopic {
        std::string_view Text;
        int EntryIndex = -1;
    };
    struct TKey {
        std::uint32_t Key;
        std::uint32_t Offset;
    };
    TSearchIndex() = default;
    // Decodes one key's list; false when it is damaged.
    bool Postings(std::size_t key, std::vector<int>& out) const;

    std::string bytes_;
    std::vector<TTopic> topics_;
    std::vector<TKey> keys_;
    std::string_view postings_;
};

} // namespace qv
