#pragma once
// Whether a page's bytes agree with the character set it declares. A page saved as UTF-8
// that declares windows-1252 (or the other way round) shows mangled letters wherever it
// leaves ASCII.

#include "tools/qvpack/BookContent.h"
#include "tools/qvpack/CheckReport.h"
#include "tools/qvpack/PageScan.h"

namespace qv::pack {

// Whether the bytes are valid UTF-8 holding at least one character beyond ASCII.
bool LooksLikeUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

void CheckCharset(const TBookEntry& page, const TPageScan& scan, TCheckReport& report);

} // namespace qv::pack
