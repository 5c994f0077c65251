// Measuring the words of a page: through the face's advance cache, against asking the font
// system for every word. Both run in the same process on the same words.

#include "platform/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char16_t* const Page =
    u"Before you begin, make sure the book is in a folder you can write to. The viewer opens "
    u"its own file, finds the container at its end and reads the configuration, the language "
    u"strings and the window template. Topics are written in HTML with a small set of style "
    u"sheet properties: fonts, colours, margins, borders, backgrounds, lists and tables. "
    u"Links to other topics open in the same window; links marked as popups show the target "
    u"in a small borderless window that closes when you click elsewhere. Pictures in GIF, "
    u"JPEG, PNG and BMP format can be placed inline or floated to the left or right, with "
    u"text flowing around them. The contents tree, the keyword index and the full-text search "
    u"are on the navigation pane; Ctrl+F searches the shown topic. Über naïve café façade — "
    u"résumé, coöperate, jalapeño; Ελληνικά и русский текст, 1234567890 (%), [brackets].";

// Splits on single spaces, and each word keeps its trailing space except the last one. "Before
// you" yields "Before " and "you ". Two spaces in a row produce no empty word because of the i >
// start check.
std::vector<std::u16string> Words() {
    std::vector<std::u16string> words;
    std::u16string page(Page);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= page.size(); ++i) {
        if (i == page.size() || page[i] == u' ') {
            if (i > start)
                words.push_back(page.substr(start, i - start + (i < page.size() ? 1 : 0)));
            start = i + 1;
        }
    }
    return words;
}

// The GUI application is ensured before the platform metrics are asked for a face. Each benchmark
// calls this function, so the cached and the direct runs measure with the same face.
qv::TFontFace& Face() {
    qv::EnsureGuiApplication();
    return qv::PlatformTextMetrics().Face("Times New Roman", -16);
}

// Repeated passes over the same words let the face's advance cache serve most lookups after the
// first pass.
void BM_WordsCached(benchmark::State& state) {
    qv::TFontFace& face = Face();
    const auto words = Words();
    for (auto _ : state) {
        int total = 0;
        for (const auto& w : words)
            total += face.TextWidth(w);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_WordsCached);

// MeasureDirect goes to the font system for each word, so the gap to the benchmark above shows
// what the cache saves.
void BM_WordsAskingQt(benchmark::State& state) {
    qv::TFontFace& face = Face();
    const auto words = Words();
    for (auto _ : state) {
        int total = 0;
        for (const auto& w : words)
            total += face.MeasureDirect(w);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_WordsAskingQt);

// The fit query a line breaker asks for each run: how much of the page fits in 600 pixels.
void BM_FitLineCached(benchmark::State& state) {
    qv::TFontFace& face = Face();
    const std::u16string page(Page);
    // Declared outside the loop and reused, so each Fit call can refill the same buffer.
    std::vector<int> extents;
    for (auto _ : state) {
        int width = 0;
        benchmark::DoNotOptimize(face.Fit(page, 600, 0, &width, &extents));
    }
}
BENCHMARK(BM_FitLineCached);

} // namespace

BENCHMARK_MAIN();
