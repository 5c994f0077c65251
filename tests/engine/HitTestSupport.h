#pragma once
// Pages parsed and laid out with the fixed-metrics font and no body margins, for the
// pointer, selection and find tests: at the default size every character is 8 pixels
// wide and a line 16 pixels high, so positions are plain arithmetic.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"
#include "platform/Bitmap.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::testing {

class TPageTest : public ::testing::Test {
protected:
    TPageTest() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        events.MarginWidth = 0;
        events.MarginHeight = 0;
    }

    void Parse(const std::string& html, int width = 400) {
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(html, doc, events);
        int maxWidth = 0;
        doc.DoLayout(nullptr, 0, width, 600, maxWidth);
    }

    struct THit {
        int Index = -1;
        int X = 0;
        int Y = 0;
        int Height = 0;
        bool InText = false;
    };
    THit At(int x, int y) {
        THit h;
        h.Index = doc.CharIndexAt(Canvas(), x, y, h.X, h.Y, h.Height, h.InText);
        return h;
    }
    // The document index of the first occurrence of `text`.
    int IndexOf(const std::u16string& text) { return doc.FindForward(0, text, true); }
    TCanvas& Canvas() { return bitmap.Canvas(); }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
    THtmlParseEvents events;
    TBitmap bitmap{4, 4};
};

} // namespace qv::testing
