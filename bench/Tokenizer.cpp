// Reading large real pages into symbols, beside the floor of any reader: a plain scan of
// the same bytes for '<'. Also the style sheet parser on a generated 200 KB sheet.
// The pages are in bench/data/ (see the README there for where they come from).

#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Properties.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"

#include "bench/RealPages.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace qv;

using bench::Pages;
using bench::TotalBytes;

std::size_t ReadAll(THtmlTokenizer& reader, const std::string& page, TStyleList& styles) {
    TProperties bottom;
    bottom.AssignCodePage(65001); // the pages are UTF-8
    reader.Prepare(page, &bottom);
    reader.ReadChar();
    std::size_t symbols = 0;
    for (;;) {
        reader.ReadSymbol();
        ++symbols;
        const TSymbol s = reader.Symbol();
        if (s == TSymbol::EndOfInput) {
            break;
        }
        if (s == TSymbol::Style) {
            ParseStyleElement(styles, reader);
        } else if (s == TSymbol::Script) {
            reader.ReadChar();
        }
    }
    return symbols;
}

void BM_Tokenize(benchmark::State& state) {
    if (TotalBytes() == 0) {
        state.SkipWithError("bench/data pages missing");
        return;
    }
    THtmlTokenizer reader;
    reader.Prescan = state.range(0) != 0;
    for (auto _ : state) {
        TStyleList styles;
        std::size_t symbols = 0;
        for (const auto& page : Pages()) {
            symbols += ReadAll(reader, page, styles);
        }
        benchmark::DoNotOptimize(symbols);
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_Tokenize)->Arg(0)->ArgName("prescan")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize)->Arg(1)->ArgName("prescan")->Unit(benchmark::kMillisecond);

// The floor: every byte looked at once, each '<' counted.
void BM_FloorScanForLt(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t count = 0;
        for (const auto& page : Pages()) {
            const char* p = page.data();
            const char* end = p + page.size();
            while ((p = static_cast<const char*>(std::memchr(p, '<', end - p))) != nullptr) {
                ++count;
                ++p;
            }
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_FloorScanForLt)->Unit(benchmark::kMillisecond);

// About 200 KB of the rules help pages write: tags, classes, IDs, descendants, groups,
// shorthands, comments and media blocks.
std::string MakeSheet() {
    std::string s = "<!--\n/* generated */\n";
    for (int i = 0; s.size() < 200 * 1024; ++i) {
        const std::string n = std::to_string(i);
        s += "p.note" + n + ", div#box" + n + " { color: #12" + std::to_string(10 + i % 80) +
             "ab; margin: 1px 2px 3px; font: italic bold 12pt/14pt \"Times New Roman\", serif }\n";
        s += "ul li a.menu" + n + ":hover { background: url(img/b" + n +
             ".gif) #fff no-repeat fixed top left; border: 1px solid rgb(1, 2, 3) }\n";
        s += "/* rule " + n + " */ h" + std::to_string(1 + i % 6) + " .c" + n +
             " { padding: 4px; list-style: square; text-indent: 2em }\n";
        if (i % 50 == 0) {
            s += "@media print { .x" + n + " { color: red } }\n@media screen { td.y" + n +
                 " { width: 50% } }\n";
        }
    }
    return s + "-->\n";
}

void BM_StyleSheet(benchmark::State& state) {
    const std::string sheet = MakeSheet();
    for (auto _ : state) {
        TStyleList styles;
        ParseStyleSheetText(styles, sheet, "http://host/css/");
        benchmark::DoNotOptimize(styles.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sheet.size()));
}
BENCHMARK(BM_StyleSheet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
