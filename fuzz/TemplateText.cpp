// Compiles arbitrary text as a window template. Whatever compiles must decompile, compile
// back to the same bytes and read without crashing; the bytes are also decompiled as a
// binary template.

#include "platform/TemplateText.h"
#include "platform/ComponentReader.h"
#include "tests/platform/TemplateTestClasses.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qv::TClassRegistry* registry = [] {
        auto* reg = new qv::TClassRegistry;
        qv::testing::RegisterTestClasses(*reg);
        return reg;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        qv::DecompileTemplate(input);
    } catch (const qv::Exception&) {
    }
    std::string bin;
    try {
        bin = qv::CompileTemplateText(input);
    } catch (const qv::ETemplateTextError&) {
        return 0;
    }
    const std::string text = qv::DecompileTemplate(bin); // must not throw
    if (qv::CompileTemplateText(text) != bin) {
        std::abort();
    }
    qv::testing::TTestRoot root;
    try {
        qv::ReadComponentRes({reinterpret_cast<const std::uint8_t*>(bin.data()), bin.size()}, root,
                             *registry);
    } catch (const qv::EReadError&) {
    }
    return 0;
}
