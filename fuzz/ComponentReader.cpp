// Reads arbitrary bytes as a window template into a test root. Any outcome but a read
// error (a crash, a leak, another exception) is a finding.

#include "platform/ComponentReader.h"
#include "tests/platform/TemplateTestClasses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qv::TClassRegistry* registry = [] {
        auto* reg = new qv::TClassRegistry;
        qv::testing::RegisterTestClasses(*reg);
        return reg;
    }();
    qv::testing::EventLog().clear();
    qv::testing::TTestRoot root;
    try {
        qv::ReadComponentRes({data, size}, root, *registry);
    } catch (const qv::EReadError&) {
    }
    return 0;
}
