#pragma once
// The title text of an HTML topic: what stands between <title> and </title>, with
// character references decoded, runs of blanks made one space and both ends trimmed.

#include <string>
#include <string_view>

namespace qv::pack {

bool IsHtmlFileName(std::string_view name);

// Empty when the page has no title. The result is UTF-8 for a UTF-8 page (one that says
// so, or whose bytes are UTF-8), else 8-bit text in the system code page.
std::string HtmlTitle(std::string_view html);

} // namespace qv::pack
