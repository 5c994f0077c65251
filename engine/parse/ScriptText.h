#pragma once
// The content of a SCRIPT element, read straight from the character reader: scripts are
// not HTML, so nothing in them is a tag or a comment until the end tag.

#include <string>

namespace qv {

class THtmlTokenizer;

// Reads from the `>` of the SCRIPT start tag up to "</script" (any case) and past the end
// tag's `>`. Returns the text with each line end as CR LF. Stops at the end of input too.
std::string ReadScriptText(THtmlTokenizer& reader);

} // namespace qv
