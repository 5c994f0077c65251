#pragma once
// Names that templates and design tools write in place of numbers for colours, cursors
// and character sets ("clBtnFace", "crHandPoint", "DEFAULT_CHARSET").
//
// Colours are blue * 65536 + green * 256 + red (platform/Colors.h). Names of system
// colours map to 0xFF000000 plus the system colour index (clBtnFace = 0xFF00000F), the
// form newer design tools write; any value with the top bit set is a system colour.

#include "platform/Colors.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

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

} // namespace qv
