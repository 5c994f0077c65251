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

#include "bench/ReadSymbols.h"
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
            symbols += bench::ReadSymbols(reader, page, styles);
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

// A book's many small topics: what one short page costs from an empty document to laid
// out, so the fixed cost per document (default rules, fonts, tables) shows on its own.
void BM_TinyTopic(benchmark::State& state) {
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);
    const std::string page = "<title>Tiny</title><h1>Tiny</h1><p>One <b>short</b> topic.</p>";
    for (auto _ : state) {
        TSectionList doc;
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(page, doc);
        int maxWidth = 0;
        benchmark::DoNotOptimize(doc.DoLayout(nullptr, 0, 800, 600, maxWidth));
    }
}
BENCHMARK(BM_TinyTopic)->Unit(benchmark::kMicrosecond);

// The same pages with the style sheets they link (bench/data/_static/, the theme and the
// sheets it imports), as a reader sees them: parse, style and layout at 800 pixels.
void BM_ParseStyleAndLayout(benchmark::State& state) {
    if (TotalBytes() == 0) {
        state.SkipWithError("bench/data pages missing");
        return;
    }
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);
    const auto dir = std::filesystem::path(QV_SOURCE_DIR) / "bench" / "data" / "_static";
    THtmlParseEvents events;
    events.OnStreamRequest = [dir](const std::string& source, std::string& text) {
        std::string name = source.substr(0, source.find('?'));
        name = name.substr(name.find_last_of('/') + 1);
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) {
            return false;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    };
    for (auto _ : state) {
        int height = 0;
        for (const auto& page : Pages()) {
            TSectionList doc;
            doc.Styles.Initialize(TDefaultStyleSettings{});
            ParseHtml(page, doc, events);
            int maxWidth = 0;
            height += doc.DoLayout(nullptr, 0, 800, 600, maxWidth);
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_ParseStyleAndLayout)->Unit(benchmark::kMillisecond);

// Pages built to grow one structure: the time per page must grow with N, not with N².
// "runs": N bold runs in one paragraph, so one section takes every append.
// "links": a contents page of N links, one list item each, so many empty runs are replaced
// while the link list is long.
std::string GrowthPage(bool links, int n) {
    std::string page = "<html><body>";
    page.reserve(static_cast<std::size_t>(n) * 48);
    if (links) {
        page += "<ul>";
        for (int i = 0; i < n; ++i) {
            const std::string name = std::to_string(i);
            page += "<li><a href=\"topic" + name + ".htm\">Topic " + name + "</a>\n";
        }
        page += "</ul>";
    } else {
        page += "<p>";
        for (int i = 0; i < n; ++i) {
            page += "<b>run</b> ";
        }
    }
    return page + "</body></html>";
}

void ParseGrowthPage(benchmark::State& state, bool links) {
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);
    const std::string page = GrowthPage(links, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TSectionList doc;
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(page, doc);
        benchmark::DoNotOptimize(doc.LinkList.size());
    }
    state.SetComplexityN(state.range(0));
}

void BM_ParseRunsInOneParagraph(benchmark::State& state) {
    ParseGrowthPage(state, false);
}
BENCHMARK(BM_ParseRunsInOneParagraph)
    ->Arg(10000)
    ->Arg(40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_ParseContentsLinks(benchmark::State& state) {
    ParseGrowthPage(state, true);
}
BENCHMARK(BM_ParseContentsLinks)
    ->Arg(14000)
    ->Arg(56000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
