/*
 * Holds bytes in a vector with a position that reads and writes advance by the bytes they move.
 * Writes past the end grow the vector. Reads that would pass the end either stop short (Read) or
 * throw EReadError (ReadExact, ReadInt32, ReadString). Integers are stored little-endian whatever
 * the machine.
 */
#include "platform/MemoryStream.h"

#include "platform/Exception.h"

#include <cstring>

namespace qv {

void TMemoryStream::SetSize(std::size_t size) {
    data_.resize(size);
    // Keeps the position inside the stream when it shrinks, which the unsigned subtractions in the
    // readers rely on.
    if (position_ > size) {
        position_ = size;
    }
}

void TMemoryStream::Write(const void* bytes, std::size_t count) {
    if (count == 0) {
        return;
    }
    if (position_ + count > data_.size()) {
        data_.resize(position_ + count);
    }
    std::memcpy(data_.data() + position_, bytes, count);
    position_ += count;
}

void TMemoryStream::WriteInt32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // 0x12345678 is stored as the bytes 78 56 34 12.
    const std::uint8_t le[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                static_cast<std::uint8_t>(u >> 16),
                                static_cast<std::uint8_t>(u >> 24)};
    Write(le, 4);
}

std::size_t TMemoryStream::Read(void* bytes, std::size_t count) {
    const std::size_t available = data_.size() - position_;
    const std::size_t n = count < available ? count : available;
    if (n > 0) {
        std::memcpy(bytes, data_.data() + position_, n);
        position_ += n;
    }
    return n;
}

void TMemoryStream::ReadExact(void* bytes, std::size_t count) {
    // Checked before reading, so a short stream leaves the position where it was.
    if (count > data_.size() - position_) {
        throw EReadError("Stream read error");
    }
    Read(bytes, count);
}

std::int32_t TMemoryStream::ReadInt32() {
    std::uint8_t le[4];
    ReadExact(le, 4);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(le[0]) | (static_cast<std::uint32_t>(le[1]) << 8) |
        (static_cast<std::uint32_t>(le[2]) << 16) | (static_cast<std::uint32_t>(le[3]) << 24));
}

std::string TMemoryStream::ReadString(std::size_t count) {
    if (count > data_.size() - position_) {
        throw EReadError("Stream read error");
    }
    std::string s(reinterpret_cast<const char*>(data_.data() + position_), count);
    position_ += count;
    return s;
}

} // namespace qv
