// Form controls on paper and on screen: pictures of the controls for print copies (their
// windows do not print), and placing the windows where painting finds their placeholders.

#include "engine/layout/FormControls.h"

#include "engine/layout/SectionList.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/Control.h"
#include "platform/ControlPicture.h"

#include <algorithm>

namespace qv {

namespace {

// The sunken frame of an input field (raised for buttons), filled with `fill`; a control
// whose border the style removed gets the fill only.
void Frame(TCanvas& canvas, const TRect& r, TColor fill, bool raised, bool borderless) {
    // The fill covers the whole rectangle before the edges, so a borderless control is a plain
    // filled box.
    canvas.Brush.Color = fill;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(r);
    if (borderless) {
        return;
    }
    // A raised frame is light at the top-left and dark at the bottom-right; a sunken one the other
    // way round.
    const TColor topLeft = raised ? clSilver : clBtnShadow;
    const TColor bottomRight = raised ? clBtnShadow : clSilver;
    // Two-pixel lines run from the bottom-left up and across the top, then down the right and back
    // along the bottom; the pen returns to width 1 afterwards.
    canvas.Pen.Width = 2;
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Pen.Color = topLeft;
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
    canvas.Pen.Color = bottomRight;
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Bottom - 1);
    canvas.Pen.Width = 1;
}

// A control's picture places its text by the top of the glyph box and leaves the canvas as
// it found it: the line painter around it draws by the baseline.
class TPictureState {
public:
    // The level SaveState returns is handed back to RestoreState when the object goes out of
    // scope, at the end of each PaintImage.
    explicit TPictureState(TCanvas& canvas) : canvas_(canvas), level_(canvas.SaveState()) {
        // Top alignment with no justification and no extra character spacing makes text placement
        // depend only on the coordinates given below.
        canvas.SetTextAlign(TA_LEFT | TA_TOP);
        canvas.SetTextJustification(0, 0);
        canvas.SetTextCharacterExtra(0);
    }
    ~TPictureState() { canvas_.RestoreState(level_); }
    TPictureState(const TPictureState&) = delete;
    TPictureState& operator=(const TPictureState&) = delete;

private:
    TCanvas& canvas_;
    int level_;
};

TColor FillOf(const TFormControlObj& c) {
    // Controls without a style background print white.
    return c.BkColor != clNone ? c.BkColor : clWhite;
}

// Text inset in the rectangle, vertically centred, clipped to it.
void InsetText(TCanvas& canvas, const TFormControlObj& c, const TRect& r, const std::string& utf8,
               int inset) {
    canvas.Font = c.Font;
    canvas.Brush.Style = TBrushStyle::bsClear;
    const std::u16string text = Utf8ToUtf16(utf8);
    // The height of "A" serves as the line height; e.g. a 24-pixel box with 16-pixel text puts the
    // text top 4 pixels down.
    const int h = canvas.TextHeight(u"A");
    // Clipping to the inset rectangle keeps long text off the frame.
    const TRect inner{r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
    canvas.ExtTextOut(inner.Left, r.Top + (r.Bottom - r.Top - h) / 2, ETO_CLIPPED, &inner, text);
}

} // namespace

void TEditFormControlObj::PaintImage(TCanvas& canvas, int x, int y) {
    const TPictureState state(canvas);
    const TRect r{x, y, x + Width, y + Height};
    Frame(canvas, r, FillOf(*this), false, BorderStyled);
    std::string shown = Text();
    if (Kind == TFormControlKind::Password) {
        // A password shows one '*' per UTF-16 code unit of its text.
        shown.assign(Utf8ToUtf16(shown).size(), '*');
    }
    // A styled border has no drawn frame, so the text sits closer to the edge.
    InsetText(canvas, *this, r, shown, BorderStyled ? 2 : 4);
}

void TButtonFormControlObj::PaintImage(TCanvas& canvas, int x, int y) {
    const TPictureState state(canvas);
    // The window's own look is captured once and cached; if capture fails Picture stays empty, a
    // plain raised button is drawn, and the next call tries again.
    if (!Picture && Window) {
        auto picture = std::make_shared<TBitmap>();
        if (TakeControlPicture(*Window, *picture)) {
            Picture = std::move(picture);
        }
    }
    if (Picture) {
        canvas.Draw(x, y, *Picture);
        return;
    }
    const TRect r{x, y, x + Width, y + Height};
    Frame(canvas, r, clBtnFace, true, false);
    canvas.Font = Font;
    canvas.Brush.Style = TBrushStyle::bsClear;
    const std::u16string text = Utf8ToUtf16(Caption);
    const int w = canvas.TextWidth(text);
    const int h = canvas.TextHeight(u"A");
    // The caption is centred both ways and clipped to the button.
    canvas.ExtTextOut(x + (Width - w) / 2, y + (Height - h) / 2, ETO_CLIPPED, &r, text);
}

void TCheckBoxFormControlObj::PaintImage(TCanvas& canvas, int x, int y) {
    const TPictureState state(canvas);
    const TRect r{x, y, x + Width, y + Height};
    // Disabled boxes get the button-face fill.
    Frame(canvas, r, Disabled ? clBtnFace : clWhite, false, false);
    if (Checked()) {
        // The check is a two-segment tick around the vertical middle: down 2 pixels from x+3 to
        // x+5, then up 4 pixels to x+9.
        const int middle = y + Height / 2;
        canvas.Pen.Color = clBlack;
        canvas.Pen.Width = 1;
        canvas.Polyline({{x + 3, middle}, {x + 5, middle + 2}, {x + 9, middle - 2}});
    }
}

void TRadioButtonFormControlObj::PaintImage(TCanvas& canvas, int x, int y) {
    const TPictureState state(canvas);
    canvas.Brush.Color = Disabled ? clBtnFace : clWhite;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Pen.Color = clBtnShadow;
    canvas.Pen.Width = 1;
    // A fixed 14-pixel circle, whatever Width and Height; a checked button gets a black dot
    // spanning x+5 to x+9 at its centre.
    canvas.Ellipse(x, y, x + 14, y + 14);
    if (Checked()) {
        canvas.Brush.Color = clBlack;
        canvas.Pen.Color = clBlack;
        canvas.Ellipse(x + 5, y + 5, x + 9, y + 9);
    }
}

void TListBoxFormControlObj::PaintImage(TCanvas& canvas, int x, int y) {
    const TPictureState state(canvas);
    const TRect r{x, y, x + Width, y + Height};
    Frame(canvas, r, FillOf(*this), false, BorderStyled);
    canvas.Font = Font;
    canvas.Brush.Style = TBrushStyle::bsClear;
    // At least one pixel per line so the loop always advances; rows are drawn until one would
    // start below the inner rectangle, the last one clipped.
    const int line = std::max(1, canvas.TextHeight(u"A"));
    const TRect inner{x + 2, y + 2, x + Width - 2, y + Height - 2};
    int top = y + 2;
    for (std::size_t i = 0; i < Options.Count() && top < inner.Bottom; ++i, top += line) {
        canvas.ExtTextOut(x + 4, top, ETO_CLIPPED, &inner, Utf8ToUtf16(Options.Text(i)));
    }
}

void TComboFormControlObj::PaintImage(TCanvas& canvas, int x, int y) {
    const TPictureState state(canvas);
    const TRect r{x, y, x + Width, y + Height};
    Frame(canvas, r, FillOf(*this), false, BorderStyled);
    // Only the selected option's text appears; with no selection the box stays empty.
    const int i = ItemIndex();
    if (i >= 0 && i < static_cast<int>(Options.Count())) {
        InsetText(canvas, *this, r, Options.Text(static_cast<std::size_t>(i)), 4);
    }
}

void TTextAreaFormControlObj::PaintImage(TCanvas& canvas, int x, int y) {
    const TPictureState state(canvas);
    const TRect r{x, y, x + Width, y + Height};
    Frame(canvas, r, FillOf(*this), false, BorderStyled);
    canvas.Font = Font;
    canvas.Brush.Style = TBrushStyle::bsClear;
    const int line = std::max(1, canvas.TextHeight(u"A"));
    const TRect inner{x + 2, y + 2, x + Width - 2, y + Height - 2};
    const std::string text = Text();
    std::size_t start = 0;
    int top = y + 2;
    // Up to Rows lines split at CR LF: "ab\r\ncd" gives "ab", then start moves past the pair to
    // "cd", which has no CR LF and ends the loop; a text ending in CR LF draws a final empty line.
    for (int row = 0; row < Rows && start <= text.size(); ++row, top += line) {
        std::size_t end = text.find("\r\n", start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos
                                                                              : end - start);
        canvas.ExtTextOut(x + 4, top, ETO_CLIPPED, &inner, Utf8ToUtf16(piece));
        if (end == std::string::npos) {
            break;
        }
        start = end + 2;
    }
}

// ---- windows on the paint surface ----

int ControlTop(const TFormControlObj& c, int baseline, int textTop, int textHeight) {
    // Any code other than top, middle or baseline, CtlAlignBottom included, aligns the control by
    // its bottom.
    switch (c.VertAlign) {
    case CtlAlignTop:
        return textTop + c.MarginTop;
    case CtlAlignMiddle: {
        // E.g. Height 30 over text 16 leaves 14; m = 7, so the control starts 7 above the text top
        // and overhangs it by 7 at each end; an odd 15 puts the extra pixel above.
        const int m = (c.Height - textHeight) / 2;
        return textTop - ((c.Height - textHeight) - m);
    }
    case CtlAlignBaseline:
        // The control's bottom margin rests on the baseline.
        return baseline - c.MarginBottom - c.Height;
    default:
        // The control plus its bottom margin ends where the text box ends.
        return textTop + textHeight - c.MarginBottom - c.Height;
    }
}

void PlaceControlWindow(TFormControlObj& control, int x, int y) {
    // Painted and the drawing position are recorded even for controls without a window, so
    // HideUnpaintedControls treats them as placed.
    control.Painted = true;
    control.DrawLeft = x;
    control.DrawTop = y;
    TWinControl* w = control.Control();
    // Image inputs and windows without a parent are neither moved nor shown here.
    if (w == nullptr || control.Kind == TFormControlKind::Image || w->Parent() == nullptr) {
        return;
    }
    // Bounds are set only when they differ, so a window already in place is not moved again on
    // every pass.
    if (w->Left() != x || w->Top() != y || w->Width() != control.Width ||
        w->Height() != control.Height) {
        w->SetBounds(x, y, control.Width, control.Height);
    }
    if (!w->Visible()) {
        w->Show();
    }
}

void HideUnpaintedControls(TSectionList& document, int top, int bottom) {
    if (!document.Forms) {
        return;
    }
    for (TFormControlObj* c : document.Forms->AllControls) {
        // A control lies outside when its line, with its full height, ends above the band or
        // starts below it.
        const bool outside = c->YValue + c->FullHeight() < top || c->YValue > bottom;
        // Controls inside the band that this pass did not paint keep their windows as they are.
        if (!c->Painted && outside) {
            if (TWinControl* w = c->Control(); w != nullptr && w->Visible() &&
                                               c->Kind != TFormControlKind::Image) {
                w->Hide();
            }
        }
        // Every flag is cleared, so the next pass starts with nothing marked as painted.
        c->Painted = false;
    }
}

void ShowControlWindows(TSectionList& document) {
    if (!document.Forms) {
        return;
    }
    for (TFormControlObj* c : document.Forms->AllControls) {
        TWinControl* w = c->Control();
        // Hidden inputs, image inputs and unparented windows are left alone.
        if (w == nullptr || c->Hidden() || c->Kind == TFormControlKind::Image ||
            w->Parent() == nullptr) {
            continue;
        }
        // Off screen until painting puts it in place.
        w->SetBounds(-4000, w->Top(), c->Width, c->Height);
        w->Show();
    }
}

} // namespace qv
