#pragma once
// Pictures that can be drawn on a canvas: the common interface of bitmaps, icons, JPEG and
// PNG images and metafiles. Loading never throws and never crashes on damaged data: it
// reports failure and leaves the graphic empty. Decoders refuse images whose pixel count
// exceeds MaxImagePixels, whatever their header claims.

#include "platform/Exception.h"
#include "platform/Geometry.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TBitmap;
class TCanvas;

// Raised where a caller asks for a graphic that must exist (TPicture::LoadOrThrow).
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// The largest image a decoder accepts: enough for any screen picture, small enough that
// a forged header cannot make us allocate without bound.
inline constexpr std::size_t MaxImagePixels = 25'000'000;

class TGraphic {
public:
    virtual ~TGraphic();
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    // The class name templates use for this kind of graphic ("TBitmap", "TJPEGImage", ...).
    virtual const char* ClassName() const = 0;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }

    // Decodes `data`; on failure the graphic is empty, false is returned and LastError says
    // why.
    virtual bool LoadFromBytes(std::string_view data) = 0;
    bool LoadFromFile(const std::string& path);
    const std::string& LastError() const { return lastError_; }

    // Draws the graphic stretched into `rect`; a transparent graphic leaves its transparent
    // pixels alone, and images with an alpha channel are blended.
    virtual void Draw(TCanvas& canvas, const TRect& rect);

    // The pixels as a bitmap (the graphic keeps it); null when empty.
    virtual TBitmap* AsBitmap() = 0;

    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool transparent);

    std::function<void(TGraphic* sender)> OnChange;

protected:
    TGraphic() = default;
    void Changed();
    bool Fail(std::string message);
    void ClearError() { lastError_.clear(); }

private:
    std::string lastError_;
    bool transparent_ = false;
};

} // namespace qv
