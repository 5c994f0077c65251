// The viewer's construction, child windows and published property setters.

#include "engine/layout/ImageLoad.h"
#include "engine/parse/ImageCache.h"
#include "engine/view/Htmlview.h"
#include "engine/view/ViewerHitTest.h"
#include "platform/Bitmap.h"
#include "platform/PaintPanel.h"
#include "platform/Panel.h"
#include "platform/Printer.h"
#include "platform/ScrollBar32.h"
#include "platform/SystemMetrics.h"
#include "platform/Timer.h"

#include <algorithm>
#include <chrono>

namespace qv {

// Builds the child controls and wires each paint-panel event to the matching HTML handler, then
// gives the document its slots and defaults. Scroll bars start hidden and the hover and
// auto-scroll timers start disabled. FCreating stays set until just before PlaceChildren, so
// setters called during construction store their value without laying out.
THTMLViewer::THTMLViewer(TComponent* owner)
    : TWinControl(owner), FSectionList(viewer_doc::NewDocument()),
      FAlive(std::make_shared<bool>(true)) {
    SetTabStop(false);
    FBorderPanel = TComponent::Create<TPanel>(this);
    FBorderPanel->SetBevelOuter(bvNone);
    FBorderPanel->SetParent(this);

    FPaintPanel = TComponent::Create<TPaintPanel>(this);
    FPaintPanel->SetParent(this);
    FPaintPanel->SetColor(FBackground);
    FPaintPanel->OnPaint = [this](TComponent* s, TCanvas& c, const TRect& r) {
        HTMLPaint(s, c, r);
    };
    FPaintPanel->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
        HTMLMouseDown(s, b, sh, x, y);
    };
    FPaintPanel->OnMouseMove = [this](TComponent* s, TShiftState sh, int x, int y) {
        HTMLMouseMove(s, sh, x, y);
    };
    FPaintPanel->OnMouseUp = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
        HTMLMouseUp(s, b, sh, x, y);
    };
    FPaintPanel->OnDblClick = [this](TComponent*) { HTMLDblClick(); };
    WireAccessibility();
    FPaintPanel->OnMouseEnter = [this](TComponent*) { FMouseOverSurface = true; };
    FPaintPanel->OnMouseLeave = [this](TComponent*) { FMouseOverSurface = false; };
    FPaintPanel->OnMouseWheel = [this](TComponent*, TShiftState sh, int delta, TPoint p) {
        // The wheel handler reports through `handled`, and the panel gets that flag back as its
        // return value.
        bool handled = false;
        HTMLMouseWheel(sh, delta, p, handled);
        return handled;
    };
    FPaintPanel->OnDragOver = [this](TComponent*, TComponent* source, int x, int y, bool& accept) {
        // A drop is accepted by default only when an OnDragOver handler exists, and that handler
        // may still refuse it through `accept`.
        accept = static_cast<bool>(OnDragOver);
        if (OnDragOver) {
            OnDragOver(this, source, x, y, accept);
        }
    };
    FPaintPanel->OnDragDrop = [this](TComponent*, TComponent* source, int x, int y) {
        if (OnDragDrop) {
            OnDragDrop(this, source, x, y);
        }
    };

    // Both scroll bars stay hidden until layout decides they are needed. One small change scrolls
    // 16 pixels vertically or 15 horizontally.
    FVScrollBar = TComponent::Create<T32ScrollBar>(this, sbVertical);
    FVScrollBar->SetParent(this);
    FVScrollBar->SetVisible(false);
    FVScrollBar->SetSmallChange(16);
    FVScrollBar->OnScroll = [this](TComponent* s, TScrollCode code, int& pos) {
        VScroll(s, code, pos);
    };
    FHScrollBar = TComponent::Create<T32ScrollBar>(this, sbHorizontal);
    FHScrollBar->SetParent(this);
    FHScrollBar->SetVisible(false);
    FHScrollBar->SetSmallChange(15);
    FHScrollBar->OnScroll = [this](TComponent* s, TScrollCode code, int& pos) {
        HScroll(s, code, pos);
    };

    FHoverTimer = TComponent::Create<TTimer>(this);
    FHoverTimer->SetEnabled(false);
    FHoverTimer->SetInterval(200);
    FHoverTimer->OnTimer = [this](TComponent*) { HoverTick(); };
    FAutoScrollTimer = TComponent::Create<TTimer>(this);
    FAutoScrollTimer->SetEnabled(false);
    FAutoScrollTimer->SetInterval(100);
    FAutoScrollTimer->OnTimer = [this](TComponent*) { AutoScrollStep(); };

    // Background colours the document sets repaint the panel, and its load progress percentages
    // are reported as psRunning.
    viewer_doc::SetSlots(
        *FSectionList, [this](TColor color) { FPaintPanel->SetColor(color); },
        [this](int percent) { Progress(psRunning, percent); });
    viewer_hit::SetInvalidate(*FSectionList, [this]() { FPaintPanel->Invalidate(); });
    // Pictures the host does not deliver are files named by the viewer's name expansion.
    FSectionList->OnExpandName = [this](const std::string& name) { return ExpandName(name); };
    FAnimationTimer = TComponent::Create<TTimer>(this);
    FAnimationTimer->SetInterval(40);
    FAnimationTimer->OnTimer = [this](TComponent*) { AnimationTick(); };
    // The document's first defaults come from the field values as they stand after the member
    // initialisers.
    viewer_doc::Prepare(*FSectionList, DocDefaults());
    SetBounds(Left(), Top(), 150, 150);
    FCreating = false;
    PlaceChildren();
}

THTMLViewer::~THTMLViewer() {
    *FAlive = false;
    // Every timer is stopped before the document goes, so no tick reaches it during teardown.
    FHoverTimer->SetEnabled(false);
    FAutoScrollTimer->SetEnabled(false);
    FAnimationTimer->SetEnabled(false);
    // The document's sections may point into the image cache; they go first.
    FSectionList.reset();
}

void THTMLViewer::SetViewImages(bool value) {
    // This does nothing while processing or when the value is unchanged.
    if (value == FViewImages || FProcessing) {
        return;
    }
    FViewImages = value;
    viewer_doc::SetOptions(*FSectionList, DocDefaults());
    LoadBackgroundImage();
    // The scroll position is saved across the relayout so the view stays at the same offset.
    const std::uint32_t pos = Position();
    DoLayout();
    SetPosition(pos);
    FPaintPanel->Invalidate();
}

void THTMLViewer::SetDefBackground(TColor value) {
    if (FProcessing) {
        return;
    }
    FBackground = value;
    viewer_doc::SetBackground(*FSectionList, value);
    FPaintPanel->SetColor(value);
    FPaintPanel->Invalidate();
}

void THTMLViewer::SetBorderStyle(THTMLBorderStyle value) {
    if (value == FBorderStyle) {
        return;
    }
    FBorderStyle = value;
    UpdateBorder();
    if (!FCreating) {
        DoLayout();
    }
}

void THTMLViewer::SetHistoryMaxCount(int value) {
    // Negative values are ignored. Lowering the count clears the whole history rather than
    // trimming it, so going from 10 to 5 leaves none.
    if (value < 0 || value == FHistoryMaxCount) {
        return;
    }
    if (value < FHistoryMaxCount) {
        ClearHistory();
    }
    FHistoryMaxCount = value;
}

void THTMLViewer::SetDefFontName(const std::string& value) {
    // The name is only stored here and reaches the document the next time DocDefaults is read.
    FFontName = value;
}

void THTMLViewer::SetDefPreFontName(const std::string& value) {
    // Only the first 32 characters are kept.
    FPreFontName = value.substr(0, 32);
}

void THTMLViewer::SetDefFontSize(int value) {
    FFontSize = value;
}

void THTMLViewer::SetDefFontColor(TColor value) {
    FFontColor = value;
}

void THTMLViewer::SetDefHotSpotColor(TColor value) {
    FHotSpotColor = value;
    // Unlike the font setters, the link colours are pushed to the document at once.
    viewer_doc::SetOptions(*FSectionList, DocDefaults());
}

void THTMLViewer::SetDefVisitedLinkColor(TColor value) {
    FVisitedColor = value;
    viewer_doc::SetOptions(*FSectionList, DocDefaults());
}

void THTMLViewer::SetDefOverLinkColor(TColor value) {
    FOverColor = value;
    viewer_doc::SetOptions(*FSectionList, DocDefaults());
}

void THTMLViewer::SetVisitedMaxCount(int value) {
    // Negative values become 0. Zero empties the list and unmarks every link; a smaller positive
    // value keeps the first `value` entries, so 50 entries with a value of 20 keep the first 20.
    value = std::max(0, value);
    if (value == FVisitedMaxCount) {
        return;
    }
    FVisitedMaxCount = value;
    if (value == 0) {
        VisitedList.clear();
        for (const viewer_doc::TLinkRun& run : viewer_doc::Links(*FSectionList)) {
            viewer_doc::SetVisited(*FSectionList, run.Index, false);
        }
        FPaintPanel->Invalidate();
    } else if (static_cast<int>(VisitedList.size()) > value) {
        VisitedList.resize(static_cast<std::size_t>(value));
    }
}

void THTMLViewer::SetImageCacheCount(int value) {
    // The count is clamped to 0..20, so 30 becomes 20. It also goes to the cache when one is
    // attached.
    FImageCacheCount = std::clamp(value, 0, 20);
    if (FImageCache != nullptr) {
        FImageCache->SetCacheCount(FImageCacheCount);
    }
}

void THTMLViewer::SetNoSelect(bool value) {
    // Turning selection off also clears the current selection (-1, -1) and repaints.
    FNoSelect = value;
    if (value) {
        viewer_doc::SetSelection(*FSectionList, -1, -1);
        FPaintPanel->Invalidate();
    }
}

void THTMLViewer::SetScrollBars(TScrollStyle value) {
    if (value == FScrollBars) {
        return;
    }
    FScrollBars = value;
    // During construction the style is only stored.
    if (!FCreating) {
        const std::uint32_t pos = Position();
        DoLayout();
        SetPosition(pos);
        FPaintPanel->Invalidate();
    }
}

void THTMLViewer::SetServerRoot(const std::string& value) {
    std::string root = value;
    const auto notSpace = [](unsigned char c) { return c > ' '; };
    root.erase(root.begin(), std::find_if(root.begin(), root.end(), notSpace));
    root.erase(std::find_if(root.rbegin(), root.rend(), notSpace).base(), root.end());
    if (!root.empty() && (root.back() == '\\' || root.back() == '/')) {
        root.pop_back();
    }
    FServerRoot = root;
}

void THTMLViewer::SetPrintScale(double value) {
    // The scale is clamped to 0.25..4.0, so 5 becomes 4.0.
    FPrintScale = std::clamp(value, 0.25, 4.0);
}

void THTMLViewer::SethtOptions(ThtmlViewerOptions value) {
    // XOR leaves set only the bits that differ, and the shift and mask pick the vertical scroll
    // bar's bit. Only that change forces a relayout; any other option change just repaints.
    const bool vscrollChanged = ((value ^ FOptions) >> htShowVScroll) & 1u;
    FOptions = value;
    viewer_doc::SetOptions(*FSectionList, DocDefaults());
    if (vscrollChanged && !FCreating) {
        DoLayout();
    }
    FPaintPanel->Invalidate();
}

void THTMLViewer::SetBase(const std::string& value) {
    FBase = value;
    // Both base fields take the same value.
    FBaseEx = value;
}

void THTMLViewer::SetImageCache(TStringBitmapList* cache) {
    // The document's uses were counted in the old cache, which may go now.
    FSectionList->CachedNames.clear();
    FSectionList->ImageCache = cache;
    FImageCache = cache;
    if (cache != FOwnedCache.get()) {
        FOwnedCache.reset();
    }
}

void THTMLViewer::UpdateBorder() {
    // htSingle always shows the border, and htFocused shows it only while the viewer has focus.
    const bool show = FBorderStyle == htSingle || (FBorderStyle == htFocused && Focused());
    // Only a change repaints; painting asks every time.
    if ((FBorderPanel->BorderStyle() == bsSingle) != show) {
        FBorderPanel->SetBorderStyle(show ? bsSingle : bsNone);
    }
}

void THTMLViewer::DoEnter() {
    // Entering and leaving both refresh the border, so htFocused follows the focus.
    TWinControl::DoEnter();
    UpdateBorder();
}

void THTMLViewer::DoExit() {
    TWinControl::DoExit();
    UpdateBorder();
}

// The defaults are a snapshot of the current fields and options. UnderlineLinks is the inverse of
// htNoLinkUnderline.
viewer_doc::TDefaults THTMLViewer::DocDefaults() const {
    viewer_doc::TDefaults d;
    d.FontName = FFontName;
    d.PreFontName = FPreFontName;
    d.FontSize = FFontSize;
    d.MarginWidth = FMarginWidth;
    d.MarginHeight = FMarginHeight;
    d.CharSet = FCharSet;
    d.UnderlineLinks = !HasOption(htNoLinkUnderline);
    d.LinksActive = HasOption(htOverLinksActive);
    d.ShowImages = FViewImages;
    d.PrintTableBackground = HasOption(htPrintTableBackground);
    d.PrintBackground = HasOption(htPrintBackground);
    d.ShowDummyCaret = HasOption(htShowDummyCaret);
    d.Background = FBackground;
    d.TextColor = FFontColor;
    d.LinkColor = FHotSpotColor;
    d.VisitedColor = FVisitedColor;
    d.HoverColor = FOverColor;
    return d;
}

TCanvas& THTMLViewer::MeasureCanvas() {
    // A 1x1 bitmap is created on the first call and kept, so later calls return the same canvas.
    if (!FMeasureBitmap) {
        FMeasureBitmap = std::make_unique<TBitmap>(1, 1);
    }
    return FMeasureBitmap->Canvas();
}

void THTMLViewer::FormSubmit(const std::string& action, const std::string& target,
                             const std::string& encType, const std::string& method,
                             const std::vector<std::string>& results) {
    // The call runs later, so it holds only a weak pointer to the alive flag and copies every
    // string. It returns if the viewer was destroyed (pointer expired or flag cleared) or no
    // handler is set.
    std::weak_ptr<bool> alive = FAlive;
    PostCall([this, alive, action, target, encType, method, results]() {
        if (alive.expired() || !*alive.lock() || !OnFormSubmit) {
            return;
        }
        OnFormSubmit(this, action, target, encType, method, results);
    });
}

} // namespace qv

namespace qv {

void THTMLViewer::AnimationTick() {
    // With nothing animated, the tick returns before reading the clock.
    if (FSectionList->AnimatedImages.empty()) {
        return;
    }
    // The steady clock's milliseconds since its epoch serve as the animation time, and the panel
    // repaints only when AnimateImages reports a change.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    if (AnimateImages(*FSectionList, now, nullptr)) {
        FPaintPanel->Invalidate();
    }
}

} // namespace qv
