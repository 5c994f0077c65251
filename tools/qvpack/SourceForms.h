#pragma once
// The contents and keyword entries, whose source files are text forms: build compiles
// them, extract turns them back into text (through SpecialEntries.h). Any other entry
// passes through unchanged.

#include <string>
#include <string_view>

namespace qv::pack {

// The entry's bytes for the source text of `entryName`; `sourceName` names the file in
// messages. Throws CommandError for a malformed source.
std::string CompileSourceForm(std::string_view entryName, std::string_view source,
                              const std::string& sourceName);
// The source text for an entry's bytes.
std::string DecompileSourceForm(std::string_view entryName, std::string_view bytes);

} // namespace qv::pack
