// Pointing into and copying from large real pages, laid out at 800 pixels: the character
// under the pointer and the link under it (what every mouse move asks), over a grid of
// points down the whole page, and the text of the whole page selected. Laying the same
// pages out is the peer the figures compare against.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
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

using bench::Pages;
using bench::TotalBytes;

// The height from DoLayout sets how far down the probe grid runs for each page.
struct TLaidOut {
    std::unique_ptr<TSectionList> Doc;
    int Height = 0;
};

TFixedTextMetrics& Metrics() {
    static TFixedTextMetrics metrics;
    return metrics;
}

// Parsed and laid out once, at 800 by 600 with fixed metrics and 96 pixels per inch, on the first
// call. Later benchmarks reuse these layouts, so only probing or copying is timed.
std::vector<TLaidOut>& Documents() {
    static std::vector<TLaidOut> docs = [] {
        TScopedTextMetrics scoped(Metrics());
        SetScreenPixelsPerInch(96);
        std::vector<TLaidOut> out;
        for (const auto& page : Pages()) {
            TLaidOut d;
            d.Doc = std::make_unique<TSectionList>();
            d.Doc->Styles.Initialize(TDefaultStyleSettings{});
            ParseHtml(page, *d.Doc);
            int maxWidth = 0;
            d.Height = d.Doc->DoLayout(nullptr, 0, 800, 600, maxWidth);
            out.push_back(std::move(d));
        }
        return out;
    }();
    return docs;
}

// Points 40 pixels apart down and 50 across each page.
template <class Probe> void OverGrid(benchmark::State& state, Probe probe) {
    // Without the page data the grid would be empty, so the run is reported as an error.
    if (TotalBytes() == 0) {
        state.SkipWithError("bench/data pages missing");
        return;
    }
    TScopedTextMetrics scoped(Metrics());
    auto& docs = Documents();
    // Counts across all iterations, so the items processed are the total probes, and the rate is
    // per probe.
    std::int64_t points = 0;
    for (auto _ : state) {
        long sum = 0;
        for (TLaidOut& d : docs) {
            // A page 1,000 pixels high gives rows 0 to 960, 25 in all. Each row has 16 columns
            // from 0 to 750, 400 probes in all.
            for (int y = 0; y < d.Height; y += 40) {
                for (int x = 0; x < 800; x += 50) {
                    // Summing the results ties every call to the value given to DoNotOptimize.
                    sum += probe(*d.Doc, x, y);
                    ++points;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(points);
}

// One 4 by 4 bitmap supplies the canvas for every probe, so no bitmap is made per call.
TCanvas& Canvas() {
    static TBitmap bitmap(4, 4);
    return bitmap.Canvas();
}

void BM_CharIndexAt(benchmark::State& state) {
    OverGrid(state, [](TSectionList& doc, int x, int y) {
        int cx = 0;
        int cy = 0;
        int h = 0;
        bool inText = false;
        // Only the return value is kept; the position, height and in-text outputs are discarded.
        return doc.CharIndexAt(Canvas(), x, y, cx, cy, h, inText);
    });
}
BENCHMARK(BM_CharIndexAt)->Unit(benchmark::kMillisecond);

void BM_GetLinkAt(benchmark::State& state) {
    OverGrid(state, [](TSectionList& doc, int x, int y) {
        TUrlTarget* link = nullptr;
        TFormControlObj* control = nullptr;
        std::string title;
        return doc.GetLinkAt(Canvas(), x, y, link, control, title);
    });
}
BENCHMARK(BM_GetLinkAt)->Unit(benchmark::kMillisecond);

void BM_SelectWholePage(benchmark::State& state) {
    if (TotalBytes() == 0) {
        state.SkipWithError("bench/data pages missing");
        return;
    }
    TScopedTextMetrics scoped(Metrics());
    auto& docs = Documents();
    for (auto _ : state) {
        std::size_t chars = 0;
        for (TLaidOut& d : docs) {
            // From 0 to StartIndex + Length spans the whole document. The selection stays set
            // after the loop.
            d.Doc->SelStart = 0;
            d.Doc->SelEnd = d.Doc->StartIndex + d.Doc->Length;
            chars += d.Doc->GetSelText().size();
        }
        benchmark::DoNotOptimize(chars);
    }
    // Reported against source HTML bytes, not selected characters, so the rate compares with
    // BM_LayoutPages.
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_SelectWholePage)->Unit(benchmark::kMillisecond);

// The peer: laying the same pages out again.
void BM_LayoutPages(benchmark::State& state) {
    if (TotalBytes() == 0) {
        state.SkipWithError("bench/data pages missing");
        return;
    }
    TScopedTextMetrics scoped(Metrics());
    auto& docs = Documents();
    for (auto _ : state) {
        int height = 0;
        for (TLaidOut& d : docs) {
            int maxWidth = 0;
            // Lays out documents that are already laid out at the same width, so this is the cost
            // of repeating a full layout.
            height += d.Doc->DoLayout(nullptr, 0, 800, 600, maxWidth);
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_LayoutPages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
