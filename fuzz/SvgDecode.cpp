// Feeds arbitrary bytes to the vector picture decoder, as a page's <img> or background would:
// whatever the bytes declare, the picture stays within its bounds or is refused.

#include "platform/SvgPicture.h"
#include "platform/TextMetrics.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Text inside a picture needs the toolkit's fonts.
    qv::EnsureGuiApplication();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!qv::LooksLikeSvg(bytes)) {
        return 0;
    }
    std::string error;
    const auto picture = qv::DecodeSvg(bytes, error);
    if (picture == nullptr) {
        return 0;
    }
    const long long pixels = static_cast<long long>(picture->Width()) * picture->Height();
    if (picture->Width() < 1 || picture->Height() < 1 || picture->Width() > qv::MaxSvgSide ||
        picture->Height() > qv::MaxSvgSide || pixels > qv::MaxSvgPixels) {
        std::abort();
    }
    return 0;
}
