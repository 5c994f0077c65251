// Mouse and keyboard input on the paint surface: selection, hover with its timer and
// cursors, link activation, middle-button panning and the auto-scroll loop, keyboard link
// focus, and the painting of the surface.

#include "engine/layout/FontObj.h"
#include "engine/parse/UrlTarget.h"
#include "engine/view/Htmlview.h"
#include "engine/view/ViewerForms.h"
#include "engine/view/ViewerHitTest.h"
#include "platform/Canvas.h"
#include "platform/PaintPanel.h"
#include "platform/ScrollBar32.h"
#include "platform/SystemMetrics.h"
#include "platform/Timer.h"
#include "platform/ViewerCursors.h"

#include <algorithm>

namespace qv {

void THTMLViewer::HTMLPaint(TComponent*, TCanvas& canvas, const TRect& rect) {
    UpdateBorder();
    // Nothing is drawn while a layout runs or the document prints; the border is updated either
    // way.
    if (FBusy || FSectionList->Printing) {
        return;
    }
    viewer_doc::Draw(*FSectionList, canvas, rect, FHScrollPos, SurfaceWidth(), SurfaceHeight(),
                     FHScrollBar->Max(), MaxVert);
    viewer_forms::AfterPaint(*FSectionList, SurfaceHeight());
}

int THTMLViewer::SelStart() const {
    return FSectionList->SelStart;
}

int THTMLViewer::SelEnd() const {
    return FSectionList->SelEnd;
}

int THTMLViewer::SelLength() const {
    return viewer_hit::SelLength(*FSectionList);
}

std::u16string THTMLViewer::SelText() const {
    return viewer_hit::SelText(*FSectionList);
}

void THTMLViewer::SelectAll() {
    // FNoSelect blocks it; the whole range is 0..Length.
    if (FNoSelect) {
        return;
    }
    viewer_doc::SetSelection(*FSectionList, 0, FSectionList->Length);
    FPaintPanel->Invalidate();
}

void THTMLViewer::CopyToClipboard() {
    if (SelStart() >= SelEnd()) {
        return;
    }
    // An empty selection copies nothing. Otherwise the page source and file name go along for the
    // HTML fragment.
    viewer_hit::CopySelection(*FSectionList, FSource, FCurrentFile, FFontName, FFontSize);
}

void THTMLViewer::HTMLExtendSelection(int x, int y) {
    // Needs a press index from HTMLMouseDown. y is clamped to the surface, so a drag beyond it
    // selects up to the visible edge. The selection always runs low to high: a press at 40 then a
    // move to 12 selects 12..40, with the caret at 12.
    if (FNoSelect || FMouseDownIndex < 0) {
        return;
    }
    y = std::clamp(y, 0, SurfaceHeight());
    bool inText = false;
    const int index = viewer_hit::CharIndexAt(*FSectionList, MeasureCanvas(), x + FHScrollPos,
                                              y + VScrollBarPosition(), inText);
    if (index < 0) {
        return;
    }
    viewer_doc::SetSelection(*FSectionList, std::min(index, FMouseDownIndex),
                             std::max(index, FMouseDownIndex));
    FCaretPos = index;
    FPaintPanel->Invalidate();
}

void THTMLViewer::HTMLMouseDown(TComponent*, TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
    FLastMouseX = x;
    FLastMouseY = y;
    if (FPanning) {
        // Any click ends panning; the middle button's own release ends it too.
        EndPanning();
        if (button == mbMiddle) {
            return;
        }
    }
    // The middle button starts panning unless wheel handling is off; FPanY records the press y as
    // the origin.
    if (button == mbMiddle) {
        if (!HasOption(htNoWheelMouse)) {
            FPanning = true;
            FPanY = y;
            FPaintPanel->SetCursor(UpDownCursor);
        }
        return;
    }
    if (button != mbLeft) {
        return;
    }
    if (CanFocus()) {
        SetFocus();
    }
    TSectionList& doc = *FSectionList;
    if (InSet(shift, ssDouble)) {
        // The word under the mouse becomes the selection; no drag follows.
        bool inText = false;
        const int index = viewer_hit::CharIndexAt(doc, MeasureCanvas(), x + FHScrollPos,
                                                  y + VScrollBarPosition(), inText);
        int start = 0;
        int end = 0;
        if (!FNoSelect && index >= 0 && viewer_hit::WordAt(doc, index, start, end)) {
            viewer_doc::SetSelection(doc, start, end);
            FCaretPos = start;
            FPaintPanel->Invalidate();
        }
        // FLeftButtonDown stays false, so the following moves and release neither drag nor follow
        // a link.
        FLeftButtonDown = false;
        if (OnMouseDouble) {
            OnMouseDouble(this, button, shift, x, y);
        }
        return;
    }
    FLeftButtonDown = true;
    // Capture keeps moves and the release coming when the drag leaves the surface, which the
    // auto-scroll loop relies on.
    FPaintPanel->SetMouseCapture(true);
    bool inText = false;
    FMouseDownIndex = viewer_hit::CharIndexAt(doc, MeasureCanvas(), x + FHScrollPos,
                                              y + VScrollBarPosition(), inText);
    // Whether to repaint depends on the old selection, so it is read before the selection changes.
    const bool hadSelection = SelStart() < SelEnd();
    if (!FNoSelect && FMouseDownIndex >= 0) {
        if (InSet(shift, ssShift)) {
            // Shift extends from the caret to the press point instead of moving the caret.
            viewer_doc::SetSelection(doc, std::min(FCaretPos, FMouseDownIndex),
                                     std::max(FCaretPos, FMouseDownIndex));
        } else {
            viewer_doc::SetSelection(doc, FMouseDownIndex, FMouseDownIndex);
            FCaretPos = FMouseDownIndex;
        }
    } else if (!FNoSelect && !InSet(shift, ssShift)) {
        // A press outside any text clears the selection unless Shift is held.
        viewer_doc::SetSelection(doc, 0, 0);
    }
    if (hadSelection || InSet(shift, ssShift)) {
        FPaintPanel->Invalidate();
    }
    viewer_hit::SetImageState(doc, 2);
}

void THTMLViewer::HTMLMouseMove(TComponent*, TShiftState shift, int x, int y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
    FLastMouseX = x;
    FLastMouseY = y;
    // HoverTick reads this and clears hover only once the mouse has left the surface.
    FMouseOverSurface = x >= 0 && y >= 0 && x < SurfaceWidth() && y < SurfaceHeight();
    if (FPanning) {
        // Panning starts the scroll loop once the mouse is more than 20 pixels from the press
        // point; AutoScrollStep sets the speed.
        if (std::abs(y - FPanY) > 20) {
            StartAutoScroll();
        }
        return;
    }
    if (FLeftButtonDown && InSet(shift, ssLeft) && !FNoSelect) {
        HTMLExtendSelection(x, y);
        // Dragging above or below the surface starts the auto-scroll loop, which keeps extending
        // the selection.
        if (y < 0 || y > SurfaceHeight()) {
            StartAutoScroll();
        }
    }
    UpdateHover(x, y, shift);
}

void THTMLViewer::HTMLMouseUp(TComponent*, TMouseButton button, TShiftState shift, int x, int y) {
    FLastMouseX = x;
    FLastMouseY = y;
    TSectionList& doc = *FSectionList;
    if (button == mbMiddle) {
        // A middle release where it was pressed leaves panning on, so a click toggles it; a
        // release after moving ends it.
        if (FPanning && y != FPanY) {
            EndPanning();
        }
    } else if (button == mbLeft && FLeftButtonDown) {
        FLeftButtonDown = false;
        FPaintPanel->SetMouseCapture(false);
        // Panning owns the scroll loop, so the left release stops the loop only when not panning.
        if (!FPanning) {
            FAutoScrolling = false;
            FAutoScrollTimer->SetEnabled(false);
        }
        if (!InSet(shift, ssShift)) {
            HTMLExtendSelection(x, y);
            viewer_hit::SetImageState(doc, 1);
            if (SelStart() >= SelEnd()) {
                // A click, not a drag: the link under the mouse goes.
                TUrlTarget* link = nullptr;
                TFormControlObj* control = nullptr;
                std::string title;
                const int found =
                    viewer_hit::LinkAt(doc, MeasureCanvas(), x + FHScrollPos,
                                       y + VScrollBarPosition(), link, control, title);
                // A form control wins over a link at the same point.
                if ((found & viewer_hit::FormControlFound) != 0) {
                    viewer_forms::Click(control);
                } else if ((found & viewer_hit::LinkFound) != 0 && link != nullptr) {
                    // SetHotSpot tells OnHotSpotCovered if this link differs from the last one.
                    SetHotSpot(link->Url, link->TargetName);
                    FLinkAttributes = link->AttributeText;
                    HotSpotClick(link->Url);
                }
            }
        }
    }
    int localX = 0;
    int localY = 0;
    TIDObject* object = nullptr;
    // The image event fires for any button, after any link handling.
    if (OnImageClick && viewer_hit::ObjectAt(doc, x + FHScrollPos, y + VScrollBarPosition(), localX,
                                             localY, object)) {
        OnImageClick(this, object, button, shift, x, y);
    }
    if (button == mbRight && OnRightClick) {
        TRightClickParameters params;
        TUrlTarget* link = nullptr;
        TFormControlObj* control = nullptr;
        std::string title;
        if ((viewer_hit::LinkAt(doc, MeasureCanvas(), x + FHScrollPos, y + VScrollBarPosition(),
                                link, control, title) &
             viewer_hit::LinkFound) != 0 &&
            link != nullptr) {
            params.URL = link->Url;
            params.Target = link->TargetName;
        }
        if (viewer_hit::ObjectAt(doc, x + FHScrollPos, y + VScrollBarPosition(), localX, localY,
                                 object)) {
            params.Image = object;
            params.ImageX = localX;
            params.ImageY = localY;
        }
        bool inText = false;
        const int index = viewer_hit::CharIndexAt(doc, MeasureCanvas(), x + FHScrollPos,
                                                  y + VScrollBarPosition(), inText);
        int start = 0;
        int end = 0;
        if (index >= 0 && viewer_hit::WordAt(doc, index, start, end)) {
            params.ClickWord = viewer_hit::TextOf(doc, start, end);
        }
        // The hover timer is paused during the handler and restored afterwards only if the viewer
        // still exists. If it was destroyed, nothing more is touched, not even OnMouseUp.
        const bool hovering = FHoverTimer->Enabled();
        FHoverTimer->SetEnabled(false);
        std::weak_ptr<bool> alive = FAlive;
        OnRightClick(this, params);
        if (!alive.expired() && *alive.lock()) {
            FHoverTimer->SetEnabled(hovering);
        } else {
            return;
        }
    }
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

void THTMLViewer::HTMLDblClick() {}

void THTMLViewer::SetHotSpot(const std::string& url, const std::string& target) {
    // Only a change fires OnHotSpotCovered, including the change to empty when the mouse leaves a
    // link.
    const bool changed = url != FURL || target != FTarget;
    FURL = url;
    FTarget = target;
    if (changed && OnHotSpotCovered) {
        OnHotSpotCovered(this, url);
    }
}

// Checks in order: link, form control, object (only when an image event has a handler), then text;
// the first hit sets the cursor. A link or object keeps the hover timer running, so HoverTick can
// clear the hover once the mouse leaves.
void THTMLViewer::UpdateHover(int x, int y, TShiftState shift) {
    TSectionList& doc = *FSectionList;
    TUrlTarget* link = nullptr;
    TFormControlObj* control = nullptr;
    std::string title;
    const int found = viewer_hit::LinkAt(doc, MeasureCanvas(), x + FHScrollPos,
                                         y + VScrollBarPosition(), link, control, title);
    FTitleAttr = (found & viewer_hit::TitleFound) != 0 ? title : std::string();
    TCursor cursor = crArrow;
    bool hovering = false;
    std::string url;
    std::string target;
    if ((found & viewer_hit::LinkFound) != 0 && link != nullptr) {
        url = link->Url;
        target = link->TargetName;
        FLinkAttributes = link->AttributeText;
        cursor = HandCursor;
        hovering = true;
    } else if ((found & viewer_hit::FormControlFound) != 0) {
        cursor = HandCursor;
    } else {
        int localX = 0;
        int localY = 0;
        TIDObject* object = nullptr;
        if ((OnImageClick || OnImageOver) &&
            viewer_hit::ObjectAt(doc, x + FHScrollPos, y + VScrollBarPosition(), localX, localY,
                                 object)) {
            cursor = crArrow;
            hovering = true;
            if (OnImageOver) {
                OnImageOver(this, object, shift, x, y);
            }
        } else {
            bool inText = false;
            viewer_hit::CharIndexAt(doc, MeasureCanvas(), x + FHScrollPos, y + VScrollBarPosition(),
                                    inText);
            // Over text, the control's chosen cursor; elsewhere, the arrow.
            cursor = inText ? FCursor : crArrow;
        }
    }
    FPaintPanel->SetCursor(cursor);
    SetHotSpot(url, target);
    FHoverTimer->SetEnabled(hovering);
}

void THTMLViewer::HoverTick() {
    // While the mouse is over the surface the tick does nothing, so hover ends only after the
    // mouse leaves. Then the hot spot is reset to empty.
    if (FMouseOverSurface) {
        return;
    }
    FHoverTimer->SetEnabled(false);
    viewer_hit::ClearHover(*FSectionList);
    FPaintPanel->Invalidate();
    SetHotSpot("", "");
}

void THTMLViewer::StartAutoScroll() {
    // Starts the timer once; calls while it runs change nothing.
    if (FAutoScrolling) {
        return;
    }
    FAutoScrolling = true;
    FAutoScrollTimer->SetEnabled(true);
}

void THTMLViewer::AutoScrollStep() {
    const int y = FLastMouseY;
    int dy = 0;
    if (FPanning) {
        // Speed grows with distance from the press point: 21..60 pixels moves 8 per tick and
        // beyond 60 moves 32. Within 20 pixels the loop stops. The cursor shows the direction.
        const int d = y - FPanY;
        if (d < -60) {
            dy = -32;
        } else if (d < -20) {
            dy = -8;
        } else if (d > 60) {
            dy = 32;
        } else if (d > 20) {
            dy = 8;
        }
        FPaintPanel->SetCursor(dy < 0 ? UpOnlyCursor : dy > 0 ? DownOnlyCursor : UpDownCursor);
    } else if (FLeftButtonDown) {
        const int h = SurfaceHeight();
        // While selecting, inside the surface (0 < y <= height) the loop stops. Up to 15 pixels
        // outside it moves one 16-pixel line, and further out 8 lines. E.g. y = -30 gives -128.
        if (y > 0 && y <= h) {
            dy = 0;
        } else if (y < -15) {
            dy = -8 * 16;
        } else if (y <= 0) {
            dy = -16;
        } else if (y > h + 15) {
            dy = 8 * 16;
        } else {
            dy = 16;
        }
    }
    if (dy == 0) {
        // Back in range: the loop ends (panning itself goes on until a click or key).
        FAutoScrolling = false;
        FAutoScrollTimer->SetEnabled(false);
        return;
    }
    ScrollTo(VScrollBarPosition() + dy);
    if (!FPanning) {
        // The selection then follows the mouse's last point over the text that moved under it.
        HTMLExtendSelection(FLastMouseX, y);
    }
}

void THTMLViewer::EndPanning() {
    if (!FPanning) {
        return;
    }
    FPanning = false;
    FAutoScrolling = false;
    FAutoScrollTimer->SetEnabled(false);
    FPaintPanel->SetCursor(crDefault);
}

bool THTMLViewer::WantsTabKey() const {
    // Tab is wanted only when some run in the link list is a link.
    const auto& runs = FSectionList->LinkList;
    return std::any_of(runs.begin(), runs.end(), [](const TFontObj* run) { return run->IsLink(); });
}

void THTMLViewer::FocusNextLink(bool backwards) {
    // Runs of one link follow each other in the list; the link's first run stands for it.
    std::vector<viewer_doc::TLinkRun> firsts;
    for (viewer_doc::TLinkRun& run : viewer_doc::Links(*FSectionList)) {
        if (firsts.empty() || firsts.back().LinkNumber != run.LinkNumber) {
            firsts.push_back(std::move(run));
        }
    }
    if (firsts.empty()) {
        return;
    }
    // The last match wins; -1 when no link is focused or the focused one is gone.
    int at = -1;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        if (firsts[i].LinkNumber == FFocusedLink) {
            at = static_cast<int>(i);
        }
    }
    if (at >= 0) {
        viewer_doc::SetLinkFocused(*FSectionList, FFocusedLink, false);
    }
    const int count = static_cast<int>(firsts.size());
    // Forward from -1 gives 0, and backward from -1 gives the last link. The modulo wraps both
    // ends: with 5 links, backward from 0 gives -1, then (-1 % 5 + 5) % 5 = 4.
    int next = backwards ? (at < 0 ? count - 1 : at - 1) : at + 1;
    next = (next % count + count) % count;
    const viewer_doc::TLinkRun& link = firsts[static_cast<std::size_t>(next)];
    FFocusedLink = link.LinkNumber;
    viewer_doc::SetLinkFocused(*FSectionList, FFocusedLink, true);
    FURL = link.Url;
    FTarget = link.Target;
    FLinkAttributes = link.Attributes;
    // Into view: above the window to the top, near the bottom to the middle.
    const int top = VScrollBarPosition();
    if (link.Y < top) {
        ScrollTo(link.Y);
    } else if (link.Y > top + SurfaceHeight() - 30) {
        ScrollTo(link.Y - SurfaceHeight() / 2);
    }
    FPaintPanel->Invalidate();
    // The cached accessibility tree is dropped so it is rebuilt with the new focus, and the
    // surface reports the change.
    FAccessTree.reset();
    FPaintPanel->AccessFocusChanged();
}

} // namespace qv
