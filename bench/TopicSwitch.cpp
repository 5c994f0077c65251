// Switching topics the way the main window does it, without its window: the topic view
// asks for the page through its stream request (answered from the book, as the main
// window answers it), opens it in a new frame set with the history kept, lays it out at
// 800 × 600 and paints the first window. Every iteration shows another topic.
//
// The peer is the same walk over the sample book's topics; the 10,000-topic book
// (bench/BigBook.h) shows what a large directory and many entries cost per switch.

#include "BigBook.h"

#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "platform/PaintPanel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qv;

const std::string kSampleBook = QV_SOURCE_DIR "/examples/sample-book";

void StartGui() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application().Initialize(argc, argv);
}

std::string PackSampleDocument() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "qv-bench-switch-sample.qv").string();
    const std::string command = QV_BINARY_DIR "/bin/qvpack build " + kSampleBook + " -o " + path +
                                " --data-only >/dev/null";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

// The HTML topics of a book, in directory order.
std::vector<std::string> Topics(TQVFile& file) {
    std::vector<std::string> names;
    for (int i = 0; i < file.EntryCount(); ++i) {
        const std::string name = file.EntryName(i);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".htm") == 0) {
            names.push_back(name);
        }
    }
    return names;
}

void SwitchTopics(benchmark::State& state, const std::string& book) {
    if (book.empty()) {
        state.SkipWithError("the book could not be built");
        return;
    }
    StartGui();
    TQVFile file;
    if (!file.Open(book, 0)) {
        state.SkipWithError("the book does not open");
        return;
    }
    const std::vector<std::string> topics = Topics(file);
    // A stride through the whole book, so consecutive topics are far apart in it.
    std::vector<std::string> walk;
    for (std::size_t i = 0; i < 64 && !topics.empty(); ++i) {
        walk.push_back(topics[(i * 7919) % topics.size()]);
    }
    if (walk.empty()) {
        state.SkipWithError("the book has no topics");
        return;
    }

    TFrameViewer view(nullptr);
    view.SetBounds(0, 0, 800, 600);
    view.SetHistoryMaxCount(50);
    view.OnStreamRequest = [&file](TComponent*, const std::string& name,
                                   TMemoryStream*& stream) { stream = file.ReadEntry(name); };
    TBitmap surface(800, 600);
    std::size_t next = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& name = walk[next++ % walk.size()];
        view.OpenRequestedPage(name);
        for (int i = 0; i < view.ViewerCount(); ++i) { // a frame set has several
            THTMLViewer& viewer = *view.Viewers(i);
            const TRect rect{0, 0, viewer.SurfaceWidth(), viewer.SurfaceHeight()};
            viewer.HTMLPaint(viewer.PaintPanel(), surface.Canvas(), rect);
            bytes += static_cast<std::int64_t>(viewer.DocumentSource().size());
        }
        Application().ProcessMessages(); // frame sets dropped from the history go here
    }
    state.SetBytesProcessed(bytes);
    state.counters["topics"] = static_cast<double>(topics.size());
}

void BM_SwitchTopicSampleBook(benchmark::State& state) {
    static const std::string book = PackSampleDocument();
    SwitchTopics(state, book);
}
BENCHMARK(BM_SwitchTopicSampleBook)->Unit(benchmark::kMicrosecond);

void BM_SwitchTopicBigBook(benchmark::State& state) {
    static const std::string book = bench::EnsureBigBook(QV_BINARY_DIR "/bin/qvpack", kSampleBook);
    SwitchTopics(state, book);
}
BENCHMARK(BM_SwitchTopicBigBook)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
