/*
 * Loads pictures for the document's image objects and keeps them within a per-page pixel budget
 * held on the TSectionList (PicturePixels, MaxPicturePixels, CountedPictures), so every path
 * charges the same page. RequestImage checks the missing-images list first, then the shared cache,
 * then the application's bitmap or image handler, and finally the file on disk. Bytes pass through
 * DecodeWithinBudget into DecodePicture. Remember enters a new picture in the cache, and FromCache
 * hands each occurrence its share of it. A picture that comes later leaves its object in
 * MissingImages until DeliverImage decodes the bytes and hands them to every object waiting under
 * that key.
 */
#include "engine/layout/ImageLoad.h"

#include "engine/layout/GIFImage.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/ImageCache.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Graphic.h"
#include "platform/MemoryStream.h"
#include "platform/Picture.h"
#include "platform/SvgPicture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace qv {

namespace {

// The cache's entries: a still picture (its transparency as alpha) or an animation.
class TCachedBitmap : public TCachedImage {
public:
    // Holds a still picture through a shared pointer, so every occurrence handed it by FromCache
    // shares the same pixels rather than a copy.
    explicit TCachedBitmap(std::shared_ptr<TBitmap> b) : Bitmap(std::move(b)) {}
    std::shared_ptr<TBitmap> Bitmap;
};

// Builds the cache key by trimming leading and trailing bytes at or below space (control
// characters included) and upper-casing ASCII letters only; for example "  img/a.png\n" becomes
// "IMG/A.PNG". Lookups that differ only in such padding or case therefore meet in one entry.
std::string CacheKey(std::string_view name) {
    std::size_t a = 0;
    std::size_t b = name.size();
    while (a < b && static_cast<unsigned char>(name[a]) <= ' ') {
        ++a;
    }
    while (b > a && static_cast<unsigned char>(name[b - 1]) <= ' ') {
        --b;
    }
    std::string key(name.substr(a, b - a));
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

// The decoded pixels a picture holds: every frame of an animation.
std::int64_t PixelsOf(const TImagePicture& picture) {
    // An animation is charged for every frame at full size: a 100x50 GIF of 10 frames counts
    // 50,000 pixels. A picture holding neither an animation nor a bitmap counts 0.
    if (picture.Gif) {
        return std::int64_t{picture.Gif->Width()} * picture.Gif->Height() *
               picture.Gif->FrameCount();
    }
    return picture.Bitmap ? std::int64_t{picture.Bitmap->Width()} * picture.Bitmap->Height() : 0;
}

// Whether the page may hold a picture of `pixels` more; counts it when it may. A picture
// the page already counted under its key costs nothing again.
bool TakeFromBudget(TSectionList& doc, const std::string& key, std::int64_t pixels) {
    // A repeat is free only when there is a cache and a key to remember it by. Without a cache,
    // every occurrence is charged again.
    if (!key.empty() && doc.ImageCache != nullptr && doc.CountedPictures.count(key) > 0) {
        return true;
    }
    // With a budget of 1,000,000 and 900,000 spent, a 200x600 picture (120,000) would reach
    // 1,020,000 and is refused without changing the count.
    if (doc.PicturePixels + pixels > doc.MaxPicturePixels) {
        return false;
    }
    doc.PicturePixels += pixels;
    if (!key.empty() && doc.ImageCache != nullptr) {
        doc.CountedPictures.insert(key);
    }
    return true;
}

// Reads four bytes starting at `at`, most significant first. The caller has already checked that
// the bytes reach that far.
std::uint32_t BigEndian32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Same as BigEndian32 but least significant byte first, the order BMP headers use.
std::uint32_t LittleEndian32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The pixels a picture's header says it holds, read without decoding it: enough to leave
// a picture that cannot fit the page's budget undecoded. 0 when the header does not say
// (the picture is then decoded and counted afterwards). GIF is left to its decoder, which
// keeps its own bound on frames and pixels.
std::int64_t DeclaredPixels(std::string_view bytes) {
    const TImageType kind = KindOfImage(bytes);
    // In a PNG, the IHDR width and height sit at offsets 16 and 20, after the 8-byte signature and
    // the chunk's length and type. Fewer than 24 bytes gives 0.
    if (kind == TImageType::Png && bytes.size() >= 24) {
        return std::int64_t{BigEndian32(bytes, 16)} * BigEndian32(bytes, 20);
    }
    if (kind == TImageType::Bmp && bytes.size() >= 26) {
        // The height is negative for a picture stored top row first.
        const auto height = static_cast<std::int32_t>(LittleEndian32(bytes, 22));
        const std::int64_t rows = height < 0 ? -std::int64_t{height} : std::int64_t{height};
        // The width is read as signed too, so a header with a negative width yields a negative
        // product. The caller clamps that to 0.
        return std::int64_t{static_cast<std::int32_t>(LittleEndian32(bytes, 18))} * rows;
    }
    return 0;
}

// A picture decoded for the page, or nothing when the page's budget is spent; the budget
// is looked at before decoding too (with the size the picture's header states), so a page
// past it decodes nothing more and a picture too large for what is left is not decoded.
TImagePicture DecodeWithinBudget(TSectionList& doc, const std::string& key,
                                 std::string_view bytes) {
    // Two refusals happen before any decoding: the budget already spent, or a declared size that
    // would pass it. A negative declaration is clamped to 0, so it never lowers the sum.
    if (doc.PicturePixels >= doc.MaxPicturePixels ||
        doc.PicturePixels + std::max<std::int64_t>(DeclaredPixels(bytes), 0) >
            doc.MaxPicturePixels) {
        return {};
    }
    TImagePicture picture = DecodePicture(bytes);
    // The real pixel count is charged only after a successful decode. A failed decode is returned
    // as it is and costs nothing.
    if (picture.Ok() && !TakeFromBudget(doc, key, PixelsOf(picture))) {
        return {};
    }
    return picture;
}

// A copy in which every pixel of the lower-left pixel's colour is transparent.
std::shared_ptr<TBitmap> CornerMasked(const TBitmap& source) {
    auto out = std::make_shared<TBitmap>();
    out->Assign(source);
    out->SetHasAlpha(true);
    const int w = out->Width();
    const int h = out->Height();
    if (w <= 0 || h <= 0) {
        return out;
    }
    // The key colour is the lower-left pixel (last row, first column), compared on its low 24
    // colour bits only. A matching pixel is zeroed whole, alpha included.
    const std::uint32_t key = out->ScanLine(h - 1)[0] & 0xFFFFFFu;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = out->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            if ((row[x] & 0xFFFFFFu) == key) {
                row[x] = 0;
            }
        }
    }
    return out;
}

// A copy in which one colour is transparent.
std::shared_ptr<TBitmap> ColorMasked(const TBitmap& source, TColor color) {
    auto out = std::make_shared<TBitmap>();
    out->Assign(source);
    out->SetHasAlpha(true);
    // Packs the colour as 0xRRGGBB so it can be compared with the low 24 bits of each pixel.
    const std::uint32_t key = (static_cast<std::uint32_t>(RedOf(color)) << 16) |
                              (static_cast<std::uint32_t>(GreenOf(color)) << 8) |
                              static_cast<std::uint32_t>(BlueOf(color));
    for (int y = 0; y < out->Height(); ++y) {
        std::uint32_t* row = out->ScanLine(y);
        for (int x = 0; x < out->Width(); ++x) {
            if ((row[x] & 0xFFFFFFu) == key) {
                row[x] = 0;
            }
        }
    }
    return out;
}

bool ReadFile(const std::string& path, std::string& out) {
    // Names containing "://" are never read from disk. Neither is anything that is not a regular
    // file or whose size cannot be found or exceeds MaxImageFileBytes.
    if (path.empty() || path.find("://") != std::string::npos) {
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MaxImageFileBytes) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // Succeeds only when every byte of the stated size was read. A file that shrank in the
    // meantime reports failure.
    return static_cast<std::size_t>(in.gcount()) == out.size();
}

std::string ExpandedName(TSectionList& doc, const std::string& name) {
    // Without an OnExpandName handler the name is used unchanged.
    return doc.OnExpandName ? doc.OnExpandName(name) : name;
}

// The picture as the cache keeps it and the occurrence's own share of it.
TImagePicture FromCache(TBitmapItem& item, bool cornerTransparency) {
    TImagePicture out;
    // An animation is given to the occurrence as its own Copy() of the cached original, marked
    // transparent (2) when the GIF says so.
    if (auto* gif = dynamic_cast<TGIFImage*>(item.Image.get())) {
        out.Gif = gif->Copy();
        out.Transparent = gif->Transparent() ? 2 : 0;
        return out;
    }
    auto* still = dynamic_cast<TCachedBitmap*>(item.Image.get());
    if (still == nullptr || !still->Bitmap) {
        return out;
    }
    // Pictures with their own transparency (2 for GIF, 3 for alpha) are shared as they are; the
    // corner option is ignored for them.
    if (item.Transp == TTransparency::TrGif || item.Transp == TTransparency::TrPng) {
        out.Bitmap = still->Bitmap;
        out.Transparent = item.Transp == TTransparency::TrGif ? 2 : 3;
        return out;
    }
    if (cornerTransparency) {
        // The corner-masked copy is built at most once per cache entry and kept in Mask. Transp
        // then becomes LLCorner, so a later request without corner transparency falls through and
        // gets the unmasked bitmap.
        if (!item.Mask) {
            item.Mask = std::make_unique<TCachedBitmap>(CornerMasked(*still->Bitmap));
            item.Transp = TTransparency::LLCorner;
        }
        out.Bitmap = static_cast<TCachedBitmap*>(item.Mask.get())->Bitmap;
        out.Transparent = 1;
        return out;
    }
    out.Bitmap = still->Bitmap;
    return out;
}

// Enters a freshly obtained picture in the cache (the cache keeps the original of an
// animation; the occurrence keeps a copy) and hands out the occurrence's share.
TImagePicture Remember(TSectionList& doc, const std::string& key, TImagePicture picture,
                       bool cornerTransparency) {
    // Pictures that cannot be cached are masked directly for the occurrence, but only when they
    // carry no transparency of their own.
    if (!picture.Ok() || doc.ImageCache == nullptr || key.empty()) {
        if (cornerTransparency && picture.Bitmap && picture.Transparent == 0) {
            picture.Bitmap = CornerMasked(*picture.Bitmap);
            picture.Transparent = 1;
        }
        return picture;
    }
    auto item = std::make_unique<TBitmapItem>();
    // Pixels is stored so a later cache hit can charge the same amount to the page's budget.
    item->Pixels = PixelsOf(picture);
    if (picture.Gif) {
        item->Image = std::move(picture.Gif);
        item->Transp = TTransparency::TrGif;
    } else {
        item->Image = std::make_unique<TCachedBitmap>(picture.Bitmap);
        // The numeric transparency code maps onto the entry's kind: 2 to TrGif, 3 to TrPng, and
        // anything else, including corner masking, to NotTransp.
        item->Transp = picture.Transparent == 2   ? TTransparency::TrGif
                       : picture.Transparent == 3 ? TTransparency::TrPng
                                                  : TTransparency::NotTransp;
    }
    TBitmapItem* kept = doc.ImageCache->AddObject(key, std::move(item));
    doc.CachedNames.push_back(key);
    // The occurrence's share comes from the cached entry, so even the first user goes through
    // FromCache. A null result from AddObject gives an empty picture.
    return kept != nullptr ? FromCache(*kept, cornerTransparency) : TImagePicture{};
}

std::shared_ptr<TBitmap> MakeSymbol(bool error) {
    // Drawn rather than stored: a small framed page, with a red cross when the picture
    // failed and an hourglass-like pair of triangles while it is awaited.
    auto b = std::make_shared<TBitmap>(16, 16);
    TCanvas& c = b->Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clWhite;
    c.FillRect(Rect(0, 0, 16, 16));
    c.Brush.Color = clGray;
    c.FrameRect(Rect(1, 1, 15, 15));
    c.Pen.Width = 2;
    if (error) {
        c.Pen.Color = RGBColor(0xD0, 0, 0);
        c.MoveTo(4, 4);
        c.LineTo(12, 12);
        c.MoveTo(12, 4);
        c.LineTo(4, 12);
    } else {
        c.Pen.Color = RGBColor(0, 0, 0x80);
        c.MoveTo(4, 4);
        c.LineTo(12, 4);
        c.LineTo(4, 12);
        c.LineTo(12, 12);
        c.LineTo(4, 4);
    }
    c.Pen.Width = 1;
    return b;
}

} // namespace

TMemoryStream& ImageWaitStream() {
    // A function-local static: its address is what RequestImage compares a handler's answer
    // against to learn that the picture comes later.
    static TMemoryStream stream;
    return stream;
}

const std::shared_ptr<TBitmap>& WaitPicture() {
    // Built on first use and shared by every caller afterwards.
    static const std::shared_ptr<TBitmap> picture = MakeSymbol(false);
    return picture;
}

const std::shared_ptr<TBitmap>& ErrorPicture() {
    static const std::shared_ptr<TBitmap> picture = MakeSymbol(true);
    return picture;
}

TImagePicture DecodePicture(std::string_view bytes) {
    TImagePicture out;
    const TImageType kind = KindOfImage(bytes);
    if (kind == TImageType::NoImage) {
        return out;
    }
    // Both GIF signatures go to the GIF decoder. One that reports a single frame is turned into a
    // plain bitmap of that frame, and only a true animation stays a TGIFImage.
    if (kind == TImageType::Gif || kind == TImageType::Gif89) {
        bool single = false;
        std::unique_ptr<TGIFImage> gif = TGIFImage::Load(bytes, single);
        if (!gif) {
            return out;
        }
        if (single) {
            out.Bitmap = gif->FirstFrame();
            out.Transparent = gif->Transparent() ? 2 : 0;
        } else {
            out.Transparent = gif->Transparent() ? 2 : 0;
            out.Gif = std::move(gif);
        }
        return out;
    }
    if (kind == TImageType::Svg) {
        // Drawn once at its own size; the image box scales it like any picture.
        std::string error;
        std::unique_ptr<TBitmap> drawn = DecodeSvg(bytes, error);
        // An SVG that draws to nothing gives an empty result. One that draws is always marked as
        // alpha (3).
        if (drawn && !drawn->Empty()) {
            out.Transparent = 3;
            out.Bitmap = std::move(drawn);
        }
        return out;
    }
    TPicture picture;
    if (!picture.LoadFromBytes(bytes) || picture.Graphic() == nullptr) {
        return out;
    }
    TBitmap* bitmap = picture.Graphic()->AsBitmap();
    if (bitmap == nullptr || bitmap->Empty()) {
        return out;
    }
    // Copied into a shared bitmap so the result does not depend on the local `picture`, which ends
    // with this call. The alpha flag of the copy decides between 3 and 0.
    auto copy = std::make_shared<TBitmap>();
    copy->Assign(*bitmap);
    out.Transparent = copy->HasAlpha() ? 3 : 0;
    out.Bitmap = std::move(copy);
    return out;
}

TImagePicture RequestImage(TSectionList& doc, TImageObj& image) {
    TImagePicture out;
    try {
        const std::string& src = image.Source;
        if (src.empty()) {
            return out;
        }
        // With a bitmap or image handler, the key comes from the source as written. Otherwise it
        // comes from the expanded name, which is also the path read from disk.
        const bool handlers = doc.OnBitmapRequest || doc.OnImageRequest;
        const std::string name = handlers ? src : ExpandedName(doc, src);
        const std::string key = CacheKey(name);
        const bool corner = image.Transp;
        const auto missing =
            std::find_if(doc.MissingImages.begin(), doc.MissingImages.end(),
                         [&](const auto& entry) { return entry.first == key; });
        // A name already awaited is not asked for again. This object simply joins the waiters, and
        // DeliverImage serves them all.
        if (missing != doc.MissingImages.end()) {
            out.Waiting = true;
        } else if (doc.ImageCache != nullptr && doc.ImageCache->IndexOf(key) >= 0) {
            const auto index = static_cast<std::size_t>(doc.ImageCache->IndexOf(key));
            // A cache hit still charges the page unless this page counted the key before. When the
            // budget refuses, the object gets nothing.
            if (TakeFromBudget(doc, key, doc.ImageCache->Item(index)->Pixels)) {
                doc.ImageCache->GetImage(index);
                doc.CachedNames.push_back(key);
                out = FromCache(*doc.ImageCache->Item(index), corner);
            }
        } else if (doc.PicturePixels >= doc.MaxPicturePixels) {
            // The page holds all the pictures it may: the rest are not even asked for.
        } else if (doc.OnBitmapRequest) {
            TBitmap* given = nullptr;
            // The handler leaves `color` at -1 to mean no transparent colour. Any other value
            // masks that colour out and marks the picture as GIF-style (2).
            constexpr TColor noColor = static_cast<TColor>(-1);
            TColor color = noColor;
            doc.OnBitmapRequest(src, given, color);
            if (given != nullptr && !given->Empty()) {
                if (color != noColor) {
                    out.Bitmap = ColorMasked(*given, color);
                    out.Transparent = 2;
                } else {
                    out.Bitmap = std::make_shared<TBitmap>();
                    out.Bitmap->Assign(*given);
                }
                // Over budget, the copy is dropped and Remember receives an empty picture, which
                // it returns without caching.
                if (!TakeFromBudget(doc, key, PixelsOf(out))) {
                    out = TImagePicture{};
                }
                out = Remember(doc, key, std::move(out), corner);
            }
        } else {
            std::string bytes;
            bool have = false;
            if (doc.OnImageRequest) {
                TMemoryStream* stream = nullptr;
                doc.OnImageRequest(src, stream);
                // Three answers are possible: the wait stream means later; no stream means read
                // the expanded name from disk; a stream of fewer than 20 bytes means nothing and
                // leaves the result empty.
                if (stream == &ImageWaitStream()) {
                    out.Waiting = true;
                } else if (stream == nullptr) {
                    have = ReadFile(ExpandedName(doc, src), bytes);
                } else if (stream->Size() >= 20) {
                    bytes = stream->ToString();
                    have = true;
                }
            } else {
                have = ReadFile(name, bytes);
            }
            if (have) {
                out = Remember(doc, key, DecodeWithinBudget(doc, key, bytes), corner);
            }
        }
        // Recorded under the key, not the raw source, so DeliverImage must be called with a name
        // that yields the same key.
        if (out.Waiting) {
            doc.MissingImages.emplace_back(key, &image);
        }
    } catch (const std::exception&) {
        // A picture that cannot be had shows the error picture; the page goes on.
        out = TImagePicture{};
    }
    return out;
}

int DeliverImage(TSectionList& doc, const std::string& src, std::string_view bytes,
                 bool& resized) {
    resized = false;
    // Every entry with this key is collected and then removed before decoding, so a failed decode
    // still clears the waiters. With no waiter, the bytes are ignored and 0 is returned.
    const std::string key = CacheKey(src);
    std::vector<TImageObj*> waiting;
    for (const auto& [name, image] : doc.MissingImages) {
        if (name == key) {
            waiting.push_back(image);
        }
    }
    if (waiting.empty()) {
        return 0;
    }
    std::erase_if(doc.MissingImages, [&](const auto& entry) { return entry.first == key; });
    TImagePicture decoded;
    try {
        // Fewer than 20 bytes is treated as no picture, the same threshold RequestImage applies to
        // streams.
        decoded = bytes.size() >= 20 ? DecodeWithinBudget(doc, key, bytes) : TImagePicture{};
    } catch (const std::exception&) {
        decoded = TImagePicture{};
    }
    const bool ok = decoded.Ok();
    const std::int64_t pixels = PixelsOf(decoded);
    std::shared_ptr<TBitmap> still = decoded.Bitmap;
    std::unique_ptr<TGIFImage> animation = std::move(decoded.Gif);
    const int transparent = decoded.Transparent;
    std::unique_ptr<TBitmapItem> item;
    if (ok && doc.ImageCache != nullptr) {
        item = std::make_unique<TBitmapItem>();
        item->Pixels = pixels;
        if (animation) {
            // The cache gets a copy of the animation, so `animation` stays available for waiters
            // that are not served from the cache.
            item->Image = animation->Copy();
            item->Transp = TTransparency::TrGif;
        } else {
            item->Image = std::make_unique<TCachedBitmap>(still);
            item->Transp = transparent == 2   ? TTransparency::TrGif
                           : transparent == 3 ? TTransparency::TrPng
                                              : TTransparency::NotTransp;
        }
    }
    for (TImageObj* image : waiting) {
        TImagePicture share;
        // The cache counts one use per object (the first call enters the picture).
        TBitmapItem* cached = ok && doc.ImageCache != nullptr
                                  ? doc.ImageCache->AddObject(key, std::move(item))
                                  : nullptr;
        if (cached != nullptr) {
            doc.CachedNames.push_back(key);
            share = FromCache(*cached, image->Transp);
        } else if (ok) {
            share.Bitmap = still;
            share.Transparent = transparent;
            if (animation) {
                share.Gif = animation->Copy();
            } else if (image->Transp && transparent == 0 && still) {
                share.Bitmap = CornerMasked(*still);
                share.Transparent = 1;
            }
        }
        // Any waiter without a fixed size will size itself from the picture, so one such waiter is
        // enough to report that the layout must change.
        if (!image->SizeFixed) {
            resized = true;
        }
        image->ReceivePicture(std::move(share));
    }
    return static_cast<int>(waiting.size());
}

std::shared_ptr<TBitmap> LoadStillPicture(TSectionList& doc, const std::string& name) {
    // A temporary image object runs the usual request path, so the picture is charged to the
    // budget and cached like any other. An animation yields only its first frame.
    TImageObj image(&doc, name);
    image.LoadPicture();
    if (image.Animation() != nullptr) {
        return image.Animation()->FirstFrame();
    }
    return image.Picture();
}

void ForgetImage(TSectionList& doc, TImageObj* image) {
    // All three references are cleared: the animation list, every missing-images entry for the
    // object, and the active image if it is this one.
    std::erase(doc.AnimatedImages, image);
    std::erase_if(doc.MissingImages, [image](const auto& entry) { return entry.second == image; });
    if (doc.ActiveImage == image) {
        doc.ActiveImage = nullptr;
    }
}

bool AnimateImages(TSectionList& doc, std::int64_t now,
                   const std::function<void(const TRect&)>& invalidate) {
    bool changed = false;
    for (TImageObj* image : doc.AnimatedImages) {
        TGIFImage* gif = image->Animation();
        // Images not painted since their last advance are skipped, along with objects that hold no
        // animation.
        if (gif == nullptr || !gif->Painted) {
            continue;
        }
        if (gif->Tick(now, invalidate)) {
            // It advances again only once painted in its new frame: an animation out of
            // sight stands still.
            gif->Painted = false;
            changed = true;
        }
    }
    return changed;
}

} // namespace qv
