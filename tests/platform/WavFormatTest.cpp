/*
 * Builds small RIFF WAVE images in memory and checks that ParseWav finds the format and the sample
 * data. It also checks that ParseWav walks past other chunks, refuses formats it cannot play, and
 * trims a data size that claims more bytes than the file holds.
 */
#include "platform/WavFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qv {
namespace {

// Writes v as bytes little-endian, lowest byte first. Le(16, 4), for example, gives the bytes
// 0x10, 0, 0, 0.
std::string Le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    return s;
}

// Writes a 16-byte fmt chunk for stereo at 22050 Hz. With 16 bits that is a byte rate of 88200 and
// a block align of 4. extraChunk goes between the fmt chunk and the data chunk.
std::string Wav(std::uint16_t tag, std::uint16_t bits, const std::string& samples,
                const std::string& extraChunk = "") {
    const std::string fmt = "fmt " + Le(16, 4) + Le(tag, 2) + Le(2, 2) + Le(22050, 4) +
                            Le(22050 * 2 * bits / 8, 4) + Le(2 * bits / 8, 2) + Le(bits, 2);
    const std::string data = "data" + Le(static_cast<std::uint32_t>(samples.size()), 4) + samples;
    const std::string body = "WAVE" + fmt + extraChunk + data;
    // The RIFF size counts everything after the size field, starting with "WAVE".
    return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

std::optional<TWavInfo> Parse(const std::string& image) {
    return ParseWav(std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
}

TEST(WavFormat, FindsFormatAndSamples) {
    // The LIST chunk is 3 bytes long plus a pad byte, so the parser must round an odd chunk size
    // up to step to the data chunk.
    const auto info = Parse(Wav(1, 16, std::string(8, 'x'), "LIST" + Le(3, 4) + "abc" + '\0'));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Channels, 2);
    EXPECT_EQ(info->SampleRate, 22050u);
    EXPECT_EQ(info->BitsPerSample, 16);
    EXPECT_EQ(info->DataSize, 8u);
    // The expected offset is the length of the same image with no samples. The samples therefore
    // begin straight after the data chunk's header.
    EXPECT_EQ(info->DataOffset, Wav(1, 16, "", "LIST" + Le(3, 4) + "abc" + '\0').size());
}

TEST(WavFormat, RefusesWhatCannotPlayAndCutsLyingSizes) {
    EXPECT_FALSE(Parse(""));
    EXPECT_FALSE(Parse("RIFF\x04\0\0\0WAVX"));
    EXPECT_FALSE(Parse(Wav(2, 4, "xx")));  // ADPCM
    EXPECT_FALSE(Parse(Wav(3, 16, "xx"))); // 16-bit float does not exist
    // The data chunk claims 100 bytes, but cutting 60 from the end leaves only 40, and DataSize
    // must report those 40.
    std::string cut = Wav(1, 8, std::string(100, 'x'));
    cut.resize(cut.size() - 60);
    const auto info = Parse(cut);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->DataSize, 40u);
    std::string huge = Wav(1, 8, "") ;
    huge += "junk" + Le(0xFFFFFFF0u, 4);
    EXPECT_TRUE(Parse(huge)); // the data chunk comes first; the junk after it is never read
}

} // namespace
} // namespace qv
