#pragma once
// The Windows face names documents and templates use, and the installed families that stand
// in for them (metric-compatible where such a family exists).

#include "platform/Font.h"

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Installed families to try for a face name, best first; empty for a name the table does not
// know. Generic names ("serif", "sans-serif", "monospace", "cursive") are known.
const std::vector<std::string>& StandInFamilies(std::string_view name);

// Whether the table knows the name as a real face (generic names are not real faces).
bool KnownFaceName(std::string_view name);

// A face drawn with symbols in place of letters; measured and reported with the symbol set.
bool IsSymbolFace(std::string_view name);

// The first stand-in for a name without asking which families are installed; unknown names
// get the sans-serif stand-in, or the monospaced one for a fixed pitch.
std::string FallbackFamily(std::string_view name, TFontPitch pitch = TFontPitch::fpDefault);

} // namespace qv
