// Tables parsed and laid out: one long table (rows x 5 columns), and tables nested inside
// cells, laid out at 800 pixels and again at 640 (a window resize). The long table shows
// whether the time grows linearly with the rows; the nested one whether the trial layouts
// of enclosing tables stay bounded.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/parse/EngineSettings.h"
#include "platform/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace qv;

std::string LongTable(int rows) {
    std::string html = "<table border=1 width=100%><tr><th>one<th>two<th>three<th>four<th>five";
    for (int r = 0; r < rows; ++r) {
        html += "<tr><td>row " + std::to_string(r) +
                "<td>some words in a cell<td width=20%>x<td><b>bold</b> text<td>the end";
    }
    return html + "</table>";
}

std::string Nested(int depth, int rows) {
    std::string inner = "leaf text";
    for (int d = 0; d < depth; ++d) {
        std::string t = "<table border=1>";
        for (int r = 0; r < rows; ++r) {
            t += "<tr><td>cell " + std::to_string(r) + "<td>" + inner;
        }
        inner = t + "</table>";
    }
    return inner;
}

void Run(benchmark::State& state, const std::string& html) {
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);
    TSectionList doc;
    doc.Styles.Initialize(TDefaultStyleSettings{});
    ParseHtml(html, doc);
    for (auto _ : state) {
        int maxWidth = 0;
        int height = doc.DoLayout(nullptr, 0, 800, 600, maxWidth);
        height += doc.DoLayout(nullptr, 0, 640, 600, maxWidth);
        benchmark::DoNotOptimize(height);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(html.size()));
}

void BM_LongTableLayout(benchmark::State& state) {
    Run(state, LongTable(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LongTableLayout)->Arg(200)->Arg(2000)->ArgName("rows")->Unit(benchmark::kMillisecond);

void BM_NestedTableLayout(benchmark::State& state) {
    Run(state, Nested(static_cast<int>(state.range(0)), 3));
}
BENCHMARK(BM_NestedTableLayout)->Arg(2)->Arg(5)->Arg(9)->ArgName("depth")->Unit(benchmark::kMillisecond);

// Parsing the long table into the model, for the share of layout beside it.
void BM_LongTableParse(benchmark::State& state) {
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    const std::string html = LongTable(2000);
    for (auto _ : state) {
        TSectionList doc;
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(html, doc);
        benchmark::DoNotOptimize(doc.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(html.size()));
}
BENCHMARK(BM_LongTableParse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
