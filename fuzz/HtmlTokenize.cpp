// HTML source as a page may hold it: every symbol is read to the end, with STYLE content
// going to the style sheet parser, includes answered, and a META-style switch to EUC-JP.
// The first byte picks the reader's flags so that each path gets its share of inputs.

#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/IDNameList.h"
#include "engine/parse/Properties.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    std::string page(reinterpret_cast<const char*>(data) + 1, size - 1);

    qv::THtmlTokenizer reader;
    qv::TIDNameList ids;
    qv::TStyleList styles;
    qv::TProperties bottom;
    static const int kCodePages[] = {1252, 65001, 932, 1251};
    bottom.AssignCodePage(kCodePages[(flags >> 4) & 3]);
    reader.IDNames = &ids;
    reader.Prescan = (flags & 1) != 0;
    reader.NoComment = (flags & 2) != 0;
    std::size_t includedBytes = 0;
    if ((flags & 4) != 0) {
        // Answers with text that holds markup and a further directive.
        reader.OnInclude = [&includedBytes](const std::string& command,
                                            const std::vector<std::string>& params,
                                            std::string& included) {
            included = "<b>" + command + "</b><!--#" + command + " x=1 -->";
            for (const auto& p : params) {
                included += p;
            }
            includedBytes += included.size();
        };
    }
    reader.OnProgress = [](double fraction) {
        if (fraction < 0 || fraction > 1.0001) {
            std::abort();
        }
    };
    const std::size_t pageSize = page.size();
    try {
        reader.Prepare(std::move(page), &bottom);
        reader.ReadChar();
        for (std::size_t n = 0;; ++n) {
            if (n > 2 * (pageSize + includedBytes) + 16) {
                std::abort(); // a symbol that consumed nothing: the reader would hang
            }
            reader.ReadSymbol();
            if (reader.Symbol() == qv::TSymbol::EndOfInput) {
                break;
            }
            if (reader.Symbol() == qv::TSymbol::Style) {
                qv::ParseStyleElement(styles, reader);
            } else if (reader.Symbol() == qv::TSymbol::Meta && (flags & 8) != 0) {
                reader.ConvertRestFromEucJp();
            } else if (reader.Symbol() == qv::TSymbol::Script) {
                reader.ReadChar();
            }
            for (const auto& a : reader.Attributes()) {
                if (a->Symbol == qv::TSymbol::Style) {
                    (void)reader.Attributes().GetStyle();
                    break;
                }
            }
        }
    } catch (const qv::EParseError&) {
    }
    return 0;
}
