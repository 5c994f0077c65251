// Decoding a large animated GIF made here: 24 frames of 480 by 360 pixels with a mix of
// flat areas and noise, as screenshots and banners have. Measured: the LZW decoder alone,
// and the whole load (decoding and composing every frame into a bitmap). The peer is the
// platform's Qt reader decoding the first frame of the same stream.

#include "engine/layout/GIFImage.h"
#include "engine/layout/GifDecoder.h"
#include "platform/Images.h"
#include "tests/engine/GifWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace qv;

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr int kFrames = 24;

const std::string& Animation() {
    static const std::string bytes = [] {
        std::vector<std::uint32_t> colors;
        for (int i = 0; i < 256; ++i) {
            colors.push_back(static_cast<std::uint32_t>(i * 0x010101));
        }
        qv::testing::TGifWriter writer(kWidth, kHeight, colors);
        writer.Loop(0);
        std::uint32_t v = 7;
        for (int f = 0; f < kFrames; ++f) {
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    v = v * 1103515245u + 12345u;
                    // Bands of flat colour with a noisy square that moves per frame.
                    const bool noisy = x >= f * 10 && x < f * 10 + 120 && y >= 100 && y < 220;
                    pixels[static_cast<std::size_t>(y) * kWidth + x] = static_cast<std::uint8_t>(
                        noisy ? (v >> 16) & 0xFF : (y / 24 + f) * 16 & 0xFF);
                }
            }
            writer.Control(1, 5).Image(0, 0, kWidth, kHeight, pixels);
        }
        return writer.Finish();
    }();
    return bytes;
}

void BM_GifDecodeLzw(benchmark::State& state) {
    const std::string& bytes = Animation();
    for (auto _ : state) {
        TGif gif;
        gif.Decode(bytes);
        benchmark::DoNotOptimize(gif.Images.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["pixels/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kWidth * kHeight * kFrames,
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GifDecodeLzw)->Unit(benchmark::kMillisecond);

void BM_GifLoadAnimation(benchmark::State& state) {
    const std::string& bytes = Animation();
    for (auto _ : state) {
        bool single = false;
        auto gif = TGIFImage::Load(bytes, single);
        benchmark::DoNotOptimize(gif.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_GifLoadAnimation)->Unit(benchmark::kMillisecond);

// The peer reads only the first frame, so it is given the stream cut after that frame.
void BM_QtGifFirstFrame(benchmark::State& state) {
    const std::string& all = Animation();
    // The first frame ends where the second frame's control extension starts.
    const std::size_t second = all.find("\x21\xF9\x04", all.find("\x21\xF9\x04") + 1);
    const std::string bytes = all.substr(0, second) + ";";
    for (auto _ : state) {
        TGifPicture picture;
        benchmark::DoNotOptimize(picture.LoadFromBytes(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_QtGifFirstFrame)->Unit(benchmark::kMillisecond);

void BM_GifLoadFirstFrame(benchmark::State& state) {
    const std::string& all = Animation();
    const std::size_t second = all.find("\x21\xF9\x04", all.find("\x21\xF9\x04") + 1);
    const std::string bytes = all.substr(0, second) + ";";
    for (auto _ : state) {
        bool single = false;
        auto gif = TGIFImage::Load(bytes, single);
        benchmark::DoNotOptimize(gif.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_GifLoadFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
