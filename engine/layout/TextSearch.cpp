/*
 * Lower-cases UTF-16 text while keeping one unit per unit. Pure ASCII is mapped directly;
 * otherwise the platform lowering is used on the whole text when it keeps the length, else unit by
 * unit.
 */
#include "engine/layout/TextSearch.h"

#include "platform/TextCompare.h"

namespace qv {

std::u16string LowerSameLength(std::u16string_view text) {
    bool ascii = true;
    for (char16_t c : text) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::u16string out(text);
        for (char16_t& c : out) {
            if (c >= u'A' && c <= u'Z') {
                c = static_cast<char16_t>(c - u'A' + u'a');
            }
        }
        return out;
    }
    std::u16string whole = LowerCase16(text);
    if (whole.size() == text.size()) {
        return whole;
    }
    std::u16string out(text);
    // Each unit is lowered on its own here, and one whose lower case is not a single unit is left
    // as it was.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::u16string one = LowerCase16(text.substr(i, 1));
        if (one.size() == 1) {
            out[i] = one[0];
        }
    }
    return out;
}

} // namespace qv
