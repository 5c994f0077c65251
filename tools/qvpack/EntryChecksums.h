#pragma once
// The checksum entry that build adds to every book, so that `qvpack check BOOK` can tell
// a damaged entry from a good one. The container itself stores no checksum: a flipped
// byte inside an entry's compressed data gives that entry as empty or, worse, as other
// bytes, and nothing else notices.
//
// Format of the "|CHECKSUMS" entry: text, one line per entry, in the order written:
//     CRC<TAB>SIZE<TAB>NAME<LF>
// CRC is the CRC-32 (as zlib computes it) of the entry's inflated bytes in eight
// lower-case hexadecimal digits, SIZE their count in decimal, NAME the entry name as
// stored. Names holding a line break are not recorded. The entry does not cover itself.
// CRC-32 finds damage, not tampering: anyone who can change an entry can change this
// entry as well.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
class TQVFile;
}

namespace qv::pack {

inline constexpr const char* kChecksumEntry = "|CHECKSUMS";

// Collects the entries as build writes them.
class TChecksumRecorder {
public:
    void Add(std::string_view name, std::string_view bytes);
    std::string Text() const { return text_; }

private:
    std::string text_;
};

struct TEntryDamage {
    std::string Name;
    std::string Problem; // "missing", "changed", ...
};

struct TChecksumResult {
    bool Present = false;                // the book has a checksum entry
    std::vector<TEntryDamage> Damaged;   // recorded entries that do not match
    std::vector<std::string> Unrecorded; // entries the record does not cover
};

// Verifies every entry of an open book against its checksum entry.
TChecksumResult VerifyChecksums(TQVFile& book);

std::uint32_t Crc32(std::string_view bytes);

} // namespace qv::pack
