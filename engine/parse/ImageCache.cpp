/*
 * Keeps decoded images in a vector sorted by folded name and found by binary search. Each item
 * counts its current uses and the documents started since it was last taken. BumpAndCheck raises
 * the second count, and PurgeIdle frees items that are idle past MaxCache and unused. TotalPixels
 * sums the entries' pixels, and KeepWithinPixels evicts unused items, longest idle first, whenever
 * the total passes the budget.
 */
#include "engine/parse/ImageCache.h"

#include "platform/SvgPicture.h"
#include "platform/TextCompare.h"

#include <algorithm>

namespace qv {

TBitmapItem* TStringBitmapList::AddObject(std::string_view name,
                                          std::unique_ptr<TBitmapItem> item) {
    std::string key = FoldKey(name);
    auto it = std::lower_bound(Entries.begin(), Entries.end(), key,
                               [](const TEntry& e, const std::string& k) { return e.Key < k; });
    if (it != Entries.end() && it->Key == key) {
        ++it->Item->UsageCount;
        return it->Item.get();
    }
    // A missing name with no item offered adds nothing.
    if (!item) {
        return nullptr;
    }
    ++item->UsageCount;
    TotalPixels += item->Pixels;
    TBitmapItem* added = item.get();
    // Inserting at the lower bound keeps the vector sorted; the new item is already counted as
    // used, so it is never the one evicted.
    Entries.insert(it, TEntry{std::move(key), std::string(name), std::move(item)});
    KeepWithinPixels();
    return added;
}

int TStringBitmapList::IndexOf(std::string_view name) const {
    const std::string key = FoldKey(name);
    auto it = std::lower_bound(Entries.begin(), Entries.end(), key,
                               [](const TEntry& e, const std::string& k) { return e.Key < k; });
    if (it == Entries.end() || it->Key != key) {
        return -1;
    }
    return static_cast<int>(it - Entries.begin());
}

TCachedImage* TStringBitmapList::GetImage(std::size_t index) {
    TBitmapItem* item = Entries[index].Item.get();
    item->AccessCount = 0;
    ++item->UsageCount;
    return item->Image.get();
}

void TStringBitmapList::DecUsage(std::string_view name) {
    const int i = IndexOf(name);
    if (i >= 0) {
        --Entries[static_cast<std::size_t>(i)].Item->UsageCount;
    }
}

void TStringBitmapList::PurgeIdle() {
    std::erase_if(Entries, [this](const TEntry& e) {
        // With MaxCache 4, an unused picture that is not taken again is freed by the fifth
        // BumpAndCheck after its last GetImage.
        const bool idle = e.Item->AccessCount > MaxCache && e.Item->UsageCount <= 0;
        if (idle) {
            TotalPixels -= e.Item->Pixels;
        }
        return idle;
    });
}

void TStringBitmapList::KeepWithinPixels() {
    while (TotalPixels > MaxPixels_) {
        // The unused picture idle longest goes first; pictures in use stay, so the cache
        // exceeds its budget only by what the shown pages hold (each within its own).
        auto victim = Entries.end();
        for (auto e = Entries.begin(); e != Entries.end(); ++e) {
            if (e->Item->UsageCount <= 0 &&
                (victim == Entries.end() || e->Item->AccessCount > victim->Item->AccessCount)) {
                victim = e;
            }
        }
        // When every picture left is in use, the cache stays over its budget.
        if (victim == Entries.end()) {
            return;
        }
        TotalPixels -= victim->Item->Pixels;
        Entries.erase(victim);
    }
}

void TStringBitmapList::SetMaxPixels(std::int64_t n) {
    MaxPixels_ = n;
    KeepWithinPixels();
}

void TStringBitmapList::SetCacheCount(int n) {
    MaxCache = n;
    PurgeIdle();
}

void TStringBitmapList::BumpAndCheck() {
    for (auto& e : Entries) {
        ++e.Item->AccessCount;
    }
    PurgeIdle();
}

TImageType KindOfImage(std::string_view b) {
    // Fewer than 10 bytes is never an image, which also keeps the index reads below in range.
    if (b.size() < 10) {
        return TImageType::NoImage;
    }
    if (b.substr(0, 4) == "GIF8") {
        return b[4] == '9' ? TImageType::Gif89 : TImageType::Gif;
    }
    if (b.substr(0, 2) == "BM") {
        return TImageType::Bmp;
    }
    if (b.substr(0, 4) == "\x89PNG") {
        return TImageType::Png;
    }
    if (static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) {
        return TImageType::Jpg;
    }
    if (LooksLikeSvg(b)) {
        return TImageType::Svg;
    }
    return TImageType::NoImage;
}

} // namespace qv
