/*
 * Loads each raster format by checking its signature, decoding into a QImage and handing that to
 * the owned bitmap. A failed load stores an empty image, so the graphic becomes empty, and every
 * load ends with Changed. Metafiles are not decoded; only their pixel size is read from the
 * header.
 */
#include "platform/Images.h"

#include "platform/ImageCodecs.h"

#include <cstdint>

namespace qv {
namespace {

std::uint32_t LE32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t LE32s(const unsigned char* p) {
    return static_cast<std::int32_t>(LE32(p));
}

int LE16s(const unsigned char* p) {
    // Sign-extends the 16-bit field, so metafile coordinates can be negative.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

} // namespace

TRasterGraphic::~TRasterGraphic() = default;

void TRasterGraphic::Draw(TCanvas& canvas, const TRect& rect) {
    bitmap_.Draw(canvas, rect);
}

void TRasterGraphic::SetTransparent(bool transparent) {
    // The bitmap is updated before the base setter, which fires OnChange only on a real change, so
    // listeners see the new state.
    bitmap_.SetTransparent(transparent);
    TGraphic::SetTransparent(transparent);
}

bool TIcon::LoadFromBytes(std::string_view data) {
    ClearError();
    QImage image;
    std::string error;
    // Qt's reader is tried only after a zero reserved word and a type of 1 (icon) or 2 (cursor).
    const bool ok = data.size() >= 6 && data[0] == 0 && data[1] == 0 &&
                    (data[2] == 1 || data[2] == 2) && data[3] == 0 &&
                    DecodeWithQt(data, "ico", image, error);
    // A failed load also gets an empty image, so the previous picture never stays behind.
    SetBitmapImage(bitmap_, ok ? std::move(image) : QImage());
    // The alpha channel (or the icon's mask turned into it) carries the transparency.
    bitmap_.SetHasAlpha(ok);
    Changed();
    return ok ? true : Fail(error.empty() ? "not an icon" : error);
}

bool TJPEGImage::LoadFromBytes(std::string_view data) {
    ClearError();
    QImage image;
    std::string error;
    const bool ok = DecodeJpeg(data, image, grayscale_, error);
    SetBitmapImage(bitmap_, ok ? std::move(image) : QImage());
    bitmap_.SetPixelFormat(TPixelFormat::pf24bit);
    Changed();
    return ok ? true : Fail(error);
}

bool TPNGImage::LoadFromBytes(std::string_view data) {
    ClearError();
    QImage image;
    std::string error;
    const bool ok = data.size() >= 8 &&
                    data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) &&
                    DecodeWithQt(data, "png", image, error);
    SetBitmapImage(bitmap_, ok ? std::move(image) : QImage());
    bitmap_.SetPixelFormat(TPixelFormat::pf32bit);
    Changed();
    return ok ? true : Fail(error.empty() ? "not a PNG image" : error);
}

bool TGifPicture::LoadFromBytes(std::string_view data) {
    ClearError();
    QImage image;
    std::string error;
    const bool ok =
        data.size() >= 6 && data.substr(0, 4) == "GIF8" && DecodeWithQt(data, "gif", image, error);
    SetBitmapImage(bitmap_, ok ? std::move(image) : QImage());
    bitmap_.SetPixelFormat(TPixelFormat::pf8bit);
    Changed();
    return ok ? true : Fail(error.empty() ? "not a GIF image" : error);
}

bool TMetafile::LoadFromBytes(std::string_view data) {
    ClearError();
    // Cleared first, so a failed or bare metafile reports size 0 rather than the previous file's.
    width_ = 0;
    height_ = 0;
    enhanced_ = false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    bool ok = false;
    if (data.size() >= 22 && LE32(p) == 0x9AC6CDD7u) {
        // Placeable metafile: a bounding box in logical units and the units per inch.
        const int inch = p[14] | (p[15] << 8);
        // The values are widened to long before subtracting, so extremes cannot overflow: right
        // 32767 and left -32768 give 65535. labs makes a reversed box positive.
        const long w = static_cast<long>(LE16s(p + 10)) - LE16s(p + 6);
        const long h = static_cast<long>(LE16s(p + 12)) - LE16s(p + 8);
        if (inch > 0) {
            // Example: a box 1440 units wide at 1440 units per inch is one inch, so
            // DefaultPixelsPerInch pixels.
            width_ = static_cast<int>(std::labs(w) * DefaultPixelsPerInch / inch);
            height_ = static_cast<int>(std::labs(h) * DefaultPixelsPerInch / inch);
            ok = true;
        }
    } else if (data.size() >= 88 && LE32(p) == 1 && LE32(p + 40) == 0x464D4520u) {
        // Enhanced metafile: the frame in hundredths of a millimetre.
        const long long w = static_cast<long long>(LE32s(p + 32)) - LE32s(p + 24);
        const long long h = static_cast<long long>(LE32s(p + 36)) - LE32s(p + 28);
        // An inch is 2540 hundredths of a millimetre, so a frame 2540 wide gives
        // DefaultPixelsPerInch pixels. The cap of 1 << 20 (1,048,576) keeps the int cast in range.
        width_ = static_cast<int>(
            std::min<long long>(std::llabs(w) * DefaultPixelsPerInch / 2540, 1 << 20));
        height_ = static_cast<int>(
            std::min<long long>(std::llabs(h) * DefaultPixelsPerInch / 2540, 1 << 20));
        enhanced_ = true;
        ok = true;
    } else if (data.size() >= 18 && (p[0] == 1 || p[0] == 2) && p[1] == 0 && p[2] == 9 &&
               p[3] == 0) {
        // A bare metafile has no size of its own.
        ok = true;
    }
    Changed();
    return ok ? true : Fail("not a metafile");
}

} // namespace qv
