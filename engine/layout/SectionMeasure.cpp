/*
 * Measures and maps positions inside a section's text buffer. Fonts holds runs sorted by start
 * offset, and Images holds objects sorted by offset, so the lookups binary-search them.
 * MeasureRange combines run widths with inline object and form control widths. XP maps buffer
 * offsets to source positions piece by piece, and that mapping drives SourcePosOf and
 * IndexOfSourcePos.
 */
#include "engine/layout/SectionMeasure.h"

#include "engine/layout/FormControls.h"
#include "platform/TextMetrics.h"

#include <algorithm>

namespace qv {

std::size_t RunIndexAt(const TSection& s, int pos) {
    auto it = std::upper_bound(s.Fonts.begin(), s.Fonts.end(), pos,
                               [](int p, const auto& run) { return p < run->Pos; });
    // Example: runs starting at 0, 5 and 12 with pos 7 give upper_bound at 12, so run 1. A pos
    // before the first run gives 0.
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
            // Each piece stops at the next run's start. Example: runs at 0 and 5, range 3..8
            // measure 3..5 in run 0, then 5..8 in run 1; after the last run the loop stops.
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
        // Floating objects sit outside the line, so only inline ones add width here.
        if (!obj->IsFloat()) {
            width += obj->FullWidth();
        }
    }
    for (std::size_t k = ControlIndexFrom(s, from);
         k < s.FormControls.size() && s.FormControls[k]->Pos < to; ++k) {
        width += s.FormControls[k]->FullWidth();
    }
    return width;
}

int TSection::SourcePosOf(int index) const {
    const int i = index - StartIndex;
    if (i < 0 || i >= static_cast<int>(Buff.size()) || XP.empty()) {
        return -1;
    }
    auto it = std::upper_bound(XP.begin(), XP.end(), i,
                               [](int p, const IndexObj& x) { return p < x.Pos; });
    const IndexObj& x = *(it - 1);
    // Within a piece, source positions advance one for one. Example: XP {0,100},{10,150} and
    // offset 12 give 150 + 2 = 152.
    return x.Index + (i - x.Pos);
}

int TSection::IndexOfSourcePos(int sourcePosition, bool backwards) const {
    const int len = static_cast<int>(Buff.size());
    if (backwards) {
        for (std::size_t k = XP.size(); k-- > 0;) {
            const int end = k + 1 < XP.size() ? XP[k + 1].Pos : len;
            if (XP[k].Index <= sourcePosition) {
                // Backwards takes the last piece starting at or before the position and clamps to
                // its last character. Example: XP {0,100},{10,150}, length 20, position 120 gives
                // StartIndex + 9.
                return StartIndex + XP[k].Pos +
                       std::min(end - XP[k].Pos - 1, sourcePosition - XP[k].Index);
            }
        }
        return -1;
    }
    for (std::size_t k = 0; k < XP.size(); ++k) {
        const int end = k + 1 < XP.size() ? XP[k + 1].Pos : len;
        if (sourcePosition <= XP[k].Index + (end - XP[k].Pos) - 1) {
            // Forwards takes the first piece that ends at or after the position, so a gap maps to
            // that piece's first character. With the same XP, 120 gives StartIndex + 10.
            return StartIndex + XP[k].Pos + std::max(0, sourcePosition - XP[k].Index);
        }
    }
    return -1;
}

bool TSection::CharAt(int index, char16_t& ch, TIDObject*& object) {
    const int i = index - StartIndex;
    if (i < 0 || i >= static_cast<int>(Buff.size())) {
        return false;
    }
    ch = Buff[static_cast<std::size_t>(i)];
    object = ch == ImageChar ? ObjectAt(*this, i) : nullptr;
    return true;
}

int TSection::LineTopOf(int offset) const {
    int y = LayoutY;
    for (const LineRec* line : Ptrs(Lines)) {
        // Lines with no characters are skipped for the match but still add their advance; an
        // offset past every line returns the section top.
        if (line->Ln > 0 && offset < line->Start + line->Ln) {
            return y;
        }
        y += line->Advance();
    }
    return LayoutY;
}

int HyphenWidth(TSection& s, int pos) {
    if (s.Fonts.Empty()) {
        return 0;
    }
    TFontObj* run = s.Fonts[RunIndexAt(s, pos)];
    return run->Face().TextWidth(u"-", run->LetterSpacing());
}

} // namespace qv
