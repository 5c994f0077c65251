// Feeds arbitrary bytes to the picture loaders: by signature, as a template's streamed
// picture (class name, then data) and as a bare bitmap; then draws what loaded.

#include "platform/Bitmap.h"
#include "platform/Picture.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void DrawSmall(qv::TGraphic* graphic) {
    if (graphic == nullptr || graphic->Empty())
        return;
    qv::TBitmap target(8, 8);
    target.Canvas().StretchDraw(qv::Rect(0, 0, 8, 8), *graphic);
    graphic->SetTransparent(true);
    target.Canvas().Draw(0, 0, *graphic);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qv::TPicture picture;
    if (picture.LoadFromBytes(bytes))
        DrawSmall(picture.Graphic());
    if (picture.LoadFromStreamedData(bytes))
        DrawSmall(picture.Graphic());
    qv::TBitmap bitmap;
    if (bitmap.LoadFromBytes(bytes))
        DrawSmall(&bitmap);
    return 0;
}
