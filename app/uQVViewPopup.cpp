/*
 * Opens, sizes, decorates and closes the popup topic window. OpenPopupTopic closes any open popup,
 * creates a TFrmPopup owned by the main window, copies the main view's look onto its viewer, loads
 * the entry and shows it. FormShow then fits the window to the content and takes over the
 * application's deactivate handler, and the first FormActivate paints the shadow and grows the
 * window by it. Losing focus, a click elsewhere or a followed link post one close, and Esc closes
 * at once. FormClose or FormDestroy hands the saved handler back, and the viewer's link, image and
 * stream requests go to the main window's handlers.
 */
#include "app/uQVViewPopup.h"

#include "app/PopupShadow.h"
#include "app/PopupSizing.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Desktop.h"
#include "platform/Screen.h"
#include "platform/ScrollBar32.h"

#include <algorithm>

namespace qv {
namespace {

// The newest popup. Each constructor sets it, and FormDestroy clears it only while it still points
// at the window being destroyed, so an older popup freed late cannot clear a newer one's entry.
TFrmPopup* g_currentPopup = nullptr;

constexpr std::uint16_t kEscape = 27;

} // namespace

TFrmPopup* CurrentPopup() {
    return g_currentPopup;
}

// Handlers are bound before FormCreate builds the viewer. Translucency follows whether the desktop
// composites, and PaintShadow reads it to choose between alpha strips and grabbed screen pixels. A
// click outside shares FormDeactivate with losing focus, so both close the same way.
TFrmPopup::TFrmPopup(TComponent* owner, TFrmMain& main) : TPopupForm(owner), main_(main) {
    // The built-in design: borderless, on top, white, keys seen by the window first.
    SetClientWidth(349);
    SetClientHeight(221);
    SetColor(clWhite);
    SetTranslucent(Desktop().Composited());
    OnShow = [this](TComponent* s) { FormShow(s); };
    OnActivate = [this](TComponent* s) { FormActivate(s); };
    OnDeactivate = [this](TComponent* s) { FormDeactivate(s); };
    OnClickElsewhere = [this](TComponent* s) { FormDeactivate(s); };
    OnClose = [this](TComponent* s, TCloseAction& action) { FormClose(s, action); };
    OnDestroy = [this](TComponent* s) { FormDestroy(s); };
    OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) {
        FormKeyDown(s, key, shift);
    };
    FormCreate(this);
    g_currentPopup = this;
}

TFrmPopup::~TFrmPopup() {
    DoDestroy();
}

// FormCreate resets centred_ and shadowWidth_, so SetCentred only counts after construction, as
// OpenPopupTopic calls it. The viewer's first size and its two scroll bars are placeholders that
// CalcPopupSize replaces once content is loaded.
void TFrmPopup::FormCreate(TComponent*) {
    centred_ = false;
    shadowWidth_ = 6;
    viewer_ = TComponent::Create<TPopupViewer>(this);
    viewer_->SetParent(this);
    viewer_->SetBounds(0, 0, 100, 20);
    viewer_->SetScrollBars(ssBoth);
    viewer_->SetBorderStyle(htSingle);
    viewer_->SetNoSelect(true);
    viewer_->SetDefBackground(static_cast<TColor>(0xFFFFFF));
    viewer_->OnHotSpotClick = [this](TComponent* s, const std::string& url, bool& handled) {
        pViewHotSpotClick(s, url, handled);
    };
    viewer_->OnHotSpotCovered = [this](TComponent* s, const std::string& url) {
        pViewHotSpotCovered(s, url);
    };
    viewer_->OnImageRequest = [this](TComponent* s, const std::string& name,
                                     TMemoryStream*& stream) {
        pViewImageRequest(s, name, stream);
    };
    viewer_->OnhtStreamRequest = [this](TComponent* s, const std::string& name,
                                        TMemoryStream*& stream) {
        pViewStreamRequest(s, name, stream);
    };
}

void TFrmPopup::FormShow(TComponent*) {
    CalcPopupSize();
    // The flag keeps a second show from saving the popup's own handler as the one to restore.
    if (!deactivateHooked_) {
        // Switching to another program closes the popup too.
        savedDeactivate_ = Application().OnDeactivate();
        Application().SetOnDeactivate([this] { FormDeactivate(this); });
        deactivateHooked_ = true;
    }
}

// CalcPopupBounds tries widths through the callback. The callback sets the viewer's width and
// reports whether a horizontal scroll bar appears, along with the height the content needs:
// MaxVertical plus the viewer's frame, Height minus SurfaceHeight. Content 300 high in a viewer 20
// high whose surface is 16 reports 304.
void TFrmPopup::CalcPopupSize() {
    TPopupSizing sizing;
    sizing.ScreenWidth = Screen().Width();
    sizing.ScreenHeight = Screen().Height();
    sizing.Mouse = Desktop().CursorPos();
    sizing.StartWidth = Width();
    sizing.StartsWider = viewer_->HScrollBar()->Visible();
    sizing.Shadow = shadowWidth_;
    sizing.Centred = centred_;
    const TPopupBounds bounds = CalcPopupBounds(sizing, [this](int width) {
        viewer_->SetWidth(width);
        // The viewer's frame is what its height adds to the drawing area.
        return TContentFit{viewer_->HScrollBar()->Visible(),
                           viewer_->MaxVertical() + viewer_->Height() - viewer_->SurfaceHeight()};
    });
    const TRect& r = bounds.Window;
    // When the bounds are Cut, only a vertical scroll bar is kept; otherwise there is none. The
    // viewer fills the window, and FormActivate later adds the shadow margin to the form alone.
    viewer_->SetScrollBars(bounds.Cut ? ssVertical : ssNone);
    viewer_->SetBounds(0, 0, r.Width(), r.Height());
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TFrmPopup::FormActivate(TComponent*) {
    // The shadow is added once: a window activated again must not grow again.
    if (shadowWidth_ < 1 || shadowShown_) {
        return;
    }
    shadowShown_ = true;
    // PaintShadow gets the size from before the window grows; with shadow 6, a 300 by 200 window
    // becomes 306 by 206.
    const int w = Width();
    const int h = Height();
    PaintShadow(w, h);
    SetBounds(Left(), Top(), w + shadowWidth_, h + shadowWidth_);
}

void TFrmPopup::PaintShadow(int w, int h) {
    const int s = shadowWidth_;
    rightShadowRect_ = ShadowStripRect(TShadowStrip::Right, w, h, s);
    bottomShadowRect_ = ShadowStripRect(TShadowStrip::Bottom, w, h, s);
    const auto strip = [this](TShadowStrip which, const TRect& rect) {
        std::unique_ptr<TBitmap> pixels;
        if (Translucent()) {
            // The compositor blends the strip over whatever lies behind, even as it changes.
            pixels =
                std::make_unique<TBitmap>(std::max(rect.Width(), 0), std::max(rect.Height(), 0));
            FillShadowAlpha(*pixels, which);
        } else {
            // The pixels are grabbed at the window's screen position before FormActivate widens
            // the window over them, so they show what lies behind rather than the popup's margin.
            pixels = Desktop().Grab(rect.Offset(Left(), Top()));
            DarkenShadowStrip(*pixels, which);
        }
        return pixels;
    };
    std::unique_ptr<TBitmap> right = strip(TShadowStrip::Right, rightShadowRect_);
    std::unique_ptr<TBitmap> bottom = strip(TShadowStrip::Bottom, bottomShadowRect_);
    SetShadow(std::move(right), rightShadowRect_, std::move(bottom), bottomShadowRect_, w, h);
}

void TFrmPopup::FormDeactivate(TComponent*) {
    // This lets losing focus, a click elsewhere and the application's deactivation post a single
    // close between them. FormKeyDown sets the flag too, so a deactivation during an Esc close
    // posts nothing.
    if (closing_) {
        return;
    }
    closing_ = true;
    // Never closed inside the deactivation or click that asked for it.
    PostClose();
}

void TFrmPopup::FormKeyDown(TComponent*, std::uint16_t& key, TShiftState) {
    if (key == kEscape) {
        // Zeroing the key stops it from being handled further.
        key = 0;
        closing_ = true;
        Close();
    }
}

// The application's handler is restored before the window goes, and caFree has the closed window
// freed rather than hidden.
void TFrmPopup::FormClose(TComponent*, TCloseAction& action) {
    if (deactivateHooked_) {
        Application().SetOnDeactivate(savedDeactivate_);
        deactivateHooked_ = false;
    }
    viewer_->Clear();
    action = caFree;
}

void TFrmPopup::FormDestroy(TComponent*) {
    if (deactivateHooked_) {
        // Freed with the main window while still open.
        Application().SetOnDeactivate(savedDeactivate_);
        deactivateHooked_ = false;
    }
    if (g_currentPopup == this) {
        g_currentPopup = nullptr;
    }
}

// VIEWHotSpotTargetClick gets the link first, with an empty target. Only when it leaves followed
// false is the url loaded as a topic in the main window, passed to SyncTopic, and the popup closed
// through a posted close.
void TFrmPopup::pViewHotSpotClick(TComponent*, const std::string& url, bool& handled) {
    // The popup's viewer never follows a link itself.
    handled = true;
    try {
        TFrameViewer* view = main_.View();
        THTMLViewer* focused = view != nullptr ? view->FocusedViewer() : nullptr;
        // Without a target: addresses and files go to the desktop, and no popup opens
        // from inside a popup.
        bool followed = false;
        main_.VIEWHotSpotTargetClick(focused, "", url, followed);
        if (!followed) {
            main_.LoadTopic(url);
            main_.SyncTopic(url);
            FormDeactivate(this);
        }
    } catch (const std::exception&) {
        // A link that fails leaves the popup as it is.
    }
}

// Hover reports go to the main window's handler with an empty target, as clicks do.
void TFrmPopup::pViewHotSpotCovered(TComponent* sender, const std::string& url) {
    main_.VIEWHotSpotTargetCovered(sender, "", url);
}

void TFrmPopup::pViewImageRequest(TComponent* sender, const std::string& name,
                                  TMemoryStream*& stream) {
    // Images and entries that the popup page names are served by the main window's handlers, the
    // same as for the main view.
    main_.VIEWImageRequest(sender, name, stream);
}

void TFrmPopup::pViewStreamRequest(TComponent* sender, const std::string& name,
                                   TMemoryStream*& stream) {
    main_.VIEWStreamRequest(sender, name, stream);
}

TFrmPopup* OpenPopupTopic(TFrmMain& main, const std::string& name, bool centred) {
    // Returns null and opens nothing when the main window has no book or no view.
    TQVFile* book = main.DocFile();
    TFrameViewer* view = main.View();
    if (book == nullptr || view == nullptr) {
        return nullptr;
    }
    // One popup at a time. The old one goes first, so that it hands the program's
    // deactivate handler back before the new one takes it over.
    if (TFrmPopup* old = CurrentPopup()) {
        old->Close();
    }
    auto* popup = TComponent::Create<TFrmPopup>(&main, main);
    popup->SetCentred(centred);
    TMemoryStream* content = nullptr;
    if (main.GetDataType(name) == 1) {
        // A picture alone: nothing around it, so the window fits the picture.
        TMemoryStream& buffer = book->Buffer();
        buffer.Clear();
        const std::string page = "<img src=\"" + name + "\">";
        buffer.Write(page.data(), page.size());
        content = &buffer;
    } else {
        content = book->ReadEntry(name);
    }
    // When ReadEntry gives nothing, the popup still opens, with an empty page.
    if (content == nullptr) {
        TMemoryStream& buffer = book->Buffer();
        buffer.Clear();
        content = &buffer;
    }
    // The popup takes the main view's background, font size, charset and link colours, so its page
    // looks like the main one.
    TPopupViewer* viewer = popup->Viewer();
    viewer->SetDefBackground(view->DefBackground());
    viewer->SetDefFontSize(view->DefFontSize());
    viewer->SetCharSet(view->CharSet());
    viewer->SetDefHotSpotColor(view->DefHotSpotColor());
    viewer->SetDefOverLinkColor(view->DefOverLinkColor());
    viewer->SetDefVisitedLinkColor(view->DefVisitedLinkColor());
    // Over-link highlighting is turned on only when the over colour differs from the plain link
    // colour.
    if (view->DefHotSpotColor() != view->DefOverLinkColor()) {
        viewer->SethtOptions(1u << htOverLinksActive);
    }
    // The content is loaded before Show, so that FormShow's CalcPopupSize measures it.
    viewer->LoadFromStream(*content, "");
    popup->Show();
    popup->BringToFrontWindow();
    return popup;
}

} // namespace qv
