#pragma once
// Text read under white-space pre, pre-wrap or pre-line (and PRE text with its tabs) made
// into the characters a section holds: line ends become line breaks, tabs advance to the
// next stop of eight columns, and kept spaces become no-break spaces so that the section's
// own space folding leaves them alone.

#include "engine/parse/Properties.h"
#include "engine/parse/TextBuffers.h"

#include <string_view>

namespace qv {

inline constexpr int TabColumns = 8;

// The column at the end of `text`: characters since its last line break. Counted back at
// most a few thousand characters; a tab further out than that needs no exact stop.
int ColumnAtEnd(std::u16string_view text);

// Appends `in` to `out` shaped for `mode`, the text starting at `column`. Under pre-wrap
// the last space of a run inside a line stays an ordinary space, where lines may break.
// PRE text (`preText`) keeps its spaces as they are: its sections never fold them.
void ShapeKeptText(const TokenObj& in, TWhiteSpace mode, int column, TokenObj& out,
                   bool preText = false);

// Whether text under `mode` keeps its line ends, or its spaces too.
constexpr bool KeepsLineEnds(TWhiteSpace mode) {
    return mode == TWhiteSpace::Pre || mode == TWhiteSpace::PreWrap || mode == TWhiteSpace::PreLine;
}
constexpr bool KeepsSpaces(TWhiteSpace mode) {
    return mode == TWhiteSpace::Pre || mode == TWhiteSpace::PreWrap;
}

} // namespace qv
