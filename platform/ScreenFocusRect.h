#pragma once
// A rectangle outlined on top of everything on the screen, for showing the bounds a window
// will take while the reader drags one of its edges. Rectangles are in screen pixels.

#include "platform/Geometry.h"

#include <memory>

namespace qv {

class TScreenFocusRect {
public:
    TScreenFocusRect();
    ~TScreenFocusRect();
    TScreenFocusRect(const TScreenFocusRect&) = delete;
    TScreenFocusRect& operator=(const TScreenFocusRect&) = delete;

    // Moves the outline to `rect` (erasing where it was); an empty rectangle hides it.
    void Show(const TRect& rect);
    void Hide();
    // The rectangle shown; empty when none is.
    const TRect& Rect() const { return rect_; }

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    TRect rect_;
};

} // namespace qv
