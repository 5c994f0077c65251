// A form-heavy page (500 controls of every kind between short texts) parsed and laid out,
// beside the same page with each control replaced by a word of the same length, so the
// cost the controls add shows as a ratio. Run headless (no windows: the objects, their
// sizes and their placement) and with windows on an offscreen display.

#include "engine/layout/FormControls.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"
#include "platform/Application.h"
#include "platform/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace qv;

std::string Page(bool controls) {
    static const char* const kinds[] = {
        "<input name=t%d value=abc>",
        "<input type=checkbox name=c%d checked>",
        "<input type=radio name=r value=%d>",
        "<select name=s%d><option>one<option selected>two<option>three</select>",
        "<textarea name=a%d rows=2 cols=12>text</textarea>",
    };
    std::string page = "<html><body><form action=x>";
    char buffer[128];
    for (int i = 0; i < 500; ++i) {
        page += "<p>Field ";
        page += std::to_string(i);
        page += ": ";
        if (controls) {
            std::snprintf(buffer, sizeof buffer, kinds[i % 5], i);
            page += buffer;
        } else {
            page += "placeholder-word";
        }
        page += " after the field.";
    }
    return page + "</form></body></html>";
}

void Run(benchmark::State& state, bool controls) {
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);
    const std::string page = Page(controls);
    for (auto _ : state) {
        TSectionList doc;
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(page, doc);
        int maxWidth = 0;
        benchmark::DoNotOptimize(doc.DoLayout(nullptr, 0, 800, 600, maxWidth));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(page.size()));
}

void BM_TextOnlyPage(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_TextOnlyPage)->Unit(benchmark::kMillisecond);

void BM_FormPageHeadless(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_FormPageHeadless)->Unit(benchmark::kMillisecond);

void BM_FormPageWithWindows(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static bool started = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        Application().Initialize(argc, argv);
        return true;
    }();
    (void)started;
    Run(state, true);
}
BENCHMARK(BM_FormPageWithWindows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
