/*
 * Compresses and decompresses raw Deflate streams through zlib, using negative window bits so no
 * header or checksum is written or expected. RawDeflate sizes its output with deflateBound so that
 * one deflate call with Z_FINISH completes the stream, then trims the buffer to the bytes
 * produced. TRawInflater keeps one z_stream alive for its lifetime, resets it at the start of each
 * Inflate, and reuses its input buffer across calls. Each Inflate pulls input from the caller's
 * Source until the final block ends, decoding fails, input runs out, or the output passes
 * maxOutput.
 */
#include "container/RawDeflate.h"

#include "platform/Exception.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace qv {

namespace {
constexpr int kRawWindowBits = -15; // negative: no header, no checksum; 32 KB window
} // namespace

std::vector<std::uint8_t> RawDeflate(std::span<const std::uint8_t> data, int level) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw Exception("Cannot initialise the compressor");
    }
    // deflateBound gives the worst-case size for the whole input, so a single Z_FINISH call must
    // reach Z_STREAM_END; any other result is treated as failure.
    std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // Read before deflateEnd releases the stream; only this prefix of the buffer holds compressed
    // data.
    const auto produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        throw Exception("Compression failed");
    }
    out.resize(produced);
    return out;
}

struct TRawInflater::State {
    z_stream zs{};
};

TRawInflater::TRawInflater() : state_(std::make_unique<State>()) {
    // An initialisation failure is reported as an allocation failure.
    if (inflateInit2(&state_->zs, kRawWindowBits) != Z_OK) {
        throw std::bad_alloc();
    }
}

TRawInflater::~TRawInflater() { inflateEnd(&state_->zs); }

bool TRawInflater::Inflate(const Source& source, std::vector<std::uint8_t>& out,
                           std::size_t maxOutput) {
    z_stream& zs = state_->zs;
    // Resetting reuses the stream's allocated state. Clearing exceeded_ makes Exceeded describe
    // only this call.
    inflateReset(&zs);
    out.clear();
    exceeded_ = false;
    // Small first reads: most entries are a few kilobytes. Later reads grow, so large
    // entries cost few calls.
    std::size_t chunk = 16 * 1024;
    std::size_t produced = 0;
    // Forces a read on the first pass. Input left over from an earlier call is discarded.
    zs.avail_in = 0;
    for (;;) {
        if (zs.avail_in == 0) {
            if (input_.size() < chunk) {
                input_.resize(chunk);
            }
            // Source fills at most chunk bytes. After each non-empty read the next read doubles:
            // 16 KiB, 32 KiB and so on, capped at 1 MiB. input_ only ever grows.
            const std::size_t got = source(std::span<std::uint8_t>(input_.data(), chunk));
            if (got == 0) {
                out.clear();
                return false; // end of input before the final block
            }
            zs.next_in = input_.data();
            zs.avail_in = static_cast<uInt>(got);
            chunk = std::min<std::size_t>(chunk * 2, 1024 * 1024);
        }
        // Grows the buffer when less than 16 KiB is free. Each growth roughly doubles the buffer,
        // by at least 64 KiB, but never past maxOutput + 1 bytes. For example, with maxOutput 100
        // and an empty buffer, grow is min(65536, 101) = 101. The one byte beyond the cap lets an
        // overrun be seen.
        if (out.size() - produced < 16 * 1024) {
            if (produced >= maxOutput) {
                out.clear();
                exceeded_ = true;
                return false;
            }
            std::size_t grow = std::max<std::size_t>(out.size(), 64 * 1024);
            grow = std::min(grow, maxOutput + 1 - produced);
            // The max with 1 makes sure each resize adds room even when the cap leaves little.
            out.resize(produced + std::max<std::size_t>(grow, 1));
        }
        zs.next_out = out.data() + produced;
        // avail_out is a zlib uInt, so each call is given at most 1 GiB of space.
        zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, 1u << 30));
        const uInt before = zs.avail_out;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Output is counted by how much of avail_out this call used.
        produced += before - zs.avail_out;
        if (produced > maxOutput) {
            out.clear();
            exceeded_ = true;
            return false;
        }
        if (rc == Z_STREAM_END) {
            out.resize(produced);
            return true;
        }
        // Z_BUF_ERROR only means that no progress was possible with the current buffers. The loop
        // then reads more input or grows the output. Any other code is a decoding error.
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            out.clear();
            return false;
        }
    }
}

} // namespace qv
