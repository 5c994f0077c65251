/*
 * Finds the sample format and sample data in a RIFF WAVE image. ParseWav checks the 12-byte
 * header, then walks the chunks from offset 12. A "fmt " chunk fills TWavInfo. The first "data"
 * chunk ends the walk and returns the info if the format passes the PCM or float, channel and
 * sample-rate limits.
 */
#include "platform/WavFormat.h"

#include <cstring>

namespace qv {
namespace {

// Little-endian readers; the caller must make sure that 4 or 2 bytes can be read at p.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

std::optional<TWavInfo> ParseWav(std::span<const std::uint8_t> image) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    TWavInfo info;
    bool haveFormat = false;
    std::size_t pos = 12;
    // Each chunk needs an 8-byte header, so a trailing fragment shorter than that ends the walk.
    while (pos + 8 <= image.size()) {
        const std::uint8_t* chunk = image.data() + pos;
        const std::uint32_t size = Le32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = image.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both the declared size and the bytes present must cover the 16 fixed fields, at
            // chunk offsets 8 to 23.
            if (size < 16 || available < 16) {
                return std::nullopt;
            }
            info.FormatTag = Le16(chunk + 8);
            info.Channels = Le16(chunk + 10);
            info.SampleRate = Le32(chunk + 12);
            info.BitsPerSample = Le16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format GUID.
            if (info.FormatTag == 0xFFFE && size >= 40 && available >= 40) {
                info.FormatTag = Le16(chunk + 32);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Samples that come before any format cannot be interpreted.
            if (!haveFormat) {
                return std::nullopt;
            }
            info.DataOffset = body;
            // A size claiming more than the image holds is cut back: size 1000 with only 600 bytes
            // after the header gives a DataSize of 600.
            info.DataSize = size < available ? size : available;
            const bool pcm = info.FormatTag == 1 &&
                             (info.BitsPerSample == 8 || info.BitsPerSample == 16 ||
                              info.BitsPerSample == 24 || info.BitsPerSample == 32);
            const bool flt = info.FormatTag == 3 && info.BitsPerSample == 32;
            if ((!pcm && !flt) || info.Channels == 0 || info.Channels > 8 ||
                info.SampleRate < 1000 || info.SampleRate > 384000) {
                return std::nullopt;
            }
            return info;
        }
        // Chunks are padded to even sizes.
        const std::uint64_t next = static_cast<std::uint64_t>(body) + size + (size & 1u);
        // Summed in 64 bits so that a size near 4 GiB cannot wrap; for example, body 20 and size 7
        // give a next of 28.
        if (next > image.size()) {
            break;
        }
        pos = static_cast<std::size_t>(next);
    }
    return std::nullopt;
}

} // namespace qv
