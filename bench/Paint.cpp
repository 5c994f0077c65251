// Painting real pages: one window band (1000 by 800) from the middle of a large page, and
// scrolling through the whole page band by band, as a reader paging down would. Layout of
// the same page is the peer the figures are compared with.

#include "bench/RealPages.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/WindowPaint.h"
#include "engine/parse/EngineSettings.h"
#include "platform/Bitmap.h"
#include "platform/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qv;

constexpr int WindowWidth = 1000;
constexpr int WindowHeight = 800;

struct TLaidOut {
    std::unique_ptr<TSectionList> Doc;
    int Height = 0;
    int MaxWidth = 0;
};

TLaidOut Prepare(std::size_t page) {
    EnsureGuiApplication();
    SetScreenPixelsPerInch(96);
    TLaidOut r;
    r.Doc = std::make_unique<TSectionList>();
    r.Doc->Styles.Initialize(TDefaultStyleSettings{});
    ParseHtml(bench::Pages()[page], *r.Doc);
    r.Height = r.Doc->DoLayout(nullptr, 0, WindowWidth, WindowHeight, r.MaxWidth);
    return r;
}

void PaintBand(TLaidOut& d, TBitmap& window, int y) {
    d.Doc->YOffset = y;
    PaintDocumentWindow(window.Canvas(), *d.Doc, TRect{0, 0, WindowWidth, WindowHeight}, 0,
                        WindowWidth, WindowHeight, d.MaxWidth, d.Height);
}

void BM_PaintBand(benchmark::State& state) {
    TLaidOut d = Prepare(static_cast<std::size_t>(state.range(0)));
    TBitmap window(WindowWidth, WindowHeight);
    const int middle = d.Height / 2;
    for (auto _ : state) {
        PaintBand(d, window, middle);
        benchmark::DoNotOptimize(window.ScanLine(0));
    }
    state.counters["height"] = d.Height;
}
BENCHMARK(BM_PaintBand)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScrollThrough(benchmark::State& state) {
    TLaidOut d = Prepare(static_cast<std::size_t>(state.range(0)));
    TBitmap window(WindowWidth, WindowHeight);
    int bands = 0;
    for (auto _ : state) {
        bands = 0;
        for (int y = 0; y < d.Height; y += WindowHeight) {
            PaintBand(d, window, y);
            ++bands;
        }
        benchmark::DoNotOptimize(window.ScanLine(0));
    }
    state.counters["bands"] = bands;
    state.counters["ms/band"] = benchmark::Counter(static_cast<double>(bands),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollThrough)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The peer: laying the same page out again at the window's width.
void BM_Relayout(benchmark::State& state) {
    TLaidOut d = Prepare(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        int maxWidth = 0;
        benchmark::DoNotOptimize(d.Doc->DoLayout(nullptr, 0, WindowWidth, WindowHeight, maxWidth));
    }
}
BENCHMARK(BM_Relayout)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
