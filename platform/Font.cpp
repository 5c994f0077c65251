/*
 * Implements TFont's setters around one change rule. A setter that stores a new value calls
 * Changed. Changed raises OnChange at once or, while updateDepth_ is above 0, marks the change
 * pending, and EndUpdate then raises it once when the depth returns to 0. Height is kept in
 * pixels, and SetSize stores a negative height. Size converts back through pixelsPerInch_, using
 * DefaultPixelsPerInch when that is not positive.
 */
#include "platform/Font.h"

#include "platform/FontLimits.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qv {
namespace {

bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

// For example, 12 pt at 96 ppi gives 12 × 96 / 72 = 16 pixels. lround rounds halves away from
// zero.
int PointsToPixels(double points, int pixelsPerInch) {
    return static_cast<int>(std::lround(points * pixelsPerInch / 72.0));
}

void TFont::SetName(const std::string& name) {
    // An empty name is ignored and keeps the current face.
    if (name.empty() || name == name_)
        return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height) {
    // Held to what a font can be: no text is drawn larger, and -2^31 has no negation.
    height = std::clamp(height, -kMaxFontHeight, kMaxFontHeight);
    if (height == height_)
        return;
    height_ = height;
    Changed();
}

int TFont::Size() const {
    // Rounded like MulDiv(-Height, 72, PixelsPerInch).
    const long long num = -static_cast<long long>(height_) * 72;
    const long long den = pixelsPerInch_ > 0 ? pixelsPerInch_ : DefaultPixelsPerInch;
    const long long half = den / 2;
    // Halves round away from zero. Height -16 at 96 ppi gives (1152 + 48) / 96 = 12. Height -15
    // gives (1080 + 48) / 96 = 11, from 11.25.
    return static_cast<int>(num >= 0 ? (num + half) / den : -((-num + half) / den));
}

void TFont::SetSize(int points) {
    const int ppi = pixelsPerInch_ > 0 ? pixelsPerInch_ : DefaultPixelsPerInch;
    SetHeight(-PointsToPixels(points, ppi));
}

void TFont::SetStyle(TFontStyles style) {
    // Bits outside the four styles are dropped before comparing.
    style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
    if (style == style_)
        return;
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    Changed();
}

void TFont::SetCharset(TFontCharset charset) {
    if (charset == charset_)
        return;
    charset_ = charset;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == pitch_)
        return;
    pitch_ = pitch;
    Changed();
}

void TFont::SetPixelsPerInch(int pixelsPerInch) {
    if (pixelsPerInch <= 0 || pixelsPerInch == pixelsPerInch_)
        return;
    // The point size is kept. It is read at the old resolution, then the height is recomputed; for
    // example, -16 at 96 ppi is 12 pt, which becomes -24 at 144 ppi.
    const int points = Size();
    pixelsPerInch_ = pixelsPerInch;
    height_ = -PointsToPixels(points, pixelsPerInch_);
    Changed();
}

void TFont::Assign(const TFont& source) {
    if (&source == this)
        return;
    // The fields are copied inside an update, so OnChange fires at most once, from EndUpdate.
    BeginUpdate();
    if (!(*this == source) || pixelsPerInch_ != source.pixelsPerInch_ || pitch_ != source.pitch_) {
        name_ = source.name_;
        height_ = source.height_;
        style_ = source.style_;
        color_ = source.color_;
        charset_ = source.charset_;
        pitch_ = source.pitch_;
        pixelsPerInch_ = source.pixelsPerInch_;
        Changed();
    }
    EndUpdate();
}

void TFont::EndUpdate() {
    // Extra EndUpdate calls leave the depth at 0.
    if (updateDepth_ > 0)
        --updateDepth_;
    if (updateDepth_ == 0 && pending_) {
        pending_ = false;
        if (OnChange)
            OnChange(this);
    }
}

bool TFont::SameFace(const TFont& other) const {
    // Only the name is compared regardless of ASCII case. Colour and resolution are not part of a
    // face.
    return height_ == other.height_ && style_ == other.style_ && charset_ == other.charset_ &&
           pitch_ == other.pitch_ && SameAscii(name_, other.name_);
}

void TFont::Changed() {
    if (updateDepth_ > 0) {
        pending_ = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

} // namespace qv
