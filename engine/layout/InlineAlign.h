#pragma once
// Where a picture or an inline box sits in the height of its line. Line heights, painting
// and hit tests all place objects through ObjectTopFromBaseline, so a click lands where the
// object was painted.

namespace qv {

class TFloatingObj;
class TProperties;
class TSection;
struct LineRec;

// Reads `vertical-align` when the element itself gives it: unlike a text run's sub and
// super, a box's alignment is its own and does not pass on from a table cell around it.
// Keywords, `sub`/`super`, lengths, and percentages of the element's line height.
void ReadVerticalAlign(TFloatingObj& obj, const TProperties& props);

// Alignments that place an object by its baseline: only these let an inline box hang its
// last line's depth below the line's baseline.
bool AlignsByBaseline(int align);

// The y of the object's box top (its spaces excluded) relative to the line's baseline,
// negative above it. The line's text height and descent must be known; objects at the
// line's top or bottom also need its final spaces.
int ObjectTopFromBaseline(const TSection& s, const TFloatingObj& obj, const LineRec& line);

// Makes the line tall enough for the objects placed against its top or bottom edge, after
// everything else in the line has set its height.
void FitLineEdgeObjects(const TSection& s, int start, int end, LineRec& line);

} // namespace qv
