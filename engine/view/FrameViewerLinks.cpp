// What the frame viewer does with its viewers' reports: link clicks and their targets,
// links under the pointer, meta refresh, busy state, focus and stream requests; and how a
// new viewer is set up.

#include "engine/parse/ImageCache.h"
#include "engine/view/FramView.h"
#include "engine/view/LinkPaths.h"
#include "platform/TextCompare.h"

#include <filesystem>

namespace qv {

// Connects each viewer the frames create to the frame viewer and handles what those viewers
// report. SetupViewer copies the frame viewer's display, print and cache settings into a new
// viewer. It wraps the events that must know which viewer raised them in lambdas, hands the rest
// to the host's handlers, and lists the viewer in its top set. LinkClicked finds a link's target
// through the link, the viewer's base target and the enclosing sets. It then opens a page,
// navigates a frame or asks the host for a new window. The frame-set reader's callbacks create
// frames and nested sets under the set being read.
void TFrameViewer::SetupViewer(THTMLViewer& viewer, TfvFrame& frame) {
    TFrameSet& top = *frame.MainSet();
    viewer.InFrame = true;
    viewer.SetDefBackground(FBackground);
    viewer.SetCharSet(frame.CharSet);
    viewer.SetViewImages(FViewImages);
    viewer.SetImageCache(FImageCache.get());
    viewer.SetImageCacheCount(FImageCacheCount);
    viewer.SetNoSelect(FNoSelect);
    viewer.SetDefFontColor(FFontColor);
    viewer.SetDefHotSpotColor(FHotSpotColor);
    viewer.SetDefVisitedLinkColor(FVisitedColor);
    viewer.SetDefOverLinkColor(FOverColor);
    viewer.SetDefFontSize(FFontSize);
    viewer.SetDefFontName(FFontName);
    viewer.SetDefPreFontName(FPreFontName);
    viewer.SetTextCursor(FCursor);
    viewer.SetHistoryMaxCount(FHistoryMaxCount);
    viewer.PrintMarginLeft = FPrintMargins[0];
    viewer.PrintMarginRight = FPrintMargins[1];
    viewer.PrintMarginTop = FPrintMargins[2];
    viewer.PrintMarginBottom = FPrintMargins[3];
    viewer.SetPrintScale(FPrintScale);
    viewer.SetServerRoot(FServerRoot);
    viewer.SetMarginWidth(frame.MarginWidth);
    viewer.SetMarginHeight(frame.MarginHeight);
    ApplyOptions(viewer, top);
    // NoScroll comes from a SCROLLING attribute equal to NO, compared case-insensitively.
    if (frame.NoScroll) {
        viewer.SetScrollBars(ssNone);
    }

    // The viewer pointer is captured so each handler knows its source. The sender argument the
    // viewer passes is ignored.
    THTMLViewer* v = &viewer;
    viewer.OnHotSpotClick = [this, v](TComponent*, const std::string& url, bool& handled) {
        LinkClicked(v, url, handled);
    };
    viewer.OnHotSpotCovered = [this, v](TComponent*, const std::string& url) {
        LinkCovered(v, url);
    };
    viewer.OnMetaRefresh = [this, v](TComponent*, int delay, const std::string& url) {
        ViewerRefresh(v, delay, url);
    };
    viewer.OnProcessing = [this, v](TComponent*, bool on) { ViewerProcessing(v, on); };
    // Entering a viewer makes it the focused viewer of the frame's top set. UnloadContent clears
    // this again when it empties that viewer.
    viewer.OnEnter = [v](TComponent*) {
        if (auto* frame = dynamic_cast<TfvFrame*>(v->Owner())) {
            frame->MainSet()->FocusedViewer = v;
        }
    };
    // The stream handler is installed only when RequestMode() holds at setup time.
    if (RequestMode()) {
        viewer.OnhtStreamRequest = [this, v](TComponent*, const std::string& src,
                                             TMemoryStream*& stream) {
            ViewerStreamRequest(v, src, stream);
        };
    }
    viewer.OnDragOver = [this](TComponent*, TComponent* source, int x, int y, bool& accept) {
        if (OnViewerDragOver) {
            OnViewerDragOver(this, source, x, y, accept);
        }
    };
    viewer.OnDragDrop = [this](TComponent*, TComponent* source, int x, int y) {
        if (OnViewerDragDrop) {
            OnViewerDragDrop(this, source, x, y);
        }
    };
    // The rest go to the host as the viewer raises them.
    viewer.OnImageRequest = OnImageRequest;
    viewer.OnBitmapRequest = OnBitmapRequest;
    viewer.OnFormSubmit = OnFormSubmit;
    viewer.OnProgress = OnProgress;
    viewer.OnScript = OnScript;
    viewer.OnImageClick = OnImageClick;
    viewer.OnImageOver = OnImageOver;
    viewer.OnFileBrowse = OnFileBrowse;
    viewer.OnObjectClick = OnObjectClick;
    viewer.OnObjectFocus = OnObjectFocus;
    viewer.OnObjectBlur = OnObjectBlur;
    viewer.OnObjectChange = OnObjectChange;
    viewer.OnRightClick = OnRightClick;
    viewer.OnMouseDouble = OnMouseDouble;
    viewer.OnInclude = OnInclude;
    viewer.OnSoundRequest = OnSoundRequest;
    viewer.OnMeta = OnMeta;
    viewer.OnLink = OnLink;
    viewer.OnPanelCreate = OnPanelCreate;
    viewer.OnPanelDestroy = OnPanelDestroy;
    viewer.OnPanelPrint = OnPanelPrint;
    viewer.OnParseBegin = OnParseBegin;
    viewer.OnParseEnd = OnParseEnd;
    viewer.OnObjectTag = OnObjectTag;
    viewer.OnPrintHeader = OnPrintHeader;
    viewer.OnPrintFooter = OnPrintFooter;
    viewer.OnPrintHTMLHeader = OnPrintHTMLHeader;
    viewer.OnPrintHTMLFooter = OnPrintHTMLFooter;
    viewer.OnMouseDown = OnMouseDown;
    viewer.OnMouseMove = OnMouseMove;
    viewer.OnMouseUp = OnMouseUp;
    viewer.OnKeyDown = OnKeyDown;
    viewer.OnKeyUp = OnKeyUp;
    viewer.OnKeyPress = OnKeyPress;
    // The top set's Viewers count decides whether a link click or a refresh replaces the whole
    // page or navigates within a frame.
    top.Viewers.push_back(&viewer);
}

void TFrameViewer::ViewerStreamRequest(THTMLViewer*, const std::string& src,
                                       TMemoryStream*& stream) {
    // The out stream is nulled first, so a failed request returns null. One buffer serves every
    // request, so a returned stream holds only the latest document.
    stream = nullptr;
    TRequestRecord record;
    if (!RequestDocument(src, record)) {
        return;
    }
    FRequestBuffer->Clear();
    FRequestBuffer->Write(record.Text.data(), record.Text.size());
    stream = FRequestBuffer.get();
}

void TFrameViewer::LinkCovered(THTMLViewer* viewer, const std::string& url) {
    if (!OnHotSpotTargetCovered) {
        return;
    }
    // Link text and attributes are stored only when a covered handler exists, so that the handler
    // can read them.
    FLinkText = viewer->LinkText();
    FLinkAttributes = viewer->LinkAttributes();
    OnHotSpotTargetCovered(viewer, viewer->LinkTarget(), url);
}

void TFrameViewer::LinkClicked(THTMLViewer* viewer, const std::string& url, bool& handled) {
    // A click while busy is swallowed. Setting handled keeps the viewer from following the link
    // itself.
    if (IsBusy()) {
        handled = true;
        return;
    }
    TfvFrame* frame = FrameOf(viewer);
    std::string target = viewer->LinkTarget();
    if (target.empty()) {
        target = viewer->BaseTarget();
    }
    // With no link or base target, the enclosing sets' base targets are tried from the innermost
    // outward. The walk climbs through each set's holding frame until a target is found or the top
    // is passed.
    for (TSubFrameSet* set = frame != nullptr ? frame->ParentSet() : nullptr;
         set != nullptr && target.empty();
         set = set->HoldingFrame != nullptr ? set->HoldingFrame->ParentSet() : nullptr) {
        target = set->SetBaseTarget;
    }
    // The link's details are kept so the host can read them during and after its click handler.
    FLinkTarget = target;
    FLinkURL = url;
    FLinkAttributes = viewer->LinkAttributes();
    FLinkText = viewer->LinkText();

    bool stop = false;
    if (OnHotSpotTargetClick) {
        OnHotSpotTargetClick(this, target, url, stop);
    }
    // Handled is set even when the host did nothing, so the viewer never follows a link on its
    // own.
    handled = true;
    if (stop || frame == nullptr) {
        return;
    }

    // For example, 'page.htm?a=1#sec' splits into name 'page.htm', query '?a=1' and destination
    // '#sec'. A missing '#' or '?' leaves that part empty.
    const std::size_t hash = url.find('#');
    const std::string destination = hash == std::string::npos ? "" : url.substr(hash);
    std::string name = url.substr(0, hash);
    const std::size_t mark = name.find('?');
    const std::string query = mark == std::string::npos ? "" : name.substr(mark);
    name = name.substr(0, mark);
    if (!RequestMode() && !name.empty()) {
        name = viewer->ExpandName(name);
    }

    TfvFrame* toFrame = nullptr;
    bool toTop = false;
    // Targets are resolved in this order. Empty or _self means this frame. Next comes a frame of
    // that name in the top set, looked up in upper case, then _top, then _parent, where a missing
    // holding frame means the top. Anything else is a new window.
    if (target.empty() || SameTextAscii(target, "_self")) {
        toFrame = frame;
    } else if (TfvFrame* named = frame->MainSet()->FindFrame(UpperAscii(target))) {
        toFrame = named;
    } else if (SameTextAscii(target, "_top")) {
        toTop = true;
    } else if (SameTextAscii(target, "_parent")) {
        TSubFrameSet* set = frame->ParentSet();
        toFrame = set != nullptr ? set->HoldingFrame : nullptr;
        toTop = toFrame == nullptr;
    } else {
        // A new-window link is marked visited and handed to the host. Without a handler the click
        // does nothing.
        if (OnBlankWindowRequest) {
            AddVisited(name + query + destination);
            CheckVisitedLinks();
            OnBlankWindowRequest(this, target, url);
        }
        return;
    }

    TFrameSet* top = frame->MainSet();
    SetLoading(true);
    try {
        // When the top set has one viewer and the link names a different file, the page is
        // replaced through OpenPage instead of navigating the frame.
        if (toFrame != nullptr && top->Viewers.size() == 1 && !name.empty() &&
            !SameTextAscii(name, top->CurrentFile)) {
            toFrame = nullptr;
            toTop = true;
        }
        if (toTop) {
            OpenPage(name + destination);
        } else {
            toFrame->NavigateFrame(name, destination, false, true);
        }
    } catch (const std::exception&) {
        // A link to a document that cannot be read leaves the page as it is.
    }
    // Only links with a query are marked here. NavigateFrame marks the name and destination
    // itself.
    if (!query.empty()) {
        AddVisited(name + query + destination);
    }
    CheckVisitedLinks();
    // Because std::exception failures are caught above, loading is switched off again after them
    // too.
    SetLoading(false);
}

void TFrameViewer::ViewerRefresh(THTMLViewer* viewer, int delay, const std::string& url) {
    TfvFrame* frame = FrameOf(viewer);
    // Meta refresh runs only when the fvMetaRefresh option is set and the viewer belongs to a
    // frame.
    if (!HasOption(fvMetaRefresh) || frame == nullptr) {
        return;
    }
    std::string name;
    // An empty URL refreshes the frame's own source.
    if (url.empty()) {
        name = frame->Source;
    } else {
        name = RequestMode() ? url : ResolveName(url);
    }
    std::error_code ec;
    // Outside request mode, the refresh target must be an existing regular file. An error from the
    // check counts as not found.
    if (RequestMode() || std::filesystem::is_regular_file(name, ec)) {
        frame->StartRefresh(delay, name);
    }
}

// ---- what the frame set reader calls ----

TfvFrame& TFrameViewer::NewFrame(TSubFrameSet& set, const TAttributeList& attributes,
                                 const std::string& fileName) {
    // The frame is owned and parented by the set and appended to its List, so the list keeps the
    // reader's order. Margins start from the frame viewer's values. ReadAttributes must run before
    // UpdateBevel because it sets the FromFrameTag that UpdateBevel tests.
    auto* frame = TComponent::Create<TfvFrame>(&set, set.MainSet(), &set);
    frame->SetParent(&set);
    frame->CharSet = set.CharSet;
    frame->MarginWidth = FMarginWidth;
    frame->MarginHeight = FMarginHeight;
    set.List.push_back(frame);
    frame->ReadAttributes(attributes, fileName);
    frame->UpdateBevel();
    return *frame;
}

TSubFrameSet& TFrameViewer::NewFrameSet(TSubFrameSet& set) {
    // A nested set takes the top set's border size and the enclosing set's character set.
    auto* nested = TComponent::Create<TSubFrameSet>(&set, set.MainSet(), &set);
    nested->SetParent(&set);
    nested->BorderSize = set.MainSet()->BorderSize;
    nested->CharSet = set.CharSet;
    set.List.push_back(nested);
    return *nested;
}

void TFrameViewer::SetFrameSetAttributes(TSubFrameSet& set, const TAttributeList& attributes) {
    set.SetAttributes(attributes);
}

void TFrameViewer::CloseFrameSet(TSubFrameSet& set) { set.CompleteFrameSet(); }

} // namespace qv
