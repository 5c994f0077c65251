// The selection as text, and the word under a double click.

#include "engine/layout/Block.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/TextSearch.h"
#include "engine/parse/SelText.h"

#include <vector>

namespace qv {
namespace {

// The text section holding a document index, found through the blocks around it.
TSection* SectionHolding(TCellBasic& flow, int index) {
    // Walks the sections in flow order. A section holds the index when StartIndex <= index <
    // StartIndex + Length, so a section of zero length never matches.
    for (TSectionBase* s : Ptrs(flow)) {
        if (index < s->StartIndex || index >= s->StartIndex + s->Length) {
            continue;
        }
        if (auto* text = dynamic_cast<TSection*>(s)) {
            return text;
        }
        // A hidden block is passed over even when its range covers the index. A shown one is
        // searched inside; if nothing inside matches, the loop goes on to later sections.
        if (auto* block = dynamic_cast<TBlock*>(s); block != nullptr && !block->DisplayNone) {
            if (TSection* inner = SectionHolding(*block->MyCell, index)) {
                return inner;
            }
        }
    }
    return nullptr;
}

} // namespace

int TSectionList::GetSelLength() {
    if (SelStart >= SelEnd) {
        return 0;
    }
    // Counting pass: AddSelectedText feeds the selection to a counting sink, and Terminate gives
    // the total. An empty or reversed selection skips this and counts as 0.
    SelTextCount counter;
    AddSelectedText(counter);
    return counter.Terminate();
}

std::u16string TSectionList::GetSelText() {
    const int length = GetSelLength();
    if (length <= 0) {
        return {};
    }
    // The buffer is one longer than the counted length, leaving room for a terminator; Terminate's
    // result less one is taken as the characters copied.
    std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1);
    SelTextBuf sink(buffer.data(), buffer.size());
    AddSelectedText(sink);
    const int copied = sink.Terminate() - 1;
    return {buffer.data(), static_cast<std::size_t>(copied)};
}

bool TSectionList::WordAt(int index, int& start, int& end) {
    TSection* s = SectionHolding(*this, index);
    if (s == nullptr) {
        return false;
    }
    const std::u16string& text = s->Buff;
    const int offset = index - s->StartIndex;
    if (offset < 0 || offset >= static_cast<int>(text.size()) ||
        !IsWordChar(text[static_cast<std::size_t>(offset)])) {
        return false;
    }
    // Scans back from the offset, then forward from offset + 1; end is exclusive. If Buff is "ab
    // cd" and IsWordChar holds for letters but not the space, offset 4 gives b = 3 and e = 5.
    int b = offset;
    while (b > 0 && IsWordChar(text[static_cast<std::size_t>(b - 1)])) {
        --b;
    }
    int e = offset + 1;
    while (e < static_cast<int>(text.size()) && IsWordChar(text[static_cast<std::size_t>(e)])) {
        ++e;
    }
    start = s->StartIndex + b;
    end = s->StartIndex + e;
    return true;
}

} // namespace qv
