/*
 * Holds one graphic whose class is chosen by name or by its leading bytes. It loads from files,
 * from streamed data that carries a class name, or from bytes with an optional length prefix.
 * Every load path ends in LoadFromClassData, which picks the class, tries the bytes with and
 * without the prefix, and falls back to the class the signature names. Each change of graphic
 * calls OnChange. A failed load leaves its reason in lastError_ and, except when the file cannot
 * be read, clears the graphic.
 */
#include "platform/Picture.h"

#include "platform/Bitmap.h"
#include "platform/Images.h"

#include <cstdint>
#include <cstdio>

namespace qv {
namespace {

// Only A to Z are folded, so every other byte, non-ASCII ones included, must match exactly.
bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Reads four bytes little-endian; callers check that four bytes are present.
std::uint32_t LE32(std::string_view d) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.data());
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The class a picture's bytes belong to, from their signature; empty when unknown.
std::string_view SniffClass(std::string_view d) {
    // Each test checks the length before reading bytes. The broadest tests, on a four-byte value
    // alone, come last so that the specific signatures win.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(d[i]); };
    if (d.size() >= 2 && d[0] == 'B' && d[1] == 'M')
        return "TBitmap";
    if (d.size() >= 3 && at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF)
        return "TJPEGImage";
    if (d.size() >= 8 && d.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return "TPNGImage";
    if (d.size() >= 4 && d.substr(0, 4) == "GIF8")
        return "TGIFImage";
    if (d.size() >= 4 && at(0) == 0 && at(1) == 0 && (at(2) == 1 || at(2) == 2) && at(3) == 0)
        return "TIcon";
    if (d.size() >= 4 && LE32(d) == 0x9AC6CDD7u)
        return "TMetafile";
    if (d.size() >= 44 && LE32(d) == 1 && LE32(d.substr(40)) == 0x464D4520u)
        return "TMetafile";
    if (d.size() >= 4 && (at(0) == 1 || at(0) == 2) && at(1) == 0 && at(2) == 9 && at(3) == 0)
        return "TMetafile";
    if (d.size() >= 4 && (LE32(d) == 40 || LE32(d) == 108 || LE32(d) == 124 || LE32(d) == 12))
        return "TBitmap";
    return {};
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    Changed();
}

TBitmap& TPicture::Bitmap() {
    // An existing bitmap, or the bitmap form of another graphic, is returned as it is. Otherwise
    // the graphic is replaced by an empty bitmap, discarding whatever it held.
    if (graphic_) {
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get()))
            return *bitmap;
        if (TBitmap* pixels = graphic_->AsBitmap())
            return *pixels;
    }
    graphic_ = std::make_unique<TBitmap>();
    Changed();
    return static_cast<TBitmap&>(*graphic_);
}

// Names match ignoring ASCII case, and TPNGObject is taken as TPNGImage. Unknown names give
// nullptr.
std::unique_ptr<TGraphic> TPicture::CreateGraphic(std::string_view name) {
    if (SameAscii(name, "TBitmap"))
        return std::make_unique<TBitmap>();
    if (SameAscii(name, "TIcon"))
        return std::make_unique<TIcon>();
    if (SameAscii(name, "TJPEGImage"))
        return std::make_unique<TJPEGImage>();
    if (SameAscii(name, "TPNGImage") || SameAscii(name, "TPNGObject"))
        return std::make_unique<TPNGImage>();
    if (SameAscii(name, "TGIFImage"))
        return std::make_unique<TGifPicture>();
    if (SameAscii(name, "TMetafile"))
        return std::make_unique<TMetafile>();
    return nullptr;
}

bool TPicture::LoadFromClassData(std::string_view className, std::string_view data) {
    lastError_.clear();
    std::string_view body = data;
    // A length prefix that matches the rest exactly is a prefix, not picture data.
    const bool prefixed = data.size() >= 4 && LE32(data) == data.size() - 4;
    if (prefixed)
        body = data.substr(4);
    auto graphic = CreateGraphic(className);
    if (!graphic) {
        // An unknown class name is replaced by the class the bytes look like. If they look like
        // none, the load fails.
        const std::string_view sniffed = SniffClass(body);
        if (sniffed.empty()) {
            graphic_.reset();
            Changed();
            return Fail("unknown graphic class " + std::string(className));
        }
        graphic = CreateGraphic(sniffed);
    }
    bool ok = graphic->LoadFromBytes(body);
    if (!ok && prefixed)
        ok = graphic->LoadFromBytes(data);
    if (!ok) {
        // Some writers store another format under a class name; trust the signature.
        const std::string_view sniffed = SniffClass(body);
        // SniffClass only returns names that CreateGraphic knows, so other is not null here. If
        // the fallback also fails, the error reported is the first class's.
        if (!sniffed.empty() && !SameAscii(sniffed, graphic->ClassName())) {
            auto other = CreateGraphic(sniffed);
            if (other->LoadFromBytes(body)) {
                graphic = std::move(other);
                ok = true;
            }
        }
    }
    if (!ok) {
        const std::string error = graphic->LastError();
        graphic_.reset();
        Changed();
        return Fail(error);
    }
    graphic_ = std::move(graphic);
    Changed();
    return true;
}

bool TPicture::LoadFromStreamedData(std::string_view data) {
    if (data.empty()) {
        // Empty streamed data means no picture and counts as success.
        Clear();
        return true;
    }
    // Streamed data is one length byte, that many bytes of class name, then the class's data. A
    // first byte of 7 takes the next seven bytes as the name, so a name is at most 255 bytes.
    const std::size_t length = static_cast<unsigned char>(data[0]);
    if (length == 0 || data.size() < 1 + length) {
        graphic_.reset();
        Changed();
        return Fail("picture data without a class name");
    }
    return LoadFromClassData(data.substr(1, length), data.substr(1 + length));
}

bool TPicture::LoadFromBytes(std::string_view data) {
    const std::string_view sniffed = SniffClass(data);
    if (sniffed.empty()) {
        graphic_.reset();
        Changed();
        return Fail("unknown picture format");
    }
    return LoadFromClassData(sniffed, data);
}

bool TPicture::LoadFromFile(const std::string& path) {
    std::string data;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        // Failing to open the file, or finding it over 256 MiB, leaves the current graphic as it
        // is.
        if (f == nullptr)
            return Fail("cannot open " + path);
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            data.append(buffer, n);
            if (data.size() > 256u * 1024 * 1024) {
                std::fclose(f);
                return Fail("too large: " + path);
            }
        }
        std::fclose(f);
    }
    return LoadFromBytes(data);
}

void TPicture::LoadOrThrow(std::string_view streamedData) {
    if (!LoadFromStreamedData(streamedData))
        throw EInvalidGraphic("invalid picture: " + lastError_);
}

void TPicture::Clear() {
    lastError_.clear();
    // OnChange fires only if there was a graphic to clear.
    if (!graphic_)
        return;
    graphic_.reset();
    Changed();
}

// Always returns false, so failure paths can end with return Fail(...).
bool TPicture::Fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

void TPicture::Changed() {
    if (OnChange)
        OnChange(this);
}

void TPicture::Assign(const TPicture* source) {
    if (source == this) {
        return;
    }
    // Only pixels are copied: whatever class the source holds, this picture gets a TBitmap with
    // the same pixels and transparency. A null source, or one with no bitmap form, clears this
    // picture.
    TBitmap* pixels = source != nullptr && source->graphic_ ? source->graphic_->AsBitmap() : nullptr;
    if (pixels == nullptr) {
        Clear();
        return;
    }
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(*pixels);
    copy->SetTransparent(source->graphic_->Transparent());
    SetGraphic(std::move(copy));
}

} // namespace qv
