// Laying a block out: its box against the available width, fences for its content, the
// content flow, and the room it takes (none for floats and absolutely positioned boxes).

#include "engine/layout/Block.h"
#include "engine/layout/ImageLoad.h"

#include "engine/layout/SectionList.h"

#include <algorithm>

namespace qv {
namespace {

using P = TPropIndex;

} // namespace

// Lays MyCell out between a left and a right fence at the content box edges. The fences are tagged
// with this block as owner, so RemoveFence takes back exactly these two. The caller passes either
// the flow's indent manager or, for an absolutely positioned block, MyIMgr.
int TBlock::LayoutContent(const TLayoutPlace& at, IndentManager& im, int contentX, int& cursor,
                          int& cellMax) {
    const TVMarginArray& m = MargArray;
    // The previous owner is put back on both the normal and the exception path, so nested blocks
    // hand CurrentID back to their parent in turn.
    const void* savedOwner = im.CurrentID;
    im.CurrentID = this;
    im.AddLeftFence(contentX, InnerTop);
    im.AddRightFence(contentX + NewWidth, InnerTop);

    const int givenHeight = m[P::Height];
    // A positive given height becomes the height basis for the content; otherwise the basis of the
    // surrounding place carries through.
    const int basis = givenHeight > 0 ? givenHeight : at.HeightBasis();
    TLayoutPlace inner = at;
    inner.Indents = &im;
    inner.X = contentX;
    inner.Y = InnerTop;
    inner.Width = NewWidth;
    inner.ContainerHeight = basis;
    inner.AvailableHeight = basis;
    if (Positioning == TBlockPosition::Relative) {
        inner.XRef = contentX + LeftP;
        inner.YRef = InnerTop + TopP;
    } else if (Positioning == TBlockPosition::Absolute) {
        // For an absolute block the reference x leaves out contentX and at.X, using only LeftP
        // plus the left margin and border. The reference y adds the top offset, margin and border
        // to the outer YRef.
        inner.XRef = LeftP + NoAuto(m[P::MarginLeft]) + m[P::BorderLeftWidth];
        inner.YRef = at.YRef + TopP + m[P::MarginTop] + m[P::BorderTopWidth];
    }
    const int savedLimit = im.PruneLimit;
    // A float lowers PruneLimit to its flow position only while its content lays out; the old
    // limit comes back afterwards, also on a throw.
    if (IsFloating()) {
        im.PruneLimit = std::min(im.PruneLimit, at.Y);
    }
    int height = 0;
    try {
        height = MyCell->Layout(inner, cursor, cellMax);
    } catch (...) {
        im.PruneLimit = savedLimit;
        im.RemoveFence(false, this);
        im.RemoveFence(true, this);
        im.CurrentID = savedOwner;
        throw;
    }
    im.PruneLimit = savedLimit;
    if (HideOverflow) {
        // With overflow hidden, wide content no longer widens the block: the reported width is the
        // content width.
        cellMax = NewWidth;
    }
    im.RemoveFence(false, this);
    im.RemoveFence(true, this);
    im.CurrentID = savedOwner;
    return height;
}

int TBlock::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    StartIndex = cursor;
    // A hidden or flattened block takes no room: every edge collapses onto the flow position and
    // it spans no characters.
    if (DisplayNone || Flattened) {
        Height = PaintHeight = 0;
        LayoutY = at.Y;
        InnerTop = PaintTop = at.Y;
        InnerBottom = PaintBottom = at.Y;
        Length = 0;
        maxWidth = 0;
        MyRect = {};
        return 0;
    }
    if (!BGImageName.empty() && !BGBitmap && Document != nullptr && Document->ShowImages) {
        // A background picture that cannot be had is dropped, not retried.
        BGBitmap = LoadStillPicture(*Document, BGImageName);
        if (!BGBitmap) {
            BGImageName.clear();
        }
    }
    IndentManager& outer = *at.Indents;
    LayoutY = at.Y;
    ClearDistance = outer.ClearDistance(ClearAttr, at.Y);
    maxWidth = at.Width;
    const int w = at.Width;
    MargArray = ResolveBox(w, at.HeightBasis());
    TVMarginArray& m = MargArray;

    TopP = LeftP = 0;
    if (Positioning == TBlockPosition::Relative) {
        TopP = NoAuto(m[P::Top]);
        LeftP = NoAuto(m[P::Left]);
    } else if (IsAbsolute()) {
        TopP = NoAuto(m[P::Top]);
        if (m[P::Left] != Auto) {
            LeftP = m[P::Left];
        } else if (m[P::Right] != Auto && m.AutoCount == 0) {
            // Derives left from right when nothing horizontal is auto. Example: w=500, right 20,
            // width 200, margins 10+10, padding 5+5, borders 1+1 gives LeftP 500-20-200-20-10-2 =
            // 248.
            LeftP = w - m[P::Right] - m[P::Width] - m[P::MarginLeft] - m[P::MarginRight] -
                    m[P::PaddingLeft] - m[P::PaddingRight] - m[P::BorderLeftWidth] -
                    m[P::BorderRightWidth];
        }
    }
    const int h =
        m[P::PaddingLeft] + m[P::PaddingRight] + m[P::BorderLeftWidth] + m[P::BorderRightWidth];
    const int givenLeft = m[P::MarginLeft];
    const int givenRight = m[P::MarginRight];
    NewWidth = ResolveWidth(at.Canvas, w, at.HeightBasis(), m.AutoCount);
    if (ForcedWidth >= 0) {
        // A flex item: the container has sized it and placed its margin box.
        NewWidth = ForcedWidth;
        m[P::MarginLeft] = NoAuto(givenLeft);
        m[P::MarginRight] = NoAuto(givenRight);
    } else if (WidthIsPercent) {
        // A percentage width is capped so the margin box fits. Example: w=400, h=20, margins
        // 10+10, resolved 400 gives 360.
        NewWidth = std::min(NewWidth, w - h - m[P::MarginLeft] - m[P::MarginRight]);
    }
    NewWidth = std::max(0, NewWidth);
    const int ml = m[P::MarginLeft];
    const int mr = m[P::MarginRight];
    const int mt = m[P::MarginTop];
    const int mb = m[P::MarginBottom];

    const int x = IsAbsolute() ? LeftP : at.X;
    const int y = IsAbsolute() ? at.YRef + TopP : at.Y;
    const int top = y + ClearDistance;
    PaintTop = top + std::min(0, mt);

    int contentX = 0;
    // A left float starts at whichever lies further right: the flow x or the left indent at its
    // top. A right float ends at whichever lies further left: the flow's right edge or the right
    // indent.
    if (FloatLR == 5) {
        contentX =
            std::max(x, outer.LeftSide(top)) + ml + m[P::PaddingLeft] + m[P::BorderLeftWidth];
    } else if (FloatLR == 6) {
        const int rightEdge = std::min(x + w, outer.RightSide(top));
        contentX = rightEdge - mr - m[P::PaddingRight] - m[P::BorderRightWidth] - NewWidth;
    } else {
        contentX = x + ml + m[P::PaddingLeft] + m[P::BorderLeftWidth];
    }
    HOffset = contentX - x;
    InnerLeft = contentX;
    InnerTop = top + mt + m[P::PaddingTop] + m[P::BorderTopWidth];

    // Where a right float's edge goes: taken before the content so that layout never looks
    // back above the flow position (the indent manager forgets floats left behind).
    const int rightSideAtY = outer.RightSide(at.Y);
    IndentManager* im = &outer;
    // An absolute block gets a fresh indent manager spanning its own content width, so floats
    // inside it leave the outer flow alone.
    if (IsAbsolute()) {
        MyIMgr->Reset();
        MyIMgr->Init(contentX, contentX + NewWidth);
        im = MyIMgr.get();
    }
    int cellMax = 0;
    LayoutContent(at, *im, contentX, cursor, cellMax);
    Length = cursor - StartIndex;
    maxWidth = h + ml + mr + cellMax;
    if (Positioning != TBlockPosition::Static) {
        maxWidth = std::max(0, maxWidth + LeftP - mr - at.X);
    }

    const int givenHeight = m[P::Height];
    ContentBot = std::max(InnerTop, MyCell->InnerBottom);
    // The given height sets the content bottom when it exceeds the content. With overflow hidden
    // it always does, once above 3. Example: InnerTop 100, content ending at 150, height 80 gives
    // 180.
    if ((HideOverflow && givenHeight > 3) || ContentBot < InnerTop + givenHeight) {
        ContentBot = InnerTop + givenHeight;
    }
    if (IsAbsolute()) {
        // Floats inside an absolute box extend its bottom.
        ContentBot = std::max(ContentBot, MyIMgr->GetClearY());
    }
    const int padBorderBottom = m[P::PaddingBottom] + m[P::BorderBottomWidth];
    InnerBottom = ContentBot + padBorderBottom + mb;
    PaintBottom = std::max(ContentBot, MyCell->PaintBottom) + padBorderBottom;
    MyRect = {contentX - m[P::PaddingLeft] - m[P::BorderLeftWidth], top + mt,
              contentX + NewWidth + m[P::PaddingRight] + m[P::BorderRightWidth],
              ContentBot + padBorderBottom};
    Height = InnerBottom - y;

    // The draw list is rebuilt only when the child count changed.
    if (DrawList.size() != MyCell->Count()) {
        BuildDrawList();
    }

    if (IsAbsolute() && Document != nullptr) {
        Document->AbsoluteBottom = std::max(Document->AbsoluteBottom, PaintBottom + mb);
    }
    // A float or absolute box returns 0 and takes no flow room. A float instead fences the outer
    // manager from at.Y down to PaintBottom.
    if (IsFloating() || IsAbsolute()) {
        PaintHeight = IsFloating() ? Height : 0;
        if (FloatLR == 5) {
            outer.AddLeftFloat(MyRect.Right + mr, at.Y, PaintBottom);
        } else if (FloatLR == 6) {
            const int full = NewWidth + h + ml + mr;
            outer.AddRightFloat(rightSideAtY - full, at.Y, PaintBottom);
        }
        Height = 0;
        return 0;
    }
    // An in-flow block's paint height reaches down past floats still pending below it.
    PaintHeight = std::max(Height, outer.GetClearY() - at.Y);
    return Height;
}

} // namespace qv
