#include "engine/parse/TextBuffers.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace qv {

std::int32_t TPositionRuns::At(std::size_t i) const {
    if (Runs.empty()) {
        return 0;
    }
    // The last run that starts at or before i.
    auto it = std::upper_bound(Runs.begin(), Runs.end(), i,
                               [](std::size_t index, const TRun& r) { return index < r.Index; });
    if (it != Runs.begin()) {
        --it;
    }
    return it->Position + static_cast<std::int32_t>(i - it->Index);
}

void TPositionRuns::AppendTo(std::vector<std::int32_t>& out, std::size_t count) const {
    // Reserving exactly what this call needs would cost a copy on every append to a long
    // list; only an empty list is sized up front, later appends grow it geometrically.
    if (out.empty()) {
        out.reserve(count);
    }
    for (std::size_t r = 0; r < Runs.size() && Runs[r].Index < count; ++r) {
        const std::size_t end = r + 1 < Runs.size() ? std::min(Runs[r + 1].Index, count) : count;
        std::int32_t p = Runs[r].Position;
        for (std::size_t i = Runs[r].Index; i < end; ++i) {
            out.push_back(p++);
        }
    }
}

void TCharCollection::Append(const TCharCollection& other) {
    Positions.NoteAll(other.Positions, Bytes.size());
    Bytes += other.Bytes;
}

std::vector<std::int32_t> TCharCollection::AllPositions() const {
    std::vector<std::int32_t> out;
    Positions.AppendTo(out, Bytes.size());
    return out;
}

std::vector<std::int32_t> TokenObj::AllPositions() const {
    std::vector<std::int32_t> out;
    AppendPositions(out);
    return out;
}

namespace {

bool IsAscii(const std::string& raw) {
    // Eight bytes at a time: the text is ASCII when no byte has its top bit set.
    std::size_t i = 0;
    std::uint64_t any = 0;
    for (; i + 8 <= raw.size(); i += 8) {
        std::uint64_t w;
        std::copy_n(raw.data() + i, 8, reinterpret_cast<char*>(&w));
        any |= w;
    }
    for (; i < raw.size(); ++i) {
        any |= static_cast<unsigned char>(raw[i]);
    }
    return (any & 0x8080808080808080ULL) == 0;
}

} // namespace

void TokenObj::AddCollection(const TCharCollection& bytes, int codePage) {
    if (bytes.Empty()) {
        return;
    }
    const std::string& raw = bytes.AsString();
    if (IsAscii(raw) && ReadsAsciiAsIs(codePage)) {
        // Most text is ASCII: widen it in place, one position per byte as collected.
        const std::size_t at = Units.size();
        Units.resize(at + raw.size());
        std::copy(raw.begin(), raw.end(), Units.begin() + static_cast<std::ptrdiff_t>(at));
        Positions.NoteAll(bytes.PositionRuns(), at);
        return;
    }
    std::u16string text;
    if (!TryDecodeCodePage(raw, codePage, text)) {
        codePage = CP_ACP;
        text = DecodeCodePage(raw, CP_ACP);
    }
    const std::size_t first = Units.size();
    Units += text;
    if (text.size() == raw.size()) {
        Positions.NoteAll(bytes.PositionRuns(), first);
        return;
    }
    // Multi-byte text: walk characters by their byte length. A UTF-8 sequence of four
    // bytes decodes to a surrogate pair, both halves at the sequence's position. Malformed
    // input may decode to a different count; the walk then stops or repeats the last
    // position rather than read past either buffer.
    std::size_t byteIndex = 0;
    std::size_t unit = 0;
    std::int32_t last = bytes.Position(0);
    while (unit < text.size() && byteIndex < raw.size()) {
        const std::size_t len = CharByteLength(std::string_view(raw).substr(byteIndex), codePage);
        last = bytes.Position(byteIndex);
        Positions.Note(first + unit++, last);
        if (unit < text.size() && text[unit - 1] >= 0xD800 && text[unit - 1] < 0xDC00) {
            Positions.Note(first + unit++, last);
        }
        byteIndex += len;
    }
    for (; unit < text.size(); ++unit) {
        Positions.Note(first + unit, last);
    }
}

void TokenObj::AddString(std::u16string_view text, std::int32_t firstPosition) {
    if (!text.empty()) {
        Positions.Note(Units.size(), firstPosition);
        Units.append(text);
    }
}

} // namespace qv
