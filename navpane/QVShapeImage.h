#pragma once
// A picture that can tile itself, cut its window to the outline of its opaque pixels, and
// let the reader move or resize a borderless window by dragging it. Every shaped image of
// the process takes part in the window's outline, which is the union of their regions.

#include "platform/Control.h"
#include "platform/Region.h"
#include "platform/ScreenFocusRect.h"

#include <memory>
#include <optional>
#include <vector>

namespace qv {

class TForm;
class TPicture;

enum TQVDragStyle : std::uint8_t {
    dsNone,
    dsMove,
    dsSizeTopLeft,
    dsSizeTopRight,
    dsSizeBottomLeft,
    dsSizeBottomRight,
    dsSizeTop,
    dsSizeLeft,
    dsSizeBottom,
    dsSizeRight
};

class TQVShapeImage : public TGraphicControl {
public:
    explicit TQVShapeImage(TComponent* owner);
    ~TQVShapeImage() override;

    // Every image alive, in creation order.
    static const std::vector<TQVShapeImage*>& Instances();
    // Rebuilds the region of every shaped image (after the window was maximised or
    // restored); the caller repaints the window.
    static void ReshapeAll();

    TQVDragStyle DragStyle() const { return dragStyle_; }
    void SetDragStyle(TQVDragStyle value) { dragStyle_ = value; }
    TPicture* Picture() const { return picture_.get(); }
    void SetPicture(const TPicture* value);
    bool Shaped() const { return shaped_; }
    void SetShaped(bool value);
    bool Tiled() const { return tiled_; }
    void SetTiled(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);

    // Whether the picture covers the whole control without transparent pixels.
    bool Opaque() const { return opaque_; }
    // The image's part of the window outline, in the window's client coordinates.
    const std::optional<TRegion>& Region() const { return region_; }
    void BuildRegion();
    // The drag the pointer would start here: moving, resizing, or neither.
    bool Moving() const { return moving_; }
    bool Resizing() const { return resizing_; }
    bool Dragging() const { return dragging_; }
    // The bounds the window would take if the resize ended now (screen pixels); empty
    // while no resize is shown.
    const TRect& FocusRect() const { return focus_.Rect(); }

    void Loaded() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TForm* OwnerWindow() const;
    // The control's top-left corner in the window's client coordinates.
    TPoint PositionInWindow() const;
    void PictureChanged();
    void ChooseDragMode(int x, int y);
    TRect ResizedBounds(int dx, int dy) const;

    std::unique_ptr<TPicture> picture_;
    TQVDragStyle dragStyle_ = dsMove;
    bool shaped_ = false;
    bool tiled_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
    bool opaque_ = false;
    std::optional<TRegion> region_;
    bool dragging_ = false;
    bool moving_ = false;
    bool resizing_ = false;
    TPoint dragStart_;
    TScreenFocusRect focus_;
};

} // namespace qv
