// Full-text search over a generated book of 10,000 topics (about 100 MB of HTML): through
// the book's search index beside the scan of every topic in the same run, and the scan
// beside its floor (inflating every topic and scanning its bytes for the term with a plain
// case-insensitive comparison). Building and loading the index, with its size against the
// book's. And loading a contents tree of 20,000 nodes.

#include "container/QVFile.h"
#include "navpane/ContentsData.h"
#include "navpane/FTSearch.h"
#include "navpane/SearchIndex.h"

#include "bench/GeneratedContents.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The floor of any search: a plain case-folded byte scan for a term already folded.
bool ContainsFolded(const unsigned char* p, std::size_t n, const std::string& folded,
                    const std::array<std::uint8_t, 256>& fold) {
    for (std::size_t i = 0; i + folded.size() <= n; ++i) {
        std::size_t k = 0;
        while (k < folded.size() && fold[p[i + k]] == static_cast<unsigned char>(folded[k])) {
            ++k;
        }
        if (k == folded.size()) {
            return true;
        }
    }
    return false;
}

constexpr int kTopics = 10000;
constexpr std::size_t kTopicBytes = 10000;

std::string TempPath(const char* stem) {
    return (std::filesystem::temp_directory_path() /
            (std::string(stem) + "-" + std::to_string(::getpid())))
        .string();
}

// A vocabulary of made-up words, so that texts compress and read like prose.
std::vector<std::string> Vocabulary(std::mt19937& rng) {
    static const char* syllables[] = {"ka", "lo", "mi", "te",  "ra",  "so", "vin", "dor", "el",
                                      "qu", "an", "pe", "tus", "ber", "ni", "ox",  "ul",  "ge"};
    std::uniform_int_distribution<int> count(1, 4);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(syllables) - 1);
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        for (int n = count(rng); n > 0; --n) {
            w += syllables[pick(rng)];
        }
        words.push_back(w);
    }
    // Words every query below relies on.
    words.push_back("window");
    words.push_back("printer");
    return words;
}

std::string Topic(std::mt19937& rng, const std::vector<std::string>& words, int index) {
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> roll(0, 99);
    std::string s = "<html><head><title>Topic " + std::to_string(index) +
                    "</title><link rel=\"stylesheet\" href=\"style.css\"></head>\n"
                    "<body bgcolor=\"#FFFFFF\">\n<h1>Topic " +
                    std::to_string(index) + "</h1>\n<p>";
    while (s.size() < kTopicBytes) {
        const int r = roll(rng);
        if (r < 3) {
            s += "</p>\n<p>";
        } else if (r < 5) {
            s += "<a href=\"topic" + std::to_string(pick(rng) % kTopics) + ".htm\">" +
                 words[pick(rng)] + "</a> ";
        } else if (r < 7) {
            s += "<b>" + words[pick(rng)] + "</b> ";
        } else {
            std::string w = words[pick(rng)];
            if (r == 99) {
                w[0] = static_cast<char>(w[0] - 'a' + 'A');
            }
            s += w + ' ';
        }
    }
    s += "</p>\n</body></html>\n";
    return s;
}

// The book as the author's tool writes it: topics, then the search index over them.
struct TSearchBook {
    std::string Path = TempPath("qv-bench-search");
    std::size_t HtmlBytes = 0;
    std::size_t IndexBytes = 0;       // the index entry, inflated
    std::size_t IndexDeflated = 0;    // what it adds to the book file
    std::size_t BookBytesNoIndex = 0; // the book file without it
    double IndexBuildMs = 0;
    TSearchBook() {
        std::mt19937 rng(20261212);
        const std::vector<std::string> words = Vocabulary(rng);
        qv::TQVFile w;
        w.Open(Path, -1);
        w.SetCompressionLevel(6);
        std::vector<qv::TIndexSourceTopic> topics;
        for (int i = 0; i < kTopics; ++i) {
            const std::string html = Topic(rng, words, i);
            HtmlBytes += html.size();
            topics.push_back(
                {"topic" + std::to_string(i) + ".htm", "Topic " + std::to_string(i), html});
            w.AddEntry(topics.back().Name, topics.back().Title, html);
        }
        w.AddEntry("style.css", "", "body { color: black; }");
        BookBytesNoIndex = static_cast<std::size_t>(std::filesystem::file_size(Path));
        const auto start = std::chrono::steady_clock::now();
        const std::string index = qv::BuildSearchIndex(topics, 0);
        IndexBuildMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        IndexBytes = index.size();
        w.AddEntry(qv::kSearchIndexEntry, "", index);
        IndexDeflated =
            static_cast<std::size_t>(std::filesystem::file_size(Path)) - BookBytesNoIndex;
        w.Close();
    }
    ~TSearchBook() { std::remove(Path.c_str()); }
};

const TSearchBook& Book() {
    static const TSearchBook book;
    return book;
}

// The queries: a term found in no topic (every byte of every topic is scanned), a term
// found early in most topics, two absent alternatives, and a phrase.
const char* const kQueries[] = {"zyxwvut", "window", "zyxwvut qqqq", "\"window printer\""};

void BM_SearchTopics(benchmark::State& state) {
    const TSearchBook& book = Book();
    qv::TQVFile file;
    file.Open(book.Path, 0);
    const char* query = kQueries[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results = qv::SearchTopics(file, query);
        found = results ? results->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::string(query) + ": " + std::to_string(found) + " topics");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.HtmlBytes));
}
BENCHMARK(BM_SearchTopics)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same queries through the book's index (loaded once, as the Search page keeps it).
void BM_SearchTopicsIndexed(benchmark::State& state) {
    const TSearchBook& book = Book();
    qv::TQVFile file;
    file.Open(book.Path, 0);
    const auto index = qv::TSearchIndex::Load(file);
    if (!index) {
        state.SkipWithError("the index did not load");
        return;
    }
    qv::TSearchOptions options;
    options.Index = index.get();
    options.Ranked = state.range(1) != 0;
    const char* query = kQueries[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results = qv::SearchTopics(file, query, {}, options);
        found = results ? results->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::string(query) + (options.Ranked ? " ranked" : "") + ": " +
                   std::to_string(found) + " topics");
}
BENCHMARK(BM_SearchTopicsIndexed)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Loading the index at the first search: inflating the entry and checking it.
void BM_SearchIndexLoad(benchmark::State& state) {
    const TSearchBook& book = Book();
    qv::TQVFile file;
    file.Open(book.Path, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::TSearchIndex::Load(file));
    }
    state.counters["index_MB"] = static_cast<double>(book.IndexBytes) / 1e6;
}
BENCHMARK(BM_SearchIndexLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Building the index, as the author's tool does once per build; its size inflated and as
// it adds to the book, against the book's HTML and the book file without it.
void BM_SearchIndexBuild(benchmark::State& state) {
    const TSearchBook& book = Book();
    for (auto _ : state) {
        state.SetIterationTime(book.IndexBuildMs / 1000.0);
    }
    state.counters["html_MB"] = static_cast<double>(book.HtmlBytes) / 1e6;
    state.counters["book_MB"] = static_cast<double>(book.BookBytesNoIndex) / 1e6;
    state.counters["index_MB"] = static_cast<double>(book.IndexBytes) / 1e6;
    state.counters["index_in_book_MB"] = static_cast<double>(book.IndexDeflated) / 1e6;
}
BENCHMARK(BM_SearchIndexBuild)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same topics inflated one by one and scanned for the first term with nothing but a
// case-folding byte comparison: no tags, no body tag, no second term, no sorting.
void BM_FloorInflateAndScan(benchmark::State& state) {
    const TSearchBook& book = Book();
    qv::TQVFile file;
    file.Open(book.Path, 0);
    const std::string term = qv::SplitQuery(kQueries[state.range(0)]).front();
    const auto& fold = qv::CaseFoldTable();
    std::string folded;
    for (const char c : term) {
        folded += static_cast<char>(fold[static_cast<unsigned char>(c)]);
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (int j = 0; j < file.EntryCount(); ++j) {
            const qv::TMemoryStream* data =
                file.ReadEntryAt(file.Entries()[static_cast<std::size_t>(j)].Offset);
            if (ContainsFolded(data->Data(), data->Size(), folded, fold)) {
                ++found;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(term + ": " + std::to_string(found) + " topics");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.HtmlBytes));
}
BENCHMARK(BM_FloorInflateAndScan)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Inflating alone, to show how much of either figure is the container's.
void BM_FloorInflateOnly(benchmark::State& state) {
    const TSearchBook& book = Book();
    qv::TQVFile file;
    file.Open(book.Path, 0);
    for (auto _ : state) {
        for (int j = 0; j < file.EntryCount(); ++j) {
            benchmark::DoNotOptimize(
                file.ReadEntryAt(file.Entries()[static_cast<std::size_t>(j)].Offset)->Size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.HtmlBytes));
}
BENCHMARK(BM_FloorInflateOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The scans alone, over the first 1,000 topics already inflated: FindIn beside the plain
// case-folding comparison of the floor above.
struct TInflatedTopics {
    std::vector<std::string> Texts;
    std::size_t Bytes = 0;
    TInflatedTopics() {
        qv::TQVFile file;
        file.Open(Book().Path, 0);
        for (int j = 0; j < 1000; ++j) {
            Texts.push_back(file.ReadEntry("topic" + std::to_string(j) + ".htm")->ToString());
            Bytes += Texts.back().size();
        }
    }
};

const TInflatedTopics& Inflated() {
    static const TInflatedTopics topics;
    return topics;
}

void BM_ScanFindIn(benchmark::State& state) {
    const auto& topics = Inflated();
    const qv::TFTSearch search(qv::SplitQuery(kQueries[state.range(0)]).front());
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& t : topics.Texts) {
            found += search.FindIn(t) != qv::TFTSearch::npos;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * topics.Bytes));
}
BENCHMARK(BM_ScanFindIn)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_ScanFloor(benchmark::State& state) {
    const auto& topics = Inflated();
    const std::string term = qv::SplitQuery(kQueries[state.range(0)]).front();
    const auto& fold = qv::CaseFoldTable();
    std::string folded;
    for (const char c : term) {
        folded += static_cast<char>(fold[static_cast<unsigned char>(c)]);
    }
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& t : topics.Texts) {
            if (ContainsFolded(reinterpret_cast<const unsigned char*>(t.data()), t.size(), folded,
                               fold)) {
                ++found;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * topics.Bytes));
}
BENCHMARK(BM_ScanFloor)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

std::string Contents20000() {
    return qv::bench::GeneratedContents(20000);
}

void BM_LoadContents20000(benchmark::State& state) {
    const std::string bytes = Contents20000();
    for (auto _ : state) {
        qv::TContentsTree tree;
        tree.Load(bytes);
        benchmark::DoNotOptimize(tree.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadContents20000)->Unit(benchmark::kMillisecond);

// Synchronising with a topic that only the last node names: the whole tree is walked.
void BM_FindTopicNodeLastOf20000(benchmark::State& state) {
    qv::TContentsTree tree;
    tree.Load(Contents20000());
    const std::string topic = tree.Node(tree.Count() - 1).Topic;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.TopicNodeFor(-1, topic));
    }
}
BENCHMARK(BM_FindTopicNodeLastOf20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
