// Painting a text section line by line: font runs cut at every change of look (font run,
// object, selection edge, inline border piece), each run drawn at advances worked out here,
// so justified lines stretch the same whatever cuts them, and the inline border pieces know
// where their text lies before it is drawn over their background.

#include "engine/layout/Block.h"
#include "engine/layout/BorderPainter.h"
#include "engine/layout/FormControls.h"
#include "engine/layout/InlineAlign.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/SectionMeasure.h"
#include "engine/parse/EngineSettings.h"
#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/TextMetrics.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace qv {
namespace {

using P = TPropIndex;

// Lines and sections this far outside the window are not painted.
constexpr int PaintMargin = 40;
// The longest piece of text handed to the canvas at once.
constexpr int MaxPiece = 32000;

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Resolves a font colour to RGB for painting. When printing without backgrounds, a colour whose
// lowest byte and next byte are both at least 0xE0 becomes gray; the top colour byte is not
// tested. Example: 0x00F0F0 becomes gray, while 0xF0F000 is kept because its low byte is 0.
TColor TextColorFor(const TSectionList& doc, TColor color) {
    TColor rgb = ColorToRGB(color);
    if (doc.Printing && !doc.PrintBackground && (rgb & 0xFF) >= 0xE0 &&
        ((rgb >> 8) & 0xFF) >= 0xE0) {
        // Near-white text would vanish on paper without its background.
        rgb = clGray;
    }
    return rgb;
}

// Paints the lines of one section. One instance serves every line of a TSection::Draw call, so the
// constructor works out selection, caret and mark ranges once. Each Paint resets DrawEnd, the
// justification counters, Focus and CaretPos.
class TLinePainter {
public:
    // Turns document positions into section offsets, which may be negative or lie past the
    // section; they are only used as bounds. Example: SelStart 120, SelEnd 130 and StartIndex 100
    // give SelFrom 10 and SelTo 20. A copy (Doc.IsCopy) gets no selection and no marks.
    TLinePainter(TSection& s, TCanvas& canvas, TSectionList& doc, int dx, const TRect& clip,
                 int clipWidth)
        : S(s), Canvas(canvas), Doc(doc), Dx(dx), Clip(clip), ClipWidth(clipWidth) {
        // Preformatted text is clipped to the page width in DrawText, unless its owning block
        // already hides overflow.
        Pre = dynamic_cast<TPreFormated*>(&s) != nullptr &&
              (s.OwnerBlock == nullptr || !s.OwnerBlock->HideOverflow);
        if (!Doc.IsCopy && Doc.SelEnd > Doc.SelStart) {
            SelFrom = Doc.SelStart - S.StartIndex;
            SelTo = Doc.SelEnd - S.StartIndex;
        }
        if (!Doc.IsCopy && !Doc.Marks.empty()) {
            FindSectionMarks();
        }
        // The dummy caret is used only when nothing is selected. CaretAtEnd marks a caret after
        // the document's last character when this section ends there, which Paint must place after
        // the final line.
        if (Doc.ShowDummyCaret && Doc.SelEnd <= Doc.SelStart) {
            Caret = Doc.SelStart - S.StartIndex;
            const int docEnd = Doc.StartIndex + Doc.Length;
            CaretAtEnd = Doc.SelStart == docEnd && S.StartIndex + S.Length == docEnd;
        }
    }

    // Draws one line whose box starts at window y lineTop; lastLine allows a caret at the document
    // end to be drawn there.
    void Paint(LineRec& line, int lineTop, bool lastLine);

private:
    struct TPiece {
        int From;
        int To;
    };
    void FindBorderPieces(LineRec& line);
    void FindSectionMarks();
    // The document mark holding section position `pos` (Doc.Marks index), or -1; `next`
    // receives the first mark edge after pos within this section's marks.
    int MarkAt(int pos, int& next) const;
    // Walks the line's pieces; draws them when `draw`, else only measures the border pieces.
    int Walk(LineRec& line, int baseline, int textTop, bool draw);
    int NextCut(const LineRec& line, int pos, int end) const;
    void Advances(TFontObj& run, int from, int to, bool hyphen);
    void DrawText(TFontObj& run, int from, int x, int baseline);
    void DrawObject(TFloatingObj& obj, int x, int baseline, const LineRec& line);
    // The object paints itself with its run's colour; the canvas comes back as it was.
    void PaintObject(TFloatingObj& obj, int x, int y);
    void DrawControl(TFormControlObj& control, int x, int y);
    void Note(LineRec& line, int from, int x1, int x2, int top, int bottom);
    void PaintBorderPieces(LineRec& line);
    // text-overflow ellipsis: a line that runs past the right edge of its clipping block
    // stops early enough for "…" to fit; true when it was cut.
    bool CutForEllipsis(const LineRec& line);
    void DrawEllipsis(int x, int baseline);

    TSection& S;
    TCanvas& Canvas;
    TSectionList& Doc;
    // Added to layout x to give window x; DrawX values subtract it again.
    int Dx;
    TRect Clip;
    // Right limit, measured from Dx, for clipping preformatted text.
    int ClipWidth;
    bool Pre = false;
    // Selected range [SelFrom, SelTo) in section offsets. Both stay INT_MIN with no selection, so
    // no piece tests as selected and neither value ever becomes a cut.
    int SelFrom = INT_MIN;
    int SelTo = INT_MIN;
    // Section offset of the dummy caret, or INT_MIN when there is none.
    int Caret = INT_MIN;
    bool CaretAtEnd = false;
    // The document's marks that meet this section: Doc.Marks[MarkFirst, MarkLast).
    std::size_t MarkFirst = 0;
    std::size_t MarkLast = 0;
    // End of the drawn part of the current line: the line end without its trailing spaces and
    // breaks, possibly shortened again by CutForEllipsis.
    int DrawEnd = 0;
    // Justification: the spaces of the line get Extra / SpaceCount pixels each, the first
    // Extra % SpaceCount of them one more.
    int SpaceExtra = 0;
    int SpaceRemainder = 0;
    // Counts justified spaces across all pieces of the line, so the remainder pixels go to the
    // first spaces of the line rather than of each piece.
    int SpacesSeen = 0;
    // Scratch buffers for the current piece: its characters, plus any hyphen, and the per-unit
    // advances that ExtTextOut uses.
    std::vector<int> Adv;
    std::u16string Text;
    // One box per focused run on the line. Its pieces are merged so that a single focus rectangle
    // is drawn for each run.
    struct TFocus {
        TFontObj* Run;
        TRect Box;
    };
    std::vector<TFocus> Focus;
    int CaretPos = INT_MIN; // window x of the caret on this line, once found
};

// Binary-searches Doc.Marks for marks overlapping [StartIndex, StartIndex + Buff.size()), so the
// marks must be ordered for both predicates to partition them. Example: for section 100..150, the
// marks [90,100) [95,105) [140,160) [150,170) yield the middle two.
void TLinePainter::FindSectionMarks() {
    const std::vector<TTextMark>& marks = Doc.Marks;
    const int start = S.StartIndex;
    const int stop = S.StartIndex + static_cast<int>(S.Buff.size());
    MarkFirst = static_cast<std::size_t>(
        std::partition_point(marks.begin(), marks.end(),
                             [&](const TTextMark& m) { return m.End <= start; }) -
        marks.begin());
    MarkLast = static_cast<std::size_t>(
        std::partition_point(marks.begin() + static_cast<std::ptrdiff_t>(MarkFirst), marks.end(),
                             [&](const TTextMark& m) { return m.Start < stop; }) -
        marks.begin());
}

// Searches only this section's marks for the first one ending after pos. Example: with marks at
// offsets [5,9) and [12,15), pos 3 returns -1 with next 5. Pos 6 returns the first mark with next
// 9. Pos 10 returns -1 with next 12, and pos 20 returns -1 with next INT_MAX.
int TLinePainter::MarkAt(int pos, int& next) const {
    next = INT_MAX;
    if (MarkFirst >= MarkLast) {
        return -1;
    }
    const int at = S.StartIndex + pos;
    const auto first = Doc.Marks.begin() + static_cast<std::ptrdiff_t>(MarkFirst);
    const auto last = Doc.Marks.begin() + static_cast<std::ptrdiff_t>(MarkLast);
    const auto m =
        std::partition_point(first, last, [&](const TTextMark& k) { return k.End <= at; });
    if (m == last) {
        return -1;
    }
    if (m->Start > at) {
        next = m->Start - S.StartIndex;
        return -1;
    }
    next = m->End - S.StartIndex;
    return static_cast<int>(m - Doc.Marks.begin());
}

// Returns where the piece starting at pos ends, so that each piece has one look. The candidates
// are MaxPiece characters on, end, the next mark edge, the next run start, a selection edge and a
// border piece edge. Each counts only beyond pos, so the result is always greater than pos and
// Walk always advances.
int TLinePainter::NextCut(const LineRec& line, int pos, int end) const {
    int cut = std::min(end, pos + MaxPiece);
    int markEdge = INT_MAX;
    MarkAt(pos, markEdge);
    if (markEdge > pos && markEdge < cut) {
        cut = markEdge;
    }
    // The next run's Pos ends this piece; max with pos + 1 keeps progress when that run starts at
    // or before pos.
    const std::size_t r = RunIndexAt(S, pos);
    if (r + 1 < S.Fonts.Count()) {
        cut = std::min(cut, std::max(pos + 1, S.Fonts[r + 1]->Pos));
    }
    for (const int edge : {SelFrom, SelTo}) {
        if (edge > pos && edge < cut) {
            cut = edge;
        }
    }
    for (const BorderRec& b : line.BorderList) {
        for (const int edge : {b.Start, b.End}) {
            if (edge > pos && edge < cut) {
                cut = edge;
            }
        }
    }
    // Placeholders stand alone.
    for (int i = pos; i < cut; ++i) {
        const char16_t c = S.Buff[static_cast<std::size_t>(i)];
        if (c == ImageChar || c == FormControlChar || c == BreakChar) {
            return i == pos ? pos + 1 : i;
        }
    }
    return cut;
}

// Fills Adv with one advance per UTF-16 unit: glyph width plus letter spacing, plus justification
// on spaces. Example: Extra 7 over 3 spaces gives SpaceExtra 2 and SpaceRemainder 1, so the spaces
// get 3, 2 and 2 extra pixels.
void TLinePainter::Advances(TFontObj& run, int from, int to, bool hyphen) {
    TFontFace& face = run.Face();
    const int spacing = run.LetterSpacing();
    Text.assign(S.Buff, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    if (hyphen) {
        Text.push_back(u'-');
    }
    Adv.assign(Text.size(), 0);
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (IsLow(c) && i > 0 && IsHigh(Text[i - 1])) {
            continue; // the pair's width sits on its first half
        }
        // A complete surrogate pair is measured as one code point. Example: 0xD801 0xDC00 gives
        // 0x10000 + (1 << 10) + 0 = 0x10400. An unpaired half is measured as itself.
        char32_t cp = c;
        if (IsHigh(c) && i + 1 < Text.size() && IsLow(Text[i + 1])) {
            cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                 (static_cast<char32_t>(Text[i + 1]) - 0xDC00);
        }
        int a = face.CharWidth(cp) + spacing;
        // Both ordinary and no-break spaces are stretched; unjustified lines skip this.
        if ((c == u' ' || c == NoBreakSpace) && (SpaceExtra != 0 || SpaceRemainder > 0)) {
            a += SpaceExtra;
            if (SpacesSeen < SpaceRemainder) {
                ++a;
            }
            ++SpacesSeen;
        }
        Adv[i] = a;
    }
}

// Draws the Text and Adv left by the last Advances call, so Advances must run on the same piece
// first; `from` only picks the colouring. A hidden run still takes its width in Walk.
void TLinePainter::DrawText(TFontObj& run, int from, int x, int baseline) {
    if (run.Hidden) {
        return;
    }
    // Testing the first character is enough, because NextCut cuts at selection and mark edges.
    const bool selected = from >= SelFrom && from < SelTo;
    const TColor color = TextColorFor(Doc, run.FontDesc.Color);
    const TColor background = run.FontDesc.BgColor;
    Canvas.Font = run.TheFont;
    if (selected) {
        // Selected text shows inverted: on its text colour, in its own background colour or
        // else the text colour with every colour bit flipped.
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = color;
        // Example: colour 0x203040 with no background gives text in 0xDFCFBF.
        Canvas.Font.SetColor(background != clNone ? ColorToRGB(background)
                                                  : (color ^ 0xFFFFFFu) & 0xFFFFFFu);
    } else if (int next = 0, mark = MarkAt(from, next); mark >= 0) {
        // Found text: dark text on a marker colour, the current find stronger.
        const bool current = mark == Doc.CurrentMark;
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = current ? RGBColor(0xFF, 0x96, 0x32) : RGBColor(0xFF, 0xEB, 0x3B);
        Canvas.Font.SetColor(clBlack);
    } else {
        Canvas.Font.SetColor(color);
        if (background != clNone) {
            Canvas.Brush.Style = TBrushStyle::bsSolid;
            Canvas.Brush.Color = ColorToRGB(background);
        } else {
            Canvas.Brush.Style = TBrushStyle::bsClear;
        }
    }
    int y = baseline;
    // SScript 8 moves the text down by half the descent plus one, and 9 moves it up by a third of
    // tmHeight. Example: Descent 5 moves it down 3; tmHeight 18 moves it up 6.
    if (run.SScript == 8) {
        y += run.Descent / 2 + 1;
    } else if (run.SScript == 9) {
        y -= run.tmHeight / 3;
    }
    Canvas.SetTextAlign(TA_BASELINE | TA_LEFT);
    if (Pre) {
        // Preformatted lines may be far wider than the page; they stop at its edge.
        const TRect r{S.LayoutX + Dx, Clip.Top, Dx + ClipWidth, Clip.Bottom};
        Canvas.ExtTextOut(x, y, ETO_CLIPPED, &r, Text, Adv.data());
    } else {
        Canvas.ExtTextOut(x, y, 0, nullptr, Text, Adv.data());
    }
}

// Objects without a positive size are skipped. DrawX and DrawYY keep the drawn spot in layout
// coordinates, with Dx removed and YOffset added back.
void TLinePainter::DrawObject(TFloatingObj& obj, int x, int baseline, const LineRec& line) {
    if (obj.ImageWidth <= 0 || obj.ImageHeight <= 0) {
        return;
    }
    const int top = baseline + ObjectTopFromBaseline(S, obj, line);
    obj.DrawX = x + obj.HSpaceL - Dx;
    obj.DrawYY = top + Doc.YOffset;
    PaintObject(obj, x + obj.HSpaceL, top);
}

void TLinePainter::DrawControl(TFormControlObj& control, int x, int y) {
    // Print copies and documents without windows draw a picture of the control; on screen
    // its window is moved to the place.
    if (Doc.IsCopy || Doc.Printing || Doc.ControlPictures || !control.HasWindow() ||
        control.Control()->Parent() == nullptr) {
        const int saved = Canvas.SaveState();
        control.PaintImage(Canvas, x, y);
        Canvas.RestoreState(saved);
        control.Painted = true;
        return;
    }
    const bool radio = control.Kind == TFormControlKind::Radio;
    const bool check = control.Kind == TFormControlKind::CheckBox;
    // Radio buttons sit 2 pixels lower and check boxes 1 pixel lower than other controls.
    PlaceControlWindow(control, x, y + (radio ? 2 : check ? 1 : 0));
    if ((radio || check) && control.Focused) {
        // The focus square starts 2 left of and 1 above the control. It is 16 pixels wide, or 18
        // for radios on screens above 100 pixels per inch.
        const int size = radio && ScreenPixelsPerInch() > 100 ? 18 : 16;
        Canvas.DrawFocusRect({x - 2, y - 1, x - 2 + size, y - 1 + size});
    }
}

void TLinePainter::PaintObject(TFloatingObj& obj, int x, int y) {
    // The colour comes from the run holding the object's position, or black with no runs; the flag
    // is set for a focused link run.
    const TFontObj* run = S.Fonts.Empty() ? nullptr : S.Fonts[RunIndexAt(S, obj.Pos)];
    const int saved = Canvas.SaveState();
    obj.Draw(Canvas, x, y, run != nullptr ? run->TheFont.Color() : clBlack,
             run != nullptr && run->Focused && run->IsLink());
    Canvas.RestoreState(saved);
}

// Used by the measuring pass only. Every border piece holding `from` takes X1 from its first noted
// piece and X2 from its latest, and its top and bottom grow to cover each one. Example: pieces at
// x 10–40 and 40–70 inside one border give X1 10 and X2 70.
void TLinePainter::Note(LineRec& line, int from, int x1, int x2, int top, int bottom) {
    for (BorderRec& b : line.BorderList) {
        if (from < b.Start || from >= b.End) {
            continue;
        }
        if (!b.Seen) {
            b.X1 = x1;
            b.Top = top;
            b.Bottom = bottom;
            b.Seen = true;
        }
        b.X2 = x2;
        b.Top = std::min(b.Top, top);
        b.Bottom = std::max(b.Bottom, bottom);
    }
}

// With border pieces, each line is walked twice: first with draw false to record piece extents,
// then with draw true to paint. SpacesSeen resets so both passes cut and justify alike and the
// boxes match the text. Returns x after the last piece, where the ellipsis or an end-of-line caret
// goes.
int TLinePainter::Walk(LineRec& line, int baseline, int textTop, bool draw) {
    const int start = line.Start;
    SpacesSeen = 0;
    int x = S.LayoutX + line.LineIndent + Dx;
    int pos = start;
    while (pos < DrawEnd) {
        const int cut = NextCut(line, pos, DrawEnd);
        const char16_t c = S.Buff[static_cast<std::size_t>(pos)];
        // A caret inside a piece that starts with a character below 0x20 is put at the piece's
        // left edge.
        if (draw && Caret >= pos && Caret < cut && c != u' ' && (c < 0x20)) {
            CaretPos = x; // before a placeholder
        }
        // Floats are drawn at their layout place and add no width to the line; inline objects
        // advance x by FullWidth.
        if (c == ImageChar) {
            TFloatingObj* obj = ObjectAt(S, pos);
            if (obj != nullptr && obj->IsFloat() && draw && obj->ImageWidth > 0 &&
                obj->ImageHeight > 0) {
                // A float lies where layout put it, beside the lines.
                const int fx = S.LayoutX + obj->FloatX + Dx + obj->HSpaceL;
                // LineY is a document y, so subtracting YOffset gives the window y.
                const int fy = obj->LineY - Doc.YOffset + obj->VSpaceT;
                obj->DrawX = fx - Dx;
                obj->DrawYY = fy + Doc.YOffset;
                PaintObject(*obj, fx, fy);
            }
            if (obj != nullptr && !obj->IsFloat()) {
                const int w = obj->FullWidth();
                if (draw) {
                    DrawObject(*obj, x, baseline, line);
                } else {
                    // An inline object's measured box reaches from ImageHeight + VSpaceB above the
                    // baseline down to the baseline.
                    Note(line, pos, x, x + w, baseline - obj->ImageHeight - obj->VSpaceB, baseline);
                }
                x += w;
            }
            pos = cut;
            continue;
        }
        if (c == FormControlChar) {
            // When no control is found, x stays unchanged.
            if (TFormControlObj* ctl = ControlAt(S, pos)) {
                const int top = ControlTop(*ctl, baseline, textTop, line.LineHt);
                const int w = ctl->FullWidth();
                if (draw) {
                    DrawControl(*ctl, x + ctl->MarginLeft, top);
                } else {
                    Note(line, pos, x, x + w, top, top + ctl->Height);
                }
                x += w;
            }
            pos = cut;
            continue;
        }
        // A break takes no width and draws nothing.
        if (c == BreakChar) {
            pos = cut;
            continue;
        }
        TFontObj& run = *S.Fonts[RunIndexAt(S, pos)];
        // The hyphen goes only on the piece that ends at the line's full end. If trimming or the
        // ellipsis shortened DrawEnd, none is drawn.
        const bool hyphen = line.Shy && cut == DrawEnd && DrawEnd == start + line.Ln;
        Advances(run, pos, cut, hyphen);
        int width = 0;
        for (int a : Adv) {
            width += a;
        }
        const int ascent = run.tmHeight - run.Descent;
        if (draw) {
            // Summing the advances before the caret includes justification and letter spacing.
            // Example: caret 2 past pos with advances 7 and 8 gives x + 15.
            if (Caret >= pos && Caret < cut) {
                int cx = x;
                for (int i = 0; i < Caret - pos; ++i) {
                    cx += Adv[static_cast<std::size_t>(i)];
                }
                CaretPos = cx;
            }
            DrawText(run, pos, x, baseline);
            // The box spans the full line height and is merged with earlier pieces of the same
            // run, even across other runs.
            if (run.Focused) {
                const TRect box{x, textTop, x + width, textTop + line.LineHt};
                auto it = std::find_if(Focus.begin(), Focus.end(),
                                       [&](const TFocus& f) { return f.Run == &run; });
                if (it == Focus.end()) {
                    Focus.push_back({&run, box});
                } else {
                    it->Box = UnionRect(it->Box, box);
                }
            }
        } else {
            // Text pieces are measured from ascent above the baseline to descent below it.
            Note(line, pos, x, x + width, baseline - ascent, baseline + run.Descent);
        }
        x += width;
        pos = cut;
    }
    return x;
}

void TLinePainter::FindBorderPieces(LineRec& line) {
    line.BorderList.clear();
    TInlineList& list = *Doc.InlineList;
    const int lineFrom = S.StartIndex + line.Start;
    const int lineTo = lineFrom + line.Ln;
    for (std::size_t n = 0; n < list.Count(); ++n) {
        const int from = list.StartIndex(static_cast<int>(n));
        const int to = list.EndIndex(static_cast<int>(n));
        if (from < 0 || to < 0 || from >= lineTo || to <= lineFrom) {
            continue;
        }
        BorderRec b;
        b.Start = std::max(from, lineFrom) - S.StartIndex;
        b.End = std::min(to, lineTo) - S.StartIndex;
        b.Record = static_cast<int>(n);
        b.OpenStart = from < lineFrom;
        b.OpenEnd = to > lineTo;
        line.BorderList.push_back(b);
    }
}

// The inner box is the text extent plus padding; the outer box adds border widths, and open sides
// get neither. Example: X1 50, X2 120, side padding 4 and border 1 give inner 46..124 and outer
// 45..125. The background is filled before the text is drawn over it.
void TLinePainter::PaintBorderPieces(LineRec& line) {
    const TInlineList& list = *Doc.InlineList;
    for (const BorderRec& b : line.BorderList) {
        // Pieces the measuring pass never reached have no extent and are skipped, as are records
        // beyond the list.
        if (!b.Seen || static_cast<std::size_t>(b.Record) >= list.Count()) {
            continue;
        }
        const InlineRec& r = list[static_cast<std::size_t>(b.Record)];
        const TBoxValues& m = r.MargArray;
        const int pl = b.OpenStart ? 0 : m[P::PaddingLeft];
        const int pr = b.OpenEnd ? 0 : m[P::PaddingRight];
        const int bl = b.OpenStart ? 0 : m[P::BorderLeftWidth];
        const int br = b.OpenEnd ? 0 : m[P::BorderRightWidth];
        const TRect inner{b.X1 - pl, b.Top - m[P::PaddingTop], b.X2 + pr,
                          b.Bottom + m[P::PaddingBottom]};
        const TRect outer{inner.Left - bl, inner.Top - m[P::BorderTopWidth], inner.Right + br,
                          inner.Bottom + m[P::BorderBottomWidth]};
        const TColor background = static_cast<TColor>(m[P::BackgroundColor]);
        // When printing, the background is filled only if PrintBackground is set.
        if (background != clNone && (!Doc.Printing || Doc.PrintBackground)) {
            Canvas.Brush.Style = TBrushStyle::bsSolid;
            Canvas.Brush.Color = ColorToRGB(background);
            Canvas.FillRect(inner);
        }
        TSideStyles styles = r.BorderStyles;
        // On open ends, style slots 0 and 2 are cleared, matching the padding and width dropped
        // above.
        if (b.OpenStart) {
            styles[0] = bssNone;
        }
        if (b.OpenEnd) {
            styles[2] = bssNone;
        }
        DrawBorder(Canvas, outer, inner, r.BorderColors, styles, background, Doc.Printing);
    }
}

// Room is the block's inner right edge minus the line's start x. A binary search finds the largest
// end whose width plus the dots fits; fits starts at line.Start unchecked. Example: room 100, dots
// 10, widths 60/95/80 at ends 4/6/5 of 8. Mid 4 fits, mid 6 fails and mid 5 fits, so DrawEnd
// becomes 5.
bool TLinePainter::CutForEllipsis(const LineRec& line) {
    const TBlock* owner = S.OwnerBlock;
    if (owner == nullptr || !owner->HideOverflow || !owner->MargArrayO || S.Fonts.Empty() ||
        !(*owner->MargArrayO)[TPropIndex::TextOverflow].Is("ellipsis")) {
        return false;
    }
    const int room = owner->InnerLeft + owner->NewWidth - line.DrawX;
    if (DrawEnd <= line.Start || MeasureRange(S, line.Start, DrawEnd) <= room) {
        return false;
    }
    TFontObj& run = *S.Fonts[RunIndexAt(S, DrawEnd - 1)];
    const int dots = run.Face().TextWidth(u"\u2026", run.LetterSpacing());
    // The longest start of the line that leaves room for the dots.
    int fits = line.Start;
    int over = DrawEnd;
    while (over - fits > 1) {
        const int mid = fits + (over - fits) / 2;
        if (MeasureRange(S, line.Start, mid) + dots <= room) {
            fits = mid;
        } else {
            over = mid;
        }
    }
    DrawEnd = fits;
    return true;
}

// Uses the font of the last kept character (run at index 0 if nothing was kept) and no background;
// the single advance is the measured dots width.
void TLinePainter::DrawEllipsis(int x, int baseline) {
    TFontObj& run = *S.Fonts[RunIndexAt(S, std::max(0, DrawEnd - 1))];
    Canvas.Font = run.TheFont;
    Canvas.Font.SetColor(TextColorFor(Doc, run.FontDesc.Color));
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.SetTextAlign(TA_BASELINE | TA_LEFT);
    const std::u16string dots = u"\u2026";
    const int width = run.Face().TextWidth(dots, run.LetterSpacing());
    Canvas.ExtTextOut(x, baseline, 0, nullptr, dots, &width);
}

// Trims the line, splits the justification extra, then measures border pieces and paints their
// backgrounds and borders. Next it applies the ellipsis cut and draws the text. Focus rectangles
// and the caret come last so they lie on top.
void TLinePainter::Paint(LineRec& line, int lineTop, bool lastLine) {
    const int start = line.Start;
    DrawEnd = start + line.Ln;
    // The space or line break that ends a line is not drawn.
    while (DrawEnd > start) {
        const char16_t c = S.Buff[static_cast<std::size_t>(DrawEnd - 1)];
        if (c != u' ' && c != BreakChar) {
            break;
        }
        --DrawEnd;
    }
    // Example: Extra 10 over 4 spaces gives SpaceExtra 2 and SpaceRemainder 2, so the spaces get
    // 3, 3, 2 and 2.
    SpaceExtra = SpaceRemainder = 0;
    if (line.SpaceCount > 0 && line.Extra > 0) {
        SpaceExtra = line.Extra / line.SpaceCount;
        SpaceRemainder = line.Extra % line.SpaceCount;
    }
    line.DrawX = S.LayoutX + line.LineIndent;
    const int textTop = lineTop + line.SpaceBefore;
    // Example: lineTop 200, SpaceBefore 4, LineHt 20 and Descent 5 give textTop 204 and baseline
    // 219.
    const int baseline = textTop + line.LineHt - line.Descent;
    // The measuring pass runs before CutForEllipsis, so border boxes cover the text up to the
    // untrimmed DrawEnd.
    if (Doc.InlineList && Doc.InlineList->Count() > 0) {
        FindBorderPieces(line);
        if (!line.BorderList.empty()) {
            Walk(line, baseline, textTop, false);
            PaintBorderPieces(line);
        }
    } else {
        line.BorderList.clear();
    }
    line.FirstDraw = false;
    Focus.clear();
    CaretPos = INT_MIN;
    const bool cut = CutForEllipsis(line);
    const int endX = Walk(line, baseline, textTop, true);
    if (cut) {
        DrawEllipsis(endX, baseline);
    }
    for (const TFocus& f : Focus) {
        Canvas.DrawFocusRect(f.Box);
    }
    // A caret no piece claimed goes to endX when it lies in the trimmed tail, or at the document
    // end on the last line. It is one pixel wide and at least 1 tall, coloured like the run at the
    // caret, whose offset is clamped into the buffer.
    if (Caret != INT_MIN) {
        const int lineEnd = start + line.Ln;
        if (CaretPos == INT_MIN && ((Caret >= DrawEnd && Caret < lineEnd) ||
                                    (lastLine && CaretAtEnd && Caret == lineEnd))) {
            CaretPos = endX;
        }
        if (CaretPos != INT_MIN) {
            const int at = std::clamp(Caret, 0, std::max(0, static_cast<int>(S.Buff.size()) - 1));
            const TFontObj* run = S.Fonts.Empty() ? nullptr : S.Fonts[RunIndexAt(S, at)];
            Canvas.Pen.Style = TPenStyle::psSolid;
            Canvas.Pen.Width = 1;
            Canvas.Pen.Mode = TPenMode::pmCopy;
            Canvas.Pen.Color = run != nullptr ? TextColorFor(Doc, run->FontDesc.Color) : clBlack;
            const int height = std::max(line.LineHt, 1);
            Canvas.MoveTo(CaretPos, textTop);
            Canvas.LineTo(CaretPos, textTop + height);
        }
    }
}

} // namespace

// Paints the visible lines and always returns LayoutY + Height, even when nothing is painted.
// Sections without a document, text, lines or runs are skipped. So are sections lying wholly more
// than PaintMargin outside the clip, judged by the taller of PaintHeight and Height.
int TSection::Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int, int) {
    const int below = LayoutY + Height;
    if (Document == nullptr || Buff.empty() || Lines.Empty() || Fonts.Empty()) {
        return below;
    }
    TSectionList& doc = *Document;
    const int top = PaintTop - doc.YOffset;
    const int bottom = top + std::max(PaintHeight, Height);
    if (bottom < clip.Top - PaintMargin || top > clip.Bottom + PaintMargin) {
        return below;
    }
    const int saved = canvas.SaveState();
    TLinePainter painter(*this, canvas, doc, x, clip, clipWidth);
    const bool absolute = OwnerBlock != nullptr && OwnerBlock->IsAbsolute();
    int y = LayoutY;
    const std::size_t count = Lines.Count();
    for (std::size_t i = 0; i < count; ++i) {
        LineRec& line = *Lines[i];
        const int advance = line.Advance();
        const int lineTop = y - doc.YOffset;
        // A line's height counts LineImgHt when that is larger than its advance, so lines holding
        // tall images are not culled early.
        const int tall = std::max(advance, line.LineImgHt);
        if (lineTop + tall < clip.Top - PaintMargin || lineTop > clip.Bottom + PaintMargin) {
            y += advance;
            continue;
        }
        // Page tests use document y, with YOffset as the page top. Example: page 0..1000 and a
        // line at y 980, 30 tall. It crosses 1000, so PageLimitY drops to 980 and the line waits
        // for the next page. Taller-than-page lines, lines in tables and lines in absolute blocks
        // are painted anyway.
        if (doc.Printing) {
            const int pageTop = doc.YOffset;
            const int pageEnd = doc.PageLimitY;
            if (y + tall > pageEnd) {
                // A line that does not fit goes to the next page, unless it could never fit.
                const bool paintAnyway =
                    tall > pageEnd - pageTop || doc.TableNestLevel > 0 || absolute;
                if (!paintAnyway) {
                    // Only a line starting below the page top lowers the limit.
                    if (y > pageTop) {
                        doc.PageLimitY = std::min(doc.PageLimitY, y);
                    }
                    y += advance;
                    continue;
                }
            }
            // Lines above the page top are skipped.
            if (y < pageTop) {
                y += advance;
                continue;
            }
            doc.FirstPageItem = false;
        }
        // Empty lines paint nothing but still advance y.
        if (line.Ln > 0) {
            painter.Paint(line, lineTop, i + 1 == count);
        }
        y += advance;
    }
    canvas.RestoreState(saved);
    return below;
}

} // namespace qv
