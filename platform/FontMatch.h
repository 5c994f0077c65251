#pragma once
// Which installed family draws a face name, decided as browsers on this system decide it:
// the family itself, or a family that the font configuration declares metric-compatible
// with it (Liberation Sans for Arial and Helvetica, Liberation Serif for Times New Roman,
// Liberation Mono for Courier New). A family that only looks alike but sets text wider
// (DejaVu Sans for Verdana) does not count, so a page naming such a face goes on to its
// next family, as it does in a browser, and lines break where its author saw them break.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The installed family that serves `name` with its metrics; nothing when none does. Asked
// of fontconfig once per name and remembered.
std::optional<std::string> MetricMatchFamily(std::string_view name);

// Whether the font configuration could be read at all; without it callers keep to their
// own table of stand-ins.
bool FontConfigAvailable();

} // namespace qv
