/*
 * Builds documents for layout tests through the model's own building calls and lays them out with
 * fixed-metric text. A fixture owns the document, every style record it hands out and a running
 * source position. Tests call Body first, then add blocks with Box and text with Text, each placed
 * into a flow from In. Layout then lays out the whole document and records its height and widest
 * width. ExpectDump compares the dump with a stored file, or rewrites that file when rebaselining.
 */
#pragma once
// Building documents for layout tests through the model's own building operations, laid out
// with the fixed-metrics font: at 12 points every character is 8 pixels wide and lines are
// 16 pixels high (ascent 12, descent 4).

#include "engine/layout/Htmlsubs.h"
#include "engine/layout/LayoutDump.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/TextBuffers.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qv::testing {

using TCss = std::vector<std::pair<const char*, const char*>>;

// Declaration order matters: metrics is constructed before scoped, which is built from it.
class TLayoutTest : public ::testing::Test {
protected:
    // The screen resolution is fixed at 96 pixels per inch before any test builds a style.
    TLayoutTest() : scoped(metrics) { SetScreenPixelsPerInch(96); }

    // A style record for an element; `css` values go through the property conversions.
    TProperties& Props(const std::string& tag, const TCss& css = {}) {
        // Each record is owned by a unique_ptr in props, so the returned reference stays valid for
        // the whole test even as the vector grows.
        auto p = std::make_unique<TProperties>();
        p->DefFontName = "Times New Roman";
        p->DefFontSize = 12;
        p->ElemTag = tag;
        for (const auto& [name, value] : css) {
            // The style sheet parser spreads shorthands; tests spread the few they use.
            const std::string n = name;
            // A shorthand gives every side the same value, so margin 8px sets margin-top, -right,
            // -bottom and -left to 8px each.
            if (n == "margin" || n == "padding") {
                for (const char* side : {"-top", "-right", "-bottom", "-left"}) {
                    p->SetByName(n + side, value);
                }
            } else if (n == "border-width" || n == "border-style") {
                // substr(7) drops "border-", leaving "width" or "style", so the names built are
                // border-top-width, border-top-style and so on.
                const std::string what = n.substr(7);
                for (const char* side : {"border-top", "border-right", "border-bottom", "border-left"}) {
                    p->SetByName(std::string(side) + "-" + what, value);
                }
            } else {
                p->SetByName(name, value);
            }
        }
        props.push_back(std::move(p));
        return *props.back();
    }
    // The default paragraph margin above and below, as the built-in rules give P.
    TProperties& Para(const TCss& css = {}) {
        TProperties& p = Props("p", css);
        // AutoParagraph is set only where the test gave no margin of its own, so an explicit
        // margin in css wins.
        if (!p.IsAssigned(TPropIndex::MarginTop)) {
            p.SetValue(TPropIndex::MarginTop, TPropValue(AutoParagraph));
        }
        if (!p.IsAssigned(TPropIndex::MarginBottom)) {
            p.SetValue(TPropIndex::MarginBottom, TPropValue(AutoParagraph));
        }
        return p;
    }

    // The token's characters are numbered from firstPosition upward.
    static TokenObj Token(std::u16string_view text, int firstPosition) {
        TokenObj t;
        t.AddString(text, firstPosition);
        return t;
    }

    // A text section with `text` ("\b" stands for a line break), finished and added.
    TSection* Text(TCellBasic& flow, std::u16string_view text, TProperties* p = nullptr,
                   bool pre = false) {
        // Returns null when the flow refuses the section, as it does for text that is only spaces.
        std::unique_ptr<TSection> s = MakeText(flow, text, p, pre);
        TSection* raw = s.get();
        return flow.AddSection(std::move(s)) ? raw : nullptr;
    }
    std::unique_ptr<TSection> MakeText(TCellBasic& flow, std::u16string_view text,
                                       TProperties* p = nullptr, bool pre = false) {
        // Without a record of its own, the text gets a fresh "p" record.
        TProperties& props = p != nullptr ? *p : Props("p");
        std::unique_ptr<TSection> s;
        if (pre) {
            s = std::make_unique<TPreFormated>(&doc, &flow, props, nullptr, nullptr, true);
        } else {
            s = std::make_unique<TSection>(&doc, &flow, props, nullptr, nullptr, true);
        }
        AddWithBreaks(*s, text);
        // Finish receives the source position just past the last character, after AddWithBreaks
        // has advanced sourcePos.
        s->Finish(sourcePos);
        return s;
    }
    void AddWithBreaks(TSection& s, std::u16string_view text) {
        std::size_t from = 0;
        // The loop runs one step past the end so the last run is flushed. For "de\bf" from 0, "de"
        // takes 0 and 1, the break takes 2, "f" takes 3 and sourcePos ends at 4. Two breaks in a
        // row add no empty token.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == u'\b') {
                if (i > from) {
                    s.AddText(Token(text.substr(from, i - from), sourcePos));
                    sourcePos += static_cast<int>(i - from);
                }
                if (i < text.size()) {
                    s.AddChar(BreakChar, sourcePos++);
                }
                from = i + 1;
            }
        }
    }

    template <class TB = TBlock, class... A>
    TB* Box(TCellBasic& flow, TProperties& p, A&&... extra) {
        // Extra arguments follow the four shared ones, such as the list kind and numbers for
        // TBlockLI.
        auto b = std::make_unique<TB>(&doc, nullptr, &flow, p, std::forward<A>(extra)...);
        TB* raw = b.get();
        flow.AddSection(std::move(b));
        return raw;
    }
    TBodyBlock* Body(const TCss& css = {}) {
        TProperties& p = Props("body", css);
        if (!p.IsAssigned(TPropIndex::MarginTop)) {
            // The zero margin applies only when margin-top is unassigned, so Body with margin 8px
            // keeps its 8px.
            p.SetByName("margin", "0");
        }
        return Box<TBodyBlock>(doc, p);
    }
    TCellBasic& In(TBlock* b) { return *b->ContentFlow(); }

    // The height and widest width are kept in Height and MaxWidth for the checks; the available
    // height defaults to 600.
    int Layout(int width, int availableHeight = 600) {
        int maxWidth = 0;
        Height = doc.DoLayout(nullptr, 0, width, availableHeight, maxWidth);
        MaxWidth = maxWidth;
        return Height;
    }

    // Compares the dump with tests/engine/data/layout/<name>.txt; QV_REBASELINE=1 rewrites
    // the file instead, so the change shows as a diff.
    void ExpectDump(const std::string& name) {
        const std::string actual = DumpLayout(doc);
        const std::string path =
            std::string(QV_SOURCE_DIR) + "/tests/engine/data/layout/" + name + ".txt";
        const char* rebase = std::getenv("QV_REBASELINE");
        // When rebaselining, the file is overwritten and nothing is compared.
        if (rebase != nullptr && std::string(rebase) == "1") {
            std::ofstream(path, std::ios::binary) << actual;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        // A missing file fails the test and prints the actual dump so it can be saved.
        ASSERT_TRUE(in.good()) << "missing " << path << " (run with QV_REBASELINE=1)\n"
                               << actual;
        std::stringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(actual, expected.str()) << "in " << path;
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
    std::vector<std::unique_ptr<TProperties>> props;
    // Source position for the next character; tests may set it to leave a gap between sections.
    int sourcePos = 0;
    int Height = 0;
    int MaxWidth = 0;
};

} // namespace qv::testing
