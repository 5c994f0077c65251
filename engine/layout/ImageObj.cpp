/*
 * Builds a picture object from IMG attributes or from a bare source name, gets its picture through
 * the document at the first layout, sizes it, and paints either the picture or a placeholder. The
 * constructors read attributes into the box fields, and ApplyProperties then lets style override
 * alignment, float, size and title. Layout calls LoadPicture once, guarded by Asked, and
 * ComputeSize on every pass. Obtain stores the bitmap or animation and adds non-ACTIVE animations
 * to the document's AnimatedImages. Draw relies on DrawWidth, DrawHeight, ImageWidth and
 * ImageHeight from the last ComputeSize, and SetHoverState steps the frames of ACTIVE animations.
 */
#include "engine/layout/ImageObj.h"

#include "engine/layout/GIFImage.h"
#include "engine/layout/ImageLoad.h"
#include "engine/layout/InlineAlign.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/FontInfo.h"
#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"
#include "engine/parse/Symbols.h"
#include "engine/parse/UrlHelpers.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/TextMetrics.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace qv {

namespace {

// The side of a placeholder without alt text, and its least height with alt text; the wait or
// error symbol is drawn only when the outer box is at least this big both ways.
constexpr int PlaceholderMin = 24;
constexpr int PlaceholderInset = 4;
// Alt text starts this far right of the box edge, clear of the symbol; AltTextExtra is added to
// the text width, so 100 pixels of text give a placeholder 126 wide.
constexpr int AltTextLeft = 24;
constexpr int AltTextExtra = 26;

// Fallback alt text font, used wherever AltTextFont is null.
TFont AltFont() {
    TFont f;
    f.SetName("Arial");
    f.SetSize(8);
    return f;
}

// Uppercases only ASCII a-z; every other byte passes unchanged.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

// A WIDTH or HEIGHT value: pixels, or a percentage between 0 and 100; -1 when it gives
// nothing usable.
void ReadSize(const std::string& text, int& value, bool& percent) {
    // Empty text, a percentage outside 0..100 or a negative HtmlNumber result leave value and
    // percent as they were, so an earlier value stands; "150%" is ignored, while "50%" gives 50
    // with percent set.
    const std::string t = TrimAscii(text);
    if (t.empty()) {
        return;
    }
    if (t.back() == '%') {
        const int n = HtmlNumber(t.substr(0, t.size() - 1));
        if (n >= 0 && n <= 100) {
            value = n;
            percent = true;
        }
        return;
    }
    const int n = HtmlNumber(t);
    if (n >= 0) {
        // Pixel values are clamped to the page length limit and clear percent, so a later pixel
        // value replaces an earlier percentage.
        value = ClampPageLength(n);
        percent = false;
    }
}

// Monotonic milliseconds for animation timing; steady_clock does not jump when the wall clock is
// changed.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TImageObj::TImageObj(TSectionList* document, const TAttributeList& attributes, int position,
                     bool inLink)
    : Document(document), InLink(inLink) {
    Pos = position;
    bool hspaceGiven = false;
    std::string altText;
    // Attributes apply in list order, so for a repeated attribute the last usable value wins.
    for (std::size_t i = 0; i < attributes.Count(); ++i) {
        const TAttribute* a = attributes[i];
        switch (a->Symbol) {
        case TSymbol::Src:
            Source = TrimAscii(a->Value);
            break;
        case TSymbol::Alt:
            altText = ReadAlt(a->Value, a->CodePage);
            break;
        case TSymbol::Align:
            ReadAlign(a->Value);
            break;
        case TSymbol::Border:
            // BORDER is clamped to 0..10; an explicit 0 sets NoBorder, which later stops a link
            // from forcing a border.
            BorderSize = std::clamp(a->NumValue, 0, 10);
            NoBorder = BorderSize == 0;
            break;
        case TSymbol::Width:
            ReadSize(a->Value, SpecWidth, PercentWidth);
            break;
        case TSymbol::Height:
            ReadSize(a->Value, SpecHeight, PercentHeight);
            break;
        case TSymbol::Transp:
            Transp = true;
            break;
        case TSymbol::IsMap:
            IsMap = true;
            break;
        // USEMAP "#map" becomes "MAP"; a value of just "#" or nothing leaves UseMap false.
        case TSymbol::UseMap: {
            std::string v = Upper(TrimAscii(a->Value));
            if (!v.empty() && v.front() == '#') {
                v.erase(0, 1);
            }
            MapName = v;
            UseMap = !v.empty();
            break;
        }
        case TSymbol::HSpace:
            // The absolute value capped at 40 goes to both sides, so -50 gives 40 left and right.
            HSpaceL = HSpaceR = std::min(40, std::abs(a->NumValue));
            hspaceGiven = true;
            break;
        case TSymbol::VSpace:
            VSpaceT = VSpaceB = std::min(40, std::abs(a->NumValue));
            break;
        case TSymbol::Active:
            Active = true;
            break;
        case TSymbol::Title:
            Title = a->Value;
            break;
        case TSymbol::Name:
        case TSymbol::Id:
            // NAME and ID both register this object under their value in IDNameList; empty values
            // are skipped.
            if (Document != nullptr && !a->Value.empty()) {
                Document->IDNameList.AddObject(a->Value, this);
            }
            break;
        default:
            break;
        }
    }
    // The alt text read above serves here only as the fallback title, when no TITLE was given.
    if (Title.empty()) {
        Title = altText;
    }
    // A float set by ALIGN gets 3 pixels on each side unless HSPACE was given, even as 0.
    if (IsFloat() && !hspaceGiven) {
        HSpaceL = HSpaceR = 3;
    }
    // A picture inside a link gets at least a 1-pixel border unless BORDER=0 was given.
    if (InLink && !NoBorder) {
        BorderSize = std::max(1, BorderSize);
    }
}

TImageObj::TImageObj(TSectionList* document, std::string_view source)
    : Document(document), Source(TrimAscii(source)) {
    // Only the trimmed source is kept; NoBorder is set and InLink stays false.
    NoBorder = true;
}

TImageObj::~TImageObj() {
    if (Document != nullptr) {
        ForgetImage(*Document, this);
    }
}

void TImageObj::ApplyProperties(TProperties& props) {
    ApplyObjectProperties(*this, props);
    // AltTextFont is set only when there is alt text; otherwise ComputeSize and Draw fall back to
    // AltFont.
    if (!Alt.empty()) {
        AltTextFont = std::make_shared<const TFont>(ToPlatformFont(props.Font()));
    }
}

void ApplyObjectProperties(TFloatingObj& obj, TProperties& props) {
    using P = TPropIndex;
    ReadVerticalAlign(obj, props);
    // Style can switch float on but never back to none, and like the HSPACE rule it gives a newly
    // floated object 3-pixel sides only when both were 0.
    if (const auto fl = props.GetFloat(); fl && *fl != TFloatKind::None) {
        const bool wasFloat = obj.IsFloat();
        obj.Align = *fl == TFloatKind::Left ? AlignFloatLeft : AlignFloatRight;
        if (!wasFloat && obj.HSpaceL == 0 && obj.HSpaceR == 0) {
            obj.HSpaceL = obj.HSpaceR = 3;
        }
    }
    // A number is pixels, with negatives turned into 0; empty or "auto" keeps the attribute value;
    // a percentage must fall in 0..100; a negative conversion result leaves the old value.
    auto styleSize = [&](P index, int& value, bool& percent) {
        if (!props.IsAssigned(index)) {
            return;
        }
        const TPropValue& v = props[index];
        if (v.IsNumber()) {
            value = ClampPageLength(std::max(0, v.AsInt()));
            percent = false;
            return;
        }
        const std::string t = TrimAscii(v.Text());
        if (t.empty() || t == "auto") {
            return;
        }
        if (t.back() == '%') {
            // Converting against a base of 100 gives back the percentage itself, so "40%" yields
            // 40.
            const int n = LengthConv(t, false, 100, -1, props.EmPixels, props.ExPixels);
            if (n >= 0 && n <= 100) {
                value = n;
                percent = true;
            }
            return;
        }
        const int n = LengthConv(t, false, 0, -1, props.EmPixels, props.ExPixels);
        if (n >= 0) {
            value = n;
            percent = false;
        }
    };
    styleSize(P::Width, obj.SpecWidth, obj.PercentWidth);
    styleSize(P::Height, obj.SpecHeight, obj.PercentHeight);
    // The element's title is used only when the object has none yet.
    if (obj.Title.empty() && !props.ElemTitle.empty()) {
        obj.Title = props.ElemTitle;
    }
}

void TImageObj::LoadPicture() {
    // Asked is set even without a document, so Layout never asks again.
    Asked = true;
    if (Document == nullptr) {
        return;
    }
    Obtain(RequestImage(*Document, *this));
}

void TImageObj::ReceivePicture(TImagePicture picture) {
    Asked = true;
    // A delivered picture is final: Waiting is cleared, so an empty delivery turns into Error and
    // shows the error symbol.
    picture.Waiting = false;
    Obtain(std::move(picture));
}

void TImageObj::Obtain(TImagePicture picture) {
    Bitmap = std::move(picture.Bitmap);
    Gif = std::move(picture.Gif);
    Transparent = picture.Transparent;
    Waiting = picture.Waiting;
    // A pending request keeps Error false, so the wait symbol shows rather than the error one.
    Error = !Waiting && !HasPicture();
    if (Gif && Gif->Animated() && Document != nullptr) {
        // ACTIVE animations stay on frame 1 until SetHoverState changes it; all others start now
        // and join AnimatedImages.
        if (Active) {
            Gif->SetCurrentFrame(1); // hover states: still until the pointer comes
        } else {
            Gif->SetAnimate(true, NowMs());
            Document->AnimatedImages.push_back(this);
        }
    }
}

// Percentages are of the basis minus both borders, and a missing side follows the picture's aspect
// ratio: WIDTH=50% of 420 with border 10 and a 200x100 picture gives 200 by 100 inside and 220 by
// 120 outside.
void TImageObj::ComputeSize(int heightBasis, int widthBasis) {
    // With images turned off, a loaded picture counts as absent, so the size comes from attributes
    // or the placeholder.
    const bool real = HasPicture() && (Document == nullptr || Document->ShowImages);
    const int pw = real ? (Gif ? Gif->Width() : Bitmap->Width()) : 0;
    const int ph = real ? (Gif ? Gif->Height() : Bitmap->Height()) : 0;
    const int b = BorderSize;
    int w = -1;
    int h = -1;
    // Once SizeFixed is set, pixel-only sizes reuse the last DrawWidth and DrawHeight; percentage
    // sizes are worked out again each time because the basis can change.
    if (!SizeFixed || PercentWidth || PercentHeight) {
        const auto scaled = [](int v, int num, int den) {
            // The 64-bit product avoids overflow; a zero picture side yields -1, which the final
            // max turns into 0 for a real picture.
            return den > 0 ? static_cast<int>(static_cast<long long>(v) * num / den) : -1;
        };
        if (SpecWidth >= 0 && PercentWidth) {
            w = std::max(0, widthBasis - 2 * b) * SpecWidth / 100;
            if (SpecHeight < 0) {
                h = real ? scaled(w, ph, pw) : -1;
            } else if (PercentHeight) {
                h = std::max(0, heightBasis - 2 * b) * SpecHeight / 100;
            } else {
                h = SpecHeight;
            }
        } else if (SpecHeight >= 0 && PercentHeight) {
            h = std::max(0, heightBasis - 2 * b) * SpecHeight / 100;
            w = SpecWidth < 0 ? (real ? scaled(h, pw, ph) : -1) : SpecWidth;
        } else if (SpecWidth >= 0 && SpecHeight >= 0) {
            w = SpecWidth;
            h = SpecHeight;
            // Two pixel sizes do not need the picture, so the size is fixed even before the
            // picture arrives.
            SizeFixed = true;
        } else if (SpecWidth >= 0) {
            w = SpecWidth;
            h = real ? scaled(w, ph, pw) : -1;
        } else if (SpecHeight >= 0) {
            h = SpecHeight;
            w = real ? scaled(h, pw, ph) : -1;
        } else if (real) {
            w = pw;
            h = ph;
        }
        // Without a picture the size stays open, so the first layout after the picture arrives
        // works it out again.
        if (real) {
            SizeFixed = true;
        }
    } else {
        w = DrawWidth;
        h = DrawHeight;
    }
    // A side still unknown without a picture takes the placeholder size: 24 square, or the alt
    // text width plus 26 by the larger of 24 and the font height.
    if (!real && (w < 0 || h < 0)) {
        // A placeholder: room for the alt text beside the placeholder picture.
        int pwAlt = PlaceholderMin;
        int phAlt = PlaceholderMin;
        if (!Alt.empty()) {
            TFontFace& face = TextMetrics().Face(AltTextFont ? *AltTextFont : AltFont());
            pwAlt = face.TextWidth(Alt) + AltTextExtra;
            phAlt = std::max(PlaceholderMin, face.Metric().Height);
        }
        if (w < 0) {
            w = pwAlt;
        }
        if (h < 0) {
            h = phAlt;
        }
    }
    // Negative results become 0, and the border adds to both sides of the outer size.
    DrawWidth = std::max(0, w);
    DrawHeight = std::max(0, h);
    ImageWidth = DrawWidth + 2 * b;
    ImageHeight = DrawHeight + 2 * b;
}

void TImageObj::Layout(TCanvas*, int heightBasis, int widthBasis, TFontObj*) {
    // The picture is asked for only once, and only while the document shows images; sizing runs on
    // every layout.
    if (!Asked && (Document == nullptr || Document->ShowImages)) {
        LoadPicture();
    }
    ComputeSize(heightBasis, widthBasis);
}

std::unique_ptr<TFloatingObj> TImageObj::Clone() const {
    // The private constructor is used and Document is not copied, so the copy stays null there: it
    // treats images as shown, never touches AnimatedImages and skips ForgetImage when it is
    // destroyed.
    std::unique_ptr<TImageObj> copy(new TImageObj());
    CopyBoxTo(*copy);
    copy->SizeFixed = SizeFixed;
    copy->Source = Source;
    copy->IsMap = IsMap;
    copy->UseMap = UseMap;
    copy->MapName = MapName;
    copy->Transp = Transp;
    copy->Active = Active;
    copy->Waiting = Waiting;
    copy->InLink = InLink;
    copy->Transparent = Transparent;
    copy->AltTextFont = AltTextFont;
    copy->DrawWidth = DrawWidth;
    copy->DrawHeight = DrawHeight;
    // A copy (for printing) shows the picture as it is now and asks for nothing.
    copy->Asked = true;
    copy->Error = Error;
    // The still bitmap is shared with the original; the animation is copied and set to the same
    // frame.
    copy->Bitmap = Bitmap;
    if (Gif) {
        copy->Gif = Gif->Copy();
        copy->Gif->SetCurrentFrame(Gif->CurrentFrame());
    }
    return copy;
}

void TImageObj::SetHoverState(int state) {
    TFloatingObj::SetHoverState(state);
    if (!Active || !Gif) {
        return;
    }
    // ACTIVE pictures use their frames as states: 2 frames hover, 3 frames hover and
    // pressed, more frames animate while the pointer is over them.
    const int n = Gif->FrameCount();
    // With three frames or fewer, state 0 shows frame 1 and state s shows frame s+1 capped at the
    // count, so with 2 frames hover and pressed both show frame 2.
    if (n <= 3) {
        Gif->SetCurrentFrame(state == 0 ? 1 : std::min(n, state + 1));
        Gif->SetAnimate(false, NowMs());
    } else if (state == 0) {
        Gif->SetAnimate(false, NowMs());
        Gif->SetCurrentFrame(1);
    } else if (!Gif->Animate()) {
        Gif->SetAnimate(true, NowMs());
        if (Document != nullptr &&
            std::find(Document->AnimatedImages.begin(), Document->AnimatedImages.end(), this) ==
                Document->AnimatedImages.end()) {
            Document->AnimatedImages.push_back(this);
        }
    }
    // A frame change needs a repaint, requested through the document's callback when one is set.
    if (Document != nullptr && Document->OnInvalidate) {
        Document->OnInvalidate();
    }
}

void TImageObj::Draw(TCanvas& canvas, int x, int y, TColor textColor, bool focused) {
    Painted = true;
    const int b = BorderSize;
    const TRect box = Bounds(x, y, ImageWidth, ImageHeight);
    const TRect inner = Bounds(x + b, y + b, DrawWidth, DrawHeight);
    const bool shown = Document == nullptr || Document->ShowImages;
    // With images turned off, even a loaded picture is painted as a placeholder with the wait
    // symbol.
    const bool placeholder = !shown || !HasPicture();
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Assign(AltTextFont ? *AltTextFont : AltFont());

    if (!placeholder) {
        if (Gif) {
            Gif->Draw(canvas, inner.Left, inner.Top, DrawWidth, DrawHeight);
        } else if (DrawWidth > 0 && DrawHeight > 0) {
            canvas.StretchDraw(inner, *Bitmap);
        }
    } else {
        // The wait symbol shows while images are off or the picture is pending; the error symbol
        // shows otherwise.
        const std::shared_ptr<TBitmap>& symbol =
            !shown || Waiting ? WaitPicture() : ErrorPicture();
        if (symbol && ImageWidth >= PlaceholderMin && ImageHeight >= PlaceholderMin) {
            canvas.Draw(x + PlaceholderInset, y + PlaceholderInset, *symbol);
        }
        if (!Alt.empty()) {
            canvas.Font.SetColor(textColor);
            canvas.SetTextAlign(TA_TOP | TA_LEFT);
            // Alt text is clipped to the inner box, or to the whole box when there is no border,
            // and the clip is restored afterwards.
            const int saved = canvas.SaveState();
            canvas.IntersectClipRect(b > 0 ? inner : box);
            canvas.TextOut(x + AltTextLeft, y + PlaceholderInset, Alt);
            canvas.RestoreState(saved);
        }
        if (b == 0) {
            // A sunken frame marks the empty box.
            canvas.Pen.Style = TPenStyle::psSolid;
            canvas.Pen.Width = 1;
            canvas.Pen.Color = clGray;
            canvas.MoveTo(box.Left, box.Bottom - 1);
            canvas.LineTo(box.Left, box.Top);
            canvas.LineTo(box.Right - 1, box.Top);
            canvas.Pen.Color = clWhite;
            canvas.LineTo(box.Right - 1, box.Bottom - 1);
            canvas.LineTo(box.Left, box.Bottom - 1);
        }
    }
    // The border is b nested 1-pixel frames in the text colour, drawn over the picture or
    // placeholder.
    if (b > 0) {
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = textColor;
        for (int i = 0; i < b; ++i) {
            canvas.FrameRect(box.Inflate(-i, -i));
        }
    }
    if (focused) {
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.DrawFocusRect(box);
    }
}

} // namespace qv
