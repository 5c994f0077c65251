// Painting pages built from arbitrary bytes: parsed, laid out at a width the first byte
// chooses, then painted into a small window at a few scroll positions, with a selection,
// the dummy caret and a focused link run taken from the bytes as well.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/WindowPaint.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"
#include "platform/Bitmap.h"
#include "platform/TextMetrics.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);
    if (size < 4) {
        return 0;
    }
    const int width = 20 + data[0] * 4;
    const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

    TSectionList doc;
    doc.Styles.Initialize(TDefaultStyleSettings{});
    ParseHtml(text, doc);
    int maxWidth = 0;
    const int height = doc.DoLayout(nullptr, 0, width, 200, maxWidth);
    const int length = doc.StartIndex + doc.Length;
    doc.SelStart = length > 0 ? data[1] % (length + 1) : 0;
    doc.SelEnd = doc.SelStart + data[2] % 64;
    doc.ShowDummyCaret = (data[3] & 1) != 0;
    if ((data[3] & 2) != 0 && !doc.LinkList.empty()) {
        doc.LinkList[data[3] % doc.LinkList.size()]->Focused = true;
    }
    static TBitmap window(160, 120);
    const int step = std::max(1, height / 3);
    for (int y = -50; y <= height; y += step) {
        doc.YOffset = y;
        PaintDocumentWindow(window.Canvas(), doc, TRect{0, 0, 160, 120}, data[3] % 40, 160, 120,
                            maxWidth, height);
    }
    return 0;
}
