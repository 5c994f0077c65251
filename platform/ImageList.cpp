#include "platform/ImageList.h"

#include "platform/Bitmap.h"
#include "platform/CanvasImpl.h"
#include "platform/QtBridge.h"

#include <QImage>
#include <QPainter>

namespace qv {

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() {
    auto links = std::move(links_);
    for (auto& [key, callback] : links) {
        callback(true);
    }
}

void TImageList::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) {
        return;
    }
    width_ = width;
    height_ = height;
    images_.clear();
    Changed();
}

void TImageList::SetBkColor(TColor value) {
    bkColor_ = value;
    Changed();
}

int TImageList::AddMasked(const TBitmap& bitmap, TColor maskColor) {
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    if (w <= 0 || h <= 0) {
        return -1;
    }
    const int first = Count();
    const int parts = std::max(w / width_, 1);
    const TColor maskRgb = maskColor == clNone ? clNone : ColorToRGB(maskColor);
    for (int part = 0; part < parts; ++part) {
        auto image = std::make_unique<QImage>(width_, height_, QImage::Format_ARGB32);
        image->fill(Qt::transparent);
        for (int y = 0; y < std::min(h, height_); ++y) {
            const std::uint32_t* row = bitmap.ScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (int x = 0; x < width_; ++x) {
                const int sx = part * width_ + x;
                if (sx >= w) {
                    break;
                }
                const std::uint32_t argb = row[sx];
                const TColor rgb = RGBColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
                if (maskRgb != clNone && rgb == maskRgb) {
                    continue;
                }
                out[x] = bitmap.HasAlpha() ? argb : (argb | 0xFF000000u);
            }
        }
        images_.push_back(std::move(image));
    }
    Changed();
    return first;
}

void TImageList::Delete(int index) {
    if (index < 0 || index >= Count()) {
        return;
    }
    images_.erase(images_.begin() + index);
    Changed();
}

void TImageList::Clear() {
    images_.clear();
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
        painter->drawImage(QPoint(x, y), *image);
    }
}

void TImageList::Link(const void* key, std::function<void(bool)> callback) {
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
