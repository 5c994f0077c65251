#pragma once
// Where the characters and objects of a laid-out line lie: the x of every character with the
// line's justification, and the boxes of the section's objects. Hit testing, the caret and
// selection all measure through here, with the same widths layout used, so a click lands on
// the character that was painted there.

#include "engine/layout/Section.h"
#include "platform/Geometry.h"

#include <vector>

namespace qv {

// One line of a section with the document y of its top.
struct TLineAt {
    const LineRec* Line = nullptr;
    int Top = 0;
    std::size_t Number = 0;
};

// The document x of a line's first character.
inline int LineLeft(const TSection& s, const LineRec& line) {
    return s.LayoutX + line.LineIndent;
}

// The line whose height (spaces included) holds document y; empty lines (clear distances,
// room left below a float) give way to the next line with characters. Line::Line is null
// when y lies above or below all lines.
TLineAt LineAtY(const TSection& s, int y);
// The line holding a character offset of the section.
TLineAt LineOfOffset(const TSection& s, int offset);

// The advance of each character of the line: text in its run's font and letter spacing, an
// inline object its width and spaces, a floating object nothing, and the justification's
// extra pixels on the line's spaces (extra / count each, one more for the first
// extra % count), exactly as the canvas spreads them when the line is painted.
void LineAdvances(TSection& s, const LineRec& line, std::vector<int>& advances);

// The box of an object (without its spaces), in document coordinates.
TRect ObjectBox(TSection& s, const TFloatingObj& object);

} // namespace qv
