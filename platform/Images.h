#pragma once
// The picture formats templates and documents carry besides plain bitmaps: icons, JPEG, PNG
// and GIF images (decoded into a bitmap when loaded) and metafiles (their size is read, but
// they are not drawn: nothing here renders metafile records).

#include "platform/Bitmap.h"
#include "platform/Graphic.h"

#include <memory>
#include <string_view>

namespace qv {

// A graphic whose pixels are a bitmap it owns.
class TRasterGraphic : public TGraphic {
public:
    ~TRasterGraphic() override;
    int Width() const override { return bitmap_.Width(); }
    int Height() const override { return bitmap_.Height(); }
    TBitmap* AsBitmap() override { return bitmap_.Empty() ? nullptr : &bitmap_; }
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void SetTransparent(bool transparent) override;

protected:
    TRasterGraphic() = default;
    TBitmap bitmap_;
};

// A Windows icon or cursor file; the 32 by 32 image when it holds one, else its first.
class TIcon : public TRasterGraphic {
public:
    const char* ClassName() const override { return "TIcon"; }
    bool LoadFromBytes(std::string_view data) override;
    // Icons draw their own transparency.
    bool Transparent() const override { return true; }
};

class TJPEGImage : public TRasterGraphic {
public:
    const char* ClassName() const override { return "TJPEGImage"; }
    bool LoadFromBytes(std::string_view data) override;
    bool Grayscale() const { return grayscale_; }

private:
    bool grayscale_ = false;
};

class TPNGImage : public TRasterGraphic {
public:
    const char* ClassName() const override { return "TPNGImage"; }
    bool LoadFromBytes(std::string_view data) override;
};

// GIF pictures in templates (the HTML engine decodes and animates GIFs itself, under the
// name TGIFImage); the first frame.
class TGifPicture : public TRasterGraphic {
public:
    const char* ClassName() const override { return "TGIFImage"; }
    bool LoadFromBytes(std::string_view data) override;
};

// A Windows metafile (placeable or not) or enhanced metafile. Its size comes from its
// header; drawing it paints nothing.
class TMetafile : public TGraphic {
public:
    const char* ClassName() const override { return "TMetafile"; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Enhanced() const { return enhanced_; }
    bool LoadFromBytes(std::string_view data) override;
    void Draw(TCanvas&, const TRect&) override {}
    TBitmap* AsBitmap() override { return nullptr; }

private:
    int width_ = 0;
    int height_ = 0;
    bool enhanced_ = false;
};

} // namespace qv
