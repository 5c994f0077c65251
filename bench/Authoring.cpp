// The author's tool on the generated 10,000-topic book (bench/BigBook.h), whole processes:
//
// - build --no-check: reading, compressing and writing alone, the peer of the next one;
// - build: the same with the defaults step, the check and the checksums, so the ratio to
//   the peer is what checking every book before it is written costs;
// - check of the source folder, and check of the built book (with its checksums);
// - import of the same book as an HTML Help project (.hhp, .hhc, .hhk beside the pages),
//   and its peer, a plain recursive copy of the project folder in this process: the ratio
//   is what reading the contents and index and following every page's links costs.
//
// Process CPU time is reported beside the wall clock: on a shared machine it is the
// steadier figure.

#include "BigBook.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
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

// One sitemap OBJECT.
std::string SitemapEntry(const std::string& name, const std::vector<std::string>& locals) {
    std::string out =
        "<LI> <OBJECT type=\"text/sitemap\">\n\t<param name=\"Name\" value=\"" + name + "\">\n";
    for (const auto& l : locals) {
        out += "\t<param name=\"Local\" value=\"" + l + "\">\n";
    }
    return out + "\t</OBJECT>\n";
}

// The fields of a generated toc.txt or keywords.txt line (no escapes there) and its depth.
std::vector<std::string> Fields(const std::string& line, int& depth) {
    const std::size_t text = line.find_first_not_of(' ');
    depth = static_cast<int>(text) / 4;
    std::vector<std::string> fields;
    std::istringstream in(line.substr(text));
    for (std::string f; std::getline(in, f, '|');) {
        f.erase(0, f.find_first_not_of(' '));
        f.erase(f.find_last_not_of(' ') + 1);
        fields.push_back(f);
    }
    return fields;
}

// The contents or keywords of the big book as an .hhc or .hhk.
std::string Sitemap(const std::string& sourceText, bool keywords) {
    std::string out = "<HTML><BODY>\n<UL>\n";
    int open = 0;
    std::istringstream in(sourceText);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        int depth = 0;
        auto fields = Fields(line, depth);
        for (; open < depth; ++open) {
            out += "<UL>\n";
        }
        for (; open > depth; --open) {
            out += "</UL>\n";
        }
        std::vector<std::string> locals(fields.begin() + 1, fields.end());
        if (!keywords && locals.size() > 1) {
            locals.resize(1); // the picture
        }
        out += SitemapEntry(fields[0], locals);
    }
    for (; open >= 0; --open) {
        out += "</UL>\n";
    }
    return out + "</BODY></HTML>\n";
}

// The big book as the HTML Help project an author would bring.
const fs::path& BigProject() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "qv-bench-authoring-hhp";
        fs::remove_all(d);
        fs::create_directories(d);
        std::string files;
        for (const auto& e : fs::directory_iterator(BigSource())) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".htm") || name.ends_with(".css")) {
                fs::copy_file(e.path(), d / name);
                files += name + "\r\n";
            }
        }
        qv::bench::big_book_detail::WriteFile(
            d / "big.hhc",
            Sitemap(qv::bench::big_book_detail::ReadFile(BigSource() / "toc.txt"), false));
        qv::bench::big_book_detail::WriteFile(
            d / "big.hhk",
            Sitemap(qv::bench::big_book_detail::ReadFile(BigSource() / "keywords.txt"), true));
        qv::bench::big_book_detail::WriteFile(
            d / "big.hhp", "[OPTIONS]\r\nContents file=big.hhc\r\nIndex file=big.hhk\r\n"
                           "Default topic=index.htm\r\nTitle=Big generated manual\r\n"
                           "Language=0x409 English\r\n\r\n[FILES]\r\n" +
                               files);
        return d;
    }();
    return dir;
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

void BM_CopyBigProject(benchmark::State& state) {
    const fs::path out = fs::temp_directory_path() / "qv-bench-authoring-copy";
    BigProject();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        fs::copy(BigProject(), out, fs::copy_options::recursive);
    }
}
void BM_ImportBigProject(benchmark::State& state) {
    const fs::path out = fs::temp_directory_path() / "qv-bench-authoring-imported";
    const std::vector<std::string> arguments = {"import", (BigProject() / "big.hhp").string(), "-o",
                                                out.string()};
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        if (RunProcess(arguments, cpuSeconds) != 0) {
            state.SkipWithError("qvpack import failed");
            return;
        }
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1000 / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_BuildBigBookWithoutCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BuildBigBook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CheckBigSource)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CheckBigBook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyBigProject)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportBigProject)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
