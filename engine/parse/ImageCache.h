#pragma once
// The viewer's cache of decoded images, shared by every document it shows, and the
// recognition of an image's kind from its first bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A decoded picture of any kind (bitmap, animated GIF, metafile, image with alpha). The
// layout and platform code derive their image classes from it; the cache only owns them.
class TCachedImage {
public:
    virtual ~TCachedImage() = default;
};

enum class TTransparency : std::uint8_t { NotTransp, LLCorner, TrGif, TrPng };

struct TBitmapItem {
    std::unique_ptr<TCachedImage> Image;
    std::unique_ptr<TCachedImage> Mask;
    TTransparency Transp = TTransparency::NotTransp;
    int AccessCount = 0; // idle count: documents started since the image was last taken
    int UsageCount = 0;
    std::int64_t Pixels = 0; // decoded pixels the picture holds (all frames of an animation)
};

class TStringBitmapList {
public:
    static constexpr int DefaultMaxCache = 4;
    // Decoded pixels (4 bytes each) the cache keeps; past it, pictures no document uses
    // are let go at once, the longest idle first, however recently they were used.
    static constexpr std::int64_t DefaultMaxPixels = 150'000'000;

    // Enters the item under the name and counts one use. When the name is already present
    // the entry there is kept (a document may still draw it), counted, and returned; the
    // offered item is dropped.
    TBitmapItem* AddObject(std::string_view name, std::unique_ptr<TBitmapItem> item);
    // The index of a name (case ignored), or -1.
    int IndexOf(std::string_view name) const;
    // The image at index, marked as freshly used and counted as one more use.
    TCachedImage* GetImage(std::size_t index);
    TBitmapItem* Item(std::size_t index) const { return Entries[index].Item.get(); }
    const std::string& Name(std::size_t index) const { return Entries[index].Name; }
    void DecUsage(std::string_view name);
    void SetCacheCount(int n);
    int CacheCount() const { return MaxCache; }
    void SetMaxPixels(std::int64_t n);
    std::int64_t MaxPixels() const { return MaxPixels_; }
    // Decoded pixels of every picture held.
    std::int64_t Pixels() const { return TotalPixels; }
    // Called when a new document starts: images idle longer than the limit and no longer
    // in use are freed.
    void BumpAndCheck();
    void Clear() {
        Entries.clear();
        TotalPixels = 0;
    }
    std::size_t Count() const { return Entries.size(); }

private:
    struct TEntry {
        std::string Key; // folded name, the sort key
        std::string Name;
        std::unique_ptr<TBitmapItem> Item;
    };
    void PurgeIdle();
    void KeepWithinPixels();
    std::vector<TEntry> Entries;
    int MaxCache = DefaultMaxCache;
    std::int64_t MaxPixels_ = DefaultMaxPixels;
    std::int64_t TotalPixels = 0;
};

enum class TImageType { NoImage, Gif, Gif89, Bmp, Png, Jpg, Svg };

// Needs at least 10 bytes; shorter data is no image.
TImageType KindOfImage(std::string_view bytes);

} // namespace qv
