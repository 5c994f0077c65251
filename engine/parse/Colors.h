#pragma once
// Colours from style sheet and attribute text: names, #rgb, #rrggbb and rgb(...).

#include "engine/parse/StyleTypes.h"

#include <string_view>

namespace qv {

// Parses a colour. Names (176, case ignored) give their value; "#..." and "rgb(...)"
// give numbers flagged PalRelative. With mustHaveHash, hexadecimal text needs its '#'.
// False when the text is no colour.
bool ColorFromString(std::string_view text, bool mustHaveHash, TColorValue& color);

// The colour of a name alone (no numbers); false when it is not a colour name.
bool ColorFromName(std::string_view name, TColorValue& color);

inline constexpr int ColorNameCount = 176;

} // namespace qv
