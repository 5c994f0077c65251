#pragma once
// THTMLViewer: the scrolling control that owns one document. It loads a page from a
// file, a string, a buffer or a stream, has the parser build the document, lays it out at
// its width, paints it on a child surface, scrolls it, turns mouse and keys into
// selection, hover and link activation, keeps a history and a visited list, and reports
// what its host must decide through events.

#include "engine/layout/HtmlParser.h"
#include "engine/view/ViewerDocument.h"
#include "platform/AccessNode.h"
#include "platform/Colors.h"
#include "platform/Control.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TBitmap;
class TCanvas;
class TPrintDevice;
class TvwPrinter;
class TFontObj;
class TFormControlObj;
class TIDObject;
class TImageObj;
class TPaintPanel;
class TPanel;
class TSectionList;
class TStringBitmapList;
class TTimer;
class T32ScrollBar;
class TUrlTarget;
class ThvPanel;
class TClassRegistry;
class THTMLViewer;

// A page that cannot be loaded ("Can't locate file: " and the name).
class EfvLoadError : public Exception {
public:
    using Exception::Exception;
};

enum THTMLBorderStyle : std::uint8_t { htFocused, htNone, htSingle };
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

enum ThtmlViewerOption : std::uint8_t {
    htOverLinksActive,
    htNoLinkUnderline,
    htPrintTableBackground,
    htPrintBackground,
    htPrintMonochromeBlack,
    htShowDummyCaret,
    htShowVScroll,
    htNoWheelMouse
};
using ThtmlViewerOptions = std::uint32_t; // bit n for the option of ordinal n

enum ThtProgressStage : std::uint8_t { psStarting, psRunning, psEnding };

// File types of the current document.
enum : int { HTMLType = 0, TextType = 1, ImgType = 2 };

// What was under the mouse when the right button went up.
struct TRightClickParameters {
    std::string URL;
    std::string Target;
    TIDObject* Image = nullptr; // the image (TImageObj) under the mouse
    int ImageX = 0;
    int ImageY = 0;
    std::u16string ClickWord;
};

// The viewer's history entry.
struct PositionObj {
    std::uint32_t Pos = 0;
    int FileType = HTMLType;
    std::vector<std::string> FormData; // saved form contents; empty when none
};

using THotSpotEvent = std::function<void(TComponent* Sender, const std::string& SRC)>;
using THotSpotClickEvent =
    std::function<void(TComponent* Sender, const std::string& SRC, bool& Handled)>;
using TGetBitmapEvent = std::function<void(TComponent* Sender, const std::string& SRC,
                                           TBitmap*& Bitmap, TColor& Color)>;
using TGetImageEvent =
    std::function<void(TComponent* Sender, const std::string& SRC, TMemoryStream*& Stream)>;
using TGetStreamEvent = TGetImageEvent;
using TScriptEvent = std::function<void(TComponent* Sender, const std::string& Name,
                                        const std::string& Language, const std::string& Script)>;
using TFormSubmitEvent =
    std::function<void(TComponent* Sender, const std::string& Action, const std::string& Target,
                       const std::string& EncType, const std::string& Method,
                       const std::vector<std::string>& Results)>;
using ThtProgressEvent =
    std::function<void(TComponent* Sender, ThtProgressStage Stage, int PercentDone)>;
using TProcessingEvent = std::function<void(TComponent* Sender, bool ProcessingOn)>;
using TPagePrinted = std::function<void(TComponent* Sender, TCanvas* Canvas, int NumPage, int W,
                                        int H, bool& StopPrinting)>;
using ThtmlPagePrinted = std::function<void(TComponent* Sender, THTMLViewer* HFViewer, int NumPage,
                                            bool LastPage, int& XL, int& XR, bool& StopPrinting)>;
using TPrintProgressEvent = std::function<void(TComponent* Sender, int NumPage, bool& Done)>;
using TIncludeType =
    std::function<void(TComponent* Sender, const std::string& Command,
                       const std::vector<std::string>& Params, std::string& IString)>;
using TSoundType =
    std::function<void(TComponent* Sender, const std::string& SRC, int Loop, bool Terminate)>;
using TMetaType = std::function<void(TComponent* Sender, const std::string& HttpEq,
                                     const std::string& Name, const std::string& Content)>;
using TLinkType = std::function<void(TComponent* Sender, const std::string& Rel,
                                     const std::string& Rev, const std::string& Href)>;
using TMetaRefreshType = std::function<void(TComponent* Sender, int Delay, const std::string& URL)>;
using TImageClickEvent = std::function<void(TComponent* Sender, TIDObject* Obj, TMouseButton Button,
                                            TShiftState Shift, int X, int Y)>;
using TImageOverEvent =
    std::function<void(TComponent* Sender, TIDObject* Obj, TShiftState Shift, int X, int Y)>;
using TFileBrowseEvent =
    std::function<void(TComponent* Sender, TFormControlObj* Obj, std::string& S)>;
using TObjectClickEvent =
    std::function<void(TComponent* Sender, TFormControlObj* Obj, const std::string& OnClick)>;
using ThtObjectEvent =
    std::function<void(TComponent* Sender, TFormControlObj* Obj, const std::string& Attribute)>;
using TRightClickEvent =
    std::function<void(TComponent* Sender, const TRightClickParameters& Parameters)>;
using TPanelCreateEvent =
    std::function<void(TComponent* Sender, const std::string& AName, const std::string& AType,
                       const std::string& SRC, ThvPanel* Panel)>;
using TPanelDestroyEvent = std::function<void(TComponent* Sender, ThvPanel* Panel)>;
using TPanelPrintEvent = std::function<void(TComponent* Sender, ThvPanel* Panel, TBitmap* Bitmap)>;
using TObjectTagEvent = std::function<void(
    TComponent* Sender, ThvPanel* Panel, const std::vector<std::string>& Attributes,
    const std::vector<std::string>& Params, bool& WantPanel)>;
using TParseEvent = std::function<void(TComponent* Sender, std::string& Source)>;
using TViewerWheelEvent = std::function<void(TComponent* Sender, TShiftState Shift, int WheelDelta,
                                             TPoint MousePos, bool& Handled)>;
using TViewerDragOverEvent =
    std::function<void(TComponent* Sender, TComponent* Source, int X, int Y, bool& Accept)>;
using TViewerDragDropEvent =
    std::function<void(TComponent* Sender, TComponent* Source, int X, int Y)>;

class THTMLViewer : public TWinControl {
public:
    explicit THTMLViewer(TComponent* owner);
    ~THTMLViewer() override;

    // ---- loading (ViewerLoad.cpp) ----
    void LoadFromFile(const std::string& name);
    void LoadPlainTextFile(const std::string& name);
    void LoadPictureFile(const std::string& name);
    // The load itself, without history. Raises "Can't locate file: " for a missing file.
    virtual void LoadFile(const std::string& name, int fileType);
    void LoadFromString(const std::string& source, const std::string& reference = "");
    void LoadFromBuffer(const char* bytes, std::size_t count, const std::string& reference = "");
    void LoadFromStream(TMemoryStream& stream, const std::string& reference = "");
    virtual void Clear();
    // Resolves a link against the base, the server root and the current file.
    virtual std::string ExpandName(const std::string& name);

    // ---- pictures that come after the page (ViewerImages.cpp) ----
    // The stream an image request answers with to say that the picture comes later.
    static TMemoryStream* WaitStream();
    // Hands over a picture the image request promised: every image waiting for `src` shows
    // it (the error picture when the bytes are no picture), and so does the page background
    // when it was the one awaited. The page is laid out again when a size depends on the
    // picture, and painted. False when nothing waited for it.
    bool InsertImage(const std::string& src, TMemoryStream* stream);

    // ---- position and scrolling (ViewerScroll.cpp) ----
    bool ScrollToAnchor(const std::string& anchor);
    // What the reader entered in the page's forms, for the history: each form's
    // name=value lines, forms parted by an empty line.
    std::vector<std::string> FormState();
    void SetFormState(const std::vector<std::string>& lines);
    void ScrollTo(int y);
    int VScrollBarPosition() const;
    void SetVScrollBarPosition(int y) { ScrollTo(y); }
    int HScrollBarPosition() const;
    void SetHScrollBarPosition(int x);
    std::uint32_t Position() const;
    void SetPosition(std::uint32_t value);
    int MaxVertical() const { return MaxVert; }
    int DocumentWidth() const { return ScrollWidth; }

    // ---- selection (ViewerMouse.cpp) ----
    void SelectAll();
    void CopyToClipboard();
    int SelLength() const;
    std::u16string SelText() const;
    int SelStart() const;
    int SelEnd() const;

    // ---- found text (ViewerFind.cpp) ----
    // Marks every occurrence of the terms and returns how many there are. Without
    // matchCase, case is ignored. Where occurrences of two terms overlap, the earlier one
    // is kept. Marks are painted under the selection and go with the page.
    int MarkText(const std::vector<std::u16string>& terms, bool matchCase);
    void ClearMarks();
    int MarkCount() const;
    int CurrentMark() const;
    // Makes mark `index` the current one and scrolls it into view when it is not already
    // in view; an index outside the marks leaves none current.
    void ShowMark(int index);

    // ---- the virtual operations the control adds ----
    virtual void HTMLExtendSelection(int x, int y); // window coordinates of the surface
    virtual void HTMLPaint(TComponent* sender, TCanvas& canvas, const TRect& rect);
    virtual void HTMLMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, int x,
                               int y);
    virtual void HTMLMouseMove(TComponent* sender, TShiftState shift, int x, int y);
    virtual void HTMLMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, int x,
                             int y);
    void HTMLMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled);
    void HTMLDblClick();

    // Keys and focus of the control (public so that hosts and tests can feed them).
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    // Tab moves between the page's links while it has any.
    bool WantsTabKey() const override;
    void DoEnter() override;
    void DoExit() override;

    // ---- printing (ViewerPrint.cpp) ----
    // Prints pages first .. last of the document on the current printer; nothing while the
    // viewer is busy or the document empty. A callback that prints again continues the
    // running job. Returns the number of pages printed.
    int PrintPages(int firstPage, int lastPage);
    // The same pages on a device of the caller's (a preview, a PDF file).
    int PrintPagesTo(TPrintDevice& device, int firstPage, int lastPage);

    // ---- history and visited list (ViewerHistory.cpp) ----
    void ClearHistory();
    const std::vector<std::string>& History() const { return HistoryNames; }
    const std::vector<std::u16string>& TitleHistory() const { return HistoryTitles; }
    const std::vector<PositionObj>& PositionHistory() const { return HistoryPositions; }
    int HistoryIndex() const { return HistIndex; }
    void SetHistoryIndex(int index);
    const std::vector<std::string>& Visited() const { return VisitedList; }
    // Adds an address after an anchor jump or a link load.
    void CheckVisitedLinks();
    void AddVisited(const std::string& address);
    // Marks the links whose address (as written) the host's test calls visited, and
    // repaints; the frame viewer keeps one visited list for all its viewers.
    void MarkVisited(const std::function<bool(const std::string& url)>& isVisited);

    // ---- link activation ----
    // The click on the current hot spot, as the mouse or Enter makes it.
    void HotSpotClick(const std::string& url);
    // Keyboard link focus: Tab / Shift+Tab move it, Enter activates the link.
    void FocusNextLink(bool backwards);

    // ---- properties (ViewerProperties.cpp) ----
    bool ViewImages() const { return FViewImages; }
    void SetViewImages(bool value);
    TColor DefBackground() const { return FBackground; }
    void SetDefBackground(TColor value);
    THTMLBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(THTMLBorderStyle value);
    int HistoryMaxCount() const { return FHistoryMaxCount; }
    void SetHistoryMaxCount(int value);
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
    int ImageCacheCount() const { return FImageCacheCount; }
    void SetImageCacheCount(int value);
    bool NoSelect() const { return FNoSelect; }
    void SetNoSelect(bool value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    int CharSet() const { return FCharSet; }
    void SetCharSet(int value) { FCharSet = value; }
    int MarginHeight() const { return FMarginHeight; }
    void SetMarginHeight(int value) { FMarginHeight = value; }
    int MarginWidth() const { return FMarginWidth; }
    void SetMarginWidth(int value) { FMarginWidth = value; }
    const std::string& ServerRoot() const { return FServerRoot; }
    void SetServerRoot(const std::string& value);
    double PrintMarginLeft = 2.0;
    double PrintMarginRight = 2.0;
    double PrintMarginTop = 2.0;
    double PrintMarginBottom = 2.0;
    double PrintScale() const { return FPrintScale; }
    void SetPrintScale(double value);
    ThtmlViewerOptions htOptions() const { return FOptions; }
    void SethtOptions(ThtmlViewerOptions value);
    bool HasOption(ThtmlViewerOption option) const { return (FOptions >> option) & 1u; }
    TCursor TextCursor() const { return FCursor; }
    void SetTextCursor(TCursor value) { FCursor = value; }

    // Base set by the application (a BASE element overrides it for one document).
    const std::string& Base() const { return FBase; }
    void SetBase(const std::string& value);
    const std::string& BaseTarget() const { return FBaseTarget; }
    // The base in force for the document: its BASE element's, else Base.
    const std::string& DocumentBase() const { return FBaseEx; }
    const std::string& CurrentFile() const { return FCurrentFile; }
    int CurrentFileType() const { return FFileType; }
    const std::u16string& DocumentTitle() const { return FTitle; }
    const std::string& DocumentSource() const { return FSource; }
    // The link under the mouse or last activated, with its attributes and text.
    const std::string& LinkURL() const { return FURL; }
    const std::string& LinkTarget() const { return FTarget; }
    const std::string& LinkAttributes() const { return FLinkAttributes; }
    const std::u16string& LinkText() const { return FLinkText; }
    const std::string& TitleAttr() const { return FTitleAttr; }
    bool Processing() const { return FProcessing; }
    bool Busy() const { return FBusy; }
    // The page's refresh META, as the last load found it (delay -1: none).
    int RefreshDelay() const { return FRefreshDelay; }
    const std::string& RefreshURL() const { return FRefreshURL; }
    int CaretPos() const { return FCaretPos; }
    // Set by the frame viewer: it keeps the visited list itself.
    bool InFrame = false;

    // The image cache; the viewer creates (and owns) one on the first load unless the
    // application hands it a cache it keeps owning.
    TStringBitmapList* ImageCache() const { return FImageCache; }
    void SetImageCache(TStringBitmapList* cache);
    bool OwnsImageCache() const { return FOwnedCache != nullptr; }

    TSectionList& Document() { return *FSectionList; }
    TPaintPanel* PaintPanel() const { return FPaintPanel; }
    T32ScrollBar* VScrollBar() const { return FVScrollBar; }
    T32ScrollBar* HScrollBar() const { return FHScrollBar; }
    TPanel* BorderPanel() const { return FBorderPanel; }
    TTimer* HoverTimer() const { return FHoverTimer; }

    // Events.
    THotSpotEvent OnHotSpotCovered;
    THotSpotClickEvent OnHotSpotClick;
    TGetBitmapEvent OnBitmapRequest;
    TGetImageEvent OnImageRequest;
    TScriptEvent OnScript;
    TFormSubmitEvent OnFormSubmit;
    TNotifyEvent OnHistoryChange;
    ThtProgressEvent OnProgress;
    TProcessingEvent OnProcessing;
    TPagePrinted OnPrintHeader;
    TPagePrinted OnPrintFooter;
    ThtmlPagePrinted OnPrintHTMLHeader;
    ThtmlPagePrinted OnPrintHTMLFooter;
    // Printing progress: before the first page (0) and after every page; setting Done ends
    // the job after the current page.
    TPrintProgressEvent OnPrintProgress;
    TIncludeType OnInclude;
    TSoundType OnSoundRequest;
    TMetaType OnMeta;
    TLinkType OnLink;
    TMetaRefreshType OnMetaRefresh;
    TImageClickEvent OnImageClick;
    TImageOverEvent OnImageOver;
    TFileBrowseEvent OnFileBrowse;
    TObjectClickEvent OnObjectClick;
    ThtObjectEvent OnObjectFocus;
    ThtObjectEvent OnObjectBlur;
    ThtObjectEvent OnObjectChange;
    TRightClickEvent OnRightClick;
    TMouseEvent OnMouseDouble;
    TPanelCreateEvent OnPanelCreate;
    TPanelDestroyEvent OnPanelDestroy;
    TPanelPrintEvent OnPanelPrint;
    TObjectTagEvent OnObjectTag;
    TGetStreamEvent OnhtStreamRequest;
    TParseEvent OnParseBegin;
    TNotifyEvent OnParseEnd;
    TViewerDragOverEvent OnDragOver;
    TViewerDragDropEvent OnDragDrop;
    TViewerWheelEvent OnMouseWheel;

    // The paint surface's width and height (the window the document shows through).
    int SurfaceWidth() const;
    int SurfaceHeight() const;

    // Lays the document out again at the current size and places the bars.
    void DoLayout();
    // Places the scroll bars from the document's size (the third step of layout).
    void DoScrollBars();

    // A form of the document was submitted; OnFormSubmit follows from the message queue.
    void FormSubmit(const std::string& action, const std::string& target,
                    const std::string& encType, const std::string& method,
                    const std::vector<std::string>& results);

protected:
    void Resize() override;

private:
    friend class TViewerAutoScroll;

    // Loading helpers (ViewerLoad.cpp).
    void LoadDocument(const std::string& reference, int fileType, const std::string* source,
                      bool fileLoad);
    void PrepareDocument();
    void ParseSource(std::string& source, int fileType, const std::string& fileName);
    void LoadWithHistory(const std::string& name, int fileType);
    void SetProcessing(bool value);
    void Progress(ThtProgressStage stage, int percent);
    void SendSoundTerminate();
    // Hands the document its panel surface and the panel events.
    void ConnectPanels();
    // Asks the host for the page's background picture, else reads it from its file.
    void LoadBackgroundImage();
    // Reads the page again when one of its media queries answers differently at the
    // view's present size; true when it did.
    bool RestyleForViewSize();
    // The page read again for paper, when its style sheets ask about the output; null when
    // the screen's document prints as it is.
    TDocumentPtr ReadForPrint();

    // The defaults a cleared document gets from the properties.
    viewer_doc::TDefaults DocDefaults() const;

    // Layout helpers (ViewerLayout.cpp).
    int LayoutAt(int width);
    void PlaceChildren();
    int BorderAllowance() const;

    // History helpers (ViewerHistory.cpp).
    void PushHistory(const std::string& oldFile, const std::u16string& oldTitle,
                     std::uint32_t oldPos, int oldType, std::vector<std::string> oldForm = {});
    void MarkVisitedLinks();
    std::string ResolvedLinkAddress(const std::string& url);

    // Mouse helpers (ViewerMouse.cpp).
    void UpdateHover(int x, int y, TShiftState shift);
    void HoverTick();
    void AnimationTick();
    void SetHotSpot(const std::string& url, const std::string& target);
    void StartAutoScroll();
    void AutoScrollStep();
    void EndPanning();
    TCanvas& MeasureCanvas();
    void ScrollBy(int dy, bool blit);
    void VScroll(TComponent* sender, int code, int& pos);
    void HScroll(TComponent* sender, int code, int& pos);
    void UpdateBorder();

    TDocumentPtr FSectionList;
    TPanel* FBorderPanel = nullptr;
    TPaintPanel* FPaintPanel = nullptr;
    T32ScrollBar* FVScrollBar = nullptr;
    T32ScrollBar* FHScrollBar = nullptr;
    TTimer* FHoverTimer = nullptr;
    TTimer* FAutoScrollTimer = nullptr;
    TTimer* FAnimationTimer = nullptr; // advances animated pictures
    std::unique_ptr<TBitmap> FMeasureBitmap;

    // Properties.
    bool FViewImages = true;
    TColor FBackground = clBtnFace;
    THTMLBorderStyle FBorderStyle = htFocused;
    int FHistoryMaxCount = 0;
    std::string FFontName = "Times New Roman";
    std::string FPreFontName = "Courier New";
    int FFontSize = 12;
    TColor FFontColor = clBtnText;
    TColor FHotSpotColor = RGBColor(0, 0, 0xFF);
    TColor FVisitedColor = RGBColor(0x80, 0, 0x80);
    TColor FOverColor = RGBColor(0, 0, 0xFF);
    int FVisitedMaxCount = 50;
    int FImageCacheCount = 5;
    bool FNoSelect = false;
    TScrollStyle FScrollBars = ssBoth;
    int FCharSet = 1;
    int FMarginHeight = 5;
    int FMarginWidth = 10;
    std::string FServerRoot;
    double FPrintScale = 1.0;
    ThtmlViewerOptions FOptions = (1u << htPrintTableBackground) | (1u << htPrintMonochromeBlack);
    TCursor FCursor = -4; // the I-beam

    // Document state.
    std::string FCurrentFile;
    int FFileType = HTMLType;
    std::string FSource;
    std::u16string FTitle;
    std::string FBase;
    std::string FBaseEx; // the base in force: the BASE element's, else FBase
    std::string FBaseTarget;
    std::string FURL;
    std::string FTarget;
    std::string FLinkAttributes;
    std::u16string FLinkText;
    std::string FTitleAttr;
    int FCaretPos = 0;
    int FMouseDownIndex = -1;
    bool FProcessing = false;
    bool FBusy = false;
    bool FCreating = true;
    int FRefreshDelay = -1;
    std::string FRefreshURL;
    bool FBackgroundWaiting = false; // the page background picture comes later
    bool FQuietParse = false;        // reading the shown page again: its sounds, scripts, meta
                                     // data and links were reported the first time
    int MaxVert = 0;                 // document height
    int ScrollWidth = 0;             // document width, capped at 6000
    int FHScrollPos = 0;
    int FProgressStart = 75; // layout progress starts here (75 while loading)

    // History and visited list.
    std::vector<std::string> HistoryNames;
    std::vector<std::u16string> HistoryTitles;
    std::vector<PositionObj> HistoryPositions;
    int HistIndex = 0;
    std::vector<std::string> VisitedList;

    // Mouse state.
    bool FLeftButtonDown = false;
    bool FMiddleDown = false;
    bool FPanning = false;
    int FPanY = 0;
    int FLastMouseX = 0;
    int FLastMouseY = 0;
    bool FMouseOverSurface = false;
    bool FAutoScrolling = false;
    bool FHoverActive = false;
    int FFocusedLink = -1; // link number of the link with the keyboard focus

    // What a screen reader reads, built when it asks and dropped at every change.
    std::unique_ptr<TAccessNode> FAccessTree;
    std::unique_ptr<TAccessText> FAccessText;
    void WireAccessibility();
    void AccessChanged();

    TStringBitmapList* FImageCache = nullptr;
    std::unique_ptr<TStringBitmapList> FOwnedCache;

    // The viewer's own print job while it prints (nested printing borrows it).
    std::unique_ptr<TvwPrinter> FPrinter;
    int FPrintDepth = 0;

    // Posted calls check this before they run, so a viewer freed meanwhile is left alone.
    std::shared_ptr<bool> FAlive;
};

// Registers THTMLViewer with its published properties and events (the standard classes
// must be registered first). Registering twice does nothing.
void RegisterViewerControls(TClassRegistry& registry);
void RegisterViewerControls();

} // namespace qv
