/*
 * Computes zlib CRC-32s, writes one record line per entry as build packs it, and checks an opened
 * book against that record. The check reports entries that are listed but absent, entries whose
 * CRC or size differ, and entries present but not listed. Names are matched through FoldKey.
 */
#include "tools/qvpack/EntryChecksums.h"

#include "container/QVFile.h"
#include "platform/TextCompare.h"

#include <zlib.h>

#include <cstdio>
#include <map>

namespace qv::pack {

std::uint32_t Crc32(std::string_view bytes) {
    // crc32 called with a null buffer returns the initial CRC value to start from.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GB a call; entries are far smaller, but stay exact anyway.
    constexpr std::size_t kChunk = 1u << 30;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, bytes.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc);
}

void TChecksumRecorder::Add(std::string_view name, std::string_view bytes) {
    if (name.find_first_of("\r\n") != std::string_view::npos) {
        return;
    }
    char crc[9];
    // Nine bytes hold eight hex digits plus the terminating NUL.
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(Crc32(bytes)));
    text_.append(crc).append("\t").append(std::to_string(bytes.size())).append("\t");
    text_.append(name).append("\n");
}

TChecksumResult VerifyChecksums(TQVFile& book) {
    TChecksumResult result;
    // A book without the record yields Present false and empty lists.
    if (!book.EntryExists(kChecksumEntry)) {
        return result;
    }
    result.Present = true;
    const std::string record = book.ReadEntry(kChecksumEntry)->ToString();
    struct TRecorded {
        std::string Name;
        std::string Crc;
        std::string Size;
    };
    // Keyed by folded name, so a later line with the same folded name replaces an earlier one.
    // Damage is reported in key order, not in record order.
    std::map<std::string, TRecorded> recorded; // folded name -> record
    std::size_t start = 0;
    while (start < record.size()) {
        std::size_t end = record.find('\n', start);
        if (end == std::string::npos) {
            end = record.size();
        }
        const std::string_view line(record.data() + start, end - start);
        // Skipping past the LF also handles a final line that has no LF.
        start = end + 1;
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) {
            result.Damaged.push_back({kChecksumEntry, "holds a line that is not a checksum"});
            continue;
        }
        // Everything after the second tab is the name, so a name may itself contain tabs.
        TRecorded r{std::string(line.substr(tab2 + 1)), std::string(line.substr(0, tab1)),
                    std::string(line.substr(tab1 + 1, tab2 - tab1 - 1))};
        recorded[FoldKey(r.Name)] = r;
    }
    for (const auto& [key, r] : recorded) {
        if (!book.EntryExists(r.Name)) {
            result.Damaged.push_back({r.Name, "is missing from the book's directory"});
            continue;
        }
        const std::string bytes = book.ReadEntry(r.Name)->ToString();
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(Crc32(bytes)));
        // CRC and size are compared as text, so upper-case hex or a size with leading zeros counts
        // as a mismatch.
        if (r.Crc != crc || r.Size != std::to_string(bytes.size())) {
            result.Damaged.push_back(
                {r.Name, bytes.empty() ? "cannot be read (its compressed data is damaged)"
                                       : "does not match its checksum (the bytes were changed)"});
        }
    }
    // Every directory entry except the record itself whose folded name the record lacks is
    // reported as unrecorded.
    for (int i = 0; i < book.EntryCount(); ++i) {
        const std::string name = book.EntryName(i);
        if (!SameTextLocale(name, kChecksumEntry) && !recorded.count(FoldKey(name))) {
            result.Unrecorded.push_back(name);
        }
    }
    return result;
}

} // namespace qv::pack
