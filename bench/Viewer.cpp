// The viewer control on the large real pages: from the source to the first painted
// window, scrolling through the page a window at a time with a paint each, and painting
// one window band. The peer is the bare document work (parse and one layout at the
// same width) measured in the same run, so the ratio shows what the control adds.

#include "RealPages.h"

#include "engine/layout/HtmlParser.h"
#include "engine/view/Htmlview.h"
#include "engine/view/ViewerDocument.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/PaintPanel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace qv;

void StartGui() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application().Initialize(argc, argv);
}

std::unique_ptr<THTMLViewer> MakeViewer() {
    StartGui();
    auto viewer = std::make_unique<THTMLViewer>(nullptr);
    viewer->SetBounds(0, 0, 800, 600);
    return viewer;
}

void Paint(THTMLViewer& viewer, TBitmap& surface) {
    const TRect rect{0, 0, viewer.SurfaceWidth(), viewer.SurfaceHeight()};
    viewer.HTMLPaint(viewer.PaintPanel(), surface.Canvas(), rect);
}

void BM_PeerParseAndLayout(benchmark::State& state) {
    StartGui();
    const std::string& page = bench::Pages()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        TDocumentPtr doc = viewer_doc::NewDocument();
        viewer_doc::TDefaults defaults;
        defaults.FontName = "Times New Roman";
        defaults.PreFontName = "Courier New";
        viewer_doc::Prepare(*doc, defaults);
        ParseHtml(page, *doc);
        int maxWidth = 0;
        benchmark::DoNotOptimize(viewer_doc::Layout(*doc, 798, 598, maxWidth, 75));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_PeerParseAndLayout)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LoadToFirstPaint(benchmark::State& state) {
    auto viewer = MakeViewer();
    TBitmap surface(800, 600);
    const std::string& page = bench::Pages()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        viewer->LoadFromString(page, "page.htm");
        Paint(*viewer, surface);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_LoadToFirstPaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScrollThroughByPages(benchmark::State& state) {
    auto viewer = MakeViewer();
    TBitmap surface(800, 600);
    viewer->LoadFromString(bench::Pages()[static_cast<std::size_t>(state.range(0))], "page.htm");
    const int step = viewer->SurfaceHeight() - 16;
    std::int64_t paints = 0;
    for (auto _ : state) {
        for (int y = 0; y <= viewer->MaxVertical(); y += step) {
            viewer->ScrollTo(y);
            Paint(*viewer, surface);
            ++paints;
        }
    }
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollThroughByPages)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PaintVisibleBand(benchmark::State& state) {
    auto viewer = MakeViewer();
    TBitmap surface(800, 600);
    viewer->LoadFromString(bench::Pages()[0], "page.htm");
    viewer->ScrollTo(viewer->MaxVertical() / 2);
    for (auto _ : state) {
        Paint(*viewer, surface);
    }
}
BENCHMARK(BM_PaintVisibleBand)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
