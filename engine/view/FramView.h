#pragma once
// TFrameViewer: the control that shows topics. It holds either one HTML page or an HTML
// frame set (a tree of panels whose frames each hold a THTMLViewer or a nested set), asks
// its host for every document through the request events, follows link targets, keeps a
// global history and one per frame, the visited list and meta refresh, lets the reader
// drag frame borders, and forwards the settings and events of all its viewers.

#include "engine/parse/FrameSetReader.h"
#include "engine/view/Htmlview.h"
#include "platform/Panel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class TAttributeList;
class TFrameSet;
class TFrameViewer;
class TSubFrameSet;
class TStringBitmapList;
class TTimer;
class TfvFrame;

enum TFrameViewerOption : std::uint8_t {
    fvMetaRefresh,
    fvNoBorder,
    fvNoLinkUnderline,
    fvOverLinksActive,
    fvPrintMonochromeBlack,
    fvPrintTableBackground,
    fvPrintBackground,
    fvShowVScroll,
    fvNoFocusRect,
    fvShowDummyCaret,
    fvNoWheelMouse
};
using TFrameViewerOptions = std::uint32_t; // bit n for the option of ordinal n

// A document fetched through the request events: its text, or the file it names.
struct TRequestRecord {
    enum TKind : std::uint8_t { NoDocument, TextDocument, FileDocument };
    TKind Kind = NoDocument;
    std::string Text;
    std::string FileName;
};

// One frame history entry's scroll position, order number and saved form state.
struct TFramePosition {
    int Pos = 0;
    int Seq = 0;
    std::vector<std::string> FormData;
};

using THotSpotTargetEvent = std::function<void(TComponent* Sender, const std::string& Target,
                                               const std::string& URL)>;
using THotSpotTargetClickEvent = std::function<void(
    TComponent* Sender, const std::string& Target, const std::string& URL, bool& Handled)>;
using TStringsRequestEvent = std::function<void(TComponent* Sender, const std::string& SRC,
                                                std::vector<std::string>*& Strings)>;
using TBufferRequestEvent = std::function<void(TComponent* Sender, const std::string& SRC,
                                               const char*& Buffer, int& BuffSize)>;
using TFileRequestEvent =
    std::function<void(TComponent* Sender, const std::string& SRC, std::string& NewName)>;

// ---- frames and frame sets ----

// What frames and frame sets share: a panel inside a frame set that knows its top set.
class TFrameBase : public TPanel {
public:
    TFrameBase(TComponent* owner, TFrameSet* top, TSubFrameSet* parentSet);

    TFrameSet* MainSet() const { return TopSet; }
    TSubFrameSet* ParentSet() const { return ParentFrameSet; }
    TFrameViewer& MasterSet() const;

    virtual void CollectFrames(std::vector<TfvFrame*>& frames) = 0;
    virtual void FrameMouseDown(TMouseButton button, TShiftState shift, int x, int y) = 0;
    virtual void FrameMouseMove(TShiftState shift, int x, int y) = 0;
    virtual void FrameMouseUp(TMouseButton button, TShiftState shift, int x, int y) = 0;
    // Locks on the member's first and last edge (NORESIZE).
    virtual void GetNoResize(bool& lower, bool& upper) = 0;
    virtual void LoadContent(const TRequestRecord* record = nullptr) = 0;
    virtual void ReloadContent(int position) = 0; // -1: the saved position
    virtual void UnloadContent() = 0;
    // Places the member at (x, y) with the given size.
    virtual void PlaceContent(int x, int y, int height, int width);

    bool Unloaded = false;

protected:
    TFrameSet* TopSet;
    TSubFrameSet* ParentFrameSet;
};

// One frame: empty, or holding a viewer or a nested frame set.
class TfvFrame : public TFrameBase {
public:
    TfvFrame(TComponent* owner, TFrameSet* top, TSubFrameSet* parentSet);
    ~TfvFrame() override;

    void CollectFrames(std::vector<TfvFrame*>& frames) override;
    void FrameMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void FrameMouseMove(TShiftState shift, int x, int y) override;
    void FrameMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void GetNoResize(bool& lower, bool& upper) override;
    void LoadContent(const TRequestRecord* record = nullptr) override;
    void ReloadContent(int position) override;
    void UnloadContent() override;
    void PlaceContent(int x, int y, int height, int width) override;

    // Loads `name` (empty: the current source) with the destination anchor ("#x").
    void NavigateFrame(const std::string& name, const std::string& destination, bool reload,
                       bool withHistory);
    // Shows entry `index` of the frame history.
    void FrameHistoryGoTo(int index);
    // Reads the FRAME tag's attributes; `setFile` is the frame set document's name.
    void ReadAttributes(const TAttributeList& attributes, const std::string& setFile);
    void RefreshTimerFired();
    void StartRefresh(int delay, const std::string& url);

    THTMLViewer* Viewer() const { return FViewer; }
    TSubFrameSet* FrameSet() const { return FFrameSet; }

    std::string FrameName;
    std::string Source;
    std::string OrigSource;
    std::string Destination;
    bool NoResize = false;
    bool NoScroll = false;
    int MarginWidth = 10;
    int MarginHeight = 5;
    int CharSet = 1;

    struct THistoryEntry {
        std::string Name;
        TSubFrameSet* Set = nullptr; // the nested set that showed it, or none
        TFramePosition Position;
    };
    std::vector<THistoryEntry> FrameHistory; // newest first
    int FrameHistoryIndex = 0;

    // The frame history entries before the current one go (their nested sets with them
    // when no other entry holds them).
    void DropForwardHistory();
    void ClearFrameHistory();

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class TFrameViewer;
    THTMLViewer* CreateViewer();
    // The document's text: the record given, a request, or the file; false when none.
    bool FetchText(const std::string& name, const TRequestRecord* record,
                   TRequestRecord& fetched, std::string& text, bool& requested);
    void BuildNestedSet(const std::string& text, const std::string& name);
    std::vector<TComponent*> OwnedSets() const;
    void LoadViewer(const TRequestRecord* record, const std::string& name);
    void ShowErrorPage(const std::string& name);
    void StartFrameHistory(int position);
    void InsertFrameHistory(const std::string& name, int newPos, std::vector<std::string> oldForm,
                            int oldPos);
    void FreeViewer();
    void ReleaseNestedSet(bool keepForHistory);
    void FreeIfUnreferenced(TSubFrameSet* set);
    void UpdateBevel();

    bool FromFrameTag = false; // made from a FRAME tag (the single frame of a page is not)
    THTMLViewer* FViewer = nullptr;
    TSubFrameSet* FFrameSet = nullptr;
    TTimer* FRefreshTimer = nullptr;
    std::string FRefreshName;
    int FSavedPos = 0;
    std::vector<std::string> FSavedForm;
};

// A frame set: its members laid out in rows or columns.
class TSubFrameSet : public TFrameBase, public TFrameSetNode {
public:
    static constexpr int MaxMembers = 20;

    TSubFrameSet(TComponent* owner, TFrameSet* top, TSubFrameSet* parentSet);
    ~TSubFrameSet() override;

    void CollectFrames(std::vector<TfvFrame*>& frames) override;
    void FrameMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void FrameMouseMove(TShiftState shift, int x, int y) override;
    void FrameMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void GetNoResize(bool& lower, bool& upper) override;
    void LoadContent(const TRequestRecord* record = nullptr) override;
    void ReloadContent(int position) override;
    void UnloadContent() override;
    void PlaceContent(int x, int y, int height, int width) override;

    virtual void RefreshTimerFired();
    void ClearFrames();
    void CompleteFrameSet();
    // Reads ROWS / COLS (and, for the top set, BORDER and FRAMEBORDER).
    void SetAttributes(const TAttributeList& attributes);
    // Collects the members' locks into the border flags.
    void CollectNoResize();
    // Reads the frame set document's META element.
    void HandleMeta(const std::string& httpEquiv, const std::string& content,
                    const std::string& holderSource);
    void StartRefresh();
    // Reads a frame set document into this set: its frames, nested sets, base and
    // target; `holderSource` is the source of the frame that holds the set.
    TFrameSetHead ReadFrameSet(const std::string& text, const std::string& fileName,
                               const std::string& holderSource);

    bool Rows = false;
    std::vector<int> Dims;
    std::vector<int> Sizes;
    std::vector<int> BorderPos;
    bool NoResizeBorder[MaxMembers + 1] = {};
    int BorderSize = 2;
    int Inset = 0;
    std::string SetBase;
    std::string SetBaseTarget;
    int CharSet = 1;
    int RefreshDelay = 0;
    std::string RefreshURL;
    std::vector<TFrameBase*> List; // members in order; the set owns them
    TfvFrame* HoldingFrame = nullptr; // the frame a nested set fills

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;

    // Places the members at the current size, from Sizes.
    void PlaceMembers();
    // The border near `pos` (along the orientation), or -1.
    int NearestBorder(int pos) const;

    TTimer* FRefreshTimer = nullptr;
    int DragBorder = -1; // the border being dragged
    int DragPos = 0;
    int DragMin = 0;
    int DragMax = 0;
    TPanel* DragLine = nullptr;
    int LastExtent = -1;
};

// The top frame set of a page; the frame viewer keeps one per history entry.
class TFrameSet : public TSubFrameSet {
public:
    TFrameSet(TComponent* owner, TFrameViewer* viewer);
    ~TFrameSet() override;

    // Opens `file` (anchor "#x" or empty) in this set.
    void LoadFromFile(const std::string& file, const std::string& anchor);
    void RefreshTimerFired() override;
    void UnloadContent() override;
    // Rebuilds the list of frames (after any history change).
    void CollectAllFrames();
    // The frame named `name` (upper-cased), or none.
    TfvFrame* FindFrame(const std::string& name) const;
    void AddFrameName(const std::string& name, TfvFrame* frame);
    void RemoveFrameNames(TSubFrameSet& nested);
    void RemoveViewer(THTMLViewer* viewer);

    TFrameViewer* MasterSet;
    std::string CurrentFile;
    std::u16string Title;
    std::string Base;
    std::string BaseTarget;
    std::vector<std::pair<std::string, TfvFrame*>> FrameNames; // sorted, upper-cased
    std::vector<THTMLViewer*> Viewers;
    std::vector<TfvFrame*> Frames;
    THTMLViewer* FocusedViewer = nullptr;
    int NestLevel = 0;
    TCursor PointerCursor = crDefault; // what the frame under the pointer shows
    int LastWidth = -1;
    int LastHeight = -1;

protected:
    void Resize() override;
};

// ---- the frame viewer ----

// What the frame set reader calls while it reads a frame set document.
class TFrameViewerBase : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

    virtual TfvFrame& NewFrame(TSubFrameSet& set, const TAttributeList& attributes,
                               const std::string& fileName) = 0;
    virtual TSubFrameSet& NewFrameSet(TSubFrameSet& set) = 0;
    virtual void SetFrameSetAttributes(TSubFrameSet& set, const TAttributeList& attributes) = 0;
    virtual void CloseFrameSet(TSubFrameSet& set) = 0;
};

// The published settings and events, forwarded to every viewer.
class TFVBase : public TFrameViewerBase {
public:
    explicit TFVBase(TComponent* owner);

    virtual int ViewerCount() const = 0;
    virtual THTMLViewer* Viewers(int index) const = 0;
    virtual THTMLViewer* FocusedViewer() const = 0;
    virtual void ClearHistory() = 0;
    virtual std::string ResolveName(const std::string& reference) = 0;

    bool ViewImages() const { return FViewImages; }
    void SetViewImages(bool value);
    int ImageCacheCount() const { return FImageCacheCount; }
    void SetImageCacheCount(int value);
    bool NoSelect() const { return FNoSelect; }
    void SetNoSelect(bool value);
    double PrintMarginLeft() const { return FPrintMargins[0]; }
    double PrintMarginRight() const { return FPrintMargins[1]; }
    double PrintMarginTop() const { return FPrintMargins[2]; }
    double PrintMarginBottom() const { return FPrintMargins[3]; }
    void SetPrintMarginLeft(double value) { SetPrintMargin(0, value); }
    void SetPrintMarginRight(double value) { SetPrintMargin(1, value); }
    void SetPrintMarginTop(double value) { SetPrintMargin(2, value); }
    void SetPrintMarginBottom(double value) { SetPrintMargin(3, value); }
    double PrintScale() const { return FPrintScale; }
    void SetPrintScale(double value);
    int MarginWidth() const { return FMarginWidth; }
    void SetMarginWidth(int value);
    int MarginHeight() const { return FMarginHeight; }
    void SetMarginHeight(int value);
    TColor DefBackground() const { return FBackground; }
    void SetDefBackground(TColor value);
    const std::string& DefFontName() const { return FFontName; }
    void SetDefFontName(const std::string& value);
    const std::string& DefPreFontName() const { return FPreFontName; }
    void SetDefPreFontName(const std::string& value);
    int DefFontSize() const { return FFontSize; }
    void SetDefFontSize(int value);
    TColor DefFontColor() const { return FFontColor; }
    void SetDefFontColor(TColor value);
    TColor DefHotSpotColor() const { return FHotSpotColor; }
    void SetDefHotSpotColor(TColor value);
    TColor DefVisitedLinkColor() const { return FVisitedColor; }
    void SetDefVisitedLinkColor(TColor value);
    TColor DefOverLinkColor() const { return FOverColor; }
    void SetDefOverLinkColor(TColor value);
    int VisitedMaxCount() const { return FVisitedMaxCount; }
    void SetVisitedMaxCount(int value);
    int HistoryMaxCount() const { return FHistoryMaxCount; }
    void SetHistoryMaxCount(int value);
    TCursor ViewerCursor() const { return FCursor; }
    void SetViewerCursor(TCursor value);
    int CharSet() const { return FCharSet; }
    void SetCharSet(int value);

    THotSpotTargetEvent OnHotSpotTargetCovered;
    THotSpotTargetClickEvent OnHotSpotTargetClick;
    TNotifyEvent OnHistoryChange;
    THotSpotTargetEvent OnBlankWindowRequest;
    TProcessingEvent OnProcessing;
    // Viewer events, handed to every viewer as they are.
    TScriptEvent OnScript;
    TImageClickEvent OnImageClick;
    TImageOverEvent OnImageOver;
    TFileBrowseEvent OnFileBrowse;
    TObjectClickEvent OnObjectClick;
    ThtObjectEvent OnObjectFocus;
    ThtObjectEvent OnObjectBlur;
    ThtObjectEvent OnObjectChange;
    TRightClickEvent OnRightClick;
    TMouseEvent OnMouseDouble;
    TIncludeType OnInclude;
    TSoundType OnSoundRequest;
    TMetaType OnMeta;
    TLinkType OnLink;
    TPanelCreateEvent OnPanelCreate;
    TPanelDestroyEvent OnPanelDestroy;
    TPanelPrintEvent OnPanelPrint;
    TParseEvent OnParseBegin;
    TNotifyEvent OnParseEnd;
    TObjectTagEvent OnObjectTag;
    TPagePrinted OnPrintHeader;
    TPagePrinted OnPrintFooter;
    ThtmlPagePrinted OnPrintHTMLHeader;
    ThtmlPagePrinted OnPrintHTMLFooter;

protected:
    void SetPrintMargin(int which, double value);
    void ForEachViewer(const std::function<void(THTMLViewer&)>& apply);
    // Busy: settings that reload images cannot change.
    virtual bool IsBusy() const = 0;
    // VisitedMaxCount changed: the visited list keeps at most that many names.
    virtual void VisitedLimitChanged() {}

    bool FViewImages = true;
    int FImageCacheCount = 5;
    bool FNoSelect = false;
    double FPrintMargins[4] = {2.0, 2.0, 2.0, 2.0};
    double FPrintScale = 1.0;
    int FMarginWidth = 10;
    int FMarginHeight = 5;
    TColor FBackground = clBtnFace;
    std::string FFontName = "Times New Roman";
    std::string FPreFontName = "Courier New";
    int FFontSize = 12;
    TColor FFontColor = clBtnText;
    TColor FHotSpotColor = RGBColor(0, 0, 0xFF);
    TColor FVisitedColor = RGBColor(0x80, 0, 0x80);
    TColor FOverColor = RGBColor(0, 0, 0xFF);
    int FVisitedMaxCount = 50;
    int FHistoryMaxCount = 0;
    TCursor FCursor = crIBeam;
    int FCharSet = 1;
};

class TFrameViewer : public TFVBase {
public:
    explicit TFrameViewer(TComponent* owner);
    ~TFrameViewer() override;

    // ---- what the host uses ----
    // Opens a page only when a request event is assigned.
    void OpenRequestedPage(const std::string& name);
    // Opens a page ("name#anchor") in the whole viewer.
    void OpenPage(const std::string& name);
    void RefreshPage();
    void HistoryBack();
    void HistoryForward();
    void GoToHistoryIndex(int index);
    bool BackButtonEnabled() const;
    bool FwdButtonEnabled() const;
    void CopySelection();
    // Prints pages first .. last of the focused viewer's document (the other frames of a
    // frame set are not printed); on the current printer, or on a device of the caller's.
    // OnPrintProgress reports the pages.
    int PrintActive(int first, int last);
    int PrintActiveTo(TPrintDevice& device, int first, int last);
    TPrintProgressEvent OnPrintProgress;

    int ViewerCount() const override;
    THTMLViewer* Viewers(int index) const override;
    THTMLViewer* FocusedViewer() const override;
    void ClearHistory() override;
    std::string ResolveName(const std::string& reference) override;

    const std::vector<std::string>& History() const { return HistoryNames; }
    const std::vector<std::u16string>& HistoryTitles() const { return Titles; }
    const std::vector<int>& HistoryPositions() const { return Positions; }
    int HistoryIndex() const { return FHistoryIndex; }
    const std::vector<std::string>& Visited() const { return VisitedList; }
    TFrameSet* CurrentFrameSet() const { return FCurrentFrameSet; }
    // The document title of the page shown.
    std::u16string DocumentTitle() const;
    const std::string& CurrentFile() const;
    // The link last clicked or covered.
    const std::string& LinkTarget() const { return FLinkTarget; }
    const std::string& LinkURL() const { return FLinkURL; }
    const std::string& LinkAttributes() const { return FLinkAttributes; }
    const std::u16string& LinkText() const { return FLinkText; }

    TFrameViewerOptions fvOptions() const { return FOptions; }
    void SetfvOptions(TFrameViewerOptions value);
    bool HasOption(TFrameViewerOption option) const { return (FOptions >> option) & 1u; }
    const std::string& ServerRoot() const { return FServerRoot; }
    void SetServerRoot(const std::string& value);
    // The base the host gives (a BASE element overrides it for its document).
    const std::string& BaseSetting() const { return FBase; }
    void SetBaseSetting(const std::string& value) { FBase = value; }

    bool RequestMode() const;
    // Asks the request events for a document; false when none gave one.
    bool RequestDocument(const std::string& name, TRequestRecord& record);
    bool Busy() const { return IsBusy(); }

    TGetImageEvent OnImageRequest;
    TFormSubmitEvent OnFormSubmit;
    TGetStreamEvent OnStreamRequest;
    TStringsRequestEvent OnStringsRequest;
    TBufferRequestEvent OnBufferRequest;
    TFileRequestEvent OnFileRequest;
    TGetBitmapEvent OnBitmapRequest;
    ThtProgressEvent OnProgress;
    TViewerDragOverEvent OnViewerDragOver;
    TViewerDragDropEvent OnViewerDragDrop;

    // ---- used by frames and sets ----
    TfvFrame& NewFrame(TSubFrameSet& set, const TAttributeList& attributes,
                       const std::string& fileName) override;
    TSubFrameSet& NewFrameSet(TSubFrameSet& set) override;
    void SetFrameSetAttributes(TSubFrameSet& set, const TAttributeList& attributes) override;
    void CloseFrameSet(TSubFrameSet& set) override;

    // Gives a new viewer every setting and event.
    void SetupViewer(THTMLViewer& viewer, TfvFrame& frame);
    void AddVisited(const std::string& name);
    void CheckVisitedLinks();
    void AddFrameHistoryChange();
    void HistoryChanged();
    // A single-viewer page changed its document inside its frame.
    void BumpHistory(const std::string& oldName, const std::u16string& oldTitle, int oldPos);
    void SetLoading(bool value);
    void StopBackgroundSound();
    bool IsImageName(const std::string& name) const;
    bool IsTextName(const std::string& name) const;
    TStringBitmapList& ImageCache() { return *FImageCache; }
    static int NextSequence();
    // Hides a frame, set or viewer and frees it from the message loop: it may be the one
    // whose event is being handled.
    void Retire(TControl* control);
    THTMLBorderStyle ViewerBorderStyle(const TFrameSet& top) const;

protected:
    bool IsBusy() const override { return FLoading > 0 || !BusyViewers.empty(); }
    void VisitedLimitChanged() override;

private:
    void ViewerProcessing(THTMLViewer* viewer, bool on);
    void ReportBusy(); // raises OnProcessing when the combined state changed
    void LinkClicked(THTMLViewer* viewer, const std::string& url, bool& handled);
    void LinkCovered(THTMLViewer* viewer, const std::string& url);
    void ViewerRefresh(THTMLViewer* viewer, int delay, const std::string& url);
    void ViewerStreamRequest(THTMLViewer* viewer, const std::string& src,
                             TMemoryStream*& stream);
    TfvFrame* FrameOf(THTMLViewer* viewer) const;
    void ApplyOptions(THTMLViewer& viewer, const TFrameSet& top) const;
    void RecordNewPage(TFrameSet* oldSet, int oldPos);
    void InsertHistory(const std::string& name, TFrameSet* set, const std::u16string& title);
    void FreeUnreferencedSet(TFrameSet* set);
    void FreeRetired();
    void DeleteHistoryEntry(std::size_t index);
    void ShowFrameSet(TFrameSet* set);
    // Whether a viewer of the page shown has the keyboard focus.
    bool PageHasFocus() const;
    // Gives the keys back to the page shown when loading took them away: a reader paging
    // through topics goes on paging.
    void KeepKeysWithPage();
    int SingleViewerPosition(const TFrameSet& set) const;

    TFrameSet* FCurrentFrameSet = nullptr;
    std::vector<std::string> HistoryNames;
    std::vector<TFrameSet*> HistorySets;
    std::vector<std::u16string> Titles;
    std::vector<int> Positions;
    int FHistoryIndex = 0;
    std::vector<std::string> VisitedList;
    std::unique_ptr<TStringBitmapList> FImageCache;
    int FLoading = 0; // nesting depth of loads under way
    bool FKeysWithPage = false; // the page had the keys when the outer load began
    bool FProcessingReported = false;
    std::vector<THTMLViewer*> BusyViewers;
    std::string FLinkTarget;
    std::string FLinkURL;
    std::string FLinkAttributes;
    std::u16string FLinkText;
    std::unique_ptr<TMemoryStream> FRequestBuffer;
    std::vector<std::string> FRequestStrings;
    TFrameViewerOptions FOptions = (1u << fvPrintMonochromeBlack) | (1u << fvPrintTableBackground);
    std::string FServerRoot;
    std::string FBase;
    std::vector<TControl*> Retired;
    std::shared_ptr<bool> FAlive;
};

// The sizes of a frame set's members along an extent (rows or columns), from their
// encoded dimensions: pixels (>= 0), weights (-1 .. -99), percentages (-100 .. -1000).
std::vector<int> FrameSetSizes(const std::vector<int>& dims, int extent);
// Reads a ROWS or COLS value into encoded dimensions (at most 20 entries).
std::vector<int> ReadFrameDims(const std::string& value);

// Registers TFrameViewer for window templates. Registering twice does nothing.
void RegisterFrameViewer(TClassRegistry& registry);

} // namespace qv
