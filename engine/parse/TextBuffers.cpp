#include "engine/parse/TextBuffers.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace qv {

void TCharCollection::Append(const TCharCollection& other) {
    Bytes += other.Bytes;
    Positions.insert(Positions.end(), other.Positions.begin(), other.Positions.end());
}

void TokenObj::AddCollection(const TCharCollection& bytes, int codePage) {
    if (bytes.Empty()) {
        return;
    }
    const std::string& raw = bytes.AsString();
    if (ReadsAsciiAsIs(codePage) && std::all_of(raw.begin(), raw.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) {
        // Most text is ASCII: widen it in place, one position per byte as collected.
        const std::size_t at = Units.size();
        Units.resize(at + raw.size());
        std::copy(raw.begin(), raw.end(), Units.begin() + static_cast<std::ptrdiff_t>(at));
        Positions.insert(Positions.end(), bytes.AllPositions().begin(), bytes.AllPositions().end());
        return;
    }
    std::u16string text;
    if (!TryDecodeCodePage(raw, codePage, text)) {
        codePage = CP_ACP;
        text = DecodeCodePage(raw, CP_ACP);
    }
    const std::size_t first = Units.size();
    Units += text;
    Positions.resize(Units.size());
    if (text.size() == raw.size()) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            Positions[first + i] = bytes.Position(i);
        }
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
        Positions[first + unit++] = last;
        if (unit < text.size() && text[unit - 1] >= 0xD800 && text[unit - 1] < 0xDC00) {
            Positions[first + unit++] = last;
        }
        byteIndex += len;
    }
    for (; unit < text.size(); ++unit) {
        Positions[first + unit] = last;
    }
}

void TokenObj::AddString(std::u16string_view text, std::int32_t firstPosition) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        AddUnicodeChar(text[i], firstPosition + static_cast<std::int32_t>(i));
    }
}

} // namespace qv
