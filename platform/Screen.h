#pragma once
// The screen: its size and work area, the mouse cursor of the whole application, and the
// table of cursors the program loads. Tests may fix the screen size, so that placement
// arithmetic does not depend on the machine.

#include "platform/ControlTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string_view>

class QCursor;

namespace qv {

class TScreen {
public:
    TScreen();
    ~TScreen();

    int Width() const;
    int Height() const;
    // The screen without task bars and docks.
    TRect WorkAreaRect() const;
    // Fixes the reported size (work area = whole screen); nullopt returns to the real one.
    void SetTestSize(std::optional<TPoint> size) { testSize_ = size; }

    // The cursor shown over every window; crDefault lets each control show its own.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // Loads a cursor image (.cur or .ico file bytes, or any image Qt reads) under an id,
    // replacing the standard shape of that id. Returns false when the data is unreadable.
    bool LoadCursor(TCursor id, std::string_view data);
    const QCursor* LoadedCursor(TCursor id) const;
    // Enters a cursor made by the platform layer itself under an id.
    void RegisterCursor(TCursor id, const QCursor& cursor);

private:
    std::optional<TPoint> testSize_;
    TCursor cursor_ = crDefault;
    std::map<TCursor, std::unique_ptr<QCursor>> cursors_;
};

TScreen& Screen();

} // namespace qv
