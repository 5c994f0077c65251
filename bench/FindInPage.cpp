// Find in page on the largest benchmark page (multiprocessing.html, laid out at 800
// pixels): marking every find of a word, as each keystroke in the find bar does, for a
// common word, a rare one and one that is not there; beside it the peer, walking the
// finds one at a time with FindForward. Then the cost the marks add to painting a window
// of the page full of them, against the same window without marks.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/WindowPaint.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"
#include "platform/Bitmap.h"
#include "platform/TextMetrics.h"

#include "bench/RealPages.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qv;

TFixedTextMetrics& Metrics() {
    static TFixedTextMetrics metrics;
    return metrics;
}

struct TPage {
    std::unique_ptr<TSectionList> Doc;
    int Height = 0;
    int Width = 0;
};

TPage& Largest() {
    static TPage page = [] {
        TScopedTextMetrics scoped(Metrics());
        SetScreenPixelsPerInch(96);
        TPage p;
        p.Doc = std::make_unique<TSectionList>();
        p.Doc->Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(bench::Pages().front(), *p.Doc); // multiprocessing.html, the largest
        p.Height = p.Doc->DoLayout(nullptr, 0, 800, 600, p.Width);
        return p;
    }();
    return page;
}

const std::u16string kWords[] = {u"the", u"semaphore", u"zqxj"};

void BM_MarkAllFinds(benchmark::State& state) {
    if (bench::TotalBytes() == 0) {
        state.SkipWithError("bench/data pages missing");
        return;
    }
    TScopedTextMetrics scoped(Metrics());
    TSectionList& doc = *Largest().Doc;
    const std::u16string& word = kWords[state.range(0)];
    std::vector<int> hits;
    for (auto _ : state) {
        hits.clear();
        doc.FindAll(word, false, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["finds"] = static_cast<double>(hits.size());
    state.SetLabel(std::string(word.begin(), word.end()));
}
BENCHMARK(BM_MarkAllFinds)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The peer: one FindForward per find, each lowering its section's text anew.
void BM_FindForwardEachFind(benchmark::State& state) {
    TScopedTextMetrics scoped(Metrics());
    TSectionList& doc = *Largest().Doc;
    const std::u16string& word = kWords[state.range(0)];
    int finds = 0;
    for (auto _ : state) {
        finds = 0;
        for (int at = doc.FindForward(0, word, false); at >= 0;
             at = doc.FindForward(at + static_cast<int>(word.size()), word, false)) {
            ++finds;
        }
        benchmark::DoNotOptimize(finds);
    }
    state.counters["finds"] = finds;
    state.SetLabel(std::string(word.begin(), word.end()));
}
BENCHMARK(BM_FindForwardEachFind)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One 800 x 600 window a third of the way down, with every "the" marked or none.
void BM_PaintWindow(benchmark::State& state) {
    TScopedTextMetrics scoped(Metrics());
    TPage& page = Largest();
    TSectionList& doc = *page.Doc;
    doc.Marks.clear();
    if (state.range(0) != 0) {
        std::vector<int> hits;
        doc.FindAll(u"the", false, hits);
        for (const int at : hits) {
            doc.Marks.push_back({at, at + 3});
        }
        doc.CurrentMark = static_cast<int>(doc.Marks.size() / 2);
    }
    TBitmap bitmap(800, 600);
    doc.YOffset = page.Height / 3;
    for (auto _ : state) {
        PaintDocumentWindow(bitmap.Canvas(), doc, TRect{0, 0, 800, 600}, 0, 800, 600, page.Width,
                            page.Height);
    }
    state.SetLabel(state.range(0) != 0 ? "every \"the\" marked" : "no marks");
    doc.Marks.clear();
}
BENCHMARK(BM_PaintWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
