/*
 * Gives every graphic kind its shared loading, drawing and change reporting. LoadFromFile reads a
 * whole file and passes the bytes to the subclass's LoadFromBytes, and setters report through
 * Changed to the OnChange callback.
 */
#include "platform/Graphic.h"

#include "platform/Bitmap.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace qv {

namespace {
// Files larger than this are not pictures we could decode within the pixel limit.
constexpr std::streamoff MaxGraphicFileBytes = 256LL * 1024 * 1024;
} // namespace

TGraphic::~TGraphic() = default;

bool TGraphic::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail("cannot open " + path);
    // The size comes from seeking to the end; a failed tellg gives -1, which the next check
    // rejects.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > MaxGraphicFileBytes)
        return Fail("unreadable or too large: " + path);
    in.seekg(0, std::ios::beg);
    std::string data(static_cast<std::size_t>(size), '\0');
    if (!in.read(data.data(), size))
        return Fail("cannot read " + path);
    return LoadFromBytes(data);
}

void TGraphic::Draw(TCanvas& canvas, const TRect& rect) {
    // Comparing with this stops a graphic that is its own bitmap from calling back into itself.
    if (TBitmap* bitmap = AsBitmap(); bitmap != nullptr && bitmap != this)
        bitmap->Draw(canvas, rect);
}

void TGraphic::SetTransparent(bool transparent) {
    if (transparent == transparent_)
        return;
    transparent_ = transparent;
    Changed();
}

void TGraphic::Changed() {
    if (OnChange)
        OnChange(this);
}

bool TGraphic::Fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

} // namespace qv
