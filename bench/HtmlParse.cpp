// Large real pages parsed into documents and laid out, beside reading them into symbols
// alone, so the share of the parser and layout over the reader shows in one run. The pages
// are in bench/data/ (see the README there for where they come from).

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/ScriptText.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"
#include "platform/TextMetrics.h"

#include "bench/RealPages.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace qv;

using bench::Pages;
using bench::TotalBytes;

void BM_TokenizeOnly(benchmark::State& state) {
    THtmlTokenizer reader;
    for (auto _ : state) {
        std::size_t symbols = 0;
        for (const auto& page : Pages()) {
            TStyleList styles;
            reader.Prepare(page);
            reader.ReadChar();
            for (reader.ReadSymbol(); reader.Symbol() != TSymbol::EndOfInput; reader.ReadSymbol()) {
                ++symbols;
                if (reader.Symbol() == TSymbol::Style) {
                    ParseStyleElement(styles, reader);
                } else if (reader.Symbol() == TSymbol::Script) {
                    (void)ReadScriptText(reader);
                }
            }
        }
        benchmark::DoNotOptimize(symbols);
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_TokenizeOnly)->Unit(benchmark::kMillisecond);

// Arg 0: parse only; 1: parse and lay out at 800 pixels.
void BM_ParseAndLayout(benchmark::State& state) {
    if (TotalBytes() == 0) {
        state.SkipWithError("bench/data pages missing");
        return;
    }
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);
    for (auto _ : state) {
        int height = 0;
        for (const auto& page : Pages()) {
            TSectionList doc;
            doc.Styles.Initialize(TDefaultStyleSettings{});
            ParseHtml(page, doc);
            if (state.range(0) != 0) {
                int maxWidth = 0;
                height += doc.DoLayout(nullptr, 0, 800, 600, maxWidth);
            }
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_ParseAndLayout)->Arg(0)->Arg(1)->ArgName("layout")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
