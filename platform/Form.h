#pragma once
// Forms: top-level windows. A form's Left/Top/Width/Height are its outer bounds, window
// frame included, as a template stores them; the frame is taken at the fixed size of the
// classic desktop for each border style, so the client area (ClientWidth/ClientHeight,
// below the menu bar) follows from the bounds by plain arithmetic on every machine.

#include "platform/Control.h"
#include "platform/Region.h"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TMainMenu;
class TPicture;
class TFormWindow;
struct TFormImpl;

enum TFormStyle : std::uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TPosition : std::uint8_t {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void SetCaption(const std::string& value) override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }

    // The window icon from .ico (or other image) file bytes; false when unreadable.
    bool SetIconData(std::string_view data);
    // The window icon as a picture (templates store it so); changing it shows at once.
    TPicture* Icon() const;

    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int value) override;
    void SetClientHeight(int value) override;
    // Width and height the window frame adds around the client area.
    int FrameWidth() const;
    int FrameHeight() const;

    void SetVisible(bool value) override;
    void Close();
    // Closes the form from the message loop, once the current handler has returned, so that
    // a handler of the form itself never sees it go away under its feet.
    void PostClose();
    // Frees the form from the message loop, once the current handler has returned.
    void Release();
    // Shows the form modally and returns when ModalResult becomes non-zero or the form
    // closes (closing gives mrCancel).
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value);
    bool Modal() const { return modalDepth_ > 0; }
    bool Active() const;
    void BringToFrontWindow();

    // Fires OnCreate; the creator calls it once the form is built.
    void DoCreate();
    // Fires OnDestroy once; the destructor calls it if nobody did before.
    void DoDestroy();

    // Cuts the window to a region of its client area: only there is it drawn and does it
    // take the pointer. Null gives the whole window back.
    void SetWindowRegion(const TRegion* region);
    const TRegion* WindowRegion() const;

    // Renders the window into a PNG file; false when the file cannot be written. Windows of
    // the program that float over it (popups) are drawn in too, and the picture grows to
    // hold them.
    bool SaveScreenshot(const std::string& fileName) const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // Enter presses the focused button or else the Default button, Esc the Cancel button;
    // returns whether a button took the key.
    bool DialogKey(std::uint16_t key);

    // The menu bar's height changed (items added or removed); called by the main menu.
    void MenuLayoutChanged();

protected:
    friend class TFormWindow;
    QWidget* ClientWidget() const override;
    void UpdateWidgetGeometry() override;
    void ColorChanged() override;
    void PaintHandle(QPainter& painter) override;
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& action);

private:
    int MenuHeight() const;
    void ApplyWindowFlags();
    void PlaceOnShow();
    void WindowResized(int clientWidth, int clientHeight);
    void WindowMoved(int left, int top);
    bool WindowClosing();
    void WindowShown();
    void WindowHidden();
    void WindowActivated(bool active);

    std::unique_ptr<TFormImpl> impl_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    TWindowState windowState_ = wsNormal;
    TPosition position_ = poDesigned;
    bool keyPreview_ = false;
    TMainMenu* menu_ = nullptr;
    TModalResult modalResult_ = mrNone;
    int modalDepth_ = 0;
    bool placed_ = false;
    bool destroyFired_ = false;
    bool syncing_ = false;
};

} // namespace qv
