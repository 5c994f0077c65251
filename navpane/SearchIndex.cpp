/*
 * Writes and reads a trigram search index over a book's searchable topics. The builder folds each
 * topic's text and stores its name and folded text in a table. For every three-byte key, it
 * records the ascending list of topics containing it as delta-coded varints, behind a 40-byte
 * header with a checksum over the body. Loading caps the entry's size, then FromBytes checks the
 * header against the book's code page and fold data, checks the sizes and checksum, and checks
 * that the table names each searchable entry exactly once. The index keeps the bytes and views
 * into them. Candidates narrows a folded term to the topics that may hold it, and a damaged list
 * widens the result rather than narrowing it.
 */
#include "navpane/SearchIndex.h"

#include "container/QVFile.h"
#include "navpane/FTSearch.h"
#include "navpane/SearchText.h"
#include "platform/MemoryStream.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace qv {
namespace {

constexpr char kMagic[4] = {'Q', 'V', 'S', 'I'};
// Header layout, all little-endian: magic at 0, then version, code page, fold-case stamp, topic
// count, key count, table bytes and list bytes as 32-bit words at 4 to 28, and the 64-bit checksum
// at 32.
constexpr std::size_t kHeaderBytes = 40;

// FNV-1a taken eight bytes at a time (little-endian words), then the tail byte by byte:
// a damaged index of tens of megabytes is caught without a noticeable wait.
std::uint64_t Checksum(std::string_view bytes) {
    // These are the FNV-1a 64-bit offset basis and prime. Because whole words are mixed in, the
    // result differs from byte-wise FNV-1a, so the writer and the reader must both use this
    // function.
    constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t h = 0xcbf29ce484222325ULL;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        // Builds the word from its highest byte down, so bytes[i] lands in the lowest eight bits.
        for (int k = 7; k >= 0; --k) {
            word = (word << 8) | static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(k)]);
        }
        h = (h ^ word) * kPrime;
    }
    for (; i < bytes.size(); ++i) {
        h = (h ^ static_cast<std::uint8_t>(bytes[i])) * kPrime;
    }
    return h;
}

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    }
}

void PutU64(std::string& out, std::uint64_t v) {
    PutU32(out, static_cast<std::uint32_t>(v));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

// Seven bits per byte, lowest first, with the high bit set on every byte but the last: 300 becomes
// 0xAC 0x02.
void PutVarint(std::string& out, std::uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Performs no bounds check, so callers must make sure that at+4 bytes exist.
std::uint32_t GetU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) {
        v = (v << 8) | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(k)]);
    }
    return v;
}

std::uint64_t GetU64(std::string_view in, std::size_t at) {
    return GetU32(in, at) | (std::uint64_t{GetU32(in, at + 4)} << 32);
}

// A varint from in[at..end); false when it runs past the end or beyond 32 bits.
bool GetVarint(std::string_view in, std::size_t& at, std::size_t end, std::uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= end) {
            return false;
        }
        const auto b = static_cast<std::uint8_t>(in[at++]);
        // The fifth byte carries bits 28 to 31, so only its low four bits may be set; a fifth byte
        // that still continues fails after the loop.
        if (shift == 28 && (b & 0x70) != 0) {
            return false;
        }
        v |= std::uint32_t{b & 0x7Fu} << shift;
        if ((b & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

// Packs three bytes into a 24-bit key, first byte highest, and reads bytes past the end as 0. So
// "ab" at position 0 gives 0x616200.
std::uint32_t KeyAt(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) -> std::uint32_t {
        return k < text.size() ? static_cast<std::uint8_t>(text[k]) : 0;
    };
    return (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
}

std::unique_ptr<TSearchIndex> Fail(std::string* whyNot, const std::string& why) {
    if (whyNot != nullptr) {
        *whyNot = why;
    }
    return nullptr;
}

} // namespace

std::string BuildSearchIndex(const std::vector<TIndexSourceTopic>& topics, int bookCodePage) {
    std::string table;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> postings;
    std::vector<std::uint32_t> keys;
    std::uint32_t count = 0;
    // count numbers only the indexed topics, so the lists refer to positions in this table, not to
    // book entries.
    for (const TIndexSourceTopic& topic : topics) {
        if (!IsSearchableTopic(topic.Name, topic.Title)) {
            continue;
        }
        // A topic larger than a search reads is indexed as empty, as it is searched.
        const std::string text =
            topic.Html.size() > kMaxSearchTopicBytes
                ? std::string()
                : FoldTopicText(topic.Html, PageCodePage(topic.Html, bookCodePage));
        // Each table record is the name's length and bytes, then the folded text's length and
        // bytes.
        PutU32(table, static_cast<std::uint32_t>(topic.Name.size()));
        table += topic.Name;
        PutU32(table, static_cast<std::uint32_t>(text.size()));
        table += text;
        keys.clear();
        // Every position gets a key, including the last two, whose keys are zero-padded. These
        // padded keys let short terms at a text's end be found.
        for (std::size_t i = 0; i < text.size(); ++i) {
            keys.push_back(KeyAt(text, i));
        }
        // De-duplicated, so a topic joins each key's list once. Because topics are taken in order,
        // every list comes out strictly ascending.
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const std::uint32_t key : keys) {
            postings[key].push_back(count);
        }
        ++count;
    }
    std::vector<std::uint32_t> order;
    order.reserve(postings.size());
    for (const auto& entry : postings) {
        order.push_back(entry.first);
    }
    // Keys are written in ascending order. Every list holds at least two bytes, so offsets rise
    // strictly, which FromBytes requires.
    std::sort(order.begin(), order.end());
    std::string keyTable;
    std::string lists;
    for (const std::uint32_t key : order) {
        PutU32(keyTable, key);
        PutU32(keyTable, static_cast<std::uint32_t>(lists.size()));
        const auto& list = postings[key];
        PutVarint(lists, static_cast<std::uint32_t>(list.size()));
        // Starting from -1, the first delta is the topic plus one and no delta is ever 0. Topics
        // 0, 3 and 4 are written as count 3, then deltas 1, 3 and 1.
        std::int64_t previous = -1;
        for (const std::uint32_t topic : list) {
            PutVarint(lists, static_cast<std::uint32_t>(topic - previous));
            previous = topic;
        }
    }
    const std::string body = table + keyTable + lists;
    std::string out(kMagic, 4);
    PutU32(out, kSearchIndexVersion);
    PutU32(out, static_cast<std::uint32_t>(ResolvedCodePage(bookCodePage)));
    PutU32(out, FoldCaseStamp());
    PutU32(out, count);
    PutU32(out, static_cast<std::uint32_t>(order.size()));
    PutU32(out, static_cast<std::uint32_t>(table.size()));
    PutU32(out, static_cast<std::uint32_t>(lists.size()));
    PutU64(out, Checksum(body));
    return out + body;
}

std::unique_ptr<TSearchIndex> TSearchIndex::Load(TQVFile& file, std::string* whyNot) {
    // Only a file whose Mode() is 0 and that holds the index entry is read.
    if (file.Mode() != 0 || !file.EntryExists(kSearchIndexEntry)) {
        return Fail(whyNot, "the book has no search index");
    }
    // The entry limit is lowered only for this read and restored before any return, so the file's
    // own limit is unchanged. The too-large flag is taken before restoring it.
    const std::size_t savedLimit = file.MaxEntrySize();
    file.SetMaxEntrySize(std::min(savedLimit, kMaxSearchIndexBytes));
    const TMemoryStream* stream = file.ReadEntry(kSearchIndexEntry);
    const bool tooLarge = file.LastReadTooLarge();
    file.SetMaxEntrySize(savedLimit);
    if (tooLarge) {
        return Fail(whyNot, "the search index is larger than allowed");
    }
    if (stream == nullptr) {
        return Fail(whyNot, "the search index cannot be read");
    }
    return FromBytes(stream->ToString(), file, whyNot);
}

std::unique_ptr<TSearchIndex> TSearchIndex::FromBytes(std::string bytes, TQVFile& file,
                                                      std::string* whyNot) {
    const std::string_view in(bytes);
    if (in.size() < kHeaderBytes || std::memcmp(in.data(), kMagic, 4) != 0) {
        return Fail(whyNot, "the search index is damaged (no header)");
    }
    if (GetU32(in, 4) != kSearchIndexVersion) {
        return Fail(whyNot, "the search index has another version");
    }
    const TMemoryStream* config = file.ReadEntry("|CONFIG");
    // The stored code page must match the one the book's config resolves to now, so text folded
    // under another page is never matched.
    const int codePage =
        ResolvedCodePage(BookCodePage(config != nullptr ? config->ToString() : std::string()));
    if (GetU32(in, 8) != static_cast<std::uint32_t>(codePage)) {
        return Fail(whyNot, "the search index was made for another code page");
    }
    if (GetU32(in, 12) != FoldCaseStamp()) {
        return Fail(whyNot, "the search index was made with other Unicode data");
    }
    const std::uint64_t topicCount = GetU32(in, 16);
    const std::uint64_t keyCount = GetU32(in, 20);
    const std::uint64_t topicBytes = GetU32(in, 24);
    const std::uint64_t postingBytes = GetU32(in, 28);
    // The fields are widened to 64 bits, so this sum cannot wrap. For example, 100 table bytes, 10
    // keys and 50 list bytes require exactly 40+100+80+50 = 270 bytes.
    if (kHeaderBytes + topicBytes + 8 * keyCount + postingBytes != in.size()) {
        return Fail(whyNot, "the search index is damaged (sizes)");
    }
    if (GetU64(in, 32) != Checksum(in.substr(kHeaderBytes))) {
        return Fail(whyNot, "the search index is damaged (checksum)");
    }

    // The bytes move into the index before any view is taken, so the topic texts and postings view
    // memory the index owns.
    std::unique_ptr<TSearchIndex> index(new TSearchIndex);
    index->bytes_ = std::move(bytes);
    const std::string_view data(index->bytes_);

    // The book's searchable topics by exact name: the index must name each exactly once.
    std::unordered_map<std::string_view, int> searchable;
    // Maps each searchable entry's name to its position in the book, and refuses duplicates so a
    // name can identify a single entry.
    const auto& entries = file.Entries();
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (IsSearchableTopic(entries[j].Name, entries[j].Text)) {
            if (!searchable.emplace(entries[j].Name, static_cast<int>(j)).second) {
                return Fail(whyNot, "the book names a topic twice");
            }
        }
    }
    if (searchable.size() != topicCount) {
        return Fail(whyNot, "the search index does not cover the book's topics");
    }
    std::unordered_set<int> seen;
    std::size_t at = kHeaderBytes;
    const std::size_t tableEnd = kHeaderBytes + static_cast<std::size_t>(topicBytes);
    for (std::uint64_t t = 0; t < topicCount; ++t) {
        std::string_view field[2];
        for (auto& f : field) {
            // at never passes tableEnd because each step checks first, so these subtractions
            // cannot wrap.
            if (tableEnd - at < 4) {
                return Fail(whyNot, "the search index is damaged (topics)");
            }
            const std::uint32_t n = GetU32(data, at);
            at += 4;
            if (tableEnd - at < n) {
                return Fail(whyNot, "the search index is damaged (topics)");
            }
            f = data.substr(at, n);
            at += n;
        }
        const auto found = searchable.find(field[0]);
        // Each table name must be a searchable entry not already used. Together with the count
        // check, this makes the table and the book's searchable topics match one to one.
        if (found == searchable.end() || !seen.insert(found->second).second) {
            return Fail(whyNot, "the search index names a topic the book does not hold");
        }
        index->topics_.push_back({field[1], found->second});
    }
    if (at != tableEnd) {
        return Fail(whyNot, "the search index is damaged (topics)");
    }
    index->keys_.reserve(static_cast<std::size_t>(keyCount));
    for (std::uint64_t k = 0; k < keyCount; ++k) {
        // The size check guarantees keyCount*8 bytes after the table, so these reads stay inside
        // the data.
        const TKey key{GetU32(data, at), GetU32(data, at + 4)};
        at += 8;
        // Keys must fit 24 bits and point inside the lists, and both keys and offsets must rise
        // strictly. That lets lookups binary-search and lets each list end where the next begins.
        if (key.Key > 0xFFFFFF || key.Offset >= postingBytes ||
            (!index->keys_.empty() &&
             (key.Key <= index->keys_.back().Key || key.Offset <= index->keys_.back().Offset))) {
            return Fail(whyNot, "the search index is damaged (keys)");
        }
        index->keys_.push_back(key);
    }
    // The check at the top makes this remainder exactly postingBytes long.
    index->postings_ = data.substr(at);
    return index;
}

// Requires key < keys_.size(). On failure, out may hold part of a list, so callers clear it before
// each call.
bool TSearchIndex::Postings(std::size_t key, std::vector<int>& out) const {
    std::size_t at = keys_[key].Offset;
    const std::size_t end = key + 1 < keys_.size() ? keys_[key + 1].Offset : postings_.size();
    std::uint32_t count = 0;
    // A list cannot name more topics than exist. A zero delta would repeat a topic, and a topic
    // past the table is out of range; both count as damage.
    if (!GetVarint(postings_, at, end, count) || count > topics_.size()) {
        return false;
    }
    std::int64_t topic = -1;
    for (std::uint32_t n = 0; n < count; ++n) {
        std::uint32_t delta = 0;
        if (!GetVarint(postings_, at, end, delta) || delta == 0) {
            return false;
        }
        topic += delta;
        if (topic >= static_cast<std::int64_t>(topics_.size())) {
            return false;
        }
        out.push_back(static_cast<int>(topic));
    }
    return true;
}

std::vector<int> TSearchIndex::Candidates(std::string_view foldedTerm) const {
    std::vector<int> all(topics_.size());
    for (std::size_t t = 0; t < all.size(); ++t) {
        all[t] = static_cast<int>(t);
    }
    // An empty term excludes nothing, so every topic is a candidate.
    if (foldedTerm.empty()) {
        return all;
    }
    auto lowerKey = [&](std::uint32_t key) {
        return std::lower_bound(keys_.begin(), keys_.end(), key,
                                [](const TKey& k, std::uint32_t v) { return k.Key < v; }) -
               keys_.begin();
    };
    if (foldedTerm.size() < 3) {
        // A term of one or two bytes: every key it begins.
        const std::uint32_t first = KeyAt(foldedTerm, 0);
        // Covers every key the term begins. "ab" spans 0x616200 to 0x6162FF, and "a" spans
        // 0x610000 to 0x61FFFF; the padded keys at text ends fall inside these ranges.
        const std::uint32_t last = first | (foldedTerm.size() == 1 ? 0xFFFF : 0xFF);
        std::vector<char> hit(topics_.size(), 0);
        std::vector<int> list;
        for (auto k = static_cast<std::size_t>(lowerKey(first));
             k < keys_.size() && keys_[k].Key <= last; ++k) {
            list.clear();
            if (!Postings(k, list)) {
                return all; // a damaged list proves nothing: look everywhere
            }
            for (const int t : list) {
                hit[static_cast<std::size_t>(t)] = 1;
            }
        }
        std::vector<int> out;
        for (std::size_t t = 0; t < hit.size(); ++t) {
            if (hit[t]) {
                out.push_back(static_cast<int>(t));
            }
        }
        return out;
    }
    std::vector<std::size_t> wanted;
    // A term of n bytes has n-2 trigrams: "abcd" gives "abc" and "bcd". Any trigram the index
    // lacks rules out every topic.
    for (std::size_t i = 0; i + 3 <= foldedTerm.size(); ++i) {
        const std::uint32_t key = KeyAt(foldedTerm, i);
        const auto k = static_cast<std::size_t>(lowerKey(key));
        if (k >= keys_.size() || keys_[k].Key != key) {
            return {}; // no topic holds this sequence
        }
        wanted.push_back(k);
    }
    // Repeated trigrams, as in "aaaa", are looked up once.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // Shortest lists first: the intersection shrinks soonest. A list's byte length stands
    // in for its count.
    auto spanOf = [&](std::size_t k) {
        return (k + 1 < keys_.size() ? keys_[k + 1].Offset : postings_.size()) - keys_[k].Offset;
    };
    std::sort(wanted.begin(), wanted.end(),
              [&](std::size_t a, std::size_t b) { return spanOf(a) < spanOf(b); });
    std::vector<int> result;
    std::vector<int> list;
    bool first = true;
    for (const std::size_t k : wanted) {
        list.clear();
        if (!Postings(k, list)) {
            continue; // a damaged list narrows nothing
        }
        if (first) {
            result = list;
            first = false;
        } else {
            std::vector<int> both;
            std::set_intersection(result.begin(), result.end(), list.begin(), list.end(),
                                  std::back_inserter(both));
            result.swap(both);
        }
        // Once the intersection is empty, no further list can add topics back.
        if (result.empty()) {
            break;
        }
    }
    // If every list was damaged, nothing was narrowed, so every topic stays a candidate.
    return first ? all : result;
}

} // namespace qv
