// The main window takes back the place, size, pane width and text size the reader left
// the book with, and keeps them when the book closes.

#include "app/WindowMemory.h"
#include "app/uQVviewMain.h"
#include "engine/view/FramView.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Screen.h"

#include <algorithm>

namespace qv {

void TFrmMain::RestoreWindowMemory() {
    normalBounds_ = BoundsRect();
    const std::optional<TWindowMemory> loaded = LoadWindowMemory(WindowMemoryFile(fileName_));
    if (!loaded) {
        return;
    }
    const TWindowMemory m = FitToScreen(*loaded, Screen().Width(), Screen().Height());
    const bool sizeable = BorderStyle() == bsSizeable;
    if (sizeable) {
        SetWindowState(wsNormal);
        SetBounds(m.Left, m.Top, m.Width, m.Height);
    } else {
        SetBounds(m.Left, m.Top, Width(), Height());
    }
    normalBounds_ = BoundsRect();
    if (sizeable && m.Maximized) {
        SetWindowState(wsMaximized);
    }
    // Only a pane that the window's layout follows (docked to a side, with a splitter
    // or not) can change its width without covering the page.
    if (navPane_ != nullptr && m.PaneWidth >= 0 &&
        (navPane_->Align() == alLeft || navPane_->Align() == alRight)) {
        navPane_->SetWidth(std::clamp(m.PaneWidth, 0, std::max(0, ClientWidth() - 40)));
    }
    if (view_ != nullptr && m.TextSize > 0) {
        view_->SetDefFontSize(m.TextSize);
    }
}

void TFrmMain::RememberWindow() {
    if (!documentReady_ || fileName_.empty()) {
        return;
    }
    TWindowMemory m;
    const bool maximized = WindowState() == wsMaximized;
    const TRect bounds = maximized ? normalBounds_ : BoundsRect();
    m.Left = bounds.Left;
    m.Top = bounds.Top;
    m.Width = bounds.Width();
    m.Height = bounds.Height();
    m.Maximized = maximized;
    if (m.Width <= 0 || m.Height <= 0) {
        return;
    }
    if (navPane_ != nullptr && (navPane_->Align() == alLeft || navPane_->Align() == alRight)) {
        m.PaneWidth = navPane_->Width();
    }
    if (view_ != nullptr) {
        m.TextSize = view_->DefFontSize();
    }
    SaveWindowMemory(WindowMemoryFile(fileName_), m);
}

} // namespace qv
