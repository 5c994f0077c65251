#pragma once
// The popup topic window: a small borderless window over the main window that shows one
// topic or picture, sized to its content, with a soft shadow on its right and bottom
// edges. It goes away when the reader clicks elsewhere, presses Esc, switches to another
// program or follows a topic link inside it.

#include "engine/view/Htmlview.h"
#include "platform/PopupForm.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

class TFrmMain;

// The popup's viewer; a viewer of its own class so that the popup's content can be told
// apart from the main view's.
class TPopupViewer : public THTMLViewer {
public:
    using THTMLViewer::THTMLViewer;
};

class TFrmPopup : public TPopupForm {
public:
    // Owned by the main window, whose handlers serve the popup's content and links.
    TFrmPopup(TComponent* owner, TFrmMain& main);
    ~TFrmPopup() override;

    void FormCreate(TComponent* sender);
    void FormShow(TComponent* sender);
    void FormActivate(TComponent* sender);
    void FormDeactivate(TComponent* sender);
    void FormClose(TComponent* sender, TCloseAction& action);
    void FormDestroy(TComponent* sender);
    void FormKeyDown(TComponent* sender, std::uint16_t& key, TShiftState shift);

    void pViewHotSpotClick(TComponent* sender, const std::string& url, bool& handled);
    void pViewHotSpotCovered(TComponent* sender, const std::string& url);
    void pViewImageRequest(TComponent* sender, const std::string& name, TMemoryStream*& stream);
    void pViewStreamRequest(TComponent* sender, const std::string& name, TMemoryStream*& stream);

    // Grows the window to its content and places it by the mouse (or in the middle of the
    // screen when centred).
    void CalcPopupSize();
    // Builds the two shadow strips for a window of width w and height h.
    void PaintShadow(int w, int h);

    TPopupViewer* Viewer() const { return viewer_; }
    bool Centred() const { return centred_; }
    void SetCentred(bool value) { centred_ = value; }
    int ShadowWidth() const { return shadowWidth_; }
    const TRect& RightShadowRect() const { return rightShadowRect_; }
    const TRect& BottomShadowRect() const { return bottomShadowRect_; }

private:
    TFrmMain& main_;
    TPopupViewer* viewer_ = nullptr;
    bool centred_ = false;
    int shadowWidth_ = 6;
    bool shadowShown_ = false;
    bool deactivateHooked_ = false;
    bool closing_ = false;
    std::function<void()> savedDeactivate_;
    TRect rightShadowRect_;
    TRect bottomShadowRect_;
};

// The popup now open, if any.
TFrmPopup* CurrentPopup();

// Shows the entry `name` of the main window's book in a new popup window: a picture alone,
// any other entry as a page. Returns the window, shown.
TFrmPopup* OpenPopupTopic(TFrmMain& main, const std::string& name, bool centred);

} // namespace qv
