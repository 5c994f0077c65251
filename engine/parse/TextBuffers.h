#pragma once
// Text as the reader collects it: bytes with a source position each, and the decoded
// UTF-16 text of a token with a source position per code unit. The source position of a
// character is the number of characters the reader had consumed when it read it.
//
// Nearly all text comes straight from the source, one byte per character, so positions
// are kept as runs: a run gives the position of its first item, and each further item of
// the run is one position further on. A new run starts wherever that chain breaks (a
// collapsed stretch of white space, a reference, a multi-byte character). Readers ask for
// a position or copy them all out; none of them sees the runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TPositionRuns {
public:
    // Notes the position of item `index`, which is the item just after the last one noted.
    void Note(std::size_t index, std::int32_t position) {
        if (!Runs.empty()) {
            const TRun& last = Runs.back();
            if (last.Position + static_cast<std::int64_t>(index - last.Index) == position) {
                return;
            }
        }
        Runs.push_back({index, position});
    }
    // Notes the runs of `other`, its items placed from `offset` on.
    void NoteAll(const TPositionRuns& other, std::size_t offset) {
        for (const TRun& r : other.Runs) {
            Note(offset + r.Index, r.Position);
        }
    }
    void Clear() { Runs.clear(); }
    void Reserve(std::size_t n) { Runs.reserve(n); }

    // The position of item i of `count` items.
    std::int32_t At(std::size_t i) const;
    // Appends the positions of the first `count` items, one per item.
    void AppendTo(std::vector<std::int32_t>& out, std::size_t count) const;

private:
    struct TRun {
        std::size_t Index;     // the first item of the run
        std::int32_t Position; // its position
    };
    std::vector<TRun> Runs;
};

class TCharCollection {
public:
    TCharCollection() {
        Bytes.reserve(300);
        Positions.Reserve(16);
    }

    void Add(char byte, std::int32_t position) {
        Positions.Note(Bytes.size(), position);
        Bytes.push_back(byte);
    }
    // Bytes that follow one another in the source, the first at `firstPosition`.
    void AddRun(std::string_view run, std::int32_t firstPosition) {
        if (!run.empty()) {
            Positions.Note(Bytes.size(), firstPosition);
            Bytes.append(run);
        }
    }
    void Append(const TCharCollection& other);
    void Clear() {
        Bytes.clear();
        Positions.Clear();
    }

    std::size_t Size() const { return Bytes.size(); }
    bool Empty() const { return Bytes.empty(); }
    const std::string& AsString() const { return Bytes; }
    std::int32_t Position(std::size_t i) const { return Positions.At(i); }
    std::vector<std::int32_t> AllPositions() const;
    const TPositionRuns& PositionRuns() const { return Positions; }

private:
    std::string Bytes;
    TPositionRuns Positions;
};

class TokenObj {
public:
    TokenObj() {
        Units.reserve(300);
        Positions.Reserve(16);
    }

    void AddUnicodeChar(char16_t unit, std::int32_t position) {
        Positions.Note(Units.size(), position);
        Units.push_back(unit);
    }
    // Bytes below 0x80 that follow one another in the source, the first at `firstPosition`,
    // in a code page that reads them as ASCII: each is its own code unit.
    void AddAscii(std::string_view run, std::int32_t firstPosition) {
        if (run.empty()) {
            return;
        }
        Positions.Note(Units.size(), firstPosition);
        const std::size_t at = Units.size();
        Units.resize(at + run.size());
        char16_t* out = Units.data() + at;
        for (const char c : run) {
            *out++ = static_cast<unsigned char>(c);
        }
    }
    // Converts the bytes to UTF-16 in the code page (the system ANSI code page when that
    // one cannot be used) and appends them; each unit gets the position of the first byte
    // of its character.
    void AddCollection(const TCharCollection& bytes, int codePage);
    void AddString(std::u16string_view text, std::int32_t firstPosition);
    void Clear() {
        Units.clear();
        Positions.Clear();
    }

    std::size_t Length() const { return Units.size(); }
    bool Empty() const { return Units.empty(); }
    std::u16string_view Text() const { return {Units.data(), Units.size()}; }
    std::u16string S() const { return std::u16string(Text()); }
    std::int32_t Position(std::size_t i) const { return Positions.At(i); }
    std::vector<std::int32_t> AllPositions() const;
    // Appends the position of every unit to `out`, in order.
    void AppendPositions(std::vector<std::int32_t>& out) const {
        Positions.AppendTo(out, Units.size());
    }

private:
    std::u16string Units;
    TPositionRuns Positions;
};

} // namespace qv
