// Whole-process start-up to the first topic painted: the viewer is started with
// --screenshot (start-up, the start command, one picture of the window, exit).
//
// - the sample book packed behind the viewer, started as a reader starts it;
// - the sample book as a plain document named to qvview: the peer of the next one;
// - the generated 10,000-topic book (bench/BigBook.h) named to qvview, so the ratio to
//   the peer is what a large contents tree, keyword index and directory add.

#include "BigBook.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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

// A process start is long and noisy: few runs, wall-clock time, repeated for a spread.
void AsProcessRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
}

BENCHMARK(BM_StartSampleBookToScreenshot)->Apply(AsProcessRuns);
BENCHMARK(BM_OpenSampleDocumentToScreenshot)->Apply(AsProcessRuns);
BENCHMARK(BM_OpenBigDocumentToScreenshot)->Apply(AsProcessRuns);

} // namespace

BENCHMARK_MAIN();
