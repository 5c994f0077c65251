// Loading a page: from a file (HTML, plain text or a picture shown alone) or from memory,
// through the parser into the document, laid out and positioned; META refresh.

#include "engine/layout/FormControls.h"
#include "engine/parse/ImageCache.h"
#include "engine/parse/MediaQuery.h"
#include "engine/view/DocumentFiles.h"
#include "engine/view/Htmlview.h"
#include "engine/view/ViewerForms.h"
#include "platform/PaintPanel.h"
#include "platform/Screen.h"
#include "platform/ScrollBar32.h"
#include "platform/TextCompare.h"
#include "platform/Timer.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qv {

namespace {

// Marks a second reading of the shown page for as long as it runs, however it ends.
class TQuietReading {
public:
    // Sets the flag for the guard's lifetime and clears it in the destructor, so a parse that
    // throws still turns quiet reading off. Copying is deleted, so only one guard clears the flag.
    explicit TQuietReading(bool& flag) : flag_(flag) { flag_ = true; }
    ~TQuietReading() { flag_ = false; }
    TQuietReading(const TQuietReading&) = delete;
    TQuietReading& operator=(const TQuietReading&) = delete;

private:
    bool& flag_;
};

} // namespace

void THTMLViewer::LoadFromFile(const std::string& name) {
    LoadWithHistory(name, HTMLType);
}

void THTMLViewer::LoadPlainTextFile(const std::string& name) {
    LoadWithHistory(name, TextType);
}

void THTMLViewer::LoadPictureFile(const std::string& name) {
    LoadWithHistory(name, ImgType);
}

// The old page's file, title, position, type and form contents are captured before LoadFile
// replaces them. They are pushed to history only if the file or type changed; a reload of the same
// file, or a load that throws, records nothing.
void THTMLViewer::LoadWithHistory(const std::string& name, int fileType) {
    // Ignored while another load or reading runs.
    if (FProcessing) {
        return;
    }
    const std::string oldFile = FCurrentFile;
    const std::u16string oldTitle = FTitle;
    const std::uint32_t oldPos = Position();
    const int oldType = FFileType;
    std::vector<std::string> oldForm = FormState();
    LoadFile(name, fileType);
    if (oldFile != FCurrentFile || oldType != FFileType) {
        PushHistory(oldFile, oldTitle, oldPos, oldType, std::move(oldForm));
    }
}

void THTMLViewer::LoadFile(const std::string& name, int fileType) {
    LoadDocument(name, fileType, nullptr, true);
}

void THTMLViewer::LoadFromString(const std::string& source, const std::string& reference) {
    LoadDocument(reference, HTMLType, &source, false);
}

void THTMLViewer::LoadFromBuffer(const char* bytes, std::size_t count,
                                 const std::string& reference) {
    // A null buffer reads as an empty source whatever `count` says.
    const std::string source(bytes != nullptr ? bytes : "", bytes != nullptr ? count : 0);
    LoadDocument(reference, HTMLType, &source, false);
}

void THTMLViewer::LoadFromStream(TMemoryStream& stream, const std::string& reference) {
    const std::string source = stream.ToString();
    LoadDocument(reference, HTMLType, &source, false);
}

// OnProcessing fires only on a real change, so repeated calls with the same value stay silent.
void THTMLViewer::SetProcessing(bool value) {
    if (FProcessing == value) {
        return;
    }
    FProcessing = value;
    if (OnProcessing) {
        OnProcessing(this, value);
    }
}

void THTMLViewer::Progress(ThtProgressStage stage, int percent) {
    if (OnProgress) {
        OnProgress(this, stage, percent);
    }
}

void THTMLViewer::SendSoundTerminate() {
    if (OnSoundRequest) {
        OnSoundRequest(this, "", 0, true);
    }
}

void THTMLViewer::PrepareDocument() {
    // Without an application-supplied cache the viewer makes and owns one, sized by
    // FImageCacheCount. FOwnedCache keeps it alive, while FImageCache is the pointer used
    // everywhere.
    if (FImageCache == nullptr) {
        FOwnedCache = std::make_unique<TStringBitmapList>();
        FImageCache = FOwnedCache.get();
        FImageCache->SetCacheCount(FImageCacheCount);
    }
    viewer_doc::Prepare(*FSectionList, DocDefaults());
    viewer_forms::Connect(*this, *FSectionList);
    // The document asks the host for pictures only through the events it handles (a
    // handler that is there decides how names are resolved).
    FSectionList->ImageCache = FImageCache;
    // Both request slots are reset first, so a handler removed since the last load is not still
    // called.
    FSectionList->OnBitmapRequest = nullptr;
    FSectionList->OnImageRequest = nullptr;
    if (OnBitmapRequest) {
        FSectionList->OnBitmapRequest = [this](const std::string& src, TBitmap*& bitmap,
                                               TColor& color) {
            OnBitmapRequest(this, src, bitmap, color);
        };
    }
    if (OnImageRequest) {
        FSectionList->OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
            OnImageRequest(this, src, stream);
        };
    }
    FImageCache->BumpAndCheck();
    ConnectPanels();
}

void THTMLViewer::ConnectPanels() {
    // Panels live on the paint surface; the application's panel events reach the document
    // through these slots, which look at the viewer's events when they fire.
    TSectionList& doc = *FSectionList;
    doc.PanelSurface = FPaintPanel;
    doc.OnPanelCreate = [this](const std::string& name, const std::string& type,
                               const std::string& src, ThvPanel* panel) {
        if (OnPanelCreate) {
            OnPanelCreate(this, name, type, src, panel);
        }
    };
    doc.OnPanelDestroy = [this](ThvPanel* panel) {
        if (OnPanelDestroy) {
            OnPanelDestroy(this, panel);
        }
    };
    // The print slot is installed only when a handler exists at connect time and checks again when
    // it fires. The create and destroy slots are always installed and check on each call.
    doc.OnPanelPrint = nullptr;
    if (OnPanelPrint) {
        doc.OnPanelPrint = [this](ThvPanel* panel, TBitmap* bitmap) {
            if (OnPanelPrint) {
                OnPanelPrint(this, panel, bitmap);
            }
        };
    }
}

void THTMLViewer::ParseSource(std::string& source, int fileType, const std::string& fileName) {
    THtmlParseEvents events;
    events.MarginWidth = FMarginWidth;
    events.MarginHeight = FMarginHeight;
    events.OnInclude = [this](const std::string& command, const std::vector<std::string>& params,
                              std::string& included) {
        if (OnInclude) {
            OnInclude(this, command, params, included);
        }
    };
    events.OnSoundRequest = [this](const std::string& src, int loop, bool terminate) {
        // FQuietParse holds during a second reading of the same page (restyle or print), so
        // sounds, metas, links and scripts are not reported twice.
        if (OnSoundRequest && !FQuietParse) {
            OnSoundRequest(this, src, loop, terminate);
        }
    };
    events.OnMeta = [this](const std::string& httpEq, const std::string& name,
                           const std::string& content) {
        if (FQuietParse) {
            return;
        }
        if (OnMeta) {
            OnMeta(this, httpEq, name, content);
        }
        // Only a refresh meta with a parsed, non-negative delay is recorded; LoadDocument fires
        // OnMetaRefresh once the load is done.
        if (OnMetaRefresh && SameTextAscii(httpEq, "refresh")) {
            int delay = -1;
            std::string url;
            ParseRefresh(content, delay, url);
            if (delay >= 0) {
                FRefreshDelay = delay;
                FRefreshURL = url;
            }
        }
    };
    events.OnLink = [this](const std::string& rel, const std::string& rev,
                           const std::string& href) {
        if (OnLink && !FQuietParse) {
            OnLink(this, rel, rev, href);
        }
    };
    events.OnScript = [this](const std::string& name, const std::string& language,
                             const std::string& script) {
        if (OnScript && !FQuietParse) {
            OnScript(this, name, language, script);
        }
    };
    events.OnStreamRequest = [this](const std::string& src, std::string& text) {
        if (!OnhtStreamRequest) {
            // Without a host to serve it, a linked sheet is a file beside the page.
            return ReadDocumentFile(ExpandName(src), text);
        }
        // False tells the parser no text was got, when the host's handler supplies no stream.
        TMemoryStream* stream = nullptr;
        OnhtStreamRequest(this, src, stream);
        if (stream == nullptr) {
            return false;
        }
        text = stream->ToString();
        return true;
    };

    // The tag slot is installed only when a handler exists, so otherwise the parser sees no
    // callback.
    if (OnObjectTag) {
        events.OnObjectTag = [this](ThvPanel* panel, const std::vector<std::string>& attributes,
                                    const std::vector<std::string>& params, bool& wantPanel) {
            if (OnObjectTag) {
                OnObjectTag(this, panel, attributes, params, wantPanel);
            }
        };
    }

    THtmlParseResult result;
    // Plain text bypasses the HTML parser and leaves `result` default, so FTitle and FBaseTarget
    // become empty and FBaseEx falls back to FBase.
    if (fileType == TextType) {
        ParsePlainText(source, *FSectionList);
    } else {
        if (fileType == HTMLType && !FQuietParse) {
            SendSoundTerminate();
        }
        if (fileType == ImgType) {
            // A picture is shown as a one-image HTML page; the file name is inserted into the tag
            // as it stands.
            source = "<img src=\"" + fileName + "\">";
        }
        // Media queries are asked about the view as it is when the page is read.
        FSectionList->Styles.Media.Width = std::max(1, Width());
        // Zero or negative sizes are raised to 1.
        FSectionList->Styles.Media.Height = std::max(1, Height());
        result = ParseHtml(source, *FSectionList, events);
    }
    FTitle = result.Title;
    // A BASE element in the page wins over the application's FBase.
    FBaseEx = result.Base.empty() ? FBase : result.Base;
    FBaseTarget = result.BaseTarget;
}

// Rereads the page only when its media query answers differ at the new size. Returns false
// otherwise, and Resize then lays it out instead.
bool THTMLViewer::RestyleForViewSize() {
    TSectionList& doc = *FSectionList;
    // Panels hold the host's own windows, which a second reading would make again.
    if (FSource.empty() || FFileType != HTMLType || !doc.PanelList.empty() ||
        !MediaAnswersChange(doc.Styles.Media, std::max(1, Width()), std::max(1, Height()))) {
        return false;
    }
    // Scroll position and form contents are saved before PrepareDocument resets the document, and
    // restored after the rereading.
    const std::uint32_t pos = Position();
    const auto forms = FormsOf(doc).SaveState();
    // Hover and keyboard link focus are dropped, since the links they refer to are rebuilt.
    FHoverTimer->SetEnabled(false);
    FFocusedLink = -1;
    PrepareDocument();
    // ParseSource takes the source by reference and may rewrite it, so a copy keeps FSource
    // intact.
    std::string source = FSource;
    {
        const TQuietReading quiet(FQuietParse);
        ParseSource(source, FFileType, FCurrentFile);
    }
    // What the reader typed stays, as it does over a relayout.
    FormsOf(doc).RestoreState(forms);
    LoadBackgroundImage();
    DoLayout();
    MarkVisitedLinks();
    SetPosition(pos);
    return true;
}

TDocumentPtr THTMLViewer::ReadForPrint() {
    const TSectionList& shown = *FSectionList;
    // Returns null, so the shown document is printed, unless the page's styles asked about the
    // output medium and the page is HTML with a source, no panels and no form controls.
    if (!shown.Styles.Media.AskedOutput || FSource.empty() || FFileType != HTMLType ||
        !shown.PanelList.empty() || !FormsOf(*FSectionList).AllControls.empty()) {
        return nullptr;
    }
    // A document of its own, read as the shown one was but for paper; pictures come
    // from the shared cache or the host as they did for the screen.
    TDocumentPtr paper = viewer_doc::NewDocument();
    viewer_doc::Prepare(*paper, DocDefaults());
    paper->ImageCache = FImageCache;
    if (OnBitmapRequest) {
        paper->OnBitmapRequest = [this](const std::string& src, TBitmap*& bitmap, TColor& color) {
            OnBitmapRequest(this, src, bitmap, color);
        };
    }
    if (OnImageRequest) {
        paper->OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
            OnImageRequest(this, src, stream);
        };
    }
    paper->Styles.Media = shown.Styles.Media;
    // Print is set so the paper reading answers media rules as paper.
    paper->Styles.Media.Print = true;
    paper->Styles.Media.ForgetAsked();
    // ParseSource reads into FSectionList, so the paper document is swapped in for the parse. It
    // is swapped back on both paths, leaving `paper` with the print reading and the shown document
    // in place.
    std::swap(FSectionList, paper);
    std::string source = FSource;
    try {
        const TQuietReading quiet(FQuietParse);
        ParseSource(source, FFileType, FCurrentFile);
    } catch (...) {
        std::swap(FSectionList, paper);
        throw;
    }
    std::swap(FSectionList, paper);
    return paper;
}

void THTMLViewer::LoadBackgroundImage() {
    // The page background comes the way every picture does: cache, the application's
    // requests or the file, decoded by the engine (an animation shows its first frame).
    TSectionList& doc = *FSectionList;
    viewer_doc::DropBackgroundImage(doc);
    FBackgroundWaiting = false;
    if (FViewImages && !viewer_doc::BackgroundName(doc).empty()) {
        // True while the picture is still to come; InsertImage then takes a picture of the
        // background's name and clears it.
        FBackgroundWaiting = viewer_doc::LoadBackgroundPicture(doc);
    }
}

void THTMLViewer::LoadDocument(const std::string& reference, int fileType, const std::string* text,
                               bool fileLoad) {
    if (FProcessing) {
        return;
    }
    if (fileLoad) {
        Screen().SetCursor(crHourGlass);
    }
    SetProcessing(true);
    try {
        // A '#' splits the reference: "page.htm#top" loads page.htm, then scrolls to "top".
        // Without '#', npos makes the name the whole reference and the anchor empty.
        const std::size_t hash = reference.find('#');
        const std::string name = reference.substr(0, hash);
        const std::string anchor = hash == std::string::npos ? "" : reference.substr(hash + 1);
        FRefreshDelay = -1;
        FRefreshURL.clear();
        const std::string expanded = ExpandName(name);
        if (fileLoad) {
            std::error_code ec;
            // A file load checks the expanded name before the document is prepared, so a missing
            // file throws EfvLoadError and leaves the shown page in place.
            if (!std::filesystem::is_regular_file(expanded, ec)) {
                throw EfvLoadError("Can't locate file: " + name);
            }
        }

        FProgressStart = 75;
        Progress(psStarting, 0);
        FBusy = true;
        FHoverTimer->SetEnabled(false);
        FFocusedLink = -1;
        PrepareDocument();
        FCaretPos = 0;
        FMouseDownIndex = -1;
        const std::string oldFile = FCurrentFile;
        // A file load records the expanded path; a memory load keeps the reference name without
        // its anchor.
        FCurrentFile = fileLoad ? expanded : name;
        FFileType = fileType;

        std::string source;
        if (!fileLoad) {
            source = *text;
        } else if (fileType != ImgType) {
            source = ReadWholeFile(expanded);
        }
        if (OnParseBegin) {
            OnParseBegin(this, source);
        }
        // Stored after OnParseBegin and before parsing; restyling, print reading and copying use
        // this text again.
        FSource = source;
        // Names read while parsing resolve against the application's base, never the last
        // page's BASE element.
        FBaseEx = FBase;
        ParseSource(source, fileType, FCurrentFile);
        if (OnParseEnd) {
            OnParseEnd(this);
        }
        LoadBackgroundImage();
        DoLayout();
        MarkVisitedLinks();

        // The anchor comes first. Otherwise a new file starts at the top left, while a reload of
        // the same file reapplies the document's YOffset, clamped to the new height.
        if (!anchor.empty() && ScrollToAnchor(anchor)) {
            // positioned at the anchor
        } else if (FCurrentFile != oldFile) {
            ScrollTo(0);
            SetHScrollBarPosition(0);
        } else {
            ScrollTo(FSectionList->YOffset);
        }
        FPaintPanel->Invalidate();
        // The flags are cleared here on success and in the catch on failure, where the error is
        // then rethrown.
        FBusy = false;
        SetProcessing(false);
        Progress(psEnding, 100);
        if (fileLoad) {
            Screen().SetCursor(crDefault);
        }
    } catch (...) {
        FBusy = false;
        SetProcessing(false);
        if (fileLoad) {
            Screen().SetCursor(crDefault);
        }
        throw;
    }
    // Fired outside the try, after processing has ended, so a handler that loads another page is
    // not turned away by the FProcessing check.
    if (FRefreshDelay >= 0 && OnMetaRefresh) {
        OnMetaRefresh(this, FRefreshDelay, FRefreshURL);
    }
}

void THTMLViewer::Clear() {
    if (FProcessing) {
        return;
    }
    FHoverTimer->SetEnabled(false);
    FFocusedLink = -1;
    if (FOwnedCache != nullptr) {
        // The document lets go of its pictures before the cache frees them.
        viewer_doc::Prepare(*FSectionList, DocDefaults());
        FOwnedCache->Clear();
    }
    // A fresh document is prepared. Bases, title and source are emptied, so a later restyle or
    // print reading finds nothing to read.
    PrepareDocument();
    FBase.clear();
    FBaseEx.clear();
    FBaseTarget.clear();
    FTitle.clear();
    FSource.clear();
    MaxVert = 0;
    ScrollWidth = 0;
    viewer_doc::SetYOffset(*FSectionList, 0);
    FHScrollPos = 0;
    FVScrollBar->SetVisible(false);
    FHScrollBar->SetVisible(false);
    DoScrollBars();
    FVScrollBar->SetPosition(0);
    FCaretPos = 0;
    FMouseDownIndex = -1;
    SendSoundTerminate();
    FPaintPanel->Invalidate();
}

} // namespace qv
