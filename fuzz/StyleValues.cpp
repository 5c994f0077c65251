// Style values and URLs as pages write them: colours, lengths, font sizes, box values,
// backgrounds, URL combination and image map coordinates.

#include "engine/parse/Attributes.h"
#include "engine/parse/MapItem.h"
#include "engine/parse/StyleUn.h"
#include "engine/parse/UrlHelpers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Splits at the first newline. "red\n1,2" gives a = "red" and b = "1,2", and with no newline b
    // is empty.
    const std::size_t split = text.find('\n');
    const std::string_view a = text.substr(0, split);
    const std::string_view b =
        split == std::string_view::npos ? std::string_view() : text.substr(split + 1);

    // One value is shared by both colour parses, so the second parse starts from what the first
    // left.
    qv::TColorValue color = 0;
    (void)qv::ColorFromString(a, false, color);
    (void)qv::ColorFromString(a, true, color);
    (void)qv::LengthConv(a, true, 300, -1, 16, 8);
    (void)qv::FontConv(a, 12, 12);

    qv::TProperties p;
    // Every property index gets the same text, so each getter below parses arbitrary text whatever
    // property it reads.
    for (int i = 0; i < qv::PropCount; ++i) {
        p.Set(static_cast<qv::TPropIndex>(i), a);
    }
    (void)p.GetBoxValues(640, 480, 16, 8);
    (void)p.GetBackground();
    bool percent = false;
    (void)p.GetTextIndent(percent);
    (void)p.GetLineHeight(18);
    (void)p.GetListStyleImage();
    (void)p.Font();

    (void)qv::Combine(a, b);
    (void)qv::GetBase(a);
    (void)qv::ParseUrl(a);
    (void)qv::HtmlToDos(a);
    (void)qv::HtmlServerToDos(a, b);

    qv::TAttributeList attrs;
    // One area built from the two halves: its shape from a and its coordinates from b, with a
    // fixed HREF and code page 1252.
    attrs.Add(
        std::make_unique<qv::TAttribute>(qv::TSymbol::Shape, "SHAPE", std::string(a), 0, 1252));
    attrs.Add(
        std::make_unique<qv::TAttribute>(qv::TSymbol::Coords, "COORDS", std::string(b), 0, 1252));
    attrs.Add(std::make_unique<qv::TAttribute>(qv::TSymbol::Href, "HREF", "x", 0, 1252));
    qv::TMapItem map;
    map.AddArea(attrs);
    // Probes a 6 by 6 grid, with x and y each taking -2, 5, 12, 19, 26 and 33, negative points
    // included.
    for (int y = -2; y < 40; y += 7) {
        for (int x = -2; x < 40; x += 7) {
            (void)map.GetURL(x, y);
        }
    }
    return 0;
}
