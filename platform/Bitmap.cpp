/*
 * Implements the bitmap on a toolkit image held in TImpl, together with a canvas made on first use
 * that paints into that same image and a cached copy with the transparent colour keyed out. Before
 * reading or replacing the pixels, each path calls Release on the canvas's implementation. Loading
 * accepts a full BMP file or a bare device-independent bitmap; the bare form gets a file header
 * written in front before the toolkit's decoder reads it. Images are kept as 32-bit RGB or ARGB,
 * and the format itself records whether the bitmap has alpha.
 */
#include "platform/Bitmap.h"

#include "platform/CanvasImpl.h"
#include "platform/ImageCodecs.h"
#include "platform/QtBridge.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace qv {
namespace {

// Reads a little-endian value: the bytes 01 02 03 04 give 0x04030201.
std::uint32_t ReadLE32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteLE32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Any bit count other than the six standard ones maps to pfDevice.
TPixelFormat FormatOfBitCount(unsigned bits) {
    switch (bits) {
    case 1:
        return TPixelFormat::pf1bit;
    case 4:
        return TPixelFormat::pf4bit;
    case 8:
        return TPixelFormat::pf8bit;
    case 16:
        return TPixelFormat::pf16bit;
    case 24:
        return TPixelFormat::pf24bit;
    case 32:
        return TPixelFormat::pf32bit;
    default:
        return TPixelFormat::pfDevice;
    }
}

// A bare device-independent bitmap (as resources hold them) lacks the 14-byte file header;
// make one so the BMP reader takes it. Returns empty when the data is no such bitmap.
std::string WithFileHeader(std::string_view dib) {
    // 16 bytes is enough to read the header size and, for a 12-byte header, its bit count at bytes
    // 10 and 11.
    if (dib.size() < 16)
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(dib.data());
    const std::uint32_t headerSize = ReadLE32(p);
    // 12 is the core header, with 16-bit fields and 3-byte palette entries. The other sizes are
    // the info header and its longer variants, with 4-byte entries.
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 64 && headerSize != 108 && headerSize != 124)
        return {};
    if (dib.size() < headerSize)
        return {};
    std::uint32_t bits = 0;
    std::uint32_t colours = 0;
    std::uint32_t compression = 0;
    std::uint32_t entry = 4;
    if (headerSize == 12) {
        bits = static_cast<std::uint32_t>(p[10] | (p[11] << 8));
        entry = 3;
    } else {
        bits = static_cast<std::uint32_t>(p[14] | (p[15] << 8));
        compression = ReadLE32(p + 16);
        colours = ReadLE32(p + 32);
    }
    // A palette image whose colour count is 0 gets the full palette, for example 1 << 8 = 256
    // entries for 8 bits. Deeper images keep 0 unless the header names a count.
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    if (colours > 256)
        return {};
    // The pixel data starts after the file header, the info header and the palette. A 40-byte
    // header with 256 colours gives 14 + 40 + 1024 = 1078.
    std::uint64_t offset = 14ull + headerSize + std::uint64_t{colours} * entry;
    if (headerSize == 40 && compression == 3) // bit-field masks follow a short header
        offset += 12;
    std::string file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // Offset 2 holds the file size and offset 10 holds the pixel offset. The size is clamped so it
    // fits the 32-bit field.
    WriteLE32(file.data() + 2, static_cast<std::uint32_t>(
                                   std::min<std::uint64_t>(14ull + dib.size(), 0xFFFFFFFFull)));
    WriteLE32(file.data() + 10, static_cast<std::uint32_t>(offset));
    file.append(dib);
    return file;
}

} // namespace

// Alpha images are stored as ARGB32 and all others as RGB32, so HasAlpha can tell from the format
// alone. The masked cache is dropped because the pixels changed.
void SetBitmapImage(TBitmap& bitmap, QImage image) {
    TBitmap::TImpl& impl = bitmap.Impl();
    if (impl.Canvas)
        impl.Canvas->Impl().Release();
    if (image.isNull()) {
        impl.Image = QImage();
    } else if (image.hasAlphaChannel()) {
        impl.Image = image.convertToFormat(QImage::Format_ARGB32);
    } else {
        impl.Image = image.convertToFormat(QImage::Format_RGB32);
    }
    impl.Masked = QImage();
}

// Gives writable access to the pixels after releasing the canvas. Callers that change the pixels
// clear or replace the masked cache themselves.
QImage& BitmapImage(TBitmap& bitmap) {
    TBitmap::TImpl& impl = bitmap.Impl();
    if (impl.Canvas)
        impl.Canvas->Impl().Release();
    return impl.Image;
}

TBitmap::TBitmap() : impl_(std::make_unique<TImpl>()) {}

TBitmap::TBitmap(int width, int height) : TBitmap() {
    SetSize(width, height);
}

TBitmap::~TBitmap() {
    if (impl_->Canvas)
        impl_->Canvas->Impl().Release();
}

int TBitmap::Width() const {
    return impl_->Image.width();
}
int TBitmap::Height() const {
    return impl_->Image.height();
}

void TBitmap::SetSize(int width, int height) {
    // Negative sizes are treated as 0.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height())
        return;
    QImage& image = BitmapImage(*this);
    // A zero side, or a product above MaxImagePixels, leaves an empty image instead of allocating.
    // A failed allocation below also does this.
    if (width == 0 || height == 0 ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > MaxImagePixels) {
        image = QImage();
    } else {
        const QImage::Format format = HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        QImage resized(width, height, format);
        if (resized.isNull()) {
            image = QImage();
        } else {
            // New area is transparent on an alpha bitmap and white otherwise. The old pixels are
            // copied into the overlapping top-left corner at 4 bytes each, so growing 10 x 10 to
            // 20 x 5 keeps the top five rows of the ten columns.
            resized.fill(HasAlpha() ? Qt::transparent : Qt::white);
            if (!image.isNull()) {
                const int w = std::min(width, image.width());
                const int h = std::min(height, image.height());
                for (int y = 0; y < h; ++y)
                    std::memcpy(resized.scanLine(y), image.constScanLine(y),
                                static_cast<std::size_t>(w) * 4);
            }
            image = std::move(resized);
        }
    }
    impl_->Masked = QImage();
    Changed();
}

bool TBitmap::HasAlpha() const {
    return impl_->Image.format() == QImage::Format_ARGB32;
}

void TBitmap::SetHasAlpha(bool alpha) {
    QImage& image = BitmapImage(*this);
    if (image.isNull() || alpha == HasAlpha())
        return;
    image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

TCanvas& TBitmap::Canvas() {
    // The canvas holds the address of impl_->Image, and the image is only ever replaced by
    // assigning to that member. That keeps the canvas drawing into the current pixels after
    // SetSize, LoadFromBytes or Assign.
    if (!impl_->Canvas)
        impl_->Canvas = MakeImageCanvas(&impl_->Image);
    return *impl_->Canvas;
}

void TBitmap::SetDevicePixelRatio(int ratio) {
    QImage& image = BitmapImage(*this);
    // A ratio below 1 is raised to 1, and a null image is left alone.
    if (!image.isNull())
        image.setDevicePixelRatio(std::max(1, ratio));
}

int TBitmap::DevicePixelRatio() const {
    return std::max(1, static_cast<int>(impl_->Image.devicePixelRatio()));
}

std::uint32_t* TBitmap::ScanLine(int y) {
    QImage& image = BitmapImage(*this);
    // Rows outside the image give nullptr. Each pixel is one 32-bit word.
    if (y < 0 || y >= image.height())
        return nullptr;
    return reinterpret_cast<std::uint32_t*>(image.scanLine(y));
}

const std::uint32_t* TBitmap::ScanLine(int y) const {
    if (impl_->Canvas)
        impl_->Canvas->Impl().Release();
    if (y < 0 || y >= impl_->Image.height())
        return nullptr;
    return reinterpret_cast<const std::uint32_t*>(impl_->Image.constScanLine(y));
}

TColor TBitmap::TransparentColor() const {
    // A fixed colour wins. Otherwise the bottom-left pixel decides, and its alpha byte is ignored:
    // 0xFF336699 gives red 0x33, green 0x66, blue 0x99.
    if (transparentMode_ == TTransparentMode::tmFixed && transparentColor_ != clDefault)
        return transparentColor_;
    if (Empty())
        return clNone;
    const std::uint32_t* row = ScanLine(Height() - 1);
    const std::uint32_t px = row[0];
    return RGBColor(static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF),
                    static_cast<int>(px & 0xFF));
}

void TBitmap::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    transparentMode_ = color == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
    impl_->Masked = QImage();
}

bool TBitmap::LoadFromBytes(std::string_view data) {
    ClearError();
    std::string withHeader;
    std::string_view file = data;
    // Data starting with "BM" is taken as a full file, and anything else is tried as a bare
    // bitmap.
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') {
        withHeader = WithFileHeader(data);
        if (withHeader.empty()) {
            // A failed load leaves the bitmap empty, notifies listeners and reports the reason
            // through Fail.
            SetBitmapImage(*this, QImage());
            Changed();
            return Fail("not a bitmap");
        }
        file = withHeader;
    }
    QImage image;
    std::string error;
    if (!DecodeWithQt(file, "bmp", image, error)) {
        SetBitmapImage(*this, QImage());
        Changed();
        return Fail(error);
    }
    // The bit count sits at file offset 24 for a core header and 28 otherwise, that is 14 + 10 or
    // 14 + 14. pixelFormat_ keeps the file's own depth even though the image is held in 32 bits.
    if (file.size() >= 30) {
        const auto* p = reinterpret_cast<const unsigned char*>(file.data());
        const std::uint32_t headerSize = ReadLE32(p + 14);
        const unsigned bits = headerSize == 12 ? static_cast<unsigned>(p[24] | (p[25] << 8))
                                               : static_cast<unsigned>(p[28] | (p[29] << 8));
        pixelFormat_ = FormatOfBitCount(bits);
    }
    SetBitmapImage(*this, std::move(image));
    Changed();
    return true;
}

std::string TBitmap::SaveToPngBytes() const {
    if (impl_->Canvas)
        impl_->Canvas->Impl().Release();
    // A null image, or a write the PNG writer rejects, gives an empty string.
    if (impl_->Image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(impl_->Image))
        return {};
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool TBitmap::SaveToPngFile(const std::string& path) const {
    const std::string png = SaveToPngBytes();
    // With nothing encoded, the file is not opened or truncated.
    if (png.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // The stream state after the write reports whether writing failed.
    return static_cast<bool>(out);
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this)
        return;
    // The source's canvas is released before reading, so the copy includes its drawing. copy()
    // gives this bitmap pixels of its own.
    if (source.impl_->Canvas)
        source.impl_->Canvas->Impl().Release();
    QImage& image = BitmapImage(*this);
    image = source.impl_->Image.copy();
    impl_->Masked = QImage();
    pixelFormat_ = source.pixelFormat_;
    transparentMode_ = source.transparentMode_;
    transparentColor_ = source.transparentColor_;
    SetTransparent(source.Transparent());
    Changed();
}

void TBitmap::Clear() {
    SetBitmapImage(*this, QImage());
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
    if (Empty() || rect.IsEmpty())
        return;
    QImage& image = BitmapImage(*this);
    const QImage* source = &image;
    QImage copy;
    if (Transparent()) {
        const TColor key = TransparentColor() & 0xFFFFFF;
        // The keyed copy is rebuilt when the image's cacheKey changes, which happens when its
        // pixels change, or when the key colour differs from the one last used.
        if (impl_->Masked.isNull() || impl_->MaskedKey != image.cacheKey() ||
            impl_->MaskedColor != key) {
            QImage masked = image.convertToFormat(QImage::Format_ARGB32);
            const std::uint32_t rgb = 0xFF000000u | (static_cast<std::uint32_t>(RedOf(key)) << 16) |
                                      (static_cast<std::uint32_t>(GreenOf(key)) << 8) |
                                      static_cast<std::uint32_t>(BlueOf(key));
            for (int y = 0; y < masked.height(); ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(masked.scanLine(y));
                for (int x = 0; x < masked.width(); ++x) {
                    // Alpha is forced to 0xFF before the compare, so a key-coloured pixel matches
                    // whatever its alpha. Each match becomes fully transparent 0.
                    if ((row[x] | 0xFF000000u) == rgb)
                        row[x] = 0;
                }
            }
            impl_->Masked = std::move(masked);
            impl_->MaskedKey = image.cacheKey();
            impl_->MaskedColor = key;
        }
        source = &impl_->Masked;
    } else if (impl_->Canvas && &canvas == impl_->Canvas.get()) {
        copy = image.copy();
        source = &copy;
    }
    QPainter* p = canvas.Impl().Painter();
    // A canvas with no active painter draws nothing.
    if (p == nullptr)
        return;
    p->drawImage(ToQRect(rect), *source);
}

TRegion TBitmap::MaskRegion(TColor transparent) const {
    TRegion region;
    if (Empty())
        return region;
    // Only the colour is compared, not alpha. With key K, the row K A A K B gives runs at x = 1
    // with width 2 and at x = 4 with width 1.
    const TColor key = ColorToRGB(transparent);
    const std::uint32_t rgb = (static_cast<std::uint32_t>(RedOf(key)) << 16) |
                              (static_cast<std::uint32_t>(GreenOf(key)) << 8) |
                              static_cast<std::uint32_t>(BlueOf(key));
    // Runs of opaque pixels per row; rows with the same runs as the one above extend it.
    QList<QRect> rects;
    for (int y = 0; y < Height(); ++y) {
        const std::uint32_t* row = ScanLine(y);
        int x = 0;
        while (x < Width()) {
            while (x < Width() && (row[x] & 0xFFFFFF) == rgb)
                ++x;
            const int start = x;
            while (x < Width() && (row[x] & 0xFFFFFF) != rgb)
                ++x;
            if (x > start)
                rects.append(QRect(start, y, x - start, 1));
        }
    }
    // The region is built from these one-pixel-high runs. An image entirely in the key colour
    // gives an empty region.
    if (!rects.isEmpty())
        region.Impl().Region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

} // namespace qv
