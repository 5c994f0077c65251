// Whole-process start-up to the first topic painted: the viewer is started with
// --screenshot (start-up, the start command, one picture of the window, exit).
//
// - the sample book packed behind the viewer, started as a reader starts it;
// - the sample book as a plain document named to qvview: the peer of the next one;
// - the generated 10,000-topic book (bench/BigBook.h) named to qvview, so the ratio to
//   the peer is what a large contents tree, keyword index and directory add;
// - all of them in turns beside the floor, a bare Qt program that shows a short page in a
//   QTextBrowser and saves its picture (bench/peer/QtFloor.cpp): each round runs the floor,
//   the sample book and the big book once, so a loaded machine slows all alike, and the
//   medians and their ratios come out of one run.

#include "BigBook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

const std::string kBin = QV_BINARY_DIR "/bin/";
const std::string kSampleBook = QV_SOURCE_DIR "/examples/sample-book";

// Runs the program to its end; adds the CPU time it used (user and system) to `cpuSeconds`,
// a figure that, unlike the wall clock, a busy machine hardly changes.
int RunProcess(const std::string& program, std::vector<std::string> arguments, double& cpuSeconds) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The viewer's own chatter (Qt warnings, "saved a picture") would bury the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return -1;
    }
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    cpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PackSample(const std::string& file, const std::string& options) {
    const std::string path = (std::filesystem::temp_directory_path() / file).string();
    const std::string command =
        kBin + "qvpack build " + kSampleBook + " -o " + path + " " + options + " >/dev/null";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

const std::string& SampleBook() {
    static const std::string book = PackSample("qv-bench-sample-book", "");
    return book;
}

const std::string& SampleDocument() {
    static const std::string book = PackSample("qv-bench-sample-book.qv", "--data-only");
    return book;
}

const std::string& BigDocument() {
    static const std::string book = qv::bench::EnsureBigBook(kBin + "qvpack", kSampleBook);
    return book;
}

std::string ScreenshotOption() {
    return "--screenshot=" + (std::filesystem::temp_directory_path() / "qv-bench.png").string();
}

// Runs `program arguments...` once per iteration; any failure ends the benchmark.
void TimeProcess(benchmark::State& state, const std::string& program,
                 const std::vector<std::string>& arguments) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (RunProcess(program, arguments, cpuSeconds) != 0) {
            state.SkipWithError("the viewer failed");
            return;
        }
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1000 / static_cast<double>(state.iterations()));
}

void BM_StartSampleBookToScreenshot(benchmark::State& state) {
    if (SampleBook().empty()) {
        state.SkipWithError("qvpack could not build the sample book");
        return;
    }
    TimeProcess(state, SampleBook(), {ScreenshotOption()});
}

void BM_OpenSampleDocumentToScreenshot(benchmark::State& state) {
    if (SampleDocument().empty()) {
        state.SkipWithError("qvpack could not build the sample book");
        return;
    }
    TimeProcess(state, kBin + "qvview", {ScreenshotOption(), SampleDocument()});
}

void BM_OpenBigDocumentToScreenshot(benchmark::State& state) {
    if (BigDocument().empty()) {
        state.SkipWithError("the 10,000-topic book could not be written or packed");
        return;
    }
    TimeProcess(state, kBin + "qvview", {ScreenshotOption(), BigDocument()});
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// One process run: its wall time and CPU time in milliseconds, or false when it failed.
bool TimeOneRun(const std::string& program, const std::vector<std::string>& arguments,
                double& wallMs, double& cpuMs) {
    double cpuSeconds = 0;
    const auto start = std::chrono::steady_clock::now();
    const int status = RunProcess(program, arguments, cpuSeconds);
    wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cpuMs = cpuSeconds * 1000;
    return status == 0;
}

// The width and height a PNG file declares, from its header; false when it is none.
bool PictureSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' ||
        header[2] != 'N' || header[3] != 'G') {
        return false;
    }
    auto big = [&header](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    width = big(16);
    height = big(20);
    return width > 0 && height > 0;
}

void BM_StartupInTurnsWithQtFloor(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (SampleBook().empty() || BigDocument().empty()) {
        state.SkipWithError("qvpack could not build the books");
        return;
    }
    struct TSide {
        std::string Program;
        std::vector<std::string> Arguments;
        std::vector<double> Wall, Cpu;
    };
    // The floor's window takes the size of the viewer's, so both encode pictures alike.
    const std::string viewerPicture =
        ScreenshotOption().substr(std::string("--screenshot=").size());
    double unusedWall = 0;
    double unusedCpu = 0;
    int width = 0;
    int height = 0;
    if (!TimeOneRun(SampleBook(), {ScreenshotOption()}, unusedWall, unusedCpu) ||
        !PictureSize(viewerPicture, width, height)) {
        state.SkipWithError("the viewer's picture could not be taken");
        return;
    }
    const std::string picture =
        (std::filesystem::temp_directory_path() / "qv-bench-floor.png").string();
    TSide floor{
        kBin + "qt_floor", {picture, std::to_string(width), std::to_string(height)}, {}, {}};
    TSide sample{SampleBook(), {ScreenshotOption()}, {}, {}};
    TSide big{kBin + "qvview", {ScreenshotOption(), BigDocument()}, {}, {}};
    for (auto _ : state) {
        for (TSide* side : {&floor, &sample, &big}) {
            double wall = 0;
            double cpu = 0;
            if (!TimeOneRun(side->Program, side->Arguments, wall, cpu)) {
                state.SkipWithError(("failed: " + side->Program).c_str());
                return;
            }
            side->Wall.push_back(wall);
            side->Cpu.push_back(cpu);
        }
    }
    const double floorMs = Median(floor.Wall);
    const double sampleMs = Median(sample.Wall);
    const double bigMs = Median(big.Wall);
    state.counters["floor_ms"] = floorMs;
    state.counters["sample_ms"] = sampleMs;
    state.counters["big_ms"] = bigMs;
    state.counters["sample_per_floor"] = sampleMs / floorMs;
    state.counters["big_per_sample"] = bigMs / sampleMs;
    state.counters["floor_cpu_ms"] = Median(floor.Cpu);
    state.counters["sample_cpu_ms"] = Median(sample.Cpu);
    state.counters["big_cpu_ms"] = Median(big.Cpu);
    state.counters["window_width"] = width;
    state.counters["window_height"] = height;
}
BENCHMARK(BM_StartupInTurnsWithQtFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);

// A process start is long and noisy: few runs, wall-clock time, repeated for a spread.
void AsProcessRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
}

BENCHMARK(BM_StartSampleBookToScreenshot)->Apply(AsProcessRuns);
BENCHMARK(BM_OpenSampleDocumentToScreenshot)->Apply(AsProcessRuns);
BENCHMARK(BM_OpenBigDocumentToScreenshot)->Apply(AsProcessRuns);

} // namespace

BENCHMARK_MAIN();
