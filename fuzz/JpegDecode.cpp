// Feeds arbitrary bytes to the JPEG decoder, then draws what it produced.

#include "platform/Bitmap.h"
#include "platform/Images.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qv::TJPEGImage jpeg;
    if (jpeg.LoadFromBytes(bytes)) {
        qv::TBitmap target(8, 8);
        target.Canvas().StretchDraw(qv::Rect(0, 0, 8, 8), jpeg);
    }
    return 0;
}
