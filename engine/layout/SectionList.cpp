/*
 * Holds the document root: the top-level flow of sections plus the document-wide state that
 * layout, painting, hover and scroll restoring share. DoLayout wraps the viewport in a
 * TLayoutPlace and calls Layout. Layout resets per-pass state, lays the flow out through TCell
 * and, after a non-copy's first layout, fills PositionList, which EncodePosition and
 * DecodePosition index. MakeCopy builds a print copy flagged IsCopy that shares InlineList, so
 * Clear and Layout leave shared and form state alone for copies.
 */
#include "engine/layout/SectionList.h"

#include "engine/layout/Block.h"
#include "engine/layout/FormControls.h"
#include "engine/layout/Section.h"
#include "engine/layout/FontObj.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/ImageCache.h"
#include "engine/parse/MapItem.h"

#include <algorithm>

namespace qv {

TSectionList::TSectionList() : TCell(this), InlineList(std::make_shared<TInlineList>(this)) {}

TSectionList::~TSectionList() {
    // Sections point into the lists below; free them first (the link list is emptied
    // before, so they need not look for their runs in it one by one).
    LinkList.clear();
    TCellBasic::Clear();
}

std::unique_ptr<TSectionList> TSectionList::MakeCopy() const {
    auto copy = std::make_unique<TSectionList>();
    // IsCopy is set before sections are duplicated, and from then on makes Clear and Layout skip
    // forms and the shared lists.
    copy->IsCopy = true;
    // The shared pointer is copied, so both documents use one set of inline records.
    copy->InlineList = InlineList;
    copy->ShowImages = ShowImages;
    copy->PreFontName = PreFontName;
    copy->LinkVisitedColor = LinkVisitedColor;
    copy->LinkActiveColor = LinkActiveColor;
    copy->HotSpotColor = HotSpotColor;
    copy->PrintTableBackground = PrintTableBackground;
    copy->PrintBackground = PrintBackground;
    copy->MarginWidth = MarginWidth;
    copy->MarginHeight = MarginHeight;
    copy->Background = Background;
    copy->BackgroundName = BackgroundName;
    copy->BackgroundBitmap = BackgroundBitmap;
    copy->BackgroundPos = BackgroundPos;
    copy->SectionCount = SectionCount;
    copy->ScaleX = ScaleX;
    copy->ScaleY = ScaleY;
    // Each section duplicates itself with the copy as owner; a null result leaves that section out
    // of the copy.
    for (const TSectionBase* s : Ptrs(*this)) {
        if (auto dup = s->Duplicate(copy.get())) {
            copy->Add(std::move(dup));
        }
    }
    return copy;
}

void TSectionList::Clear() {
    AnimatedImages.clear();
    MissingImages.clear();
    // Each cache name this page used gives back one usage before the names are dropped.
    if (ImageCache != nullptr) {
        for (const std::string& name : CachedNames) {
            ImageCache->DecUsage(name);
        }
    }
    CachedNames.clear();
    PicturePixels = 0;
    CountedPictures.clear();
    MapList.clear();
    LinkList.clear();
    TCellBasic::Clear();
    // A print copy shares its inline list with the original, so only the original empties it,
    // along with its ID list and styles.
    if (!IsCopy) {
        IDNameList.Clear();
        Styles.Clear();
        InlineList->Clear();
    }
    PositionList.clear();
    LinkList.clear();
    BackgroundName.clear();
    BackgroundBitmap.reset();
    BackgroundPos = {};
    SelStart = SelEnd = 0;
    Marks.clear();
    CurrentMark = -1;
    ActiveLink = nullptr;
    ActiveImage = nullptr;
    SectionCount = 0;
    BaselineRequest = nullptr;
    if (Forms) {
        Forms->Clear();
    }
}

// A linear search with an exact, case-sensitive comparison; when two maps share a name, the first
// is returned.
const TMapItem* TSectionList::FindMap(std::string_view name) const {
    for (const auto& map : MapList) {
        if (map->MapName == name) {
            return map.get();
        }
    }
    return nullptr;
}

int TSectionList::DoLayout(TCanvas* canvas, int y, int width, int availableHeight,
                           int& maxWidth) {
    SetViewportSize(width, availableHeight);
    TLayoutPlace at;
    at.Canvas = canvas;
    at.X = 0;
    at.Y = y;
    at.Width = width;
    at.AvailableHeight = availableHeight;
    at.ContainerHeight = availableHeight;
    // The cursor is local, so only the height and maxWidth reach the caller.
    int cursor = 0;
    return Layout(at, cursor, maxWidth);
}

int TSectionList::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    ++CycleNumber;
    TableNestLevel = 0;
    InLogic2 = false;
    BaselineRequest = nullptr;
    InlineList->MarkForConversion();
    if (Forms && !IsCopy) {
        Forms->FitAll();
    }
    AbsoluteBottom = 0;
    // Laid out first: the absolutely placed boxes record their bottom while it runs.
    const int flowHeight = TCell::Layout(at, cursor, maxWidth);
    // Example: at.Y 0, flow height 900 and lowest absolute box 1200 give 1200; subtracting at.Y
    // turns the absolute bottom into a height.
    const int height = std::max(flowHeight, AbsoluteBottom - at.Y);
    if (Forms && !IsCopy) {
        Forms->ApplyTabOrder();
    }
    // Positions are registered only while the list is empty, so later layouts keep the indices
    // EncodePosition stored until Clear empties the list.
    if (!IsCopy && PositionList.empty()) {
        for (TSectionBase* s : Ptrs(*this)) {
            s->RegisterPosition();
        }
    }
    return height;
}

int TSectionList::Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int, int) {
    // Painting is limited to the clip bottom in document coordinates, and the page flags restart
    // on each call.
    PageLimitY = YOffset + clip.Bottom;
    PageShortened = false;
    FirstPageItem = true;
    TableNestLevel = 0;
    // Absolutely placed boxes at the top level are laid out against the document origin.
    return TCell::Draw(canvas, clip, clipWidth, x, x, YOffset);
}

std::uint32_t TSectionList::EncodePosition(int scrollY) const {
    int found = -1;
    // The last entry with its top at or above scrollY wins. Only the first 65535 entries take
    // part, so the index plus one fits in 16 bits.
    for (std::size_t i = 0; i < PositionList.size() && i < 0xFFFF; ++i) {
        const int top = PositionList[i]->PositionY();
        if (top <= scrollY) {
            found = static_cast<int>(i);
        }
    }
    if (found < 0) {
        return static_cast<std::uint32_t>(std::max(0, scrollY));
    }
    // Example: tops 0, 300 and 800 with scrollY 500 pick index 1 at distance 200, which encodes as
    // (2 << 16) | 200 = 131272.
    const int distance = std::clamp(scrollY - PositionList[found]->PositionY(), 0, 0xFFFF);
    return (static_cast<std::uint32_t>(found + 1) << 16) | static_cast<std::uint32_t>(distance);
}

int TSectionList::DecodePosition(std::uint32_t value) const {
    const std::uint32_t index = value >> 16;
    if (index == 0) {
        return static_cast<int>(value);
    }
    if (index > PositionList.size()) {
        return 0;
    }
    const int top = PositionList[index - 1]->PositionY();
    // A section not laid out counts as top 0. Example: 131272 gives index 2, so entry 1; with its
    // top at 300 the result is 300 + 200 = 500.
    return (top == NotLaidOut ? 0 : top) + static_cast<int>(value & 0xFFFF);
}

void TSectionList::AddAnchor(std::string_view name, TSection* section, int sourcePosition) {
    // Only one leading '#' is stripped and only ASCII letters are upper-cased, so "#top" is stored
    // as "TOP".
    if (!name.empty() && name.front() == '#') {
        name.remove_prefix(1);
    }
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    IDNameList.AddChPosObject(upper, sourcePosition);
    if (section != nullptr) {
        section->MarkAnchor();
    }
}

namespace {

// The section holding a document character index, searched through blocks.
const TSection* SectionOfIndex(const TCellBasic& flow, int index) {
    for (const TSectionBase* s : Ptrs(flow)) {
        if (const auto* text = dynamic_cast<const TSection*>(s)) {
            // An empty text section still owns its start index through the length floor of 1, so
            // an anchor placed there resolves.
            if (index >= text->StartIndex && index < text->StartIndex + std::max(1, text->Length)) {
                return text;
            }
        } else if (const auto* block = dynamic_cast<const TBlock*>(s)) {
            if (index >= block->StartIndex && index < block->StartIndex + block->Length) {
                // A block that covers the index returns its inner flow's result, null included,
                // without checking later sections.
                return SectionOfIndex(*block->MyCell, index);
            }
        }
    }
    return nullptr;
}

} // namespace

int TSectionList::YForSourcePosition(std::int32_t position) const {
    const int index = IndexOfSourcePos(position, false);
    if (index < 0) {
        return 0;
    }
    const TSection* s = SectionOfIndex(*this, index);
    // LineTopOf expects an offset within the section, hence the StartIndex subtraction.
    return s != nullptr ? s->LineTopOf(index - s->StartIndex) : 0;
}

void TSectionList::SetLinkHover(TFontObj* run, bool hover) {
    const auto it = std::find(LinkList.begin(), LinkList.end(), run);
    if (it == LinkList.end() || !run->UrlTarget) {
        return;
    }
    const int link = run->UrlTarget->LinkNumber;
    const auto same = [link](const TFontObj* r) {
        return r->UrlTarget && r->UrlTarget->LinkNumber == link;
    };
    // Only contiguous neighbours with the same link number change: the scan goes back to the
    // group's first run, then forward until the number differs.
    auto first = it;
    while (first != LinkList.begin() && same(*(first - 1))) {
        --first;
    }
    for (auto i = first; i != LinkList.end() && same(*i); ++i) {
        (*i)->SetHover(hover);
    }
}

void TSectionList::ReportLayoutError(const std::string& message) {
    if (OnLayoutError) {
        OnLayoutError(message);
    }
}

void TSectionList::SetBackground(TColor color) {
    // The colour is stored before the slot runs, so a handler that reads Background sees the new
    // value.
    Background = color;
    if (OnBackgroundChange) {
        OnBackgroundChange(color);
    }
}

} // namespace qv
