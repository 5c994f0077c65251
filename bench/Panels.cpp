// Embedded object panels and cell background pictures. A page of panels is loaded and
// painted in the viewer (each panel is a window the application fills); the peer is the
// same page with pictures of the same size in the panels' places. A table whose cells
// have background pictures is laid out and painted against the same table without them.

#include "engine/layout/PanelObj.h"
#include "engine/view/Htmlview.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "platform/PaintPanel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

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

std::string ObjectPage(const char* tag, int count) {
    std::string page = "<html><body>";
    for (int i = 0; i < count; ++i) {
        page += "<p>Paragraph " + std::to_string(i) + " with an object <" + tag +
                " width=60 height=40 alt=\"object\"> and text after it.</p>";
    }
    return page + "</body></html>";
}

std::string CellPage(bool pictures) {
    std::string page = "<table border=1>";
    for (int r = 0; r < 20; ++r) {
        page += "<tr>";
        for (int c = 0; c < 5; ++c) {
            page += pictures ? "<td background=tile.bmp>cell</td>" : "<td>cell</td>";
        }
        page += "</tr>";
    }
    return page + "</table>";
}

void LoadAndPaint(benchmark::State& state, const std::string& page, THTMLViewer& viewer) {
    TBitmap surface(800, 600);
    const TRect rect{0, 0, viewer.SurfaceWidth(), viewer.SurfaceHeight()};
    for (auto _ : state) {
        viewer.LoadFromString(page, "page.htm");
        viewer.HTMLPaint(viewer.PaintPanel(), surface.Canvas(), rect);
    }
}

void BM_PanelPage(benchmark::State& state) {
    auto viewer = MakeViewer();
    viewer->OnPanelCreate = [](TComponent*, const std::string&, const std::string&,
                               const std::string&, ThvPanel* panel) {
        panel->SetBorderStyle(bsNone);
    };
    LoadAndPaint(state, ObjectPage("panel", static_cast<int>(state.range(0))), *viewer);
}
BENCHMARK(BM_PanelPage)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PeerImagePage(benchmark::State& state) {
    auto viewer = MakeViewer();
    LoadAndPaint(state, ObjectPage("img", static_cast<int>(state.range(0))), *viewer);
}
BENCHMARK(BM_PeerImagePage)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_CellBackgrounds(benchmark::State& state) {
    auto viewer = MakeViewer();
    TBitmap tile(16, 16);
    tile.Canvas().Brush.Color = RGBColor(0, 128, 0);
    tile.Canvas().FillRect(TRect{0, 0, 16, 16});
    TMemoryStream bytes;
    bytes.Write(tile.SaveToPngBytes());
    viewer->OnImageRequest = [&](TComponent*, const std::string&, TMemoryStream*& stream) {
        stream = &bytes;
    };
    LoadAndPaint(state, CellPage(state.range(0) != 0), *viewer);
}
BENCHMARK(BM_CellBackgrounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
