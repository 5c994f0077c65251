// Arbitrary text as toc.txt and keywords.txt. Whatever compiles must decompile to a
// source that compiles to the same entry again.

#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/KeywordsText.h"
#include "tools/qvpack/TocText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

template <class Compile, class Decompile>
void RoundTrip(std::string_view text, Compile compile, Decompile decompile) {
    std::string bytes;
    try {
        bytes = compile(text, "fuzz");
    } catch (const qv::pack::CommandError&) {
        return;
    }
    if (compile(decompile(bytes), "again") != bytes) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip(text, qv::pack::CompileTocText, qv::pack::DecompileToc);
    RoundTrip(text, qv::pack::CompileKeywordsText, qv::pack::DecompileKeywords);
    // Compiled bytes of one form read as the other's entry must not trip the decompilers.
    qv::pack::DecompileToc(text);
    qv::pack::DecompileKeywords(text);
    return 0;
}
