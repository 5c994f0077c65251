// The author's tool on the generated 10,000-topic book (bench/BigBook.h), whole processes:
//
// - build --no-check: reading, compressing and writing alone, the peer of the next one;
// - build: the same with the defaults step, the check and the checksums, so the ratio to
//   the peer is what checking every book before it is written costs;
// - check of the source folder, and check of the built book (with its checksums).
//
// Process CPU time is reported beside the wall clock: on a shared machine it is the
// steadier figure.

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

namespace fs = std::filesystem;

const std::string kQvpack = QV_BINARY_DIR "/bin/qvpack";
const std::string kSampleBook = QV_SOURCE_DIR "/examples/sample-book";

int RunProcess(std::vector<std::string> arguments, double& cpuSeconds) {
    arguments.insert(arguments.begin(), kQvpack);
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kQvpack.c_str(), &quiet, nullptr, argv.data(), environ);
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

// The source folder, written once per run.
const fs::path& BigSource() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "qv-bench-authoring-src";
        fs::remove_all(d);
        qv::bench::WriteBigBookSource(d, kSampleBook);
        return d;
    }();
    return dir;
}

const std::string& BigBookFile() {
    static const std::string book = (fs::temp_directory_path() / "qv-bench-authoring.qv").string();
    return book;
}

void TimeQvpack(benchmark::State& state, const std::vector<std::string>& arguments) {
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (RunProcess(arguments, cpuSeconds) != 0) {
            state.SkipWithError("qvpack failed");
            return;
        }
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1000 / static_cast<double>(state.iterations()));
}

void BM_BuildBigBookWithoutCheck(benchmark::State& state) {
    TimeQvpack(state,
               {"build", BigSource().string(), "-o", BigBookFile(), "--data-only", "--no-check"});
}
void BM_BuildBigBook(benchmark::State& state) {
    TimeQvpack(state, {"build", BigSource().string(), "-o", BigBookFile(), "--data-only"});
}
void BM_CheckBigSource(benchmark::State& state) {
    TimeQvpack(state, {"check", BigSource().string()});
}
void BM_CheckBigBook(benchmark::State& state) {
    TimeQvpack(state, {"check", BigBookFile()});
}

BENCHMARK(BM_BuildBigBookWithoutCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BuildBigBook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CheckBigSource)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CheckBigBook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
