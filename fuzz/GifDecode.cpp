// Feeds arbitrary bytes to the GIF decoder and the frame composer, then plays and draws
// what loaded.

#include "engine/layout/GIFImage.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool single = false;
    std::unique_ptr<qv::TGIFImage> gif = qv::TGIFImage::Load(bytes, single);
    if (!gif) {
        return 0;
    }
    qv::TBitmap target(8, 8);
    gif->SetAnimate(true, 0);
    for (int t = 1; t < 8; ++t) {
        gif->Draw(target.Canvas(), 0, 0, 8, 8);
        gif->Tick(t * 1000, nullptr);
    }
    auto copy = gif->Copy();
    copy->SetCurrentFrame(0);
    copy->Draw(target.Canvas(), 1, 1, 5, 5);
    return 0;
}
