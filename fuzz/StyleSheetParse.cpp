// Style sheet text as a linked sheet, as the content of a STYLE element and as a STYLE
// attribute. The first byte chooses the base against which url(...) is resolved.

#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Properties.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::string_view kBases[] = {"", "http://host/dir/", "css\\", "\\\\server\\s\\"};
    const std::string_view base = kBases[data[0] & 3];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    qv::TStyleList linked;
    qv::ParseStyleSheetText(linked, text, base);

    qv::TStyleList element;
    qv::THtmlTokenizer reader;
    std::string page = "<style>";
    page.append(text);
    reader.Prepare(std::move(page));
    reader.ReadChar();
    try {
        reader.ReadSymbol();
        if (reader.Symbol() == qv::TSymbol::Style) {
            qv::ParseStyleElement(element, reader);
        }
    } catch (const qv::EParseError&) {
    }

    qv::TProperties inlineRecord;
    qv::ParseInlineStyle(text, inlineRecord);
    (void)qv::SelectorKey(text, linked);
    return 0;
}
