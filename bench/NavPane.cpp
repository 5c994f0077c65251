// The navigation pane filling its real tree view: a book with a 20,000-node contents tree
// and 5,000 keywords given to the pane, as the main window does at start-up.

#include "bench/GeneratedContents.h"
#include "container/QVFile.h"
#include "navpane/ContentsData.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Application.h"
#include "platform/Form.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds one tab-separated line per keyword; for i = 0 it is "keyword 100000\ttopic0.htm\t\r\n",
// and the 100000 offset keeps each number six digits wide.
std::string Keywords(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "keyword " + std::to_string(100000 + i) + "\ttopic" + std::to_string(i) +
                ".htm\t\r\n";
    }
    return text;
}

// The book is written on the first call only; the static lambda makes later calls return the same
// path without rewriting it.
const std::string& Book() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "qv-bench-navpane.qv").string();
        qv::TQVFile w;
        if (w.Open(file, -1)) {
            w.AddEntry("|KEYWORDS", "", Keywords(5000));
            w.AddEntry("|TOC", "", qv::bench::GeneratedContents(20000, false));
            w.Close();
        }
        // The path is returned whether or not the file could be opened for writing.
        return file;
    }();
    return path;
}

void StartGui() {
    // Static so that argc and argv stay alive after this call returns.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qv::Application().Initialize(argc, argv);
}

void BM_PaneLoads20000NodeTree(benchmark::State& state) {
    StartGui();
    qv::TQVFile file;
    if (!file.Open(Book(), 0)) {
        state.SkipWithError("cannot open the book");
        return;
    }
    for (auto _ : state) {
        // A fresh form and pane are built each iteration, so every timing includes creating the
        // pane and filling its tree from the opened file.
        qv::TForm form(nullptr);
        auto* pane = qv::TComponent::Create<qv::TQVPagecontrol>(&form);
        pane->SetParent(&form);
        pane->Loaded();
        pane->SetFile(&file);
        // Reading the node count keeps the filled tree from being optimised away.
        benchmark::DoNotOptimize(pane->Contents().Count());
    }
}
BENCHMARK(BM_PaneLoads20000NodeTree)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
