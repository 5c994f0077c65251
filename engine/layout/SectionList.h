#pragma once
// The document: the root flow of sections and the document-wide state the model needs
// while it is built, laid out and painted.

#include "engine/layout/Cell.h"
#include "engine/layout/InlineList.h"
#include "engine/parse/IDNameList.h"
#include "engine/parse/StyleList.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace qv {

class TBitmap;
class TDocumentForms;
class TImageObj;
class TMapItem;
class TMemoryStream;
class TPanelObj;
class TStringBitmapList;
class ThvPanel;
class TWinControl;
class ThtmlTable;
struct TTablePartRec;

// Text the reader is shown as found (search hits, find in page): a half-open range of
// document indices.
struct TTextMark {
    int Start = 0;
    int End = 0;
};

class TSectionList : public TCell, public TSourcePositionLocator {
public:
    TSectionList();
    ~TSectionList() override;

    // A copy for printing: the settings and every section, through their Duplicate.
    // Forms, animations, maps and waiting images start empty in the copy.
    std::unique_ptr<TSectionList> MakeCopy() const;

    // Empties the document for the next page (the defaults stay).
    void Clear();

    // Lays the whole document out at `width` from y; returns its height. `maxWidth`
    // receives the widest extent (horizontal scroll range).
    int DoLayout(TCanvas* canvas, int y, int width, int availableHeight, int& maxWidth);
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
             int yRef) override;

    // Scroll positions that survive relayout: the index of the section at or above the
    // position in the high 16 bits (plus one) and the distance below its top in the low
    // 16 bits; a plain position when no section qualifies.
    std::uint32_t EncodePosition(int scrollY) const;
    int DecodePosition(std::uint32_t value) const;

    // A named anchor at a source position, in the section that holds it (kept alive even
    // when empty). Names are stored upper-cased without a leading "#".
    void AddAnchor(std::string_view name, TSection* section, int sourcePosition);
    // The top of the line holding the character read from a source position (anchors
    // scroll there); 0 when the document has no such character.
    int YForSourcePosition(std::int32_t position) const override;

    // The mouse enters or leaves a link: every run of the same link (its neighbours in
    // LinkList with the same link number) changes to the hover font.
    void SetLinkHover(TFontObj* run, bool hover);

    // What lies under a point (document coordinates): link, form control and title, as the
    // bits of TSectionBase::GetLinkAt. The link points into the document and stays valid
    // until it is cleared; the caller does not free it. Keeps the hover state: the link
    // run and the image under the pointer become ActiveLink and ActiveImage; with
    // LinksActive a changed link switches its runs' hover fonts and raises OnInvalidate;
    // a changed image gets state 1 (2 while LeftButtonDown) and the old one 0.
    int GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link, TFormControlObj*& control,
                  std::string& title) override;
    // The pointer left the window: no link or image is hovered any more.
    void ClearHover();
    // Presses (2), hovers (1) or releases (0) the image under the pointer.
    void SetActiveImageState(int state);
    // The selection as text: CR LF line ends, no object placeholders. The length is an
    // upper bound of the text's (a count taken without copying).
    int GetSelLength();
    std::u16string GetSelText();
    // The word holding a character index as a half-open range; false when the character
    // there is no word character (a double click then selects nothing).
    bool WordAt(int index, int& start, int& end);
    // Sets or clears the keyboard focus flag on every run of the link `run` belongs to.
    void SetLinkFocus(TFontObj* run, bool focused);

    // A section's layout failed: the slot shows the message (the viewer shows a message
    // box); the flow drops the section and goes on.
    void ReportLayoutError(const std::string& message);

    // Document defaults the viewer passes.
    void SetBackground(TColor color);

    bool ShowImages = true;
    // The viewer shows a caret at SelStart while nothing is selected (htShowDummyCaret).
    bool ShowDummyCaret = false;
    // The decoded page background, tiled by BackgroundPos under the document; none until
    // the viewer hands one over.
    std::shared_ptr<TBitmap> BackgroundBitmap;
    bool Printing = false;
    int YOffset = 0;
    bool ShowControls = false;
    // Painting into a picture of the page (not a window): form controls draw their picture
    // with their current value, as their windows cannot be part of a bitmap.
    bool ControlPictures = false;
    int SelStart = 0;
    int SelEnd = 0;
    // Found text, painted on a marker colour (the selection paints over it, and copying
    // ignores it). In document order and not overlapping; CurrentMark (-1: none) is the
    // one the reader stepped to, painted stronger. A new page starts without marks.
    std::vector<TTextMark> Marks;
    int CurrentMark = -1;
    std::string PreFontName = "Courier New";
    TColor LinkVisitedColor = RGBColor(0x80, 0, 0x80);
    TColor LinkActiveColor = clBlack;
    TColor HotSpotColor = RGBColor(0, 0, 0xFF);
    bool PrintTableBackground = false;
    bool PrintBackground = false;
    int MarginWidth = 10;
    int MarginHeight = 5;
    TColor Background = clWhite;
    std::string BackgroundName;
    TBackground BackgroundPos;
    int PageLimitY = 0;
    bool PageShortened = false;
    std::vector<TFontObj*> LinkList;
    bool LinksActive = false;
    TStyleList Styles;
    TIDNameList IDNameList{this};
    std::vector<TSectionBase*> PositionList;
    int SectionCount = 0;
    int CycleNumber = 0;
    // The lowest bottom of the absolutely placed boxes of this layout: they take no room
    // in the flow, yet the document reaches down to them.
    int AbsoluteBottom = 0;
    int ProgressStart = 75;
    bool IsCopy = false;
    bool FirstPageItem = true;
    // While printing: the table printed in parts across pages (at most one at a time) and
    // its part record, which the print loop reads after each pass over a page.
    ThtmlTable* PrintingTable = nullptr;
    TTablePartRec* TablePartRec = nullptr;
    int TableNestLevel = 0;
    bool InLogic2 = false; // a top-level table is placing its rows
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    // Inline border records; a print copy shares its document's.
    std::shared_ptr<TInlineList> InlineList;
    // The hovered link run and image (GetLinkAt); LeftButtonDown is kept by the viewer.
    TFontObj* ActiveLink = nullptr;
    TFloatingObj* ActiveImage = nullptr;
    bool LeftButtonDown = false;
    // A list item waiting for the baseline of its first line.
    TBlockLI* BaselineRequest = nullptr;

    // Slots: empty slots do nothing.
    std::function<void(const std::string& message)> OnLayoutError;
    std::function<void(TColor color)> OnBackgroundChange;
    std::function<void(int percent)> OnProgress;
    // Hover changes need the window painted again.
    std::function<void()> OnInvalidate;

    // Pictures (ImageLoad.cpp). The application's requests as the viewer hands them over
    // (empty slots are not asked), the viewer's name expansion for files, and its cache.
    std::function<void(const std::string& src, TBitmap*& bitmap, TColor& color)> OnBitmapRequest;
    std::function<void(const std::string& src, TMemoryStream*& stream)> OnImageRequest;
    std::function<std::string(const std::string& name)> OnExpandName;
    TStringBitmapList* ImageCache = nullptr; // not owned
    std::vector<std::string> CachedNames;    // cache entries this document uses
    std::vector<TImageObj*> AnimatedImages;
    // Decoded pixels (4 bytes each) the page's pictures may hold between them; a picture
    // that would pass it shows the error picture. A picture shown twice counts once.
    static constexpr std::int64_t DefaultMaxPicturePixels = 100'000'000;
    std::int64_t MaxPicturePixels = DefaultMaxPicturePixels;
    std::int64_t PicturePixels = 0;
    std::unordered_set<std::string> CountedPictures; // cache keys counted in PicturePixels
    // Awaited pictures by upper-cased name, with the object that waits for each.
    std::vector<std::pair<std::string, TImageObj*>> MissingImages;
    std::vector<std::unique_ptr<TMapItem>> MapList;

    // Embedded object panels (PanelObj.cpp). Their windows live on PanelSurface (the
    // viewer's paint surface); a document without one builds panel objects without windows
    // and raises no panel events.
    TWinControl* PanelSurface = nullptr;
    std::function<void(const std::string& name, const std::string& type, const std::string& src,
                       ThvPanel* panel)>
        OnPanelCreate;
    std::function<void(ThvPanel* panel)> OnPanelDestroy;
    std::function<void(ThvPanel* panel, TBitmap* bitmap)> OnPanelPrint;
    std::vector<TPanelObj*> PanelList;
    int PanelPaintCycle = 0;

    // The image map of a name (upper case), or null.
    const TMapItem* FindMap(std::string_view name) const;

    // Forms, their controls and the viewer's surface and events for them (FormsOf).
    std::unique_ptr<TDocumentForms> Forms;

    // Deeper block nesting than this stops making new boxes: further blocks add their
    // content to the deepest flow, so layout and painting never recurse without bound.
    static constexpr int MaxBlockDepth = 200;
};

} // namespace qv
