#pragma once
// Raw Deflate streams (no zlib or gzip header, no checksum), the encoding of every
// container entry and of the container directory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace qv {

// Compresses `data` into one complete raw Deflate stream.
std::vector<std::uint8_t> RawDeflate(std::span<const std::uint8_t> data, int level);

// Inflates one raw Deflate stream read piecewise from `source`, which is asked for more
// input and returns how many bytes it put into the span (0 at end of input). Stops at the
// end of the stream's final block; what follows is never asked for, except for what the
// last read chunk already held. Returns false, leaving `out` empty, on any decoding error,
// on end of input before the final block, or when the output would exceed `maxOutput`.
class TRawInflater {
public:
    TRawInflater();
    ~TRawInflater();
    TRawInflater(const TRawInflater&) = delete;
    TRawInflater& operator=(const TRawInflater&) = delete;

    using Source = std::function<std::size_t(std::span<std::uint8_t>)>;
    bool Inflate(const Source& source, std::vector<std::uint8_t>& out, std::size_t maxOutput);
    // Whether the last Inflate gave up because the output would exceed its bound (rather
    // than for damaged data).
    bool Exceeded() const { return exceeded_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::vector<std::uint8_t> input_;
    bool exceeded_ = false;
};

} // namespace qv
