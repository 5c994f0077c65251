/*
 * Splits configuration text into lines and looks up NAME=value entries among them. SetText, called
 * directly or through the constructor, fills the lines before any lookup. Value, Has and Integer
 * all go through Find, which returns the first matching line. ParseInteger reads a value as a
 * signed 32-bit number.
 */
#include "app/ConfigLines.h"

#include "platform/TextCompare.h"

namespace qv {

void TConfigLines::SetText(std::string_view text) {
    lines_.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines_.emplace_back(text.substr(start, i - start));
            // CR LF counts as one break, so "a\r\nb" gives two lines, while "a\n\nb" gives three
            // with an empty one in the middle.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // Text after the last break becomes a line. A trailing break adds no empty line, and empty
    // text gives no lines at all.
    if (start < text.size()) {
        lines_.emplace_back(text.substr(start));
    }
}

const std::string* TConfigLines::Find(std::string_view name) const {
    for (const auto& line : lines_) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && SameTextLocale(std::string_view(line).substr(0, eq), name)) {
            return &line;
        }
    }
    return nullptr;
}

std::string TConfigLines::Value(std::string_view name) const {
    const std::string* line = Find(name);
    // The value starts after the first "=", so any later "=" belongs to the value.
    return line == nullptr ? std::string() : line->substr(line->find('=') + 1);
}

bool TConfigLines::Has(std::string_view name) const { return Find(name) != nullptr; }

std::int32_t TConfigLines::Integer(std::string_view name, std::int32_t fallback) const {
    const std::string* line = Find(name);
    if (line == nullptr) {
        return fallback;
    }
    return ParseInteger(std::string_view(*line).substr(line->find('=') + 1)).value_or(fallback);
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // Decimal allows one more for a negative number, so -2147483648 can be read. Hexadecimal
    // allows all 32 bits, and the cast below makes $FFFFFFFF read as -1.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so a value past the limit is refused as soon as it appears.
        if (value > limit) {
            return std::nullopt;
        }
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // The negation is done in unsigned arithmetic. For -2147483648, bits is 0x80000000 and 0u -
    // bits is the same pattern, which the cast turns into the lowest int32.
    const auto result = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return result;
}

} // namespace qv
