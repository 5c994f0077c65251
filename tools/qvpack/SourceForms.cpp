#include "tools/qvpack/SourceForms.h"

#include "platform/TextCompare.h"
#include "tools/qvpack/KeywordsText.h"
#include "tools/qvpack/TocText.h"

namespace qv::pack {

std::string CompileSourceForm(std::string_view entryName, std::string_view source,
                              const std::string& sourceName) {
    if (SameTextLocale(entryName, "|TOC")) {
        return CompileTocText(source, sourceName);
    }
    if (SameTextLocale(entryName, "|KEYWORDS")) {
        return CompileKeywordsText(source, sourceName);
    }
    return std::string(source);
}

std::string DecompileSourceForm(std::string_view entryName, std::string_view bytes) {
    if (SameTextLocale(entryName, "|TOC")) {
        return DecompileToc(bytes);
    }
    if (SameTextLocale(entryName, "|KEYWORDS")) {
        return DecompileKeywords(bytes);
    }
    return std::string(bytes);
}

} // namespace qv::pack
