#pragma once
// Decoders behind the graphic classes, for the platform layer's own sources. Each returns
// false with a message on any failure; none allocates more than MaxImagePixels pixels.

#include "platform/Bitmap.h"

#include <QImage>

#include <string>
#include <string_view>

namespace qv {

struct TBitmap::TImpl {
    QImage Image; // Format_RGB32, or Format_ARGB32 with alpha
    std::unique_ptr<TCanvas> Canvas;
    // The image with the transparent colour made see-through, made when first drawn.
    QImage Masked;
    qint64 MaskedKey = 0;
    TColor MaskedColor = clNone;
};

// Hands decoded pixels to a bitmap (converted to the bitmap's storage formats).
void SetBitmapImage(TBitmap& bitmap, QImage image);
QImage& BitmapImage(TBitmap& bitmap);

// Through Qt's readers; `format` is the reader's format name ("png", "bmp", "ico", "gif").
bool DecodeWithQt(std::string_view data, const char* format, QImage& out, std::string& error);
bool DecodeJpeg(std::string_view data, QImage& out, bool& grayscale, std::string& error);

} // namespace qv
