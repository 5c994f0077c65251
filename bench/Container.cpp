// Container costs: resolving names in a large directory, and reading a large book entry
// by entry beside the floor of inflating the same streams straight from memory.

#include "container/QVFile.h"
#include "container/RawDeflate.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The process id in the name keeps runs started at the same time from sharing a file; for example,
// stem "qv-bench-20k" under pid 1234 gives "qv-bench-20k-1234" in the temp directory.
std::string TempPath(const char* stem) {
    return (std::filesystem::temp_directory_path() / (std::string(stem) + "-" +
                                                      std::to_string(::getpid())))
        .string();
}

// Draws random words, each followed by a space, until the string reaches `bytes`, so it can
// overrun by the longest word plus its space. The header counts toward the total. The generator is
// passed by reference, so a fixed seed in the caller gives the same pages in every run.
std::string PageText(std::mt19937& rng, std::size_t bytes) {
    static const char* words[] = {"the",    "viewer", "topic",  "<p>",    "index",  "search",
                                  "window", "link",   "</p>\n", "book",   "contents", "page",
                                  "and",    "of",     "<b>",    "</b>",   "print",  "history"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::string s = "<html><head><title>Page</title></head><body>\n";
    while (s.size() < bytes) {
        s += words[pick(rng)];
        s += ' ';
    }
    return s;
}

// 20,000 entries, each with the one-byte body "x", so the directory is most of the file. Names
// spread over 40 folders by i % 40; for example, i = 41 gives "chapter01/topic_00041.htm".
struct TLookupBook {
    std::string Path = TempPath("qv-bench-20k");
    std::vector<std::string> Names;
    TLookupBook() {
        qv::TQVFile w;
        w.Open(Path, -1);
        w.SetCompressionLevel(1);
        for (int i = 0; i < 20000; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "chapter%02d/topic_%05d.htm", i % 40, i);
            Names.emplace_back(name);
            w.AddEntry(name, "Topic", "x");
        }
        w.Close();
    }
    // The books are function-local statics, so the file is removed at program exit.
    ~TLookupBook() { std::remove(Path.c_str()); }
};

void BM_OpenDirectoryOf20000(benchmark::State& state) {
    // Built on the first run of this benchmark, before the timed loop; each iteration then opens
    // the file with a fresh TQVFile.
    static TLookupBook book;
    for (auto _ : state) {
        qv::TQVFile f;
        benchmark::DoNotOptimize(f.Open(book.Path, 0));
    }
}
BENCHMARK(BM_OpenDirectoryOf20000)->Unit(benchmark::kMillisecond);

void BM_LookUpEveryNameOf20000(benchmark::State& state) {
    static TLookupBook book;
    qv::TQVFile f;
    f.Open(book.Path, 0);
    // Each name is looked up with its first letter upper-cased, so every query differs in case
    // from the stored name; for example, "Chapter05/topic_00005.htm".
    std::vector<std::string> asked = book.Names;
    for (auto& n : asked) {
        n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    }
    for (auto _ : state) {
        for (const auto& n : asked) {
            benchmark::DoNotOptimize(f.FindOffset(n));
        }
    }
    // Iterations times 20,000 names, so the reported rate is per lookup.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * asked.size()));
}
BENCHMARK(BM_LookUpEveryNameOf20000)->Unit(benchmark::kMillisecond);

// A 50 MB book of 1,000 pages of 50 KB.
struct TLargeBook {
    std::string Path = TempPath("qv-bench-50mb");
    std::vector<std::string> Names;
    // Each page is also compressed here, for the zlib floor to inflate without going through the
    // file.
    std::vector<std::vector<std::uint8_t>> Streams; // the same deflate streams, in memory
    std::size_t TotalBytes = 0;
    TLargeBook() {
        // The fixed seed makes every run build the same 1,000 pages.
        std::mt19937 rng(42);
        qv::TQVFile w;
        w.Open(Path, -1);
        for (int i = 0; i < 1000; ++i) {
            const std::string page = PageText(rng, 50 * 1024);
            Names.push_back("page" + std::to_string(i) + ".htm");
            w.AddEntry(Names.back(), "", page);
            Streams.push_back(qv::RawDeflate(
                std::span(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()), 9));
            // Counts uncompressed page bytes, at least 1,000 × 51,200. Both read benchmarks report
            // against this total, so their rates compare directly.
            TotalBytes += page.size();
        }
        w.Close();
    }
    ~TLargeBook() { std::remove(Path.c_str()); }
};

// Shared by both read benchmarks, so the 50 MB book is built once per process.
TLargeBook& LargeBook() {
    static TLargeBook book;
    return book;
}

void BM_ReadBookEntryByEntry(benchmark::State& state) {
    TLargeBook& book = LargeBook();
    qv::TQVFile f;
    f.Open(book.Path, 0);
    for (auto _ : state) {
        for (const auto& n : book.Names) {
            // Each name is resolved and its entry read in full; Size() gives DoNotOptimize a value
            // that depends on the read.
            benchmark::DoNotOptimize(f.ReadEntry(n)->Size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.TotalBytes));
}
BENCHMARK(BM_ReadBookEntryByEntry)->Unit(benchmark::kMillisecond);

// The floor: zlib's raw inflate of the same streams from memory into a reused buffer.
void BM_ZlibRawInflateFloor(benchmark::State& state) {
    TLargeBook& book = LargeBook();
    // Pages are at least 51,200 bytes and overrun by at most nine, the length of "contents ". So
    // each page fits in 65,536 bytes and one inflate call can finish it.
    std::vector<std::uint8_t> out(64 * 1024);
    z_stream zs{};
    // Negative window bits select raw deflate with no zlib header, the form RawDeflate writes
    // here.
    inflateInit2(&zs, -15);
    for (auto _ : state) {
        for (const auto& s : book.Streams) {
            // Resetting reuses the inflate state and its window, so no allocation is timed per
            // stream.
            inflateReset(&zs);
            zs.next_in = const_cast<Bytef*>(s.data());
            zs.avail_in = static_cast<uInt>(s.size());
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            benchmark::DoNotOptimize(inflate(&zs, Z_FINISH));
        }
    }
    inflateEnd(&zs);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.TotalBytes));
}
BENCHMARK(BM_ZlibRawInflateFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
