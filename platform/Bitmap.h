#pragma once
// A bitmap in memory with its own canvas. Pixels are kept as 32-bit values 0xAARRGGBB
// whatever PixelFormat says; the format is what the picture came as and what it is saved as.

#include "platform/Canvas.h"
#include "platform/Graphic.h"
#include "platform/Region.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };
enum class TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;

    const char* ClassName() const override { return "TBitmap"; }
    int Width() const override;
    int Height() const override;
    // Resizing keeps the pixels that still fit; new pixels are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat format) { pixelFormat_ = format; }
    // Whether the alpha bytes count (pictures with an alpha channel); otherwise every pixel
    // is opaque.
    bool HasAlpha() const;
    void SetHasAlpha(bool alpha);

    TCanvas& Canvas();
    // Device pixels per logical pixel (2 for HiDPI pictures): the canvas then draws in
    // logical coordinates at full resolution, while Width(), Height(), ScanLine and the saved
    // picture stay in device pixels. A resize goes back to 1.
    void SetDevicePixelRatio(int ratio);
    int DevicePixelRatio() const;

    // Row `y` of the pixels, Width() values 0xAARRGGBB; null outside the bitmap.
    std::uint32_t* ScanLine(int y);
    const std::uint32_t* ScanLine(int y) const;

    // With tmAuto the transparent colour is that of the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }

    // A Windows BMP file, or a bare device-independent bitmap (header and pixels, as
    // resources keep them).
    bool LoadFromBytes(std::string_view data) override;
    // PNG encoding of the pixels (screenshots); empty on failure.
    std::string SaveToPngBytes() const;
    bool SaveToPngFile(const std::string& path) const;

    void Assign(const TBitmap& source);
    // Frees the pixels: the bitmap becomes 0 by 0.
    void Clear();

    void Draw(TCanvas& canvas, const TRect& rect) override;
    TBitmap* AsBitmap() override { return Empty() ? nullptr : this; }

    // The pixels whose colour is not `transparent`, as a region (window shapes).
    TRegion MaskRegion(TColor transparent) const;

    struct TImpl;
    TImpl& Impl() const { return *impl_; }

private:
    std::unique_ptr<TImpl> impl_;
    TPixelFormat pixelFormat_ = TPixelFormat::pfDevice;
    TTransparentMode transparentMode_ = TTransparentMode::tmAuto;
    TColor transparentColor_ = clDefault;
};

} // namespace qv
