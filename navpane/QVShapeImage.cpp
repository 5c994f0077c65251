/*
 * Paints a picture, tiled or once, and can cut its window to a region: either the picture's pixels
 * minus its transparent colour, or the control's rectangle. A function-local registry lists every
 * live image in creation order, and the window's outline is the union of all their regions. That
 * union is applied only by the last registered image that holds a region. When no drag is under
 * way, mouse moves probe the window outline around the pointer to choose between moving, resizing
 * or neither. A press starts that drag, moves either shift the window or show a focus rectangle,
 * and the release applies the rectangle and rebuilds every shaped image's region.
 */
#include "navpane/QVShapeImage.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Form.h"
#include "platform/Graphic.h"
#include "platform/Images.h"
#include "platform/Picture.h"

#include <algorithm>

namespace qv {

namespace {

// A function-local static, so the list exists on first use whatever order statics start in. The
// constructor adds each image and the destructor removes it.
std::vector<TQVShapeImage*>& Registry() {
    static std::vector<TQVShapeImage*> images;
    return images;
}

} // namespace

TQVShapeImage::TQVShapeImage(TComponent* owner)
    : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    // Any change to the picture, by assignment or by editing, re-runs sizing, transparency and
    // opacity.
    picture_->OnChange = [this](TPicture*) { PictureChanged(); };
    Registry().push_back(this);
}

TQVShapeImage::~TQVShapeImage() {
    std::erase(Registry(), this);
}

const std::vector<TQVShapeImage*>& TQVShapeImage::Instances() {
    return Registry();
}

void TQVShapeImage::ReshapeAll() {
    for (TQVShapeImage* image : Registry()) {
        if (image->Shaped()) {
            image->BuildRegion();
        }
    }
}

void TQVShapeImage::SetPicture(const TPicture* value) {
    picture_->Assign(value);
}

void TQVShapeImage::SetShaped(bool value) {
    if (value == shaped_) {
        return;
    }
    shaped_ = value;
    // While the control is loading, properties arrive in any order, so the region is built once in
    // Loaded after all of them are set.
    if (!Loading()) {
        BuildRegion();
    }
}

void TQVShapeImage::SetTiled(bool value) {
    if (value == tiled_) {
        return;
    }
    tiled_ = value;
    // Tiling changes what is painted even when no region is built, so the control repaints first.
    Invalidate();
    if (!Loading()) {
        BuildRegion();
    }
}

void TQVShapeImage::SetTransparent(bool value) {
    if (value == transparent_) {
        return;
    }
    transparent_ = value;
    PictureChanged();
}

void TQVShapeImage::SetAutoSize(bool value) {
    if (value == autoSize_) {
        return;
    }
    autoSize_ = value;
    PictureChanged();
}

void TQVShapeImage::Loaded() {
    TGraphicControl::Loaded();
    if (shaped_) {
        BuildRegion();
    }
}

void TQVShapeImage::PictureChanged() {
    TGraphic* graphic = picture_->Graphic();
    if (graphic != nullptr && autoSize_ && picture_->Width() > 0 && picture_->Height() > 0) {
        // An image docked to a side keeps the length that side gives it.
        const bool takesWidth = Align() == alNone || Align() == alLeft || Align() == alRight;
        const bool takesHeight = Align() == alNone || Align() == alTop || Align() == alBottom;
        // For example, with alTop and a 200x30 picture on a 500-wide control, the bounds become
        // 500x30: the docked width stays and the height follows the picture.
        SetBounds(Left(), Top(), takesWidth ? picture_->Width() : Width(),
                  takesHeight ? picture_->Height() : Height());
    }
    // Metafiles and icons are left out of the transparency flag; every other graphic takes the
    // control's setting.
    if (graphic != nullptr && dynamic_cast<TMetafile*>(graphic) == nullptr &&
        dynamic_cast<TIcon*>(graphic) == nullptr) {
        graphic->SetTransparent(transparent_);
    }
    // For example, a 100x100 non-transparent picture in a 120x100 control is not opaque, because a
    // strip of the control stays uncovered.
    opaque_ = graphic != nullptr && !graphic->Transparent() && picture_->Width() >= Width() &&
              picture_->Height() >= Height();
    Invalidate();
}

TForm* TQVShapeImage::OwnerWindow() const {
    for (TWinControl* p = Parent(); p != nullptr; p = p->Parent()) {
        if (auto* form = dynamic_cast<TForm*>(p)) {
            return form;
        }
    }
    return nullptr;
}

TPoint TQVShapeImage::PositionInWindow() const {
    TPoint at{Left(), Top()};
    // Adds the offsets of each container between the control and its form, but not the form's own.
    // An image at (5,5) inside a panel at (10,20) comes out at (15,25).
    for (TWinControl* p = Parent(); p != nullptr && dynamic_cast<TForm*>(p) == nullptr;
         p = p->Parent()) {
        at.X += p->Left();
        at.Y += p->Top();
    }
    return at;
}

void TQVShapeImage::BuildRegion() {
    // The old region is dropped first, so an image that is no longer shaped leaves the union the
    // next time it is built.
    region_.reset();
    if (!shaped_) {
        return;
    }
    TGraphic* graphic = picture_->Graphic();
    TBitmap* bitmap = graphic != nullptr ? graphic->AsBitmap() : nullptr;
    // A mask is cut only for a transparent, auto-sized, untiled bitmap with pixels. In every other
    // case the whole control rectangle is used.
    if (transparent_ && autoSize_ && !tiled_ && bitmap != nullptr && bitmap->Width() > 0 &&
        bitmap->Height() > 0) {
        region_ = bitmap->MaskRegion(bitmap->TransparentColor());
    } else {
        region_ = TRegion(TRect{0, 0, Width(), Height()});
    }
    const TPoint at = PositionInWindow();
    region_ = region_->Translated(at.X, at.Y);

    // The last image with a region speaks for all of them.
    const auto& images = Registry();
    // When ReshapeAll walks the registry in order, the earlier images return here. The last image
    // with a region then unites all the freshly built ones, so the window outline is set only
    // once.
    const auto last = std::find_if(images.rbegin(), images.rend(),
                                   [](const TQVShapeImage* image) { return image->region_; });
    if (last == images.rend() || *last != this) {
        return;
    }
    TRegion outline;
    for (const TQVShapeImage* image : images) {
        if (image->region_) {
            outline = outline.United(*image->region_);
        }
    }
    // With no form among the ancestors, the union is built but never applied.
    if (TForm* window = OwnerWindow()) {
        window->SetWindowRegion(&outline);
    }
}

void TQVShapeImage::Paint() {
    TCanvas& canvas = *Canvas();
    TGraphic* graphic = picture_->Graphic();
    if (graphic == nullptr || graphic->Empty()) {
        return;
    }
    if (!tiled_) {
        canvas.Draw(0, 0, *graphic);
        return;
    }
    // The max with 1 keeps the divisions from being by zero. The bound uses <= so a partial tile
    // covers the remainder: a height of 105 with h of 50 draws rows at 0, 50 and 100.
    const int w = std::max(graphic->Width(), 1);
    const int h = std::max(graphic->Height(), 1);
    for (int j = 0; j <= Height() / h; ++j) {
        for (int i = 0; i <= Width() / w; ++i) {
            canvas.Draw(i * w, j * h, *graphic);
        }
    }
}

void TQVShapeImage::ChooseDragMode(int x, int y) {
    moving_ = false;
    resizing_ = false;
    TForm* window = OwnerWindow();
    const TRegion* outline = window != nullptr ? window->WindowRegion() : nullptr;
    // A maximised window, or a control with no form, offers neither moving nor resizing.
    if (window == nullptr || window->WindowState() == wsMaximized) {
        SetCursor(crDefault);
        return;
    }
    const TPoint at = PositionInWindow();
    const auto inside = [&](int dx, int dy) {
        return outline != nullptr && outline->Contains({at.X + x + dx, at.Y + y + dy});
    };
    // Probes the window outline 4 pixels off the pointer along each diagonal, in window
    // coordinates. If the window has no outline, all four probes are false.
    const bool tl = inside(-4, -4);
    const bool tr = inside(4, -4);
    const bool bl = inside(-4, 4);
    const bool br = inside(4, 4);
    // When all four probes are inside, the pointer is well within the outline, and every style
    // except dsNone moves the window, resize styles included.
    if (tl && tr && bl && br && dragStyle_ != dsNone) {
        moving_ = true;
        SetCursor(crDefault);
        return;
    }
    TCursor cursor = crDefault;
    switch (dragStyle_) {
    case dsSizeTopLeft:
        resizing_ = br && !tl && !tr && !bl;
        cursor = crSizeNWSE;
        break;
    case dsSizeBottomRight:
        // For example, the pointer sits at the outline's bottom-right corner when only the
        // top-left probe falls inside.
        resizing_ = tl && !tr && !bl && !br;
        cursor = crSizeNWSE;
        break;
    case dsSizeTopRight:
        resizing_ = bl && !tl && !tr && !br;
        cursor = crSizeNESW;
        break;
    case dsSizeBottomLeft:
        resizing_ = tr && !tl && !bl && !br;
        cursor = crSizeNESW;
        break;
    case dsSizeTop:
        resizing_ = bl && br && !tl && !tr;
        cursor = crSizeNS;
        break;
    case dsSizeBottom:
        resizing_ = tl && tr && !bl && !br;
        cursor = crSizeNS;
        break;
    case dsSizeLeft:
        resizing_ = tr && br && !tl && !bl;
        cursor = crSizeWE;
        break;
    case dsSizeRight:
        resizing_ = tl && bl && !tr && !br;
        cursor = crSizeWE;
        break;
    case dsNone:
    case dsMove:
        break;
    }
    // The sizing cursor shows only where a resize would actually start.
    SetCursor(resizing_ ? cursor : crDefault);
}

TRect TQVShapeImage::ResizedBounds(int dx, int dy) const {
    TForm* window = OwnerWindow();
    // Requires a form. The only caller, MouseMove, checks for one first.
    TRect r = window->BoundsRect();
    const bool left = dragStyle_ == dsSizeTopLeft || dragStyle_ == dsSizeBottomLeft ||
                      dragStyle_ == dsSizeLeft;
    const bool right = dragStyle_ == dsSizeTopRight || dragStyle_ == dsSizeBottomRight ||
                       dragStyle_ == dsSizeRight;
    const bool top =
        dragStyle_ == dsSizeTopLeft || dragStyle_ == dsSizeTopRight || dragStyle_ == dsSizeTop;
    const bool bottom = dragStyle_ == dsSizeBottomLeft || dragStyle_ == dsSizeBottomRight ||
                        dragStyle_ == dsSizeBottom;
    // Moves only the edges named by the style. For example, dsSizeBottomRight on bounds
    // (100,100,400,300) with dx 20 and dy -10 gives (100,100,420,290).
    if (left) {
        r.Left += dx;
    }
    if (right) {
        r.Right += dx;
    }
    if (top) {
        r.Top += dy;
    }
    if (bottom) {
        r.Bottom += dy;
    }
    return r;
}

void TQVShapeImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    // A drag starts only on a plain left press (ssLeft with no other key) on a shaped image, where
    // the last hover chose moving or resizing.
    if (!shaped_ || button != mbLeft || shift != SetOf(ssLeft) || (!moving_ && !resizing_)) {
        return;
    }
    dragging_ = true;
    dragStart_ = {x, y};
}

void TQVShapeImage::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!shaped_) {
        return;
    }
    if (!dragging_) {
        ChooseDragMode(x, y);
        return;
    }
    TForm* window = OwnerWindow();
    if (window == nullptr) {
        return;
    }
    const int dx = x - dragStart_.X;
    const int dy = y - dragStart_.Y;
    if (moving_) {
        // The window follows at once, so the pointer stays over the same spot of the image.
        window->SetBounds(window->Left() + dx, window->Top() + dy, window->Width(),
                          window->Height());
    } else if (resizing_) {
        // A resize only shows the outline; the window keeps its bounds until the button is
        // released.
        focus_.Show(ResizedBounds(dx, dy));
    }
}

void TQVShapeImage::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!dragging_) {
        return;
    }
    // After a move the focus rectangle was never shown, so it is empty and the window stays where
    // it was dragged. After a resize, the window takes the rectangle and every shaped image
    // rebuilds its part of the outline at the new size.
    const TRect bounds = focus_.Rect();
    focus_.Hide();
    dragging_ = false;
    if (!bounds.IsEmpty()) {
        if (TForm* window = OwnerWindow()) {
            window->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
            ReshapeAll();
            window->Invalidate();
        }
    }
}

} // namespace qv
