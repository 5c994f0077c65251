#pragma once
// The parts of a WAV file image that playback needs: the sample format and where the
// samples are. RIFF chunks are walked with every length checked against the data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace qv {

struct TWavInfo {
    std::uint16_t FormatTag = 0; // 1 = integer PCM, 3 = float
    std::uint16_t Channels = 0;
    std::uint32_t SampleRate = 0;
    std::uint16_t BitsPerSample = 0;
    std::size_t DataOffset = 0; // of the first sample in the image
    std::size_t DataSize = 0;   // bytes of samples, cut to what the image holds
};

// Nothing for an image that is not a playable PCM or float WAV.
std::optional<TWavInfo> ParseWav(std::span<const std::uint8_t> image);

} // namespace qv
