// Whole-process start-up: the sample book, packed behind the viewer, started with
// --screenshot (start-up, the start command, one picture of the window, exit).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

const std::string kBin = QV_BINARY_DIR "/bin/";

int RunProcess(const std::string& program, const std::string& argument) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                    nullptr};
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string& SampleBook() {
    static const std::string book = [] {
        const std::string path =
            (std::filesystem::temp_directory_path() / "qv-bench-sample-book").string();
        const std::string command = kBin + "qvpack build " QV_SOURCE_DIR
                                           "/examples/sample-book -o " + path + " >/dev/null";
        if (std::system(command.c_str()) != 0) {
            return std::string();
        }
        return path;
    }();
    return book;
}

void BM_StartSampleBookToScreenshot(benchmark::State& state) {
    const std::string& book = SampleBook();
    if (book.empty()) {
        state.SkipWithError("qvpack could not build the sample book");
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string shot = "--screenshot=" +
                             (std::filesystem::temp_directory_path() / "qv-bench.png").string();
    for (auto _ : state) {
        if (RunProcess(book, shot) != 0) {
            state.SkipWithError("the viewer failed");
            return;
        }
    }
}
BENCHMARK(BM_StartSampleBookToScreenshot)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> s(v);
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    });

} // namespace

BENCHMARK_MAIN();
