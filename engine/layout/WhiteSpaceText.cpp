#include "engine/layout/WhiteSpaceText.h"

#include "engine/layout/LayoutTypes.h"

#include <algorithm>

namespace qv {

int ColumnAtEnd(std::u16string_view text) {
    constexpr std::size_t kLookBack = 4096;
    const std::size_t from = text.size() > kLookBack ? text.size() - kLookBack : 0;
    for (std::size_t i = text.size(); i > from; --i) {
        if (text[i - 1] == BreakChar) {
            return static_cast<int>(text.size() - i);
        }
    }
    return static_cast<int>(text.size() - from);
}

void ShapeKeptText(const TokenObj& in, TWhiteSpace mode, int column, TokenObj& out, bool preText) {
    const std::u16string_view text = in.Text();
    const char16_t kept = preText ? u' ' : NoBreakSpace;
    const bool wrap = mode == TWhiteSpace::PreWrap;
    const bool keepSpaces = KeepsSpaces(mode);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const std::int32_t at = in.Position(i);
        if (c == u'\n') {
            out.AddUnicodeChar(BreakChar, at);
            column = 0;
        } else if (c == u'\t') {
            // A tab is spaces up to the next stop; under pre-wrap the last may break.
            const int stop = (column / TabColumns + 1) * TabColumns;
            for (; column < stop; ++column) {
                const bool last = column + 1 == stop;
                out.AddUnicodeChar(wrap && last && i + 1 < text.size() ? u' ' : kept, at);
            }
        } else if (c == u' ' && keepSpaces) {
            // A space stays breakable only as the last of its run, inside a line and
            // before more text: breaks there swallow it as browsers do.
            const bool runEnds = i + 1 < text.size() && text[i + 1] != u' ' &&
                                 text[i + 1] != u'\t' && text[i + 1] != u'\n';
            out.AddUnicodeChar(wrap && runEnds && column > 0 ? u' ' : kept, at);
            ++column;
        } else {
            out.AddUnicodeChar(c, at);
            ++column;
        }
    }
}

} // namespace qv
