// Found text in the viewer's page: the marks of a search or of find in page, and moving
// the view to one of them.

#include "engine/layout/SectionList.h"
#include "engine/layout/TextSearch.h"
#include "engine/view/Htmlview.h"
#include "platform/PaintPanel.h"

#include <algorithm>

namespace qv {

int THTMLViewer::MarkText(const std::vector<std::u16string>& terms, bool matchCase) {
    TSectionList& doc = *FSectionList;
    std::vector<TTextMark> found;
    std::vector<int> hits;
    for (const std::u16string& term : terms) {
        if (term.empty()) {
            continue;
        }
        const std::u16string pattern = matchCase ? term : LowerSameLength(term);
        hits.clear();
        doc.FindAll(pattern, matchCase, hits);
        const int length = static_cast<int>(pattern.size());
        for (const int start : hits) {
            found.push_back({start, start + length});
        }
    }
    std::sort(found.begin(), found.end(), [](const TTextMark& a, const TTextMark& b) {
        return a.Start != b.Start ? a.Start < b.Start : a.End > b.End;
    });
    doc.Marks.clear();
    for (const TTextMark& mark : found) {
        if (doc.Marks.empty() || mark.Start >= doc.Marks.back().End) {
            doc.Marks.push_back(mark);
        }
    }
    doc.CurrentMark = -1;
    FPaintPanel->Invalidate();
    return static_cast<int>(doc.Marks.size());
}

void THTMLViewer::ClearMarks() {
    if (FSectionList->Marks.empty()) {
        return;
    }
    FSectionList->Marks.clear();
    FSectionList->CurrentMark = -1;
    FPaintPanel->Invalidate();
}

int THTMLViewer::MarkCount() const {
    return static_cast<int>(FSectionList->Marks.size());
}

int THTMLViewer::CurrentMark() const {
    return FSectionList->CurrentMark;
}

void THTMLViewer::ShowMark(int index) {
    TSectionList& doc = *FSectionList;
    if (index < 0 || index >= static_cast<int>(doc.Marks.size())) {
        doc.CurrentMark = -1;
        FPaintPanel->Invalidate();
        return;
    }
    doc.CurrentMark = index;
    int x = 0;
    int y = 0;
    if (doc.IndexToXY(MeasureCanvas(), doc.Marks[static_cast<std::size_t>(index)].Start, x, y)) {
        // A line's height is not known here; a generous allowance keeps the whole line
        // inside the window. A find already in view leaves the page where it is.
        constexpr int LineAllowance = 40;
        const int top = doc.YOffset;
        const int height = SurfaceHeight();
        if (y < top || y + LineAllowance > top + height) {
            ScrollTo(y - height / 3);
        }
        const int width = SurfaceWidth();
        if (x < FHScrollPos || x + LineAllowance > FHScrollPos + width) {
            SetHScrollBarPosition(std::max(0, x - width / 3));
        }
    }
    FPaintPanel->Invalidate();
}

} // namespace qv
