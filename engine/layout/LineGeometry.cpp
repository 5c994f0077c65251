/*
 * Rebuilds the advance of each character of a laid-out line from the section's font runs, objects,
 * form controls and the line's justification extra. Line tops are not stored, so both line lookups
 * add up line advances from the section's LayoutY. ObjectBox reads a float's position straight
 * from the object; for an inline object it finds the line with LineOfOffset, sums the advances
 * before it from LineLeft, and places it vertically from the baseline.
 */
#include "engine/layout/LineGeometry.h"

#include "engine/layout/FormControls.h"
#include "engine/layout/InlineAlign.h"
#include "engine/layout/SectionMeasure.h"
#include "platform/TextMetrics.h"

#include <algorithm>
#include <climits>

namespace qv {

TLineAt LineAtY(const TSection& s, int y) {
    int top = s.LayoutY;
    if (y < top) {
        return {};
    }
    bool reached = false; // y lay in an empty line: the next line with characters answers
    for (std::size_t i = 0; i < s.Lines.Count(); ++i) {
        const LineRec* line = s.Lines[i];
        const int bottom = top + line->Advance();
        // Once y falls inside a line, reached stays true, so an empty line defers to the next line
        // with characters; if none follows, the result is empty.
        reached = reached || y < bottom;
        if (reached && line->Ln > 0) {
            return {line, top, i};
        }
        top = bottom;
    }
    return {};
}

TLineAt LineOfOffset(const TSection& s, int offset) {
    int top = s.LayoutY;
    for (std::size_t i = 0; i < s.Lines.Count(); ++i) {
        const LineRec* line = s.Lines[i];
        // Empty lines never match, but their advance still moves top so later tops stay right.
        if (line->Ln > 0 && offset >= line->Start && offset < line->Start + line->Ln) {
            return {line, top, i};
        }
        top += line->Advance();
    }
    return {};
}

void LineAdvances(TSection& s, const LineRec& line, std::vector<int>& advances) {
    const int len = static_cast<int>(s.Buff.size());
    // Clamping keeps a line that runs past the buffer from indexing outside it; a range that comes
    // out empty gives no advances.
    const int start = std::clamp(line.Start, 0, len);
    const int end = std::clamp(line.Start + line.Ln, start, len);
    advances.assign(static_cast<std::size_t>(end - start), 0);
    if (end == start || s.Fonts.Empty()) {
        return;
    }
    std::vector<int> partial;
    std::size_t r = RunIndexAt(s, start);
    int i = start;
    while (i < end) {
        // Moves r forward to the last run that starts at or before i.
        while (r + 1 < s.Fonts.Count() && s.Fonts[r + 1]->Pos <= i) {
            ++r;
        }
        int pieceEnd = end;
        if (r + 1 < s.Fonts.Count()) {
            pieceEnd = std::min(pieceEnd, s.Fonts[r + 1]->Pos);
        }
        // Even if the next run starts at i, the piece takes at least one character, so the loop
        // always progresses.
        pieceEnd = std::max(pieceEnd, i + 1);
        TFontObj* run = s.Fonts[r];
        const std::u16string_view piece = std::u16string_view(s.Buff).substr(
            static_cast<std::size_t>(i), static_cast<std::size_t>(pieceEnd - i));
        // With unlimited width Fit gives the cumulative extents of the piece; differencing them
        // gives each character's own advance, so 7, 14, 22 become 7, 7, 8.
        run->Face().Fit(piece, INT_MAX, run->LetterSpacing(), nullptr, &partial);
        int previous = 0;
        for (std::size_t k = 0; k < partial.size() && k < piece.size(); ++k) {
            advances[static_cast<std::size_t>(i - start) + k] = partial[k] - previous;
            previous = partial[k];
        }
        i = pieceEnd;
    }
    for (std::size_t k = ObjectIndexFrom(s, start); k < s.Images.Count() && s.Images[k]->Pos < end;
         ++k) {
        const TFloatingObj* obj = s.Images[k];
        // Objects before the line start are skipped; a float takes no room in the line, while an
        // inline object's placeholder takes its FullWidth.
        if (obj->Pos >= start) {
            advances[static_cast<std::size_t>(obj->Pos - start)] =
                obj->IsFloat() ? 0 : obj->FullWidth();
        }
    }
    for (std::size_t k = ControlIndexFrom(s, start);
         k < s.FormControls.size() && s.FormControls[k]->Pos < end; ++k) {
        const TFormControlObj* control = s.FormControls[k];
        if (control->Pos >= start) {
            advances[static_cast<std::size_t>(control->Pos - start)] = control->FullWidth();
        }
    }
    // Extra 7 over 3 spaces gives 3, 2, 2. The loop stops before the last character, so a trailing
    // space gets no extra.
    if (line.SpaceCount > 0 && line.Extra != 0) {
        const int each = line.Extra / line.SpaceCount;
        int remainder = line.Extra % line.SpaceCount;
        for (int k = start; k < end - 1; ++k) {
            const char16_t c = s.Buff[static_cast<std::size_t>(k)];
            if (c == u' ' || c == NoBreakSpace) {
                int& a = advances[static_cast<std::size_t>(k - start)];
                a += each;
                if (remainder > 0) {
                    ++a;
                    --remainder;
                }
            }
        }
    }
}

TRect ObjectBox(TSection& s, const TFloatingObj& object) {
    // A float sits at its stored FloatX and LineY, moved in by its left and top spaces.
    if (object.IsFloat()) {
        const int left = s.LayoutX + object.FloatX + object.HSpaceL;
        const int top = object.LineY + object.VSpaceT;
        return {left, top, left + object.ImageWidth, top + object.ImageHeight};
    }
    const TLineAt at = LineOfOffset(s, object.Pos);
    // An object whose position lies in no line with characters gets an empty rectangle.
    if (at.Line == nullptr) {
        return {};
    }
    const LineRec& line = *at.Line;
    std::vector<int> advances;
    LineAdvances(s, line, advances);
    int left = LineLeft(s, line) + object.HSpaceL;
    // Adds the advances of the line's characters before the object, stopping at the end of the
    // advances.
    for (int k = 0; k < object.Pos - line.Start && k < static_cast<int>(advances.size()); ++k) {
        left += advances[static_cast<std::size_t>(k)];
    }
    const int baseline = at.Top + line.SpaceBefore + line.LineHt - line.Descent;
    // The top comes from the line's baseline, computed as in painting, plus the object's offset
    // from that baseline.
    const int top = baseline + ObjectTopFromBaseline(s, object, line);
    return {left, top, left + object.ImageWidth, top + object.ImageHeight};
}

} // namespace qv
