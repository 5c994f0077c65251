// Printing a long real page to a PDF file (layout of the print copy, the page loop, and the
// PDF writer), beside showing the same page on the screen: laid out at the same width and
// painted window by window, a window as tall as a printed page. Both report pages per
// second; the screen is the peer.

#include "bench/RealPages.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/WindowPaint.h"
#include "engine/parse/EngineSettings.h"
#include "engine/view/vwPrint.h"
#include "platform/Bitmap.h"
#include "platform/Printer.h"
#include "platform/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using namespace qv;

std::unique_ptr<TSectionList> Parsed(std::size_t page) {
    EnsureGuiApplication();
    SetScreenPixelsPerInch(96);
    auto doc = std::make_unique<TSectionList>();
    doc->Styles.Initialize(TDefaultStyleSettings{});
    ParseHtml(bench::Pages()[page], *doc);
    return doc;
}

std::string PdfPath() {
    return (std::filesystem::temp_directory_path() / "qv-bench-print.pdf").string();
}

void BM_PrintToPdf(benchmark::State& state) {
    auto doc = Parsed(static_cast<std::size_t>(state.range(0)));
    const std::string path = PdfPath();
    std::int64_t pages = 0;
    for (auto _ : state) {
        std::unique_ptr<TvwPrinter> pdf = MakePdfPrinter(path, TPaperSize::A4);
        TDocumentPrinter printer;
        pages += printer.Print(*pdf, *doc, 1, 99999);
    }
    state.counters["pages"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
BENCHMARK(BM_PrintToPdf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The print area of A4 with 2 cm margins: 642 by 971 document pixels.
void BM_ScreenSamePage(benchmark::State& state) {
    auto doc = Parsed(static_cast<std::size_t>(state.range(0)));
    constexpr int Width = 642;
    constexpr int Height = 971;
    TBitmap window(Width, Height);
    std::int64_t windows = 0;
    for (auto _ : state) {
        int maxWidth = 0;
        const int height = doc->DoLayout(nullptr, 0, Width, Height, maxWidth);
        for (int y = 0; y < height; y += Height) {
            doc->YOffset = y;
            PaintDocumentWindow(window.Canvas(), *doc, TRect{0, 0, Width, Height}, 0, Width, Height,
                                maxWidth, height);
            ++windows;
        }
        benchmark::DoNotOptimize(window.ScanLine(0));
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(windows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScreenSamePage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
