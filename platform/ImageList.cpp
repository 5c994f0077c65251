/*
 * Holds images of one size, each an ARGB32 copy cut from a source bitmap with its mask colour
 * cleared. A parallel vector holds an optional double-size copy for each index. Every change to
 * the images, the size or the background colour calls each linked callback with false; destruction
 * calls them with true.
 */
#include "platform/ImageList.h"

#include "platform/Bitmap.h"
#include "platform/CanvasImpl.h"
#include "platform/QtBridge.h"

#include <QImage>
#include <QPainter>

namespace qv {

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() {
    // The walk goes over the moved-out map, so a callback that calls Unlink cannot disturb it.
    auto links = std::move(links_);
    for (auto& [key, callback] : links) {
        callback(true);
    }
}

void TImageList::SetSize(int width, int height) {
    // Sizes below one become one, which keeps the division in AddMasked defined. Stored images
    // have the old size, so all of them are dropped.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) {
        return;
    }
    width_ = width;
    height_ = height;
    images_.clear();
    doubles_.clear();
    Changed();
}

void TImageList::SetBkColor(TColor value) {
    bkColor_ = value;
    Changed();
}

namespace {

// Part `part` of a strip of images of `width` x `height`, with the mask colour cleared.
std::unique_ptr<QImage> CutImage(const TBitmap& bitmap, int part, int width, int height,
                                 TColor maskRgb) {
    auto image = std::make_unique<QImage>(width, height, QImage::Format_ARGB32);
    image->fill(Qt::transparent);
    // Rows past the bitmap's height and columns past its width stay transparent, so a short last
    // part is padded.
    for (int y = 0; y < std::min(bitmap.Height(), height); ++y) {
        const std::uint32_t* row = bitmap.ScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int sx = part * width + x;
            if (sx >= bitmap.Width()) {
                break;
            }
            const std::uint32_t argb = row[sx];
            // Only the RGB part is compared with the mask colour; the alpha byte is dropped first.
            const TColor rgb = RGBColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
            if (maskRgb != clNone && rgb == maskRgb) {
                continue;
            }
            // Without an alpha channel the top byte is forced to 0xFF, so the pixel is opaque.
            out[x] = bitmap.HasAlpha() ? argb : (argb | 0xFF000000u);
        }
    }
    return image;
}

} // namespace

int TImageList::AddMasked(const TBitmap& bitmap, TColor maskColor) {
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    if (w <= 0 || h <= 0) {
        return -1;
    }
    const int first = Count();
    // Example: a 64x16 strip with Width 16 gives 4 images; a bitmap 10 pixels wide still gives
    // one, padded.
    const int parts = std::max(w / width_, 1);
    // The mask colour is turned into plain RGB once, so it can be compared with pixel colours.
    const TColor maskRgb = maskColor == clNone ? clNone : ColorToRGB(maskColor);
    for (int part = 0; part < parts; ++part) {
        images_.push_back(CutImage(bitmap, part, width_, height_, maskRgb));
        doubles_.emplace_back();
    }
    Changed();
    return first;
}

bool TImageList::SetDoubleSize(int index, const TBitmap& bitmap, TColor maskColor) {
    if (index < 0 || index >= Count() || bitmap.Width() != 2 * width_ ||
        bitmap.Height() != 2 * height_) {
        return false;
    }
    const TColor maskRgb = maskColor == clNone ? clNone : ColorToRGB(maskColor);
    auto image = CutImage(bitmap, 0, 2 * width_, 2 * height_, maskRgb);
    // A ratio of 2 lets Qt draw the 2W x 2H image over a W x H logical rectangle.
    image->setDevicePixelRatio(2.0);
    doubles_[static_cast<size_t>(index)] = std::move(image);
    Changed();
    return true;
}

const QImage* TImageList::DoubleSizeImage(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return doubles_[static_cast<size_t>(index)].get();
}

void TImageList::Delete(int index) {
    if (index < 0 || index >= Count()) {
        return;
    }
    images_.erase(images_.begin() + index);
    doubles_.erase(doubles_.begin() + index);
    Changed();
}

void TImageList::Clear() {
    images_.clear();
    doubles_.clear();
    Changed();
}

const QImage* TImageList::Image(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return images_[static_cast<size_t>(index)].get();
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const {
    const QImage* image = Image(index);
    if (image == nullptr) {
        return;
    }
    if (QPainter* painter = canvas.Impl().Painter()) {
        const QImage* sharp = DoubleSizeImage(index);
        if (sharp != nullptr && painter->device() != nullptr &&
            painter->device()->devicePixelRatioF() >= 1.5) {
            painter->drawImage(QRect(x, y, width_, height_), *sharp);
            return;
        }
        painter->drawImage(QPoint(x, y), *image);
    }
}

void TImageList::Link(const void* key, std::function<void(bool)> callback) {
    // One callback per key: linking again with the same key replaces the earlier one.
    links_[key] = std::move(callback);
}

void TImageList::Unlink(const void* key) {
    links_.erase(key);
}

void TImageList::Changed() {
    for (auto& [key, callback] : links_) {
        callback(false);
    }
}

} // namespace qv
