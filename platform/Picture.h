#pragma once
// A holder for any graphic, as templates store pictures: a graphic class name and the
// graphic's data.

#include "platform/Graphic.h"
#include "platform/Persistent.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TBitmap;

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // The graphic as a bitmap; a picture without a graphic gets an empty bitmap to draw on.
    TBitmap& Bitmap();

    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    bool Empty() const { return !graphic_ || graphic_->Empty(); }

    // A new, empty graphic of a class templates name ("TBitmap", "TIcon", "TJPEGImage",
    // "TPNGImage", "TPngImage", "TPNGObject", "TGIFImage", "TMetafile"); null for others.
    static std::unique_ptr<TGraphic> CreateGraphic(std::string_view className);

    // Loads data of the named class. The data may start with a 32-bit little-endian length
    // of what follows (as some classes write it); an unknown class falls back to sniffing the
    // format. On failure the picture is empty and false is returned.
    bool LoadFromClassData(std::string_view className, std::string_view data);
    // A picture as templates stream it: the class name as a length-prefixed string, then the
    // class's data. Empty data clears the picture.
    bool LoadFromStreamedData(std::string_view data);
    // Picks the class from the data's signature.
    bool LoadFromBytes(std::string_view data);
    bool LoadFromFile(const std::string& path);
    // As LoadFromStreamedData, but raises EInvalidGraphic on failure.
    void LoadOrThrow(std::string_view streamedData);

    const std::string& LastError() const { return lastError_; }
    void Clear();
    // Copies another picture's pixels (as a bitmap, keeping its transparency); null or an
    // empty picture clears this one.
    void Assign(const TPicture* source);

    std::function<void(TPicture* sender)> OnChange;

private:
    bool Fail(std::string message);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
    std::string lastError_;
};

} // namespace qv
