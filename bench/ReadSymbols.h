#pragma once
// Reads a page into symbols as the parser's reading loop does: style elements parsed into
// `styles`, script text skipped. Returns the number of symbols read.

#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Properties.h"
#include "engine/parse/ScriptText.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"

#include <cstddef>
#include <string>

namespace qv::bench {

inline std::size_t ReadSymbols(THtmlTokenizer& reader, const std::string& text, TStyleList& styles,
                               TProperties* bottom = nullptr) {
    reader.Prepare(text, bottom);
    reader.ReadChar();
    std::size_t symbols = 0;
    for (reader.ReadSymbol(); reader.Symbol() != TSymbol::EndOfInput; reader.ReadSymbol()) {
        ++symbols;
        if (reader.Symbol() == TSymbol::Style) {
            ParseStyleElement(styles, reader);
        } else if (reader.Symbol() == TSymbol::Script) {
            (void)ReadScriptText(reader);
        }
    }
    return symbols;
}

} // namespace qv::bench
