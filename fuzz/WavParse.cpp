// Reads arbitrary bytes as a WAV image, as sound playback does before touching the device.

#include "platform/WavFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = qv::ParseWav(std::span(data, size));
    if (info && info->DataOffset + info->DataSize > size) {
        std::abort(); // the samples must lie inside the image
    }
    return 0;
}
