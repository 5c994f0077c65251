#include "engine/layout/SectionMeasure.h"

#include "platform/TextMetrics.h"

#include <algorithm>

namespace qv {

std::size_t RunIndexAt(const TSection& s, int pos) {
    auto it = std::upper_bound(s.Fonts.begin(), s.Fonts.end(), pos,
                               [](int p, const auto& run) { return p < run->Pos; });
    return it == s.Fonts.begin() ? 0 : static_cast<std::size_t>(it - s.Fonts.begin()) - 1;
}

std::size_t ObjectIndexFrom(const TSection& s, int pos) {
    auto it = std::lower_bound(s.Images.begin(), s.Images.end(), pos,
                               [](const auto& o, int p) { return o->Pos < p; });
    return static_cast<std::size_t>(it - s.Images.begin());
}

TFloatingObj* ObjectAt(const TSection& s, int pos) {
    const std::size_t i = ObjectIndexFrom(s, pos);
    return (i < s.Images.Count() && s.Images[i]->Pos == pos) ? s.Images[i] : nullptr;
}

int MeasureRange(TSection& s, int from, int to) {
    if (to <= from || s.Fonts.Empty()) {
        return 0;
    }
    int width = 0;
    std::size_t r = RunIndexAt(s, from);
    int i = from;
    while (i < to) {
        TFontObj* run = s.Fonts[r];
        int pieceEnd = to;
        if (r + 1 < s.Fonts.Count()) {
            pieceEnd = std::min(pieceEnd, s.Fonts[r + 1]->Pos);
        }
        if (pieceEnd > i) {
            width += run->Face().TextWidth(
                std::u16string_view(s.Buff).substr(static_cast<std::size_t>(i),
                                                   static_cast<std::size_t>(pieceEnd - i)),
                run->LetterSpacing());
            i = pieceEnd;
        }
        if (r + 1 < s.Fonts.Count()) {
            ++r;
        } else {
            break;
        }
    }
    for (std::size_t k = ObjectIndexFrom(s, from); k < s.Images.Count() && s.Images[k]->Pos < to;
         ++k) {
        const TFloatingObj* obj = s.Images[k];
        if (!obj->IsFloat()) {
            width += obj->FullWidth();
        }
    }
    return width;
}

int HyphenWidth(TSection& s, int pos) {
    if (s.Fonts.Empty()) {
        return 0;
    }
    TFontObj* run = s.Fonts[RunIndexAt(s, pos)];
    return run->Face().TextWidth(u"-", run->LetterSpacing());
}

} // namespace qv
