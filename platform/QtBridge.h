#pragma once
// Qt-side helpers shared by the platform layer's own sources. Never include this from a
// public header: the rest of the system does not see Qt.

#include "platform/Colors.h"
#include "platform/Geometry.h"
#include "platform/Region.h"
#include "platform/TextMetrics.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QRect>
#include <QRegion>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

namespace qv {

// The Qt font that draws a face, and its metrics.
class TQtFace {
public:
    explicit TQtFace(const TFaceSpec& faceSpec);
    QFont Font;
    QFontMetricsF Metrics;

    // The glyph of a character in the face itself; 0 when the face lacks it (and the font
    // system's fall-back must draw it).
    quint32 Glyph(char32_t codePoint);
    const QRawFont& Raw();

private:
    std::optional<QRawFont> raw_;
    std::array<quint32, 0x180> direct_; // Latin-1 and Latin Extended-A
    std::unordered_map<char32_t, quint32> others_;
};

struct TRegion::TImpl {
    QRegion Region;
};

// A face measured with fixed metrics (see TFixedTextMetrics).
std::unique_ptr<TFontFace> MakeFixedFace(const TFaceSpec& faceSpec, int height, double advanceRatio);

// Faces report the character set they were asked for; the default set realises as ANSI.
inline TFontCharset ReportedCharset(TFontCharset requested) {
    return requested == DEFAULT_CHARSET ? ANSI_CHARSET : requested;
}

// Whether a GUI application runs (fonts, palettes and pixmaps need one).
bool HaveGuiApplication();

inline QColor ToQColor(TColor color, TColor fallback = clBlack) {
    const TColor rgb = ColorToRGB(color, fallback);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

inline TColor FromQColor(const QColor& color) {
    return RGBColor(color.red(), color.green(), color.blue());
}

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline TRect FromQRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace qv
