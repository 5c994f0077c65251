// What lies under a point of a text section, where a character index is drawn, the selected
// text it holds and searching in it. Positions come from the laid-out lines; nothing here
// lays out again.

#include "engine/layout/FormControls.h"
#include "engine/layout/ImageObj.h"
#include "engine/layout/InlineBlockObj.h"
#include "engine/layout/LineGeometry.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/SectionMeasure.h"
#include "engine/layout/TextSearch.h"
#include "engine/parse/MapItem.h"
#include "engine/parse/SelText.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace qv {
namespace {

// The inner box of an object: its picture without the border.
TRect InnerBox(TSection& s, const TFloatingObj& obj) {
    TRect box = ObjectBox(s, obj);
    const int b = std::max(0, obj.BorderSize);
    return {box.Left + b, box.Top + b, box.Right - b, box.Bottom - b};
}

bool Holds(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The picture (not a panel) under a point, with its inner box. An inline object lies
// within the height of its line, so only the line at y is looked at; floats anywhere.
TFloatingObj* PictureAt(TSection& s, int x, int y, TRect& inner) {
    const TLineAt at = LineAtY(s, y);
    const int lineStart = at.Line != nullptr ? at.Line->Start : -1;
    const int lineEnd = at.Line != nullptr ? at.Line->Start + at.Line->Ln : -1;
    for (TFloatingObj* obj : Ptrs(s.Images)) {
        if (obj->IsPanel() || (!obj->IsFloat() && (obj->Pos < lineStart || obj->Pos >= lineEnd))) {
            continue;
        }
        inner = InnerBox(s, *obj);
        if (Holds(inner, x, y)) {
            return obj;
        }
    }
    return nullptr;
}

} // namespace

// The inline boxes of a section in order: their text follows the section's own in the
// document's indices.
template <class F> void ForEachBox(TSection& s, F f) {
    for (TFloatingObj* obj : Ptrs(s.Images)) {
        if (auto* box = dynamic_cast<TInlineBlockObj*>(obj)) {
            if (f(*box)) {
                return;
            }
        }
    }
}

int TSection::GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link, TFormControlObj*& control,
                        std::string& title) {
    // Objects first: a float may overhang the lines of this section.
    TRect inner;
    if (TFloatingObj* obj = PictureAt(*this, x, y, inner)) {
        // An inline box answers with what lies inside it: its links hover and click like
        // the page's own. Where it holds none, a link around the box answers.
        if (auto* box = dynamic_cast<TInlineBlockObj*>(obj)) {
            if (const int found =
                    box->GetLinkAt(canvas, x - inner.Left, y - inner.Top, link, control, title)) {
                return found;
            }
        }
        int found = 0;
        if (!obj->Title.empty()) {
            title = obj->Title;
            found |= TitleFound;
        } else if (!obj->Alt.empty()) {
            title = Utf16ToUtf8(obj->Alt);
            found |= TitleFound;
        }
        if (Document != nullptr) {
            Document->ActiveImage = obj;
        }
        auto* image = dynamic_cast<TImageObj*>(obj);
        const int px = x - inner.Left;
        const int py = y - inner.Top;
        if (image != nullptr && image->FormControl != nullptr) {
            // An image input: the click point inside the picture goes with the control.
            auto* input = static_cast<TImageFormControlObj*>(image->FormControl);
            input->HitX = px;
            input->HitY = py;
            control = input;
            return found | FormControlFound;
        }
        if (image != nullptr && image->UseMap && Document != nullptr) {
            // The first area of the map that holds the point answers, with its title.
            if (const TMapItem* map = Document->FindMap(image->MapName)) {
                if (const auto hit = map->GetURL(px, py)) {
                    link = image->HoldLink(hit->Target);
                    found |= LinkFound;
                    if (!hit->Title.empty()) {
                        title = hit->Title;
                        found |= TitleFound;
                    }
                }
            }
            return found;
        }
        if (!Fonts.Empty()) {
            TFontObj* run = Fonts[RunIndexAt(*this, obj->Pos)];
            if (run->IsLink()) {
                link = run->UrlTarget.get();
                if (image != nullptr && image->IsMap) {
                    TUrlTarget point = *run->UrlTarget;
                    point.Url += "?" + std::to_string(px) + "," + std::to_string(py);
                    link = image->HoldLink(point);
                }
                found |= LinkFound;
            }
        }
        return found;
    }
    const TLineAt at = LineAtY(*this, y);
    if (at.Line == nullptr || Fonts.Empty()) {
        return 0;
    }
    const LineRec& line = *at.Line;
    int cx = LineLeft(*this, line);
    if (x < cx) {
        return 0;
    }
    std::vector<int> advances;
    LineAdvances(*this, line, advances);
    int hit = -1;
    for (std::size_t k = 0; k < advances.size(); ++k) {
        if (x < cx + advances[k]) {
            hit = line.Start + static_cast<int>(k);
            break;
        }
        cx += advances[k];
    }
    // The space that ends a line is not painted, so it is not there to point at.
    if (hit < 0 ||
        (hit == line.Start + line.Ln - 1 && Buff[static_cast<std::size_t>(hit)] == u' ')) {
        return 0;
    }
    const char16_t c = Buff[static_cast<std::size_t>(hit)];
    if (c == ImageChar || c == FormControlChar) {
        return 0;
    }
    TFontObj* run = Fonts[RunIndexAt(*this, hit)];
    int found = 0;
    if (run->IsLink()) {
        link = run->UrlTarget.get();
        found |= LinkFound;
        if (Document != nullptr) {
            Document->ActiveLink = run;
        }
    }
    if (!run->Title.empty()) {
        title = run->Title;
        found |= TitleFound;
    }
    return found;
}

bool TSection::GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object) {
    TRect inner;
    TFloatingObj* obj = PictureAt(*this, x, y, inner);
    if (obj == nullptr) {
        return false;
    }
    localX = x - inner.Left;
    localY = y - inner.Top;
    object = obj;
    return true;
}

int TSection::CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY,
                          int& caretHeight, bool& inText) {
    TRect inner;
    if (auto* box = dynamic_cast<TInlineBlockObj*>(PictureAt(*this, x, y, inner))) {
        const int found = box->Box().CharIndexAt(canvas, x - inner.Left, y - inner.Top, outX,
                                                 outY, caretHeight, inText);
        if (found >= 0) {
            outX += inner.Left;
            outY += inner.Top;
            return found;
        }
    }
    const TLineAt at = LineAtY(*this, y);
    if (at.Line == nullptr) {
        return -1;
    }
    const LineRec& line = *at.Line;
    const int left = LineLeft(*this, line);
    outY = at.Top;
    caretHeight = line.Advance();
    if (x < left) {
        outX = left;
        inText = false;
        return StartIndex + line.Start;
    }
    if (x - left > line.DrawWidth) {
        return -1;
    }
    std::vector<int> advances;
    LineAdvances(*this, line, advances);
    int cx = left;
    int k = 0;
    const int n = static_cast<int>(advances.size());
    for (; k < n; ++k) {
        const int a = advances[static_cast<std::size_t>(k)];
        if (x < cx + a / 2 + (a % 2)) {
            break;
        }
        cx += a;
    }
    inText = x < left + [&] {
        int total = 0;
        for (int a : advances) {
            total += a;
        }
        return total;
    }();
    if (k == n && n > 0) {
        // Past the end: the caret stays before the space or line break that ends the line,
        // which belongs to this line and is not painted.
        const char16_t last = Buff[static_cast<std::size_t>(line.Start + n - 1)];
        if (last == u' ' || last == BreakChar) {
            --k;
            cx -= advances[static_cast<std::size_t>(k)];
        }
    }
    outX = cx;
    return StartIndex + line.Start + k;
}

bool TSection::IndexToXY(TCanvas& canvas, int index, int& x, int& y) {
    const int offset = index - StartIndex;
    if (offset >= static_cast<int>(Buff.size())) {
        bool found = false;
        ForEachBox(*this, [&](TInlineBlockObj& box) {
            if (box.HoldsIndex(index) && box.Box().IndexToXY(canvas, index, x, y)) {
                const TRect place = ObjectBox(*this, box);
                x += place.Left;
                y += place.Top;
                found = true;
            }
            return found;
        });
        return found;
    }
    if (offset < 0) {
        return false;
    }
    const TLineAt at = LineOfOffset(*this, offset);
    if (at.Line == nullptr) {
        return false;
    }
    std::vector<int> advances;
    LineAdvances(*this, *at.Line, advances);
    int cx = LineLeft(*this, *at.Line);
    for (int k = 0; k < offset - at.Line->Start && k < static_cast<int>(advances.size()); ++k) {
        cx += advances[static_cast<std::size_t>(k)];
    }
    x = cx;
    y = at.Top;
    return true;
}

void TSection::AddSelectedText(SelTextCount& sink) {
    if (Document == nullptr || Buff.empty()) {
        return;
    }
    const int len = static_cast<int>(Buff.size());
    const int selB = Document->SelStart - StartIndex;
    const int selE = Document->SelEnd - StartIndex;
    // A selection may start past the section's own characters, in its inline boxes.
    if (selE <= 0 || selB >= Length || selB >= selE) {
        return;
    }
    const std::u16string_view text(Buff);
    for (const LineRec* line : Ptrs(Lines)) {
        const int strt = line->Start;
        if (line->Ln <= 0 || selE <= strt || selB >= strt + line->Ln) {
            continue;
        }
        const int from = strt + std::max(0, selB - strt);
        int to = strt + std::min(selE - strt, line->Ln);
        // The section's closing character (the space Finish appended) is no text of its own.
        to = std::min(to, len - 1);
        // A line break inside the selection is a line end of the copied text, not nothing.
        int piece = from;
        for (int i = from; i < to; ++i) {
            if (text[static_cast<std::size_t>(i)] == BreakChar) {
                sink.AddTextCR(text.substr(static_cast<std::size_t>(piece),
                                           static_cast<std::size_t>(i - piece)));
                piece = i + 1;
            }
        }
        if (to > piece) {
            sink.AddText(
                text.substr(static_cast<std::size_t>(piece), static_cast<std::size_t>(to - piece)));
        }
    }
    ForEachBox(*this, [&](TInlineBlockObj& box) {
        box.Box().AddSelectedText(sink);
        return false;
    });
    if (selE > Length) {
        sink.AddTextCR(u"");
    }
}

int TSection::FindForward(int fromIndex, const std::u16string& text, bool matchCase) {
    if (const int own = FindForwardInText(fromIndex, text, matchCase); own >= 0) {
        return own;
    }
    int found = -1;
    ForEachBox(*this, [&](TInlineBlockObj& box) {
        found = box.Box().FindForward(fromIndex, text, matchCase);
        return found >= 0;
    });
    return found;
}

int TSection::FindForwardInText(int fromIndex, const std::u16string& text, bool matchCase) {
    const int len = static_cast<int>(Buff.size());
    if (len == 0 || text.empty() || StartIndex + len <= fromIndex) {
        return -1;
    }
    const std::u16string lowered = matchCase ? std::u16string() : LowerSameLength(Buff);
    const std::u16string_view hay =
        matchCase ? std::u16string_view(Buff) : std::u16string_view(lowered);
    const auto from = static_cast<std::size_t>(std::max(fromIndex, StartIndex) - StartIndex);
    const std::size_t pos = hay.find(text, from);
    return pos == std::u16string_view::npos ? -1 : StartIndex + static_cast<int>(pos);
}

int TSection::FindBackward(int fromIndex, const std::u16string& text, bool matchCase) {
    std::vector<TInlineBlockObj*> boxes;
    ForEachBox(*this, [&](TInlineBlockObj& box) {
        boxes.push_back(&box);
        return false;
    });
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (const int found = (*it)->Box().FindBackward(fromIndex, text, matchCase); found >= 0) {
            return found;
        }
    }
    return FindBackwardInText(fromIndex, text, matchCase);
}

int TSection::FindBackwardInText(int fromIndex, const std::u16string& text, bool matchCase) {
    const int len = static_cast<int>(Buff.size());
    if (len == 0 || text.empty() || StartIndex > fromIndex || len < static_cast<int>(text.size())) {
        return -1;
    }
    const std::u16string lowered = matchCase ? std::u16string() : LowerSameLength(Buff);
    const std::u16string_view hay =
        matchCase ? std::u16string_view(Buff) : std::u16string_view(lowered);
    const auto limit = static_cast<std::size_t>(std::min(fromIndex - StartIndex, len));
    const std::size_t pos = hay.substr(0, limit).rfind(text);
    return pos == std::u16string_view::npos ? -1 : StartIndex + static_cast<int>(pos);
}

void TSection::FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits) {
    if (Buff.empty() || text.empty()) {
        return;
    }
    // One lowering per section, however many matches it holds.
    const std::u16string lowered = matchCase ? std::u16string() : LowerSameLength(Buff);
    const std::u16string_view hay =
        matchCase ? std::u16string_view(Buff) : std::u16string_view(lowered);
    for (std::size_t pos = hay.find(text); pos != std::u16string_view::npos;
         pos = hay.find(text, pos + text.size())) {
        hits.push_back(StartIndex + static_cast<int>(pos));
    }
    ForEachBox(*this, [&](TInlineBlockObj& box) {
        box.Box().FindAll(text, matchCase, hits);
        return false;
    });
}

} // namespace qv
