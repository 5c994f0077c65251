#pragma once
// A drawing surface with device-context manners: a pen for lines and outlines, a brush for
// fills and text backgrounds, a font for text, integer pixel coordinates, a current position,
// text alignment, letter spacing and justification, clipping and saved states. A canvas draws
// on a bitmap it belongs to, or on a window or printer page while that is being painted.
//
// Text is placed with the advances of the face's text metrics (see TextMetrics.h), so what is
// drawn always lines up with what layout measured.

#include "platform/Colors.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/Region.h"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class TFontFace;
class TTextMetricsProvider;
class TGraphic;

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode { pmCopy, pmXor, pmNot, pmNotXor };
enum class TPenJoin { pjRound, pjBevel, pjMiter };
enum class TPenEndCap { peRound, peSquare, peFlat };

struct TPen {
    TColor Color = clBlack;
    // 0 and 1 are a one-pixel line; wider pens paint inside the outline of shapes.
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
    TPenJoin Join = TPenJoin::pjRound;
    TPenEndCap EndCap = TPenEndCap::peRound;
};

enum class TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// Text alignment flags: horizontal, vertical, and whether text starts at and moves the
// current position.
enum : unsigned {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

// ExtTextOut options.
enum : unsigned {
    ETO_OPAQUE = 2,  // fill the rectangle with the brush colour first
    ETO_CLIPPED = 4, // clip the text to the rectangle
};

class TCanvas {
public:
    struct TImpl;
    explicit TCanvas(std::unique_ptr<TImpl> impl);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Drawing size (the bitmap's, or the painted device's) and its resolution.
    TSize Size() const;
    int PixelsPerInch() const;

    // The origin: logical (0, 0) is drawn at device point `origin`.
    TPoint Origin() const;
    void SetOrigin(TPoint origin);

    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint pos) { penPos_ = pos; }
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // A line from the current position to (x, y), the end point not drawn.
    void LineTo(int x, int y);

    void FillRect(const TRect& rect);                         // with the brush
    void FrameRect(const TRect& rect);                        // one pixel, brush colour
    void Rectangle(int left, int top, int right, int bottom); // pen outline, brush inside
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const std::vector<TPoint>& points); // alternate fill, pen outline
    void Polyline(const std::vector<TPoint>& points);
    // A dotted frame drawn by inverting; drawing it twice removes it.
    void DrawFocusRect(const TRect& rect);
    void InvertRect(const TRect& rect);

    // Pixels of bitmap canvases (in logical coordinates); other canvases answer clNone.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // Text settings.
    unsigned TextAlign() const { return textAlign_; }
    void SetTextAlign(unsigned flags) { textAlign_ = flags; }
    // Pixels added after every character (letter spacing), in drawing and measuring.
    int TextCharacterExtra() const { return charExtra_; }
    void SetTextCharacterExtra(int extra) { charExtra_ = extra; }
    // Spreads `extra` pixels over the next `breakCount` spaces (and no-break spaces) drawn:
    // extra / breakCount each, one more for the first extra % breakCount. What is not used
    // up by one call carries into the next, until it is set again; 0, 0 turns it off.
    void SetTextJustification(int extra, int breakCount);

    // Text in the font's colour at (x, y) by the alignment flags; the background is the
    // brush colour unless the brush is clear.
    void TextOut(int x, int y, std::u16string_view text);
    // Text clipped to a rectangle (background, when drawn, fills only the text's box).
    void TextRect(const TRect& rect, int x, int y, std::u16string_view text);
    // The general form: ETO_* options, an optional rectangle for them, and optional
    // advances (one per UTF-16 unit) in place of the font's.
    void ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::u16string_view text,
                    const int* advances = nullptr);

    // Measuring with the canvas's font and letter spacing (justification not included).
    TFontFace& FontFace();
    int TextWidth(std::u16string_view text);
    int TextHeight(std::u16string_view text);
    TSize TextExtent(std::u16string_view text);
    // How many units fit in `maxExtent`; see TFontFace::Fit.
    int TextFit(std::u16string_view text, int maxExtent, int* fitWidth = nullptr,
                std::vector<int>* partialExtents = nullptr);

    // Graphics (bitmaps, icons, pictures) at a point, or stretched into a rectangle.
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const TRect& rect, TGraphic& graphic);
    // Copies a rectangle of a bitmap canvas into a rectangle of this one.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

    // Clipping, in logical coordinates when set; it stays with the pixels it covered when
    // the origin moves afterwards.
    TRect ClipRect() const; // the bounding box of what can be drawn, logical coordinates
    bool HasClip() const;
    void IntersectClipRect(const TRect& rect);
    void ExcludeClipRect(const TRect& rect);
    void SelectClipRegion(const TRegion* region); // nullptr removes clipping
    // Clips further to `rect` with its corners rounded by `radius` pixels.
    void IntersectClipRoundRect(const TRect& rect, int radius);
    // What is drawn from here on shows through at `factor` (0 to 1) of the opacity in force.
    void MultiplyOpacity(double factor);
    bool RectVisible(const TRect& rect) const;

    // Saves pen, brush, font, clipping, opacity, origin, position and text settings; RestoreState
    // with the returned level (or -1 for the last saved) brings them back.
    int SaveState();
    void RestoreState(int level = -1);

    TImpl& Impl() { return *impl_; }

private:
    struct TSaved;
    void DrawText(int x, int y, unsigned options, const TRect* rect, std::u16string_view text,
                  const int* advances);

    std::unique_ptr<TImpl> impl_;
    std::vector<TSaved> saved_;
    // The face of the last font used, while the font and the provider stay the same.
    TFontFace* face_ = nullptr;
    TTextMetricsProvider* faceProvider_ = nullptr;
    TFont faceFont_;
    TPoint penPos_;
    unsigned textAlign_ = TA_LEFT | TA_TOP;
    int charExtra_ = 0;
    int breakExtra_ = 0;
    int breakRemainder_ = 0;
};

} // namespace qv
