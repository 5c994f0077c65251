// Character references and declared character sets from arbitrary bytes. The first byte
// picks the code page, so single-byte, double-byte and UTF-8 paths all get exercised.

#include "engine/parse/Charsets.h"
#include "engine/parse/Entities.h"
#include "engine/parse/TextBuffers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static constexpr int kCodePages[] = {1252, 1251, 932, 936, 949, 950, 65001, 0, 874, 1255};
    // The first byte modulo the table size picks the code page and is then left out of the text;
    // for example, 23 % 10 = 3 picks 949.
    const int codePage = kCodePages[data[0] % std::size(kCodePages)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    (void)qv::DecodeHtmlText(text, codePage);
    (void)qv::DecodeAttributeValue(text, codePage);
    (void)qv::InterpretCharSetDeclaration(text);
    // Each '&' is scanned from its own position. A reference claiming more bytes than remain from
    // there traps; i is always below size, so the subtraction cannot underflow.
    for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
        const qv::TReference ref = qv::ScanReference(text.substr(i));
        if (ref.Length > text.size() - i) {
            __builtin_trap();
        }
    }

    // Each byte is added with its index as its position. After AddCollection the token must hold
    // exactly one position per character, or the run traps.
    qv::TCharCollection bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes.Add(text[i], static_cast<std::int32_t>(i));
    }
    qv::TokenObj token;
    token.AddCollection(bytes, codePage);
    if (token.AllPositions().size() != token.Length()) {
        __builtin_trap();
    }
    return 0;
}
