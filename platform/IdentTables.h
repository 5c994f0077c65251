#pragma once
// Names that templates and design tools write in place of numbers for colours, cursors
// and character sets ("clBtnFace", "crHandPoint", "DEFAULT_CHARSET").
//
// Colours are blue * 65536 + green * 256 + red. A colour with the top byte 0xFF names a
// system colour: its low byte is the system colour index (clBtnFace = 0xFF00000F).
// clNone (0x1FFFFFFF) is no colour, clDefault (0x20000000) the control's default.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

using TColor = std::int32_t;

struct TIdentEntry {
    std::int32_t Value;
    std::string_view Name;
};

class TIdentTable {
public:
    TIdentTable(std::initializer_list<TIdentEntry> entries) : entries_(entries) {}

    // Names compare ASCII case-insensitively; the first entry of a value names it.
    std::optional<std::int32_t> IdentToInt(std::string_view name) const;
    std::optional<std::string_view> IntToIdent(std::int32_t value) const;
    const std::vector<TIdentEntry>& Entries() const { return entries_; }

private:
    std::vector<TIdentEntry> entries_;
};

const TIdentTable& ColorIdents();
const TIdentTable& CursorIdents();
const TIdentTable& CharsetIdents();

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;

inline constexpr bool IsSystemColor(TColor c) {
    return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0xFF000000u;
}

} // namespace qv
