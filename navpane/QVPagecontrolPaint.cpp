// The pane's own drawing, the tab strip's hit test and the arithmetic both share.

#include "navpane/QVPagecontrol.h"

#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/Font.h"
#include "platform/ListBox.h"
#include "platform/TextMetrics.h"

namespace qv {

namespace {

// Right and bottom edges are excluded. Because each tab starts one pixel after the previous one
// ends, the column at a tab's Right belongs to no tab, and a click there selects nothing.
bool Contains(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

} // namespace

// Lays the visible tabs out left to right from x = 2, each as wide as its caption plus
// kTabPadding, with a one-pixel gap between them; hidden pages keep an empty rectangle. For
// example, caption widths 50 and 40 give Contents {2,2,56,h} and Index {57,2,103,h}. With tabs
// hidden, every rectangle stays empty, so hit tests find nothing.
void TQVPagecontrol::ComputeTabRects() {
    tabRects_ = {};
    if (!tabsVisible_) {
        return;
    }
    // Captions are measured with two trailing spaces, which gives the tabs their margins.
    TFontFace& face = TextMetrics().Face(*Font());
    std::array<int, 3> widths{};
    for (std::size_t page = 0; page < 3; ++page) {
        widths[page] = face.TextWidth(Utf8ToUtf16(captions_[page] + "  "));
    }
    TRect& contents = tabRects_[kContentsPage];
    contents = {2, 2, widths[kContentsPage] + kTabPadding, tabHeight_};
    if (indexVisible_) {
        const int a = contents.Right + 1;
        tabRects_[kIndexPage] = {a, 2, a + widths[kIndexPage] + kTabPadding, tabHeight_};
    }
    if (searchVisible_) {
        const int a = (indexVisible_ ? tabRects_[kIndexPage].Right : contents.Right) + 1;
        tabRects_[kSearchPage] = {a, 2, a + widths[kSearchPage] + kTabPadding, tabHeight_};
    }
    // The active tab grows 2 pixels left, right and up, so it overlaps its neighbours and stands
    // above them.
    if (tabIndex_ >= 0) {
        TRect& active = tabRects_[static_cast<std::size_t>(tabIndex_)];
        active = {active.Left - 2, active.Top - 2, active.Right + 2, active.Bottom};
    }
}

// Only the page area below the tab strip is filled, so the parent shows around and between the
// tabs. The active tab is drawn first, and its rectangle is passed to the others so they skip the
// edges it covers. When tabs are hidden, `active` stays default; DrawFrame then leaves no gap,
// because it reads `active` only while tabs are visible.
void TQVPagecontrol::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Font = *Font();
    if (!transparent_) {
        canvas.Brush = {EffectiveColor(), TBrushStyle::bsSolid};
        canvas.FillRect({0, tabHeight_, Width() - 1, Height() - 1});
    }
    ComputeTabRects();
    TRect active;
    if (tabsVisible_) {
        if (tabIndex_ >= 0) {
            active = tabRects_[static_cast<std::size_t>(tabIndex_)];
            DrawTab(tabIndex_, true, active);
        }
        for (int page = 0; page < 3; ++page) {
            if (page == tabIndex_ || tabRects_[static_cast<std::size_t>(page)].IsEmpty()) {
                continue;
            }
            DrawTab(page, false, active);
        }
    }
    DrawFrame(active);
    DrawPrompts();
}

// Light lines go on the left and top, with the top-left corner cut; dark lines go on the right.
// The classic style adds an inner light and shadow line. An inactive tab drops a side edge whose x
// lies within the active tab's span. For example, with Contents active and widened to {0,0,58,h},
// Index's left edge at 57 is skipped and its top line starts at 59.
void TQVPagecontrol::DrawTab(int page, bool active, const TRect& activeRect) {
    TCanvas& canvas = *Canvas();
    const TRect r = tabRects_[static_cast<std::size_t>(page)];
    const int l = r.Left;
    const int t = r.Top;
    const int rt = r.Right;
    const int b = r.Bottom;
    const auto outsideActive = [&](int x) { return x < activeRect.Left || x > activeRect.Right; };
    const bool leftEdge = active || outsideActive(l);
    const bool rightEdge = active || outsideActive(rt);

    canvas.Brush = transparent_ ? TBrush{EffectiveColor(), TBrushStyle::bsClear}
                                : TBrush{EffectiveColor(), TBrushStyle::bsSolid};
    canvas.Pen.Color = clBtnHighlight;
    if (controlStyle_ != csNone) {
        if (leftEdge) {
            canvas.MoveTo(l, b - 1);
            canvas.LineTo(l, t + 2);
            canvas.LineTo(l + 2, t);
        } else {
            canvas.MoveTo(l + 2, t);
        }
        canvas.LineTo(rt - 1, t);
        if (rightEdge) {
            canvas.Pen.Color = cl3DDkShadow;
            canvas.MoveTo(rt - 1, t + 1);
            canvas.LineTo(rt, t + 2);
            canvas.LineTo(rt, b - 1);
        }
        if (controlStyle_ == csClassic) {
            canvas.Pen.Color = cl3DLight;
            if (leftEdge) {
                canvas.MoveTo(l + 1, b - 1);
                canvas.LineTo(l + 1, t + 2);
                canvas.LineTo(l + 2, t + 1);
            } else {
                canvas.MoveTo(l + 2, t + 1);
            }
            canvas.LineTo(rt - 1, t + 1);
            if (rightEdge) {
                canvas.Pen.Color = clBtnShadow;
                canvas.MoveTo(rt - 1, t + 2);
                canvas.LineTo(rt - 1, b - 1);
            }
        }
    }
    // The caption is drawn without the two measuring spaces and centred, so the margin splits
    // evenly. A 54-pixel tab with 40-pixel text puts the text at l + 7, three pixels below the
    // top.
    const std::u16string caption = Utf8ToUtf16(captions_[static_cast<std::size_t>(page)]);
    const TRect box{l, t + kTabPadding / 2, rt, b};
    const int x = l + (rt - l - canvas.TextWidth(caption)) / 2;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.TextRect(box, x, box.Top, caption);
}

// The frame runs from one pixel above tabHeight_ to the bottom, dark on the bottom and right,
// light on the left and top. The top line is interrupted between active.Left and active.Right so
// the active tab opens into its page. The classic style draws a second ring one pixel inside.
void TQVPagecontrol::DrawFrame(const TRect& active) {
    if (controlStyle_ == csNone) {
        return;
    }
    TCanvas& canvas = *Canvas();
    const int l = 0;
    const int t = tabHeight_ - 1;
    const int r = Width() - 1;
    const int b = Height() - 1;
    canvas.Brush.Style = TBrushStyle::bsClear;

    canvas.Pen.Color = cl3DDkShadow;
    canvas.MoveTo(l, b);
    canvas.LineTo(r, b);
    canvas.LineTo(r, t - 1);

    canvas.Pen.Color = clBtnHighlight;
    canvas.MoveTo(l, b - 1);
    canvas.LineTo(l, t);
    if (tabsVisible_) {
        // The gap under the active tab joins it to its page.
        canvas.LineTo(active.Left, t);
        canvas.MoveTo(active.Right, t);
    }
    canvas.LineTo(r, t);

    if (controlStyle_ == csClassic) {
        canvas.Pen.Color = clBtnShadow;
        canvas.MoveTo(l + 1, b - 1);
        canvas.LineTo(r - 1, b - 1);
        canvas.LineTo(r - 1, t);

        canvas.Pen.Color = cl3DLight;
        canvas.MoveTo(l + 1, b - 2);
        canvas.LineTo(l + 1, t + 1);
        if (tabsVisible_) {
            canvas.LineTo(active.Left, t + 1);
            canvas.MoveTo(active.Right + 1, t + 1);
        }
        canvas.LineTo(r - 1, t + 1);
    }
}

// The keyword prompt is drawn on both the Index and Search pages, just inside borderWidth_ below
// the tabs.
void TQVPagecontrol::DrawPrompts() {
    if (tabIndex_ != kIndexPage && tabIndex_ != kSearchPage) {
        return;
    }
    TCanvas& canvas = *Canvas();
    canvas.Brush.Style = TBrushStyle::bsClear;
    const int bw = borderWidth_;
    const TRect keywordBox{bw, bw + tabHeight_, Width() - bw, Height() - bw};
    canvas.TextRect(keywordBox, keywordBox.Left, keywordBox.Top, Utf8ToUtf16(keywordPrompt_));
    if (tabIndex_ == kSearchPage) {
        // SearchList is a sibling in the same parent, so subtracting Top() converts its top to
        // pane coordinates. The prompt sits 2 × size + 2 pixels above it: a list top of 200, pane
        // top of 50 and size 8 give 132. abs makes a negative Size give the same gap.
        const int f = std::abs(Font()->Size());
        const TRect resultBox{bw, SearchList()->Top() - Top() - 2 * f - 2, Width() - bw,
                              Height() - bw};
        canvas.TextRect(resultBox, resultBox.Left, resultBox.Top, Utf8ToUtf16(resultPrompt_));
    }
}

// The base handler runs first so mouse events still reach listeners. Only left clicks within the
// tab strip switch pages, then the keyboard goes to the new page's control.
void TQVPagecontrol::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || y > tabHeight_) {
        return;
    }
    // The rectangles of the last paint, refreshed in case captions changed since.
    ComputeTabRects();
    for (int page = 0; page < 3; ++page) {
        if (Contains(tabRects_[static_cast<std::size_t>(page)], x, y)) {
            SetTabIndex(page);
            FocusPage();
            return;
        }
    }
}

} // namespace qv
