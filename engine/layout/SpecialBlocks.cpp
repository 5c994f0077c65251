/*
 * Lays out and paints the blocks that need rules of their own: the body, list items, HR boxes with
 * their rules, and page breaks. The body block hands its background to the document and then
 * clears its own copy. A list item picks its marker once, in its constructor. During Layout it
 * registers itself as the document's BaselineRequest, and Draw paints the marker only when
 * FirstLineBaseline has become positive. An HR box owns one THorzLine in its cell, and its own
 * height is cleared so that only the line's thickness counts. TPage paints nothing; while printing
 * it can lower the document's PageLimitY.
 */
#include "engine/layout/SpecialBlocks.h"

#include "engine/layout/ImageLoad.h"
#include "engine/layout/SectionList.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <array>

namespace qv {
namespace {

using P = TPropIndex;

// Maps list-style-type values to the same marker kind. Any value not listed, Blank among them,
// gives None; the constructor never passes Blank here.
TMarkerKind FromListStyle(TListStyle style) {
    switch (style) {
    case TListStyle::Circle:
        return TMarkerKind::Circle;
    case TListStyle::Decimal:
        return TMarkerKind::Decimal;
    case TListStyle::Disc:
        return TMarkerKind::Disc;
    case TListStyle::LowerAlpha:
        return TMarkerKind::LowerAlpha;
    case TListStyle::LowerRoman:
        return TMarkerKind::LowerRoman;
    case TListStyle::None:
        return TMarkerKind::None;
    case TListStyle::Square:
        return TMarkerKind::Square;
    case TListStyle::UpperAlpha:
        return TMarkerKind::UpperAlpha;
    case TListStyle::UpperRoman:
        return TMarkerKind::UpperRoman;
    default:
        return TMarkerKind::None;
    }
}

// Widens each byte to one UTF-16 unit, which gives the right result only for ASCII. Marker text is
// only digits, letters and a dot.
std::u16string Ascii(const std::string& s) {
    return {s.begin(), s.end()};
}

} // namespace

// ---- body ----

TBodyBlock::TBodyBlock(TSectionList* document, const TAttributeList* attributes,
                       TCellBasic* containingFlow, TProperties& props)
    : TBlock(document, attributes, containingFlow, props) {
    // The body is never positioned or floated, and it keeps no indent manager of its own.
    Positioning = TBlockPosition::Static;
    FloatLR = 0;
    ZIndex = 0;
    MyIMgr.reset();
    // The document takes over the background image and colour. The block's own image name is
    // cleared at the end, so the block holds no copy of it.
    if (document != nullptr) {
        document->BackgroundName = BGImageName;
        document->BackgroundPos = BGPos;
        const TColor bg = props.GetBackgroundColor();
        if (bg != clNone) {
            document->SetBackground(bg);
        }
    }
    BGImageName.clear();
}

int TBodyBlock::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    StartIndex = cursor;
    LayoutY = at.Y;
    IndentManager& im = *at.Indents;
    MargArray = ResolveBox(at.Width, at.HeightBasis());
    TVMarginArray& m = MargArray;
    // Auto margins are replaced by numbers and written back, so later reads of MargArray see the
    // resolved values.
    const int ml = NoAuto(m[P::MarginLeft]);
    const int mr = NoAuto(m[P::MarginRight]);
    m.V[static_cast<std::size_t>(Idx(P::MarginLeft))] = ml;
    m.V[static_cast<std::size_t>(Idx(P::MarginRight))] = mr;
    const int mt = m[P::MarginTop];
    const int mb = m[P::MarginBottom];
    // Content width is the indent width less the horizontal margins, padding and borders, never
    // below 0. For example, 800 less two 8-pixel margins gives 784.
    NewWidth = std::max(0, im.Width() - ml - mr - m[P::PaddingLeft] - m[P::PaddingRight] -
                               m[P::BorderLeftWidth] - m[P::BorderRightWidth]);
    PaintTop = at.Y + mt;
    const int contentX = at.X + ml + m[P::PaddingLeft] + m[P::BorderLeftWidth];
    HOffset = contentX - at.X;
    InnerLeft = contentX;
    InnerTop = at.Y + mt + m[P::PaddingTop] + m[P::BorderTopWidth];
    TLayoutPlace basis = at;
    // The children get the height that is left after the vertical margins.
    basis.AvailableHeight = std::max(0, at.AvailableHeight - mt - mb);
    int cellMax = 0;
    LayoutContent(basis, im, contentX, cursor, cellMax);
    Length = cursor - StartIndex;
    // An empty body still ends no higher than its inner top.
    ContentBot = std::max(InnerTop, MyCell->InnerBottom);
    const int padBorderBottom = m[P::PaddingBottom] + m[P::BorderBottomWidth];
    // InnerBottom includes the bottom margin. PaintBottom does not, but it also covers children
    // that paint below the content.
    InnerBottom = ContentBot + padBorderBottom + mb;
    PaintBottom = std::max(ContentBot, MyCell->PaintBottom) + padBorderBottom;
    MyRect = {contentX - m[P::PaddingLeft] - m[P::BorderLeftWidth], at.Y + mt,
              contentX + NewWidth + m[P::PaddingRight] + m[P::BorderRightWidth],
              ContentBot + padBorderBottom};
    Height = InnerBottom - at.Y;
    // The reported width is never less than the indent width, and it grows when content is wider
    // than the content box.
    maxWidth = std::max(im.Width(), std::max(cellMax, NewWidth) + ml + mr);
    // The painted height reaches down to the clear position of floats, even when they extend below
    // the body.
    PaintHeight = std::max(Height, im.GetClearY() - at.Y);
    // The draw list is rebuilt only when the cell's section count has changed since it was built.
    if (DrawList.size() != MyCell->Count()) {
        BuildDrawList();
    }
    return Height;
}

int TBodyBlock::Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef, int yRef) {
    // Layout placed the children already; the body adds no box of its own to paint.
    PaintChildren(canvas, clip, clipWidth, x, xRef, yRef);
    return LayoutY + Height;
}

// ---- list items ----

TBlockLI::TBlockLI(TSectionList* document, const TAttributeList* attributes,
                   TCellBasic* containingFlow, TProperties& props, TListKind kind, int depth,
                   int number, char typeLetter, bool plain)
    : TBlock(document, attributes, containingFlow, props), ListKind(kind), ListNumber(number),
      ListDepth(depth) {
    // List kind and OL TYPE set the first choice of marker. List-style-type and then
    // list-style-image may override it below, except in definition lists.
    switch (kind) {
    case TListKind::Ordered:
        switch (typeLetter) {
        case 'A':
            Marker = TMarkerKind::UpperAlpha;
            break;
        case 'I':
            Marker = TMarkerKind::UpperRoman;
            break;
        case 'a':
            Marker = TMarkerKind::LowerAlpha;
            break;
        case 'i':
            Marker = TMarkerKind::LowerRoman;
            break;
        default:
            Marker = TMarkerKind::Decimal;
            break;
        }
        break;
    case TListKind::Unordered:
        if (plain) {
            Marker = TMarkerKind::None;
        } else {
            // Normalises depth into 0..2 even when depth is negative. Depth 1 gives Disc, 2 gives
            // Circle, and 0 or 3 gives Square; depth -1 gives ((-1 % 3) + 3) % 3 = 2, which is
            // Circle.
            const int d = ((depth % 3) + 3) % 3;
            Marker = d == 1   ? TMarkerKind::Disc
                     : d == 2 ? TMarkerKind::Circle
                              : TMarkerKind::Square;
        }
        break;
    case TListKind::Definition:
        Marker = TMarkerKind::None;
        break;
    // An item outside any list gets a disc. It also gets a 16-pixel left margin when its margin is
    // absent or zero, which leaves room for the marker.
    case TListKind::None: {
        Marker = TMarkerKind::Disc;
        const TPropValue& v = props[P::MarginLeft];
        const bool given =
            (v.IsText() && !v.Text().empty()) || (v.IsNumber() && !v.IsIntValue(IntNull));
        const bool zero = (v.IsNumber() && v.AsInt() == 0) || v.Is("0");
        if (!given || zero) {
            MargArrayO->SetValue(P::MarginLeft, TPropValue(std::int32_t{16}));
        }
        break;
    }
    }
    const TListStyle style = props.GetListStyleType();
    if (style != TListStyle::Blank && kind != TListKind::Definition) {
        Marker = FromListStyle(style);
    }
    MarkerFont = ToPlatformFont(props.Font());
    MarkerImageName = props.GetListStyleImage();
    if (!MarkerImageName.empty() && kind != TListKind::Definition) {
        Marker = TMarkerKind::Image;
    }
}

// Resets FirstLineBaseline so a stale baseline is never painted. The marker picture is loaded at
// most once. A failed load changes Marker to None, so later layouts do not try the load again.
int TBlockLI::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    FirstLineBaseline = 0;
    if (Marker == TMarkerKind::Image && !MarkerBitmap && Document != nullptr &&
        Document->ShowImages) {
        MarkerBitmap = LoadStillPicture(*Document, MarkerImageName);
        if (!MarkerBitmap) {
            Marker = TMarkerKind::None; // a marker picture that failed is dropped
        }
    }
    // Saves the outer request before replacing it, so a nested item restores its parent's request
    // afterwards. A saved value equal to this item is cleared rather than restored.
    TBlockLI* saved = nullptr;
    if (Document != nullptr) {
        saved = Document->BaselineRequest;
        Document->BaselineRequest = this;
    }
    const int height = TBlock::Layout(at, cursor, maxWidth);
    if (Document != nullptr) {
        Document->BaselineRequest = saved == this ? nullptr : saved;
    }
    return height;
}

int TBlockLI::Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef, int yRef) {
    // The block is painted first, so the marker is drawn over it; the return value is always the
    // block's own.
    const int below = TBlock::Draw(canvas, clip, clipWidth, x, xRef, yRef);
    if (Document == nullptr || DisplayNone || Hidden || FirstLineBaseline <= 0 ||
        Marker == TMarkerKind::None ||
        (Marker == TMarkerKind::Image && (!MarkerBitmap || !Document->ShowImages))) {
        return below;
    }
    // Window coordinates; markers more than 50 pixels outside the window are skipped.
    const int y = FirstLineBaseline - PaintYOffset(Document->YOffset, yRef);
    if (y < clip.Top - 50 || y > clip.Bottom + 50) {
        return below;
    }
    const int mx = InnerLeft + PaintShiftX(x, xRef);
    const TColor color = MarkerFont.Color();
    // Pen, brush, font and alignment are changed only between SaveState and RestoreState, so the
    // caller's canvas settings survive.
    const int saved = canvas.SaveState();
    switch (Marker) {
    case TMarkerKind::Image:
        // Its bottom on the first line's baseline, 16 pixels left of the content.
        canvas.Draw(mx - 16, y - MarkerBitmap->Height(), *MarkerBitmap);
        break;
    case TMarkerKind::Circle:
        canvas.Pen.Color = color;
        canvas.Pen.Width = 1;
        canvas.Brush.Style = TBrushStyle::bsClear;
        // A 7-pixel outline circle whose bottom rests on the baseline, 9 to 16 pixels left of the
        // content.
        canvas.Ellipse(mx - 16, y - 7, mx - 9, y);
        break;
    case TMarkerKind::Disc:
        canvas.Pen.Color = color;
        canvas.Brush.Color = color;
        canvas.Brush.Style = TBrushStyle::bsSolid;
        // The disc and the square both fill the 5-pixel box 10 to 15 pixels left of the content,
        // ending one pixel above the baseline.
        canvas.Ellipse(mx - 15, y - 6, mx - 10, y - 1);
        break;
    case TMarkerKind::Square:
        canvas.Brush.Color = color;
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.FillRect(TRect{mx - 15, y - 6, mx - 10, y - 1});
        break;
    default:
        canvas.Font = MarkerFont;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.SetTextAlign(TA_BASELINE | TA_RIGHT);
        // Right-aligned on the baseline, so the text ends 10 pixels left of the content whatever
        // its width.
        canvas.TextOut(mx - 10, y, MarkerText());
        break;
    }
    canvas.RestoreState(saved);
    return below;
}

// Numbers below 1 always print as decimal. Letters stop at 26: item 3 shows "c." and item 30 shows
// "z.". Roman numerals stop at 20, so item 25 shows "xx.".
std::u16string TBlockLI::MarkerText() const {
    static constexpr std::array<const char*, 20> Roman = {
        "i",  "ii",  "iii",  "iv",  "v",  "vi",  "vii",  "viii",  "ix",  "x",
        "xi", "xii", "xiii", "xiv", "xv", "xvi", "xvii", "xviii", "xix", "xx"};
    const int n = ListNumber;
    std::string text;
    switch (Marker) {
    case TMarkerKind::Decimal:
        text = std::to_string(n);
        break;
    case TMarkerKind::LowerAlpha:
    case TMarkerKind::UpperAlpha:
        if (n < 1) {
            text = std::to_string(n);
        } else {
            text =
                std::string(1, static_cast<char>((Marker == TMarkerKind::UpperAlpha ? 'A' : 'a') +
                                                 std::min(n, 26) - 1));
        }
        break;
    case TMarkerKind::LowerRoman:
    case TMarkerKind::UpperRoman:
        if (n < 1) {
            text = std::to_string(n);
        } else {
            text = Roman[static_cast<std::size_t>(std::min(n, 20) - 1)];
            if (Marker == TMarkerKind::UpperRoman) {
                // Upper roman shifts each lower-case letter of the table to upper case, so 4
                // becomes "IV".
                for (char& c : text) {
                    c = static_cast<char>(c - 'a' + 'A');
                }
            }
        }
        break;
    default:
        return {};
    }
    return Ascii(text + ".");
}

// ---- rules ----

THorzLine::THorzLine(TSectionList* document, int thickness, TColor color, bool noShade)
    : TSectionBase(document), VSize(std::max(1, thickness)), Color(color), NoShade(noShade) {
    // The constructor floors the thickness at 1, so a rule always has some height.
    Height = VSize;
}

// The rule starts at the later of the box's left edge and the left indent, and it ends at the
// earlier of the box's right edge and the right indent. With X 10, width 500, left side 50 and
// right side 400, HrX is 50 and HrWidth is min(460, 350) = 350.
int THorzLine::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    Height = VSize;
    TSectionBase::Layout(at, cursor, maxWidth);
    const IndentManager& im = *at.Indents;
    HrX = std::max(at.X, im.LeftSide(at.Y));
    HrWidth = std::max(0, std::min(at.X + at.Width - HrX, im.RightSide(at.Y) - HrX));
    InnerLeft = HrX;
    return Height;
}

int THorzLine::Draw(TCanvas& canvas, const TRect& clip, int, int x, int, int) {
    const int below = LayoutY + Height;
    if (Document == nullptr || HrWidth <= 0) {
        return below;
    }
    TSectionList& doc = *Document;
    // While printing, a rule reaching past the page limit is not drawn.
    if (doc.Printing && LayoutY + Height > doc.PageLimitY) {
        return below;
    }
    const int top = LayoutY - doc.YOffset;
    // Skipped when the rule lies entirely above or below the clip rectangle.
    if (top + VSize < clip.Top || top > clip.Bottom) {
        return below;
    }
    const int saved = canvas.SaveState();
    const TRect r{HrX + x, top, HrX + x + HrWidth, top + VSize};
    if (Color != clNone) {
        canvas.Brush.Color = Color;
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.FillRect(r);
    } else {
        // An etched rule: light right and bottom edges, shadowed left and top ones.
        TColor light = (doc.Printing || doc.Background == clWhite) ? clSilver : clBtnHighlight;
        TColor dark = clBtnShadow;
        if (NoShade) {
            light = dark = clBlack;
        }
        canvas.Pen.Width = 1;
        canvas.Pen.Color = light;
        // One continuous stroke: it goes down the right edge and along the bottom in the light
        // colour, then up the left edge and back across the top in the dark colour.
        canvas.MoveTo(r.Right - 1, r.Top);
        canvas.LineTo(r.Right - 1, r.Bottom - 1);
        canvas.LineTo(r.Left, r.Bottom - 1);
        canvas.Pen.Color = dark;
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right - 1, r.Top);
    }
    canvas.RestoreState(saved);
    return below;
}

THRBlock::THRBlock(TSectionList* document, const TAttributeList* attributes,
                   TCellBasic* containingFlow, TProperties& props, TColor color, bool noShade)
    : TBlock(document, attributes, containingFlow, props) {
    // The box is resolved against a 400 by 400 basis only to read the height, which becomes the
    // thickness; without a positive height the thickness is 2.
    const TVMarginArray m = ResolveBox(400, 400);
    const int thickness = m[P::Height] > 0 ? m[P::Height] : 2;
    // The cell owns the line; Line is only a pointer into it.
    Line = static_cast<THorzLine*>(
        MyCell->Add(std::make_unique<THorzLine>(document, thickness, color, noShade)));
    // The height property is the rule's thickness, not the box's.
    MargArrayO->SetValue(P::Height, TPropValue(std::int32_t{IntNull}));
}

// Auto margins become numbers in MargArray. The width is then fitted into what is left after
// margins, padding and borders.
int THRBlock::ResolveWidth(TCanvas*, int availableWidth, int, int) {
    TVMarginArray& m = MargArray;
    int& ml = m.V[static_cast<std::size_t>(Idx(P::MarginLeft))];
    int& mr = m.V[static_cast<std::size_t>(Idx(P::MarginRight))];
    ml = NoAuto(ml);
    mr = NoAuto(mr);
    const int avail = availableWidth - ml - mr - m[P::PaddingLeft] - m[P::PaddingRight] -
                      m[P::BorderLeftWidth] - m[P::BorderRightWidth];
    const int given = m[P::Width];
    // Without a positive given width, the rule takes all the room, but at least 15 pixels. A given
    // width is cut down to the room.
    const int width = (given == Auto || given <= 0) ? std::max(15, avail) : std::min(given, avail);
    const TTextAlign align = IsAbsolute() ? TTextAlign::Left : BlockAlign;
    // Alignment moves the box by adding the unused room to the left margin. With 600 pixels of
    // room and a 200-pixel rule, centring adds 200 to the left margin. Absolute boxes stay left.
    const int free = std::max(0, avail - width);
    if (align == TTextAlign::Center) {
        ml += free / 2;
    } else if (align == TTextAlign::Right) {
        ml += free;
    }
    return std::max(0, width);
}

// Paints nothing. While printing, a page element more than 5 pixels below the current top and
// above the current limit moves PageLimitY up to its own y, so the page ends there.
int TPage::Draw(TCanvas&, const TRect&, int, int, int, int) {
    if (Document != nullptr && Document->Printing) {
        const int y = LayoutY;
        if (y > Document->YOffset + 5 && y < Document->PageLimitY) {
            Document->PageLimitY = y;
        }
    }
    return LayoutY + Height;
}

} // namespace qv
