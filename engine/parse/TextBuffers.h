#pragma once
// Text as the reader collects it: bytes with a source position each, and the decoded
// UTF-16 text of a token with a source position per code unit. The source position of a
// character is the number of characters the reader had consumed when it read it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TCharCollection {
public:
    TCharCollection() { Reserve(300); }

    void Add(char byte, std::int32_t position) {
        Bytes.push_back(byte);
        Positions.push_back(position);
    }
    // Bytes that follow one another in the source, the first at `firstPosition`.
    void AddRun(std::string_view run, std::int32_t firstPosition) {
        Bytes.append(run);
        const std::size_t from = Positions.size();
        Positions.resize(from + run.size());
        for (std::size_t i = 0; i < run.size(); ++i) {
            Positions[from + i] = firstPosition + static_cast<std::int32_t>(i);
        }
    }
    void Append(const TCharCollection& other);
    void Clear() {
        Bytes.clear();
        Positions.clear();
    }

    std::size_t Size() const { return Bytes.size(); }
    bool Empty() const { return Bytes.empty(); }
    const std::string& AsString() const { return Bytes; }
    std::int32_t Position(std::size_t i) const { return Positions[i]; }
    const std::vector<std::int32_t>& AllPositions() const { return Positions; }

private:
    void Reserve(std::size_t n) {
        Bytes.reserve(n);
        Positions.reserve(n);
    }
    std::string Bytes;
    std::vector<std::int32_t> Positions;
};

class TokenObj {
public:
    TokenObj() {
        Units.reserve(300);
        Positions.reserve(300);
    }

    void AddUnicodeChar(char16_t unit, std::int32_t position) {
        Units.push_back(unit);
        Positions.push_back(position);
    }
    // Converts the bytes to UTF-16 in the code page (the system ANSI code page when that
    // one cannot be used) and appends them; each unit gets the position of the first byte
    // of its character.
    void AddCollection(const TCharCollection& bytes, int codePage);
    void AddString(std::u16string_view text, std::int32_t firstPosition);
    void Clear() {
        Units.clear();
        Positions.clear();
    }

    std::size_t Length() const { return Units.size(); }
    bool Empty() const { return Units.empty(); }
    std::u16string_view Text() const { return {Units.data(), Units.size()}; }
    std::u16string S() const { return std::u16string(Text()); }
    std::int32_t Position(std::size_t i) const { return Positions[i]; }
    const std::vector<std::int32_t>& AllPositions() const { return Positions; }

private:
    std::u16string Units;
    std::vector<std::int32_t> Positions;
};

} // namespace qv
