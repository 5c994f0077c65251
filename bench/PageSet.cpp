// The large real pages of the comparison set (bench/fetch-pages.sh fetches them and lists
// them in build/pages/pages.txt; QV_PAGES names another list): each page parsed, styled
// with the sheets it links and laid out at 800 pixels, measured with the platform's real
// fonts as a reader sees it. bench/compare-chromium.py runs this beside headless Chromium.
//
// Each benchmark also reports "peak_MiB": the process's peak resident memory while that
// page was read and laid out (the peak is reset before each page), so it stands beside
// the peak of Chromium's renderer for the same page.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Properties.h"
#include "engine/parse/ScriptText.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"
#include "platform/TextMetrics.h"

#include "bench/ReadSymbols.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qv;
namespace fs = std::filesystem;

struct TPageEntry {
    std::string Name;
    fs::path Path;
};

std::vector<TPageEntry> ReadPageList() {
    const char* env = std::getenv("QV_PAGES");
    const fs::path list = env != nullptr && *env != '\0'
                              ? fs::path(env)
                              : fs::path(QV_SOURCE_DIR) / "build" / "pages" / "pages.txt";
    std::vector<TPageEntry> pages;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) {
            pages.push_back({line.substr(0, tab), fs::path(line.substr(tab + 1))});
        }
    }
    return pages;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Style sheets resolve against the page's own folder, as the browser resolves them from a
// file address; anything with a scheme stays unread on both sides.
bool ReadLinkedSheet(const fs::path& pageDir, const std::string& source, std::string& text) {
    std::string name = source.substr(0, source.find_first_of("?#"));
    if (name.empty() || name.find(':') != std::string::npos) {
        return false;
    }
    auto sheet = ReadFile(pageDir / name);
    if (!sheet) {
        return false;
    }
    text = std::move(*sheet);
    return true;
}

// Linux keeps the resident peak per process; writing 5 to clear_refs starts it afresh.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kib = 0;
            fields >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

void BM_Page(benchmark::State& state, const TPageEntry& entry) {
    const auto page = ReadFile(entry.Path);
    if (!page) {
        state.SkipWithError("page missing: run bench/fetch-pages.sh");
        return;
    }
    const fs::path dir = entry.Path.parent_path();
    THtmlParseEvents events;
    events.OnStreamRequest = [dir](const std::string& source, std::string& text) {
        return ReadLinkedSheet(dir, source, text);
    };
    ResetPeakMemory();
    for (auto _ : state) {
        TSectionList doc;
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(*page, doc, events);
        int maxWidth = 0;
        benchmark::DoNotOptimize(doc.DoLayout(nullptr, 0, 800, 600, maxWidth));
    }
    state.counters["peak_MiB"] = PeakMemoryMiB();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page->size()));
}

// The whole set read into symbols (style elements parsed, scripts skipped, as the parser
// does), beside the floor of any reader: one look at each byte for '<'. The ratio of the
// two is the reader's speed on real pages.
std::vector<std::string> ReadAllPages(const std::vector<TPageEntry>& pages, std::int64_t& bytes) {
    std::vector<std::string> texts;
    bytes = 0;
    for (const auto& entry : pages) {
        if (auto text = ReadFile(entry.Path)) {
            bytes += static_cast<std::int64_t>(text->size());
            texts.push_back(std::move(*text));
        }
    }
    return texts;
}

void BM_TokenizeSet(benchmark::State& state, const std::vector<TPageEntry>& pages) {
    std::int64_t bytes = 0;
    const std::vector<std::string> texts = ReadAllPages(pages, bytes);
    THtmlTokenizer reader;
    for (auto _ : state) {
        std::size_t symbols = 0;
        for (const auto& text : texts) {
            TStyleList styles;
            TProperties bottom;
            bottom.AssignCodePage(65001); // the pages are UTF-8
            symbols += bench::ReadSymbols(reader, text, styles, &bottom);
        }
        benchmark::DoNotOptimize(symbols);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ScanSetForLt(benchmark::State& state, const std::vector<TPageEntry>& pages) {
    std::int64_t bytes = 0;
    const std::vector<std::string> texts = ReadAllPages(pages, bytes);
    for (auto _ : state) {
        std::size_t count = 0;
        for (const auto& text : texts) {
            const char* p = text.data();
            const char* end = p + text.size();
            while ((p = static_cast<const char*>(std::memchr(p, '<', end - p))) != nullptr) {
                ++count;
                ++p;
            }
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

} // namespace

int main(int argc, char** argv) {
    EnsureGuiApplication();
    SetScreenPixelsPerInch(96);
    static const std::vector<TPageEntry> pages = ReadPageList();
    if (pages.empty()) {
        std::fprintf(stderr, "no pages listed: run bench/fetch-pages.sh first\n");
    }
    for (const auto& entry : pages) {
        benchmark::RegisterBenchmark(("Page/" + entry.Name).c_str(), [&entry](
                                                                         benchmark::State& state) {
            BM_Page(state, entry);
        })->Unit(benchmark::kMillisecond);
    }
    // After the pages, so their memory peaks do not include the whole set.
    benchmark::RegisterBenchmark("TokenizeSet", [](benchmark::State& state) {
        BM_TokenizeSet(state, pages);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScanSetForLt", [](benchmark::State& state) {
        BM_ScanSetForLt(state, pages);
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
