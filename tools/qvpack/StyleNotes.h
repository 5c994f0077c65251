#pragma once
// Style the engine does not read: properties it has no slot for, and at-rules it skips.
// These are notes, not faults: the page still shows, only without that styling.

#include "tools/qvpack/CheckReport.h"

#include <string>
#include <string_view>

namespace qv::pack {

// `text` is a whole sheet, or (inline) a STYLE attribute's declarations; `line` is where
// it starts in `file`. Each ignored property is noted once per sheet.
void NoteIgnoredStyle(std::string_view text, bool isInline, const std::string& file, int line,
                      TCheckReport& report);

} // namespace qv::pack
