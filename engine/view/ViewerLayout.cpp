// Laying the document out at the control's size, placing the scroll bars and the paint
// surface, and every way of scrolling: bars, keys, wheel, anchors and saved positions.

#include "engine/view/Htmlview.h"
#include "engine/view/ViewerForms.h"
#include "platform/PaintPanel.h"
#include "platform/Panel.h"
#include "platform/ScrollBar32.h"
#include "platform/SystemMetrics.h"

#include <algorithm>

namespace qv {

namespace {
// Cap on the horizontal extent: ScrollWidth and the horizontal bar's range never exceed it,
// however wide the laid-out content is.
constexpr int MaxDocumentWidth = 6000;
constexpr int LongSource = 9999; // longer sources are laid out once, the bar assumed
} // namespace

int THTMLViewer::BorderAllowance() const {
    // The frame takes two pixels, one per side; DoScrollBars insets the surface and bars by half
    // of it.
    return FBorderStyle == htNone ? 0 : 2;
}

int THTMLViewer::SurfaceWidth() const {
    return FPaintPanel->Width();
}

int THTMLViewer::SurfaceHeight() const {
    return FPaintPanel->Height();
}

// Lays the document out at `width` (negative clamps to 0) against the client height less the
// frame. Stores the total height in MaxVert and the widest line, capped, in ScrollWidth;
// DoLayout's bar decisions read both.
int THTMLViewer::LayoutAt(int width) {
    int maxWidth = 0;
    const int available = ClientHeight() - BorderAllowance();
    MaxVert =
        viewer_doc::Layout(*FSectionList, std::max(0, width), available, maxWidth, FProgressStart);
    viewer_forms::AfterLayout(*FSectionList);
    ScrollWidth = std::min(maxWidth, MaxDocumentWidth);
    return MaxVert;
}

void THTMLViewer::DoLayout() {
    const bool wasBusy = FBusy;
    // FBusy makes HTMLPaint skip a half-built page; the earlier value is put back on both the
    // normal and the throwing path.
    FBusy = true;
    const int b = BorderAllowance();
    const int s = ScrollBarThickness();
    const int fullWidth = Width() - b;
    const bool vAllowed = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool hAllowed = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    // Whether a vertical bar is needed after a layout; `narrow` is the check after the
    // layout that assumed one.
    const auto needsBar = [&](bool narrow) {
        if (MaxVert > Height() - b) {
            return true;
        }
        const int room = narrow ? Width() - b : Width() - b - s;
        // Example: Width()-b is 500, the bar is 17, Height()-b is 490 and MaxVert is 480. The
        // height alone fits, but with a horizontal bar allowed and ScrollWidth over 483, that bar
        // would leave only 473 for the text. So a vertical bar is needed too.
        return hAllowed && MaxVert >= Height() - b - s && ScrollWidth > room;
    };
    try {
        if (!vAllowed) {
            LayoutAt(fullWidth);
        } else if (HasOption(htShowVScroll) || FSource.size() > LongSource) {
            LayoutAt(fullWidth - s);
        } else {
            // Full width first. If that needs a bar, lay out narrower. If even the narrow layout
            // would not need one, go back to full width, so the text is never narrowed for a bar
            // that is not shown.
            LayoutAt(fullWidth);
            if (needsBar(false)) {
                LayoutAt(fullWidth - s);
                if (!needsBar(true)) {
                    LayoutAt(fullWidth);
                }
            }
        }
        // Inside the try so a throw from placing the bars also restores FBusy.
        DoScrollBars();
    } catch (...) {
        FBusy = wasBusy;
        throw;
    }
    FBusy = wasBusy;
    AccessChanged();
}

void THTMLViewer::DoScrollBars() {
    const int b = BorderAllowance();
    const int s = ScrollBarThickness();
    const int w = std::min(ScrollWidth, MaxDocumentWidth);
    const int h = MaxVert;
    const int roomH = Height() - b;
    const int roomW = Width() - b;
    const bool showV = HasOption(htShowVScroll);
    const bool vAllowed = FScrollBars == ssVertical || FScrollBars == ssBoth;
    bool vBar = false;
    bool vEnabled = true;
    bool hBar = false;
    bool vNeeded = false;
    // No bars when bars are off, or when both extents fit and no vertical bar is forced.
    if (FScrollBars == ssNone || (!showV && h <= roomH && w <= roomW)) {
        // no bars
    } else if (FScrollBars == ssHorizontal) {
        hBar = w > roomW;
    } else {
        // Vertical is needed when the height reaches the room, or, with both bars allowed, when
        // content wider than the room less a bar would bring a horizontal bar that eats into the
        // height.
        vNeeded = h >= roomH || (FScrollBars == ssBoth && h >= roomH - s && w > roomW - s);
        vBar = vNeeded || showV;
        // A forced bar with nothing to scroll is shown but disabled.
        vEnabled = vNeeded;
        if (FScrollBars == ssBoth) {
            hBar = w > roomW || (w > roomW - s && (vNeeded || showV));
        }
    }
    // A forced bar narrows the surface even in the no-bar case, matching DoLayout, which lays such
    // pages out at the narrow width.
    const bool narrowed = vBar || (showV && vAllowed);
    const int surfaceW = std::max(0, roomW - (narrowed ? s : 0));
    const int surfaceH = std::max(0, roomH - (hBar ? s : 0));
    const int inset = b / 2;
    FPaintPanel->SetBounds(inset, inset, surfaceW, surfaceH);

    FVScrollBar->SetVisible(vBar);
    FVScrollBar->SetEnabled(vEnabled);
    FVScrollBar->SetBounds(inset + surfaceW, inset, s, surfaceH);
    FVScrollBar->SetSmallChange(16);
    FVScrollBar->SetLargeChange(std::max(1, surfaceH - 16));
    FVScrollBar->SetPageSize(surfaceH + 1);
    // Keeps the bar's current position and sets its range to 0..MaxVert.
    FVScrollBar->SetParams(FVScrollBar->Position(), 0, h);

    const int v = Width() - (narrowed ? s : 0);
    FHScrollBar->SetVisible(hBar);
    FHScrollBar->SetBounds(inset, inset + surfaceH, surfaceW, s);
    FHScrollBar->SetSmallChange(15);
    FHScrollBar->SetLargeChange(std::max(1, v - 20));
    FHScrollBar->SetPageSize(v);
    FHScrollBar->SetParams(FHScrollPos, 0, std::max(w, surfaceW));
    // Read back from the bar after SetParams, so FHScrollPos holds whatever the bar made of it in
    // the new range.
    FHScrollPos = FHScrollBar->Position();
    FBorderPanel->SetBounds(0, 0, Width(), Height());
}

void THTMLViewer::PlaceChildren() {
    DoScrollBars();
}

void THTMLViewer::Resize() {
    TWinControl::Resize();
    if (FCreating || FSectionList == nullptr) {
        return;
    }
    // While a load or another reading runs, only the bars are placed; the page is not laid out
    // again here.
    if (FProcessing) {
        DoScrollBars();
    } else {
        SetProcessing(true);
        try {
            // Saved through EncodePosition and restored through DecodePosition after the new
            // layout, rather than kept as a pixel offset.
            const std::uint32_t pos = Position();
            FProgressStart = 0;
            Progress(psStarting, 0);
            // A width or height where the page's media queries answer otherwise reads it
            // again; any other size only lays it out again.
            if (!RestyleForViewSize()) {
                DoLayout();
                SetPosition(pos);
            }
            Progress(psEnding, 100);
        } catch (...) {
            SetProcessing(false);
            throw;
        }
        SetProcessing(false);
    }
    // A page shorter than the surface returns to the top; otherwise the bar position is reapplied
    // so ScrollTo clamps it to the new MaxVert.
    if (MaxVert < SurfaceHeight()) {
        ScrollTo(0);
    } else {
        ScrollTo(FVScrollBar->Position());
    }
    // The horizontal position is clamped to the bar's maximum less the surface width. E.g. a
    // maximum of 900 and a surface of 600 allow 0..300.
    const int maxX = std::max(0, FHScrollBar->Max() - SurfaceWidth());
    SetHScrollBarPosition(std::clamp(FHScrollPos, 0, maxX));
}

void THTMLViewer::ScrollTo(int y) {
    // The range is 0..MaxVert less the surface height; with a page shorter than the surface that
    // range is just 0.
    y = std::clamp(y, 0, std::max(0, MaxVert - SurfaceHeight()));
    FVScrollBar->SetPosition(y);
    viewer_doc::SetYOffset(*FSectionList, y);
    FPaintPanel->Invalidate();
}

// Moves the view by a bar or key movement: a pure shift of the pixels when the page
// background scrolls with the text, else a full repaint.
void THTMLViewer::ScrollBy(int dy, bool blit) {
    const int old = FSectionList->YOffset;
    const int y = std::clamp(old + dy, 0, std::max(0, MaxVert - SurfaceHeight()));
    FVScrollBar->SetPosition(y);
    // The clamped target may equal the old offset, e.g. a negative dy at the top; then nothing
    // moves or repaints.
    if (y == old) {
        return;
    }
    viewer_doc::SetYOffset(*FSectionList, y);
    // A fixed background must stay in place, so shifting the pixels would drag it; that case
    // repaints instead.
    if (blit && !FSectionList->BackgroundPos.Fixed) {
        FPaintPanel->ScrollSurface(0, old - y);
    } else {
        FPaintPanel->Invalidate();
    }
}

int THTMLViewer::VScrollBarPosition() const {
    return FSectionList->YOffset;
}

int THTMLViewer::HScrollBarPosition() const {
    return FHScrollPos;
}

void THTMLViewer::SetHScrollBarPosition(int x) {
    FHScrollBar->SetPosition(x);
    FHScrollPos = FHScrollBar->Position();
    FPaintPanel->Invalidate();
}

std::uint32_t THTMLViewer::Position() const {
    return FSectionList->EncodePosition(VScrollBarPosition());
}

void THTMLViewer::SetPosition(std::uint32_t value) {
    ScrollTo(FSectionList->DecodePosition(value));
}

bool THTMLViewer::ScrollToAnchor(const std::string& anchor) {
    const int y = viewer_doc::AnchorY(*FSectionList, anchor);
    if (y < 0) {
        return false;
    }
    ScrollTo(y);
    return true;
}

// Line steps are 16 pixels. Page steps are the surface height less 16, so one line stays in view.
// Other codes keep the pos the bar passed in. The result is clamped and applied through a blitting
// ScrollBy.
void THTMLViewer::VScroll(TComponent*, int code, int& pos) {
    const int surface = SurfaceHeight();
    switch (code) {
    case scLineUp:
        pos = VScrollBarPosition() - 16;
        break;
    case scLineDown:
        pos = VScrollBarPosition() + 16;
        break;
    case scPageUp:
        pos = VScrollBarPosition() - (surface - 16);
        break;
    case scPageDown:
        pos = VScrollBarPosition() + (surface - 16);
        break;
    case scTop:
        pos = 0;
        break;
    case scBottom:
        pos = MaxVert - surface;
        break;
    case scEndScroll:
        return;
    default:
        break;
    }
    pos = std::clamp(pos, 0, std::max(0, MaxVert - surface));
    ScrollBy(pos - VScrollBarPosition(), true);
}

// Only records the position and repaints; painting reads FHScrollPos as the horizontal offset.
void THTMLViewer::HScroll(TComponent*, int, int& pos) {
    FHScrollPos = pos;
    FPaintPanel->Invalidate();
}

void THTMLViewer::KeyDown(std::uint16_t& key, TShiftState shift) {
    // Any key ends middle-button panning before the key is handled.
    EndPanning();
    TWinControl::KeyDown(key, shift);
    // The base handler may consume the key by setting it to 0.
    if (key == 0) {
        return;
    }
    if (key == VK_TAB && (shift & SetOf(ssCtrl, ssAlt)) == 0) {
        FocusNextLink(InSet(shift, ssShift));
        key = 0;
        return;
    }
    if (key == VK_RETURN && FFocusedLink >= 0 && (shift & SetOf(ssShift, ssCtrl, ssAlt)) == 0) {
        // The link runs after the key is done with, as a posted message would.
        const std::string url = FURL;
        // The weak pointer lets the posted call see whether the viewer still exists; HotSpotClick
        // runs only if the shared flag is alive and true.
        std::weak_ptr<bool> alive = FAlive;
        PostCall([this, alive, url]() {
            if (!alive.expired() && *alive.lock()) {
                HotSpotClick(url);
            }
        });
        key = 0;
        return;
    }
    // Keys with Shift, Ctrl or Alt do no scrolling.
    if ((shift & SetOf(ssShift, ssCtrl, ssAlt)) != 0) {
        return;
    }
    const int surface = SurfaceHeight();
    int dy = 0;
    switch (key) {
    case VK_PRIOR:
        dy = -std::max(1, surface - 16);
        break;
    case VK_NEXT:
        dy = std::max(1, surface - 16);
        break;
    case VK_HOME:
        dy = -VScrollBarPosition();
        break;
    case VK_END:
        // On a page shorter than the surface this dy is negative; ScrollBy clamps it.
        dy = MaxVert - surface - VScrollBarPosition();
        break;
    case VK_UP:
        dy = -16;
        break;
    case VK_DOWN:
        dy = 16;
        break;
    case VK_LEFT:
        SetHScrollBarPosition(FHScrollPos - 15);
        return;
    case VK_RIGHT:
        SetHScrollBarPosition(FHScrollPos + 15);
        return;
    default:
        return;
    }
    // Only a single line step shifts the pixels; bigger jumps repaint.
    ScrollBy(dy, dy == 16 || dy == -16);
}

void THTMLViewer::HTMLMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos,
                                 bool& handled) {
    if (OnMouseWheel) {
        OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    }
    if (handled || HasOption(htNoWheelMouse)) {
        return;
    }
    handled = true;
    const int lines = WheelScrollLines();
    if (lines > 0) {
        // With 3 lines, a delta of 120 moves 48 pixels up. A delta of 60 gives 0 notches and a
        // rest of 60, so 60*16*3/120 = 24 pixels.
        const int notches = wheelDelta / 120;
        const int rest = wheelDelta % 120;
        // Fine-grained wheels send parts of a notch; they move in proportion.
        ScrollTo(VScrollBarPosition() - notches * 16 * lines - rest * 16 * lines / 120);
    } else {
        // A line count of zero or less falls back to half the raw delta, in pixels.
        ScrollTo(VScrollBarPosition() - wheelDelta / 2);
    }
}

} // namespace qv
