// Reading a window template of 500 components, and translating it to and from text.

#include "platform/ComponentReader.h"
#include "platform/TemplateText.h"
#include "tests/platform/TemplateTestClasses.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// 100 panels, each holding four controls with a typical mix of properties, a font, a
// string list and a reference to a later component.
std::string Template500() {
    // One root, 100 panels and 400 controls give 501 objects. For p = 3, Buddy names Panel4, which
    // is read only after this control, so the reference points forward. The controls of Panel99
    // wrap around to Panel0.
    std::ostringstream t;
    t << "object FrmMain: TTestRoot\n  Width = 698\n  Caption = 'Main'\n"
      << "  Font.Name = 'MS Sans Serif'\n  Font.Height = -13\n";
    for (int p = 0; p < 100; ++p) {
        t << "  object Panel" << p << ": TTestPanel\n    Width = 200\n    Align = alTop\n"
          << "    Color = clBtnFace\n";
        for (int c = 0; c < 4; ++c) {
            t << "    object Panel" << p << "_" << c << ": TTestControl\n"
              << "      Width = " << 10 + c << "\n"
              << "      Caption = 'Button " << p << "_" << c << "'\n"
              << "      Anchors = [akLeft, akTop]\n"
              << "      Visible = True\n"
              << "      Font.Name = 'Arial'\n"
              << "      Font.Style = [fsBold]\n"
              << "      Cursor = crHandPoint\n"
              << "      OnClick = ButtonClick\n"
              << "      Buddy = Panel" << (p + 1) % 100 << "\n"
              << "      Items.Strings = (\n        'one'\n        'two')\n"
              << "    end\n";
        }
        t << "  end\n";
    }
    t << "end\n";
    return t.str();
}

// Built on first use and never freed, so every benchmark in the process shares one registry.
qv::TClassRegistry& Registry() {
    static qv::TClassRegistry* reg = [] {
        auto* r = new qv::TClassRegistry;
        qv::testing::RegisterTestClasses(*r);
        return r;
    }();
    return *reg;
}

// The text is compiled once outside the loop, so only the binary read is timed.
void BM_ReadTemplate500(benchmark::State& state) {
    const std::string bin = qv::CompileTemplateText(Template500());
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(bin.data()),
                                              bin.size());
    for (auto _ : state) {
        // Cleared on each pass so that entries logged by the test classes do not pile up over
        // iterations.
        qv::testing::EventLog().clear();
        qv::testing::TTestRoot root;
        qv::ReadComponentRes(bytes, root, Registry());
        benchmark::DoNotOptimize(root.ComponentCount());
    }
    // Throughput is measured against the compiled binary's size, not the size of the text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bin.size()));
}
BENCHMARK(BM_ReadTemplate500)->Unit(benchmark::kMicrosecond);

// The same number of components created and named by hand: what reading adds on top.
void BM_CreateComponents500(benchmark::State& state) {
    // Names run from "C0" to "C499", each set after creation with the root as owner.
    for (auto _ : state) {
        qv::testing::TTestRoot root;
        for (int i = 0; i < 500; ++i) {
            auto* c = qv::TComponent::Create<qv::testing::TTestControl>(&root);
            std::string name = "C";
            name += std::to_string(i);
            c->SetName(name);
        }
        benchmark::DoNotOptimize(root.ComponentCount());
    }
}
BENCHMARK(BM_CreateComponents500)->Unit(benchmark::kMicrosecond);

void BM_CompileText500(benchmark::State& state) {
    const std::string text = Template500();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::CompileTemplateText(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CompileText500)->Unit(benchmark::kMicrosecond);

// The input is the compiled form, so the byte rate is per binary byte.
void BM_Decompile500(benchmark::State& state) {
    const std::string bin = qv::CompileTemplateText(Template500());
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::DecompileTemplate(bin));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bin.size()));
}
BENCHMARK(BM_Decompile500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
