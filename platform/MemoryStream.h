#pragma once
// A growable block of bytes with a read/write position, the buffer type that container
// reads fill and that content requests hand around.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TMemoryStream {
public:
    void Clear() {
        data_.clear();
        position_ = 0;
    }

    std::size_t Size() const { return data_.size(); }
    void SetSize(std::size_t size);
    std::size_t Position() const { return position_; }
    void SetPosition(std::size_t position) { position_ = position < Size() ? position : Size(); }

    const std::uint8_t* Data() const { return data_.data(); }
    std::uint8_t* Data() { return data_.data(); }
    std::span<const std::uint8_t> Bytes() const { return data_; }
    std::string_view View() const {
        return {reinterpret_cast<const char*>(data_.data()), data_.size()};
    }
    std::string ToString() const { return std::string(View()); }

    // Writes at the position, growing the stream as needed.
    void Write(const void* bytes, std::size_t count);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    void WriteInt32(std::int32_t value);

    // Reads up to `count` bytes from the position; returns how many were read.
    std::size_t Read(void* bytes, std::size_t count);
    // Reads exactly `count` bytes or raises EReadError.
    void ReadExact(void* bytes, std::size_t count);
    std::int32_t ReadInt32();
    std::string ReadString(std::size_t count);

    // Direct access for producers that fill the stream themselves (the inflater).
    std::vector<std::uint8_t>& Storage() { return data_; }

private:
    std::vector<std::uint8_t> data_;
    std::size_t position_ = 0;
};

} // namespace qv
