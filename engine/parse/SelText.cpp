/*
 * Walks selected document text in runs and either counts it or copies it. Placeholder characters
 * are dropped as they arrive. ClipBuffer copies into storage it owns, and its Terminate passes the
 * copied text to the sink after the base class has written the 0.
 */
#include "engine/parse/SelText.h"

#include <utility>

namespace qv {
namespace {

// Placeholder characters of the document text.
constexpr char16_t FormControlChar = 2;
constexpr char16_t FloatObjectChar = 4;
constexpr char16_t BreakChar = 8;

} // namespace

// This keeps BreakChar even though SelTextBuf drops it, so a count can be larger than the number
// of units a copy holds.
void SelTextCount::AddText(std::u16string_view run) {
    for (char16_t c : run) {
        if (c != FormControlChar && c != FloatObjectChar) {
            ++Leng;
        }
    }
}

void SelTextCount::AddTextCR(std::u16string_view run) {
    AddText(run);
    AddText(u"\r\n");
}

int SelTextCount::Terminate() {
    return Leng;
}

void SelTextBuf::AddText(std::u16string_view run) {
    for (char16_t c : run) {
        // One slot is always kept for the 0. With capacity 4 at most 3 units are copied, and the
        // rest of the run is dropped.
        if (static_cast<std::size_t>(Leng) + 1 >= BufferSize) {
            return;
        }
        if (c != FormControlChar && c != FloatObjectChar && c != BreakChar) {
            Buffer[Leng++] = c;
        }
    }
}

int SelTextBuf::Terminate() {
    if (BufferSize > 0) {
        Buffer[Leng] = 0;
    }
    return Leng + 1;
}

ClipBuffer::ClipBuffer(std::size_t capacity, TClipboardSink sink)
    : SelTextBuf(nullptr, capacity), Storage(capacity, u'\0'), Sink(std::move(sink)) {
    // Buffer points into Storage, which is filled with capacity zeros, so the base class writes
    // into memory this object owns.
    Buffer = Storage.data();
}

int ClipBuffer::Terminate() {
    const int result = SelTextBuf::Terminate();
    if (Sink) {
        Sink(std::u16string_view(Buffer, static_cast<std::size_t>(Leng)));
    }
    return result;
}

} // namespace qv
