#pragma once
// Reading the page ahead for ":last-child": the parser styles each element as it opens,
// before its later siblings are known.

#include <cstddef>
#include <string_view>

namespace qv {

// Whether the element `tag` (lower-case) whose content starts at `from` in `source` is
// the last element of its parent: after its end, whether written or implied by the tags
// HTML lets close it, the parent's end comes before any other element starts. Text between
// does not count. The scan stops at the first answer, so it reads the element's own
// content and little more.
bool IsLastElementChild(std::string_view tag, std::string_view source, std::size_t from);

} // namespace qv
