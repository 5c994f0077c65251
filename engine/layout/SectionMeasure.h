#pragma once
// Measuring section text run by run: the helpers line breaking and width ranges share.

#include "engine/layout/Section.h"

namespace qv {

// The run that holds offset pos (the last run starting at or before it).
std::size_t RunIndexAt(const TSection& s, int pos);
// The object at offset pos, or nullptr; objects are kept in offset order.
TFloatingObj* ObjectAt(const TSection& s, int pos);
// The index of the first object at or after pos.
std::size_t ObjectIndexFrom(const TSection& s, int pos);
// Width of the characters from..to (exclusive): text in each run's font and letter
// spacing, inline objects with their spaces, floating objects nothing.
int MeasureRange(TSection& s, int from, int to);
// Width of "-" in the run holding pos.
int HyphenWidth(TSection& s, int pos);

inline bool IsIdeographic(char16_t c) {
    return c > 0x2FFF;
}

} // namespace qv
