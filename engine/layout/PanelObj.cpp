/*
 * Hosts an application window inside the layout as a floating object. The constructor creates the
 * window on the document's PanelSurface, reads the tag's attributes, and adds itself to PanelList,
 * which the destructor leaves. Layout sizes it as an image would; Draw moves and shows the window
 * on screen, or paints into the canvas when printing or when it has no window. BeginPanelPaint and
 * EndPanelPaint bracket a paint pass: a panel that Draw did not mark with the new cycle is hidden
 * when it cannot be in view.
 */
#include "engine/layout/PanelObj.h"

#include "engine/layout/ImageObj.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Properties.h"
#include "engine/parse/Symbols.h"
#include "engine/parse/UrlHelpers.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/Font.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace qv {

namespace {

// Where a new panel waits until its object is first painted.
constexpr int OffScreen = -4000;
// The window's size until WIDTH or HEIGHT gives pixels.
constexpr int DefaultWidth = 30;
constexpr int DefaultHeight = 20;
// Offset of the alt text from the corner of a printed placeholder.
constexpr int PrintTextInset = 5;

// A component name: a letter or underscore, then letters, digits and underscores.
bool IsValidIdent(std::string_view name) {
    // An empty name is rejected before its first character is read; "_a1" passes and "1a" fails.
    if (name.empty()) {
        return false;
    }
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!letter(name[0])) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// WIDTH or HEIGHT of a panel: a percentage is held to 1 .. 100; pixels are at least 1 and
// size the window as well. False when the value says nothing usable.
bool ReadPanelSize(const std::string& text, int& value, bool& percent) {
    const std::string t = TrimAscii(text);
    if (t.empty()) {
        return false;
    }
    // A percentage sets value and percent but returns false, so the window keeps its default size;
    // "150%" gives 100 and "0%" gives 1.
    if (t.back() == '%') {
        value = std::clamp(HtmlNumber(t.substr(0, t.size() - 1)), 1, 100);
        percent = true;
        return false;
    }
    const int n = HtmlNumber(t);
    // A negative number leaves value and percent unchanged; "0" becomes 1 pixel.
    if (n < 0) {
        return false;
    }
    value = std::max(1, n);
    percent = false;
    return true;
}

// Font of the alt text on a printed placeholder.
TFont AltFont() {
    TFont f;
    f.SetName("Arial");
    f.SetSize(8);
    return f;
}

// The application's code runs inside the page load; a failure in it costs the panel its
// content, not the page.
template <class F> void Guarded(F&& call) {
    // Only std::exception is caught; other exceptions still propagate.
    try {
        call();
    } catch (const std::exception&) {
    }
}

} // namespace

TPanelObj::TPanelObj(TSectionList* document, bool objectTag, const TAttributeList& attributes,
                     int position)
    : Document(document), ObjectTag(objectTag) {
    Pos = position;
    // Without a document or a PanelSurface no window is made, and every window step below is
    // skipped.
    if (Document != nullptr && Document->PanelSurface != nullptr) {
        Window = TComponent::Create<ThvPanel>(Document->PanelSurface);
        Window->SetParent(Document->PanelSurface);
        Window->SetBounds(OffScreen, OffScreen, DefaultWidth, DefaultHeight);
        Window->SetBevelInner(bvNone);
        Window->SetBevelOuter(bvNone);
        Window->SetBorderStyle(bsSingle);
        Window->SetColor(clWhite);
        Window->SetVisible(true);
    }
    bool hspaceGiven = false;
    int windowWidth = DefaultWidth;
    int windowHeight = DefaultHeight;
    for (std::size_t i = 0; i < attributes.Count(); ++i) {
        const TAttribute* a = attributes[i];
        switch (a->Symbol) {
        case TSymbol::Name:
            Name = a->Value;
            break;
        case TSymbol::Src:
            Src = a->Value;
            break;
        case TSymbol::Type:
            Type = a->Value;
            break;
        case TSymbol::Alt:
            Title = ReadAlt(a->Value, a->CodePage);
            break;
        case TSymbol::Align:
            ReadAlign(a->Value);
            break;
        case TSymbol::Width:
            if (ReadPanelSize(a->Value, SpecWidth, PercentWidth)) {
                windowWidth = SpecWidth;
            }
            break;
        case TSymbol::Height:
            if (ReadPanelSize(a->Value, SpecHeight, PercentHeight)) {
                windowHeight = SpecHeight;
            }
            break;
        case TSymbol::HSpace:
            // HSPACE and VSPACE take the absolute value capped at 40, the same on both sides.
            HSpaceL = HSpaceR = std::min(40, std::abs(a->NumValue));
            hspaceGiven = true;
            break;
        case TSymbol::VSpace:
            VSpaceT = VSpaceB = std::min(40, std::abs(a->NumValue));
            break;
        default:
            break;
        }
    }
    // A float with no HSPACE gets 3 pixels on each side.
    if (IsFloat() && !hspaceGiven) {
        HSpaceL = HSpaceR = 3;
    }
    // The natural size starts as the attribute size; TakeNaturalSize later reads it back from the
    // window, which the create handler may have resized.
    NaturalWidth = windowWidth;
    NaturalHeight = windowHeight;
    if (Window != nullptr) {
        Window->SetBounds(OffScreen, OffScreen, windowWidth, windowHeight);
        // Two panels of one name cannot both have it; the later one stays unnamed.
        if (IsValidIdent(Name) && Document->PanelSurface->FindComponent(Name) == nullptr) {
            Window->SetName(Name);
        }
        Window->SetCaption("");
        // Only panels not from an OBJECT tag call OnPanelCreate, and Guarded keeps the handler's
        // failure inside this constructor.
        if (!ObjectTag && Document->OnPanelCreate) {
            Guarded([&] { Document->OnPanelCreate(Name, Type, Src, Window); });
        }
    }
    TakeNaturalSize();
    if (Document != nullptr) {
        Document->PanelList.push_back(this);
    }
}

TPanelObj::~TPanelObj() {
    // Leaving PanelList and clearing ActiveImage leaves the document no pointer to this panel; the
    // application hears of the window before it is freed.
    if (Document != nullptr) {
        std::erase(Document->PanelList, this);
        if (Document->ActiveImage == this) {
            Document->ActiveImage = nullptr;
        }
        if (Window != nullptr && Document->OnPanelDestroy) {
            Guarded([&] { Document->OnPanelDestroy(Window); });
        }
    }
    if (Window != nullptr) {
        Window->Free();
    }
}

void TPanelObj::ApplyProperties(TProperties& props) {
    ApplyObjectProperties(*this, props);
    // A hidden panel keeps its size but Draw and printing do not show it.
    ShowIt = !props.IsHidden();
}

void TPanelObj::TakeNaturalSize() {
    if (Window != nullptr) {
        // A negative window size is read as 0.
        NaturalWidth = std::max(0, Window->Width());
        NaturalHeight = std::max(0, Window->Height());
    }
}

void TPanelObj::Layout(TCanvas*, int heightBasis, int widthBasis, TFontObj*) {
    // As an image sizes itself, with the panel's natural size for the picture's.
    const int nw = NaturalWidth;
    const int nh = NaturalHeight;
    // Scaling uses 64-bit intermediates; a natural side of 0 gives 0 instead of dividing by it.
    const auto scaled = [](int v, int num, int den) {
        return den > 0 ? static_cast<int>(static_cast<long long>(v) * num / den) : 0;
    };
    int w = nw;
    int h = nh;
    // A percent width is taken first, then a percent height, then pixels. Natural 300x150 with
    // WIDTH=50% and widthBasis 400 gives w 200 and h 200*150/300 = 100.
    if (SpecWidth >= 0 && PercentWidth) {
        w = std::max(0, widthBasis) * SpecWidth / 100;
        if (SpecHeight < 0) {
            h = scaled(w, nh, nw);
        } else if (PercentHeight) {
            h = std::max(0, heightBasis) * SpecHeight / 100;
        } else {
            h = SpecHeight;
        }
    } else if (SpecHeight >= 0 && PercentHeight) {
        h = std::max(0, heightBasis) * SpecHeight / 100;
        w = SpecWidth < 0 ? scaled(h, nw, nh) : SpecWidth;
    } else if (SpecWidth >= 0 && SpecHeight >= 0) {
        w = SpecWidth;
        h = SpecHeight;
    } else if (SpecWidth >= 0) {
        w = SpecWidth;
        h = scaled(w, nh, nw);
    } else if (SpecHeight >= 0) {
        h = SpecHeight;
        w = scaled(h, nw, nh);
    }
    // A window larger than this is no use and only strains the window system.
    constexpr int MaxSide = 30000;
    ImageWidth = std::clamp(w, 0, MaxSide);
    ImageHeight = std::clamp(h, 0, MaxSide);
}

std::unique_ptr<TFloatingObj> TPanelObj::Clone() const {
    // The copy gets no window of its own: Source points to this panel's window and the print
    // handler is captured now for printing the copy.
    std::unique_ptr<TPanelObj> copy(new TPanelObj());
    CopyBoxTo(*copy);
    copy->ObjectTag = ObjectTag;
    copy->Name = Name;
    copy->Type = Type;
    copy->Src = Src;
    copy->NaturalWidth = NaturalWidth;
    copy->NaturalHeight = NaturalHeight;
    copy->ShowIt = ShowIt;
    copy->Source = Window;
    if (Document != nullptr) {
        copy->PrintCallback = Document->OnPanelPrint;
    }
    return copy;
}

void TPanelObj::HideWindow() {
    if (Window != nullptr && Window->Visible()) {
        Window->SetVisible(false);
    }
}

void TPanelObj::Draw(TCanvas& canvas, int x, int y, TColor, bool) {
    if (Window == nullptr) {
        // A print copy (or a panel of a document without a window): it paints.
        if (Document == nullptr || Document->Printing) {
            PrintInto(canvas, x, y);
        }
        return;
    }
    // While printing, even a panel with a window paints into the canvas.
    if (Document->Printing) {
        PrintInto(canvas, x, y);
        return;
    }
    // Marks the panel as placed in this cycle, so EndPanelPaint leaves it alone.
    PaintedCycle = Document->PanelPaintCycle;
    // SetBounds is called only when the position or size changed.
    if (Window->Left() != x || Window->Top() != y || Window->Width() != ImageWidth ||
        Window->Height() != ImageHeight) {
        Window->SetBounds(x, y, ImageWidth, ImageHeight);
    }
    if (Window->Visible() != ShowIt) {
        Window->SetVisible(ShowIt);
    }
}

void TPanelObj::PrintInto(TCanvas& canvas, int x, int y) {
    // Hidden or empty panels print nothing.
    if (!ShowIt || ImageWidth <= 0 || ImageHeight <= 0) {
        return;
    }
    const TRect box = Bounds(x, y, ImageWidth, ImageHeight);
    // A copy prints through its source window, a panel through its own.
    ThvPanel* panel = Source != nullptr ? Source : Window;
    TPanelPrintSlot print = PrintCallback;
    if (!print && Document != nullptr) {
        print = Document->OnPanelPrint;
    }
    if (print && panel != nullptr) {
        // The application paints the panel at its printed size into a bitmap.
        TBitmap bitmap(ImageWidth, ImageHeight);
        // The window is resized to the printed size for the handler and put back afterward;
        // Guarded means a failing handler still gets its window restored.
        const TRect saved = Bounds(panel->Left(), panel->Top(), panel->Width(), panel->Height());
        panel->SetBounds(saved.Left, saved.Top, ImageWidth, ImageHeight);
        Guarded([&] { print(panel, &bitmap); });
        panel->SetBounds(saved.Left, saved.Top, saved.Width(), saved.Height());
        canvas.Draw(x, y, bitmap);
        return;
    }
    // Without a print handler the panel prints as a black-bordered box filled with its colour, or
    // white.
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = panel != nullptr ? ColorToRGB(panel->Color(), clWhite) : clWhite;
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Pen.Width = 1;
    canvas.Pen.Color = clBlack;
    canvas.Rectangle(box);
    if (!Alt.empty()) {
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Font.Assign(AltFont());
        canvas.Font.SetColor(clBlack);
        canvas.SetTextAlign(TA_TOP | TA_LEFT);
        const int state = canvas.SaveState();
        // Clipping one pixel inside the box keeps the text off the border.
        canvas.IntersectClipRect(box.Inflate(-1, -1));
        canvas.TextOut(x + PrintTextInset, y + PrintTextInset, Alt);
        canvas.RestoreState(state);
    }
}

void BeginPanelPaint(TSectionList& doc) {
    // The cycle only moves when there are panels to mark.
    if (!doc.PanelList.empty()) {
        ++doc.PanelPaintCycle;
    }
}

void EndPanelPaint(TSectionList& doc, const TRect& painted, const TRect& window, int scrollX) {
    // While printing no window is shown, so there is nothing to hide.
    if (doc.PanelList.empty() || doc.Printing) {
        return;
    }
    // When the painted rectangle covers the whole window, every panel not placed in this pass is
    // out of view.
    const bool whole = painted.Left <= window.Left && painted.Top <= window.Top &&
                       painted.Right >= window.Right && painted.Bottom >= window.Bottom;
    for (TPanelObj* panel : doc.PanelList) {
        if (panel->Panel() == nullptr || panel->PaintedCycle == doc.PanelPaintCycle) {
            continue;
        }
        // Not placed this time: out of the painted band. Where it was last placed tells
        // whether it is still in view.
        const TRect box = Bounds(panel->DrawX - scrollX, panel->DrawYY - doc.YOffset,
                                 panel->ImageWidth, panel->ImageHeight);
        // Otherwise a panel is hidden only if its PaintedCycle is negative or its last box,
        // shifted by the scroll offsets, misses the window.
        if (whole || panel->PaintedCycle < 0 || IntersectRect(box, window).IsEmpty()) {
            panel->HideWindow();
        }
    }
}

} // namespace qv
