// Decoding character references in document text and attribute values. The peer is the
// plain code-page conversion of the same bytes, the floor any decoder pays.

#include "engine/parse/Entities.h"

#include "platform/CodePage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Repeats the plain sentence and the reference run until the text reaches 64 KiB. Without
// references, each run is replaced by as many 'x' characters, so both texts have the same length.
// The runs mix named, decimal and hex references with "&copy" that has no semicolon.
std::string MakeText(bool withReferences) {
    const std::string plain = "The quick brown fox jumps over the lazy dog, again and again. ";
    const std::string refs =
        "Caf&eacute; &amp; cr&egrave;me &#8211; &copy 2024 &#x41;&lt;b&gt; &nbsp;";
    std::string out;
    while (out.size() < 64 * 1024) {
        out += plain;
        out += withReferences ? refs : std::string(refs.size(), 'x');
    }
    return out;
}

void BM_DecodeHtmlText(benchmark::State& state) {
    const std::string text = MakeText(true);
    for (auto _ : state) {
        // The same code page as the plain decode, so the difference between the two is the cost of
        // handling references.
        benchmark::DoNotOptimize(qv::DecodeHtmlText(text, 1252));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DecodeHtmlText);

void BM_DecodeAttributeValue(benchmark::State& state) {
    const std::string text = MakeText(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::DecodeAttributeValue(text, 1252));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DecodeAttributeValue);

void BM_EntityLookup(benchmark::State& state) {
    // "nosuch" makes one lookup in six a miss, and the rest are hits.
    static const char* names[] = {"amp", "eacute", "thetasym", "Agrave", "nosuch", "euro"};
    std::size_t i = 0;
    for (auto _ : state) {
        // i++ % 6 cycles through the six names in order, so hits and misses alternate steadily.
        benchmark::DoNotOptimize(qv::LookupEntity(names[i++ % 6]));
    }
}
BENCHMARK(BM_EntityLookup);

void BM_PlainCodePageDecode(benchmark::State& state) {
    const std::string text = MakeText(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::DecodeCodePage(text, 1252));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PlainCodePageDecode);

} // namespace

BENCHMARK_MAIN();
