// Layout of generated documents: paragraphs, lists and floats built through the model's
// own operations, laid out at 800 pixels, then again at 640 (a window resize). Sizes of
// 100 KB, 1 MB and 10 MB of text show whether the time grows linearly.

#include "engine/layout/Htmlsubs.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/TextBuffers.h"
#include "platform/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qv;

// Owns the properties handed by reference to blocks and sections, beside the document built from
// them.
struct TBuilt {
    std::unique_ptr<TSectionList> Doc;
    std::vector<std::unique_ptr<TProperties>> Props;
};

// Each TProperties is heap-allocated, so the returned reference stays valid when Props
// reallocates.
TProperties& NewProps(TBuilt& b, const std::string& tag) {
    auto p = std::make_unique<TProperties>();
    p->DefFontName = "Times New Roman";
    p->DefFontSize = 12;
    p->ElemTag = tag;
    b.Props.push_back(std::move(p));
    return *b.Props.back();
}

// Each word carries its own trailing space or punctuation, so appending words makes running text.
const char16_t* const Words[] = {u"the ",     u"viewer ", u"opens ",  u"its ",   u"own ",
                                 u"file, ",   u"finds ",  u"content ", u"at ",    u"end; ",
                                 u"topics ",  u"are ",    u"written ", u"in ",    u"HTML ",
                                 u"with ",    u"small ",  u"style ",   u"sheets. "};

// About `bytes` characters of text in paragraphs of ~600 characters, every tenth
// paragraph a list item and every twentieth a floated box.
TBuilt Build(std::size_t bytes) {
    TBuilt b;
    b.Doc = std::make_unique<TSectionList>();
    TSectionList& doc = *b.Doc;
    TProperties& bodyProps = NewProps(b, "body");
    auto body = std::make_unique<TBodyBlock>(&doc, nullptr, &doc, bodyProps);
    // The raw pointer is taken before the move, since `body` is empty once AddSection takes it.
    TBodyBlock* bodyRaw = body.get();
    doc.AddSection(std::move(body));
    TCellBasic& flow = *bodyRaw->ContentFlow();
    TProperties& para = NewProps(b, "p");
    para.SetValue(TPropIndex::MarginTop, TPropValue(AutoParagraph));
    para.SetValue(TPropIndex::MarginBottom, TPropValue(AutoParagraph));
    TProperties& li = NewProps(b, "li");
    TProperties& floatProps = NewProps(b, "div");
    floatProps.SetByName("float", "left");
    floatProps.SetByName("width", "120px");
    TProperties& bold = NewProps(b, "b");
    bold.SetByName("font-weight", "bold");
    std::size_t total = 0;
    int pos = 0;
    std::size_t w = 0;
    // The float test comes first: n = 19, 39, … become floats and n = 9, 29, … list items. Each
    // kind is therefore one block in twenty.
    for (int n = 0; total < bytes; ++n) {
        TCellBasic* target = &flow;
        std::unique_ptr<TBlock> block;
        if (n % 20 == 19) {
            block = std::make_unique<TBlock>(&doc, nullptr, &flow, floatProps);
        } else if (n % 10 == 9) {
            block = std::make_unique<TBlockLI>(&doc, nullptr, &flow, li, TListKind::Unordered, 1,
                                               1, 0, false);
        } else {
            block = std::make_unique<TBlock>(&doc, nullptr, &flow, para);
        }
        target = block->ContentFlow();
        flow.AddSection(std::move(block));
        // Every section gets the paragraph properties, including those inside list items and
        // floats.
        auto s = std::make_unique<TSection>(&doc, target, para, nullptr, nullptr, true);
        std::size_t len = 0;
        TokenObj token;
        // Stops once 600 characters are reached, so a paragraph can overrun by its last word.
        while (len < 600) {
            const std::u16string_view word = Words[w++ % std::size(Words)];
            token.Clear();
            // `pos` is a running character index over the whole document. It is passed to each
            // token and to Finish, so indices continue across sections.
            token.AddString(word, pos);
            // `w` has already been advanced, so every thirteenth word is set bold, and the font
            // returns to the paragraph's afterwards.
            if (w % 13 == 0) {
                s->ChangeFont(bold);
                s->AddText(token);
                s->ChangeFont(para);
            } else {
                s->AddText(token);
            }
            pos += static_cast<int>(word.size());
            len += word.size();
        }
        s->Finish(pos);
        target->AddSection(std::move(s));
        // The loop ends once total reaches `bytes`; 100 << 10 = 102,400 needs about 171 paragraphs
        // of at least 600 characters.
        total += len;
    }
    return b;
}

void LayoutAt(TSectionList& doc, int width) {
    int maxWidth = 0;
    benchmark::DoNotOptimize(doc.DoLayout(nullptr, 0, width, 600, maxWidth));
}

void BM_Layout(benchmark::State& state) {
    SetScreenPixelsPerInch(96);
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    // Built before the timed loop, so only layout is measured.
    TBuilt b = Build(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        LayoutAt(*b.Doc, 800);
    }
    // Uses the requested size, not the characters actually built, which can be slightly more.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Layout)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_Relayout(benchmark::State& state) {
    SetScreenPixelsPerInch(96);
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    TBuilt b = Build(static_cast<std::size_t>(state.range(0)));
    // The first layout at 800 happens before the loop. Every timed layout is then a change of
    // width, alternating 640 and 800.
    LayoutAt(*b.Doc, 800);
    int width = 640;
    for (auto _ : state) {
        LayoutAt(*b.Doc, width);
        width = width == 640 ? 800 : 640;
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Relayout)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// The same 1 MB with the platform's real fonts: what the viewer pays.
void BM_LayoutRealFonts(benchmark::State& state) {
    SetScreenPixelsPerInch(96);
    // No fixed metrics are installed here, so layout measures with the platform's fonts.
    EnsureGuiApplication();
    TBuilt b = Build(1 << 20);
    for (auto _ : state) {
        LayoutAt(*b.Doc, 800);
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_LayoutRealFonts)->Unit(benchmark::kMillisecond);

// Building (what the parser will do) for comparison with the layout cost.
void BM_Build(benchmark::State& state) {
    SetScreenPixelsPerInch(96);
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    for (auto _ : state) {
        TBuilt b = Build(1 << 20);
        benchmark::DoNotOptimize(b.Doc.get());
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
