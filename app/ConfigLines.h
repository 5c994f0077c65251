#pragma once
// The configuration and language entries: text lines NAME=value. A lookup finds the
// first line whose part before the first "=" equals the name, ignoring case; the value
// is everything after that "=". Nothing is trimmed, so a blank before "=" belongs to the
// name. Lines break at CR LF, CR or LF; lines without "=" are never found.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TConfigLines {
public:
    TConfigLines() = default;
    explicit TConfigLines(std::string_view text) { SetText(text); }

    void SetText(std::string_view text);
    void Clear() { lines_.clear(); }
    const std::vector<std::string>& Lines() const { return lines_; }

    // The value of the first line named `name`, or empty.
    std::string Value(std::string_view name) const;
    // Whether some line carries the name (an empty value still counts).
    bool Has(std::string_view name) const;
    // The value read as a number, or `fallback` when absent or unreadable.
    std::int32_t Integer(std::string_view name, std::int32_t fallback) const;

private:
    const std::string* Find(std::string_view name) const;
    std::vector<std::string> lines_;
};

// Reads a signed 32-bit number: leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x" or "0x" (x in either case). Anything else, a trailing
// blank included, makes it unreadable. Hexadecimal may use all 32 bits (colour values).
std::optional<std::int32_t> ParseInteger(std::string_view text);

} // namespace qv
