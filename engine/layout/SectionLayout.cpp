// Breaking a section into lines at a width, with floats placed through the indent manager.

#include "engine/layout/Block.h"
#include "engine/layout/FormControls.h"
#include "engine/layout/InlineAlign.h"
#include "engine/layout/InlineBlockObj.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/SectionMeasure.h"
#include "engine/layout/SpecialBlocks.h"
#include "platform/TextMetrics.h"

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <vector>

namespace qv {

// Turns one section's buffer into LineRec entries appended to S.Lines, moving Y down from the
// place's top and adding each line's advance to S.Height. Run drives the loop: Fit counts the
// characters that fit, ChooseBreak moves the end to a break opportunity, and FinishLine sizes,
// aligns and records the line. Floats are handed to the indent manager so later lines see narrower
// edges.
class TLineBuilder {
public:
    // The indent manager is taken from at.Indents without a check, so the place must carry one;
    // Len stays the buffer size for the builder's lifetime.
    TLineBuilder(TSection& section, const TLayoutPlace& at, bool wrap)
        : S(section), At(at), Im(*at.Indents), Wrap(wrap), Len(static_cast<int>(section.Buff.size())),
          Y(at.Y) {}

    int Run(int& maxWidth);

private:
    bool IsSpace(int i) const { return i < Len && S.Buff[static_cast<std::size_t>(i)] == u' '; }
    char16_t Ch(int i) const { return S.Buff[static_cast<std::size_t>(i)]; }
    char Flag(int i) const { return S.Brk[static_cast<std::size_t>(i)]; }
    int NextBreakChar(int from);
    int NextObjectPos(int from);
    // Only the section's first line is shifted by the first-line indent, which Run sets before any
    // line is built.
    int LeftEdge(bool first) const { return Im.LeftSide(Y) + (first ? Indent : 0); }
    int Fit(int start, int remaining, bool first);
    void PlaceFloat(TFloatingObj& obj, int y);
    void AddEmptyLine(int start, int height);
    void FinishLine(int start, int n, bool first, bool last);
    int TakeSpaces(int end) const {
        while (end < Len && Ch(end) == u' ') {
            ++end;
        }
        return end;
    }
    int ChooseBreak(int start, int n, bool forced, bool& restart);

    TSection& S;
    const TLayoutPlace& At;
    IndentManager& Im;
    bool Wrap;
    int Len;
    int Y;
    int Indent = 0;
    int FloatBottom = 0;
    int BreakCache = -1; // the next line break found (Len: none)
    std::vector<TFloatingObj*> Pending; // floats met after other content on this line
    // Floats already in the indent manager: a line fitted again (below a float edge) must
    // not place them a second time.
    std::unordered_set<const TFloatingObj*> Placed;
    // Widest line seen, seeded from the caller's value in Run and handed back there.
    int MaxWidth = 0;
    int WidestChar = 0; // widest character of any run, letter spacing included
};

// Returns the index of the next BreakChar at or after from, or Len when none remains. Example:
// with a BreakChar at 2 and Len 5, a call from 0 scans to 2 and caches it; a call from 1 returns 2
// at once; a call from 3 scans on and returns 5.
int TLineBuilder::NextBreakChar(int from) {
    // Lines only move forward, and no break lies between an earlier start and the break
    // found from it, so the search resumes where it stopped: linear over the section.
    if (BreakCache >= from) {
        return BreakCache;
    }
    int i = from;
    while (i < Len && Ch(i) != BreakChar) {
        ++i;
    }
    BreakCache = i;
    return i;
}

// Position of the next inline image or form control at or after from, whichever comes first; Len
// stands for no image left. Fit cuts text pieces here so each object's character starts its own
// step of the loop.
int TLineBuilder::NextObjectPos(int from) {
    const std::size_t k = ObjectIndexFrom(S, from);
    const int image = k < S.Images.Count() ? S.Images[k]->Pos : Len;
    return std::min(image, from + CharsToNextControl(S, from));
}

// Records where a float sits: LineY, and FloatX relative to the section's LayoutX. A left float
// sits at the current left side and narrows the rows from y to its bottom up to its right edge; a
// right float sits flush with the right side and narrows from its left edge. FloatBottom keeps the
// lowest bottom, which Run returns so paint height covers floats hanging below the text.
void TLineBuilder::PlaceFloat(TFloatingObj& obj, int y) {
    Placed.insert(&obj);
    obj.LineY = y;
    const int bottom = y + obj.FullHeight();
    if (obj.Align == AlignFloatLeft) {
        const int x = Im.LeftSide(y);
        obj.FloatX = x - S.LayoutX;
        Im.AddLeftFloat(x + obj.FullWidth(), y, bottom);
    } else {
        const int x = Im.RightSide(y) - obj.FullWidth();
        obj.FloatX = x - S.LayoutX;
        Im.AddRightFloat(x, y, bottom);
    }
    FloatBottom = std::max(FloatBottom, bottom);
}

// Counts the characters from start that fit on the line at Y, at most remaining; a float placed
// here narrows width for the rest of the count. The result may be 0 when nothing fits, which Run
// handles.
int TLineBuilder::Fit(int start, int remaining, bool first) {
    int limit = remaining;
    bool breakLimited = false;
    const int br = NextBreakChar(start);
    if (br < start + remaining) {
        // A line break at the very start becomes a line of its own, one character long.
        if (br == start) {
            return 1;
        }
        limit = br - start;
        breakLimited = true;
    }
    const int left = LeftEdge(first);
    int width = Im.RightSide(Y) - left;
    int count = 0;
    // Fast path: when every character could be as wide as WidestChar and still fit, nothing is
    // measured. Example: width 600, limit 40, WidestChar 12 gives 480, so all 40 count. The
    // product is taken in long long so a long section cannot overflow it.
    if (first && S.Images.Empty() && S.FormControls.empty() &&
        static_cast<long long>(width) >= static_cast<long long>(limit) * WidestChar) {
        count = limit;
    } else {
        int used = 0;
        int content = 0; // characters counted other than floats
        int i = start;
        const int end = start + limit;
        std::size_t r = RunIndexAt(S, start);
        bool stop = false;
        while (i < end && !stop) {
            const char16_t c = Ch(i);
            if (c == ImageChar) {
                if (TFloatingObj* obj = ObjectAt(S, i)) {
                    if (obj->IsFloat()) {
                        // A float placed on an earlier fit of this same line takes no width now;
                        // it is only counted.
                        if (Placed.count(obj) != 0) {
                            ++count;
                            ++i;
                            continue;
                        }
                        obj->LineY = Y;
                        // A float before any content goes on this line's own Y: if it fits the
                        // width left it is placed and the line narrows; if not, it is still placed
                        // alone when no wider row lies below; otherwise the line stops before it
                        // so Run can move down.
                        if (content == 0) {
                            if (obj->FullWidth() <= width - used) {
                                PlaceFloat(*obj, Y);
                                width -= obj->FullWidth();
                                ++count;
                                ++i;
                                continue;
                            }
                            if (count == 0 && Im.NextWiderY(Y) <= Y) {
                                PlaceFloat(*obj, Y);
                                return 1;
                            }
                            break;
                        }
                        // After content, the float waits in Pending and FinishLine places it below
                        // this line.
                        Pending.push_back(obj);
                        ++count;
                        ++i;
                        continue;
                    }
                    // A non-float image takes its full width inline, or ends the line when it
                    // would overflow.
                    if (used + obj->FullWidth() > width) {
                        break;
                    }
                    used += obj->FullWidth();
                    ++count;
                    ++content;
                    ++i;
                    continue;
                }
            }
            if (c == FormControlChar) {
                if (const TFormControlObj* ctl = ControlAt(S, i)) {
                    if (used + ctl->FullWidth() > width) {
                        break;
                    }
                    used += ctl->FullWidth();
                    ++count;
                    ++content;
                    ++i;
                    continue;
                }
            }
            // Moves r to the run covering i; runs are ordered by Pos, so r only moves forward
            // along the line.
            while (r + 1 < S.Fonts.Count() && S.Fonts[r + 1]->Pos <= i) {
                ++r;
            }
            // A text piece ends at the line limit, the next object or control, or the next font
            // run, so each piece is measured with one face. When an object position sits at i,
            // pieceEnd becomes i + 1 so the piece is never empty.
            int pieceEnd = std::min(end, NextObjectPos(i));
            if (pieceEnd == i) {
                pieceEnd = i + 1;
            }
            if (r + 1 < S.Fonts.Count()) {
                pieceEnd = std::min(pieceEnd, S.Fonts[r + 1]->Pos);
            }
            TFontObj* run = S.Fonts[r];
            TFontFace& face = run->Face();
            int fitWidth = 0;
            const std::u16string_view piece = std::u16string_view(S.Buff).substr(
                static_cast<std::size_t>(i), static_cast<std::size_t>(pieceEnd - i));
            // Fit returns how many characters of the piece fit in the width left, and their width
            // through fitWidth. When some are left over the line is full: if the last fitted
            // character is a soft-hyphen break and the hyphen would then overflow, that character
            // is dropped so the hyphen still fits.
            int fit = face.Fit(piece, width - used, run->LetterSpacing(), &fitWidth);
            if (fit < static_cast<int>(piece.size())) {
                if (fit > 0 && Flag(i + fit - 1) == BrkSoftHyphen &&
                    fitWidth + face.TextWidth(u"-", run->LetterSpacing()) > width - used) {
                    --fit;
                }
                stop = true;
            }
            used += fitWidth;
            count += fit;
            content += fit;
            i += fit;
        }
    }
    // When every character up to the next line break fitted, the break itself joins the line, so
    // the next line starts after it.
    if (breakLimited && count == limit) {
        ++count;
    }
    return count;
}

// Appends a line holding no characters, of the given height, and moves Y down by it; used for the
// clear distance at the top and to step down to where the edges widen. DrawWidth is the gap at the
// old Y.
void TLineBuilder::AddEmptyLine(int start, int height) {
    auto line = std::make_unique<LineRec>();
    line->Start = start;
    line->SpaceBefore = height;
    line->LineImgHt = height;
    line->DrawWidth = Im.RightSide(Y) - Im.LeftSide(Y);
    S.Lines.Add(std::move(line));
    S.Height += height;
    Y += height;
}

// Given n characters that fit, returns how many the line takes so it ends at a break opportunity,
// with the spaces after the break going along. Example: "one two three" from 0 with n 6 ends on
// "w"; the next character is no space, so the backward scan finds the space at 3 and returns 4,
// the line holding "one ". Sets restart and returns 0 when an overlong word should wait for wider
// room lower down.
int TLineBuilder::ChooseBreak(int start, int n, bool forced, bool& restart) {
    restart = false;
    const int last = start + n - 1;
    const int next = start + n;
    const char16_t lc = Ch(last);
    // Break right after the last fitted character when it is a breakable space, object, ideograph,
    // or a line break.
    if (((lc == u' ' || lc == FormControlChar || lc == ImageChar || IsIdeographic(lc)) &&
         Flag(last) != BrkNo) ||
        lc == BreakChar) {
        return TakeSpaces(next) - start;
    }
    // A breakable space just past the fit ends the line, and it joins this line with its following
    // spaces rather than starting the next.
    if (next < Len && Ch(next) == u' ' && Flag(next) != BrkNo) {
        return TakeSpaces(next) - start;
    }
    // An object or control right after the fit starts the next line.
    if (next < Len && (Ch(next) == FormControlChar || Ch(next) == ImageChar) &&
        Flag(last) != BrkNo) {
        return n;
    }
    // When nothing fitted (one character was forced) there is nothing to break inside.
    for (int k = forced ? start - 1 : last; k >= start; --k) {
        const char16_t c = Ch(k);
        const char f = Flag(k);
        const bool opportunity =
            ((c == u' ' || c == FormControlChar || c == ImageChar || c == u'-' || c == u'?') &&
             f != BrkNo) ||
            IsIdeographic(c) || (k + 1 < Len && IsIdeographic(Ch(k + 1))) || f == BrkWbr ||
            f == BrkSoftHyphen;
        if (opportunity) {
            return TakeSpaces(k + 1) - start;
        }
    }
    // With BreakWord set the word is split exactly where the width ran out.
    if (S.BreakWord) {
        return n;
    }
    // A word longer than the line: it ends at its first opportunity.
    int k = last;
    for (; k < Len - 1; ++k) {
        if (Flag(k + 1) == BrkNo) {
            continue;
        }
        const char16_t c = Ch(k);
        const char16_t nx = Ch(k + 1);
        // A soft hyphen only splits an overlong word when some of it fitted; otherwise the
        // word stays whole rather than showing a lone letter and a hyphen.
        if (c == u'-' || c == u'?' || Flag(k) == BrkWbr ||
            (Flag(k) == BrkSoftHyphen && !forced) ||
            nx == u' ' || nx == FormControlChar || nx == ImageChar || nx == BreakChar ||
            IsIdeographic(nx)) {
            break;
        }
    }
    // The overlong word runs past the width to its end; following spaces and one line break go
    // with it.
    int end = TakeSpaces(k + 1);
    if (end < Len && Ch(end) == BreakChar) {
        ++end;
    }
    // Where the edges widen further down, the word waits for that room instead of overflowing
    // here.
    if (Im.NextWiderY(Y) > Y) {
        restart = true;
        return 0;
    }
    return end - start;
}

// Builds the LineRec for characters start to start + n: height from its runs, inline objects and
// controls, indent for the section's alignment, and draw width; then moves Y and S.Height down by
// the advance and places the floats left in Pending just below.
void TLineBuilder::FinishLine(int start, int n, bool first, bool last) {
    auto line = std::make_unique<LineRec>();
    const int end = start + n;
    // Line height and descent from the runs the line touches.
    bool onlyPlaceholders = true;
    // A line of only objects, controls and breaks (or the section's leading space at 0) takes no
    // height from its text, so a lone image is not padded by font height.
    for (int i = start; i < end; ++i) {
        const char16_t c = Ch(i);
        if (c != FormControlChar && c != ImageChar && c != BreakChar &&
            !(i == 0 && c == u' ')) {
            onlyPlaceholders = false;
            break;
        }
    }
    if (!onlyPlaceholders) {
        // Takes the tallest height and deepest descent among runs overlapping the line; the run
        // covering start always counts, even when it began on an earlier line.
        for (std::size_t r = RunIndexAt(S, start); r < S.Fonts.Count(); ++r) {
            const TFontObj* run = S.Fonts[r];
            if (run->Pos >= end && r != RunIndexAt(S, start)) {
                break;
            }
            line->LineHt = std::max(line->LineHt, run->FontHeight);
            line->Descent = std::max(line->Descent, run->Descent);
        }
    } else if (Len == 1 && !Wrap) {
        // An empty PRE (just its closing space) still takes one line of its font.
        const TFontObj* run = S.Fonts[0];
        line->LineHt = run->FontHeight;
        line->Descent = run->Descent;
    } else if (n == 1 && Ch(start) == BreakChar) {
        const TFontObj* run = S.Fonts[RunIndexAt(S, start)];
        line->LineHt = run->tmHeight;
        line->Descent = run->Descent;
    }
    int textHeight = line->LineHt;
    // A set line height spreads its difference from the text height over both sides, the odd pixel
    // below: LineHeight 20 over text 15 gives 2 above and 3 below. A LineHeight under the text
    // height makes both negative.
    if (S.LineHeight >= 0) {
        const int d = S.LineHeight - textHeight;
        line->SpaceBefore = d / 2;
        line->SpaceAfter = d - line->SpaceBefore;
    }
    for (std::size_t k = ObjectIndexFrom(S, start); k < S.Images.Count() && S.Images[k]->Pos < end;
         ++k) {
        TFloatingObj* obj = S.Images[k];
        if (obj->IsFloat()) {
            continue;
        }
        obj->LineY = Y;
        const int h = obj->FullHeight();
        // Each inline object widens the space around the text so it fits; a taller object only
        // grows SpaceBefore or SpaceAfter, never shrinks them.
        switch (obj->Align) {
        case AlignTop:
            line->SpaceAfter = std::max(line->SpaceAfter, h - textHeight);
            break;
        // Middle alignment splits the excess with the larger half above: a 31-pixel image on
        // 16-pixel text gives 7 below and 8 above.
        case AlignMiddle: {
            if (textHeight == 0) {
                textHeight = S.Fonts[RunIndexAt(S, start)]->tmHeight;
            }
            const int d = h - textHeight;
            line->SpaceAfter = std::max(line->SpaceAfter, d / 2);
            line->SpaceBefore = std::max(line->SpaceBefore, d - d / 2);
            break;
        }
        case AlignBottom:
        case AlignBaseline:
        case AlignNone:
            // Bottom and baseline objects stand on the baseline, so the part of the object above
            // the text's ascent goes to SpaceBefore.
            line->SpaceBefore = std::max(line->SpaceBefore, h + line->Descent - textHeight);
            // An inline box hangs below the baseline by its last line's depth.
            line->SpaceAfter = std::max(line->SpaceAfter, -obj->VSpaceB - line->Descent);
            break;
        case AlignTextTop:
        case AlignTextBottom:
        case AlignRaised: {
            // Objects placed from the text's top or raised need room above the ascent for their
            // top and below the descent for their bottom.
            const int top = ObjectTopFromBaseline(S, *obj, *line) - obj->VSpaceT;
            const int bottom = top + obj->VSpaceT + obj->ImageHeight + std::max(obj->VSpaceB, 0);
            line->SpaceBefore =
                std::max(line->SpaceBefore, -top - (line->LineHt - line->Descent));
            line->SpaceAfter = std::max(line->SpaceAfter, bottom - line->Descent);
            break;
        }
        default:
            break;
        }
    }
    // Form controls are fitted the same way, their margins added to their height.
    for (std::size_t k = ControlIndexFrom(S, start);
         k < S.FormControls.size() && S.FormControls[k]->Pos < end; ++k) {
        TFormControlObj* ctl = S.FormControls[k];
        const int h = ctl->Height;
        const int mt = ctl->MarginTop;
        const int mb = ctl->MarginBottom;
        const int t = textHeight;
        switch (ctl->VertAlign) {
        case CtlAlignTop:
            line->SpaceAfter = std::max(line->SpaceAfter, h + mt + mb - t);
            break;
        case CtlAlignMiddle: {
            const int m = (h - t) / 2;
            line->SpaceAfter = std::max(line->SpaceAfter, m + mb);
            line->SpaceBefore = std::max(line->SpaceBefore, (h - t) + mt - m);
            break;
        }
        case CtlAlignBaseline:
            line->SpaceBefore = std::max(line->SpaceBefore, h + mt + mb + line->Descent - t);
            break;
        default:
            line->SpaceBefore = std::max(line->SpaceBefore, h + mt + mb - t);
            break;
        }
        // Copy documents leave the controls' and runs' recorded y untouched.
        if (!S.IsCopyDocument()) {
            ctl->YValue = Y;
        }
    }
    FitLineEdgeObjects(S, start, end, *line);
    line->Start = start;
    line->Ln = n;
    // A line ending on a soft-hyphen break draws a hyphen, whose width is added to the measured
    // width below.
    line->Shy = n > 0 && Flag(end - 1) == BrkSoftHyphen;
    if (!S.IsCopyDocument()) {
        for (std::size_t r = RunIndexAt(S, start); r < S.Fonts.Count() && S.Fonts[r]->Pos < end;
             ++r) {
            if (S.Fonts[r]->Pos >= start) {
                S.Fonts[r]->YValue = Y;
            }
        }
    }
    // Alignment against the edges at this y.
    const int lf = LeftEdge(first);
    const int rt = Im.RightSide(Y);
    // Trailing spaces and line breaks are not painted, so they are left out of the width used for
    // alignment.
    int measureEnd = end;
    while (measureEnd > start && (Ch(measureEnd - 1) == u' ' || Ch(measureEnd - 1) == BreakChar)) {
        --measureEnd;
    }
    int w = MeasureRange(S, start, measureEnd);
    if (line->Shy) {
        w += HyphenWidth(S, end - 1);
    }
    const int x = S.LayoutX;
    switch (S.Justify) {
    case TTextAlign::Center:
        // Centered between the edges at Y: with lf 10, rt 210, w 100 and LayoutX 10 the indent is
        // 50, leaving 50 pixels on each side.
        line->LineIndent = (rt + lf - w) / 2 - x;
        break;
    case TTextAlign::Right:
        line->LineIndent = rt - x - w;
        break;
    // A justified line other than the last records its spare width and its spaces (not counting
    // its final character) to spread it over; the last line stays left aligned.
    case TTextAlign::Justify:
        line->LineIndent = lf - x;
        if (!last) {
            line->Extra = rt - lf - w;
            for (int i = start; i < end - 1; ++i) {
                if (Ch(i) == u' ' || Ch(i) == NoBreakSpace) {
                    ++line->SpaceCount;
                }
            }
        }
        break;
    default:
        line->LineIndent = lf - x;
        break;
    }
    line->DrawWidth = rt - lf;
    line->FirstDraw = false;
    // The widest line is measured from the section's left, its left-edge offset included.
    MaxWidth = std::max(MaxWidth, lf - x + w);
    const int advance = line->Advance();
    line->LineImgHt = advance;
    S.Height += advance;
    Y += advance;
    // Floats met after content go right under this line, and the line's image height reaches their
    // bottom.
    for (TFloatingObj* obj : Pending) {
        PlaceFloat(*obj, Y);
        line->LineImgHt = std::max(line->LineImgHt, advance + obj->FullHeight());
    }
    Pending.clear();
    S.Lines.Add(std::move(line));
}

// Lays out the whole section from index 0, returns the lowest float bottom, and hands back the
// widest line through maxWidth.
int TLineBuilder::Run(int& maxWidth) {
    MaxWidth = maxWidth;
    // WidestChar bounds any character's width, letter spacing included, for the fast path in Fit.
    for (TFontObj* run : Ptrs(S.Fonts)) {
        WidestChar = std::max(WidestChar, run->Face().Metric().MaxCharWidth +
                                              std::max(0, run->LetterSpacing()));
    }
    // A percent indent is taken of the place's width: 5 percent of 400 is 20.
    if (S.IndentIsPercent) {
        Indent = At.Width * S.FirstLineIndent / 100;
    } else {
        Indent = S.FirstLineIndent;
    }
    int start = 0;
    bool first = true;
    // A clear attribute first moves the section below the floats it must clear, as an empty line.
    const int clear = Im.ClearDistance(S.ClearAttr, Y);
    if (clear > 0) {
        AddEmptyLine(0, clear);
    }
    while (start < Len) {
        const int remaining = Len - start;
        int n = 0;
        bool last = false;
        bool forced = false;
        // Without wrapping a line runs up to and including the next line break, or to the
        // section's end.
        if (!Wrap) {
            const int br = NextBreakChar(start);
            n = br < Len ? br - start + 1 : remaining;
        } else {
            n = Fit(start, remaining, first);
            // Nothing fits at Y but room widens lower down: an empty line steps there and the same
            // start is tried again.
            if (n == 0 && Im.NextWiderY(Y) > Y) {
                AddEmptyLine(start, Im.NextWiderY(Y) - Y);
                continue;
            }
            // Otherwise one character is forced so every pass moves start forward; forced tells
            // ChooseBreak there is nothing to break inside.
            forced = n == 0;
            n = std::max(n, 1);
        }
        if (n >= remaining) {
            n = remaining;
            last = true;
        } else if (Wrap) {
            bool restart = false;
            const int chosen = ChooseBreak(start, n, forced, restart);
            // Pending is cleared because the retried line meets those floats again in Fit and
            // would queue them twice.
            if (restart) {
                Pending.clear();
                AddEmptyLine(start, Im.NextWiderY(Y) - Y);
                continue;
            }
            // The clamp keeps at least one character so the loop always ends.
            n = std::clamp(chosen, 1, remaining);
            last = n >= remaining;
        }
        FinishLine(start, n, first, last);
        first = false;
        start += n;
    }
    maxWidth = MaxWidth;
    return FloatBottom;
}

bool TSection::IsCopyDocument() const {
    return Document != nullptr && Document->IsCopy;
}

// Lays out a section at the place: resets its geometry, gives it the document indices from cursor
// onward, lays out its objects, builds its lines and moves cursor past its text and its inline
// boxes' text. Returns the text height; floats may paint below it.
int TSection::LayoutLines(const TLayoutPlace& at, int& cursor, int& maxWidth, bool wrap) {
    LayoutY = InnerTop = PaintTop = at.Y;
    LayoutX = at.X;
    StartIndex = cursor;
    Lines.Clear();
    Height = 0;
    Length = static_cast<int>(Buff.size());
    IndentManager& im = *at.Indents;
    // An empty section only takes the clear distance.
    if (Buff.empty()) {
        Height = im.ClearDistance(ClearAttr, at.Y);
        PaintHeight = Height;
        maxWidth = 0;
        InnerBottom = PaintBottom = at.Y + Height;
        return Height;
    }
    // Lines and objects get the narrower of the gap between the edges at the top and the place's
    // width.
    const int usable = std::min(im.RightSide(at.Y) - im.LeftSide(at.Y), at.Width);
    maxWidth = usable;
    // The text of inline boxes takes the indices after the section's own characters.
    int boxIndex = StartIndex + Length;
    for (TFloatingObj* obj : Ptrs(Images)) {
        auto* box = dynamic_cast<TInlineBlockObj*>(obj);
        if (box != nullptr) {
            box->FirstIndex = boxIndex;
        }
        // Objects are laid out before any line so Fit and FinishLine know their sizes; each uses
        // the font run at its position, so objects need Fonts to hold runs.
        obj->Layout(at.Canvas, at.HeightBasis(), usable, Fonts[RunIndexAt(*this, obj->Pos)]);
        maxWidth = std::max(maxWidth, obj->FullWidth());
        if (box != nullptr) {
            boxIndex += box->IndexCount;
        }
    }
    SizePercentControls(*this, usable, maxWidth);
    TLineBuilder builder(*this, at, wrap);
    int lineWidth = 0;
    const int floatBottom = builder.Run(lineWidth);
    maxWidth = std::max(maxWidth, lineWidth);
    // Length grows over the boxes' indices: a 10-character section at 100 with boxes of 4 and 6
    // indices gives them 110 and 114 and moves cursor to 120.
    Length = boxIndex - StartIndex;
    cursor = StartIndex + Length;
    // The first section laid out with lines while a baseline request is open answers it with its
    // first line's baseline, then clears it so later sections leave it alone.
    if (Document != nullptr && Document->BaselineRequest != nullptr && !Lines.Empty()) {
        const LineRec* line = Lines[0];
        Document->BaselineRequest->FirstLineBaseline =
            LayoutY + line->LineHt + line->SpaceBefore - line->Descent;
        Document->BaselineRequest = nullptr;
    }
    PaintHeight = std::max(Height, floatBottom - at.Y);
    InnerBottom = at.Y + Height;
    PaintBottom = at.Y + PaintHeight;
    // Progress is reported on every 50th section, scaled from ProgressStart to 100: start 20,
    // section 100 of 400 gives 20 + 100 * 80 / 400 = 40.
    if (Document != nullptr && !Document->IsCopy && SectionNumber > 0 && SectionNumber % 50 == 0 &&
        Document->OnProgress && Document->SectionCount > 0) {
        const int startPct = Document->ProgressStart;
        Document->OnProgress(startPct + SectionNumber * (100 - startPct) / Document->SectionCount);
    }
    return Height;
}

int TSection::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    return LayoutLines(at, cursor, maxWidth, true);
}

// Preformatted text wraps only when BreakWord is set; otherwise its lines end only at line breaks.
int TPreFormated::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    if (BreakWord) {
        return LayoutLines(at, cursor, maxWidth, true);
    }
    IndentManager& im = *at.Indents;
    const int savedRight = im.RtEdge;
    // The right edge is moved 32000 past the left for this layout and restored afterwards, on the
    // exception path too.
    im.RtEdge = im.LfEdge + 32000;
    int ignored = 0;
    int height = 0;
    try {
        height = LayoutLines(at, cursor, ignored, false);
    } catch (...) {
        im.RtEdge = savedRight;
        throw;
    }
    im.RtEdge = savedRight;
    int minWidth = 0;
    // The width reported comes from WidthRange, not from the lines, whose measured width is
    // dropped in ignored.
    WidthRange(at.Canvas, minWidth, maxWidth);
    return height;
}

} // namespace qv
