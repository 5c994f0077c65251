/*
 * Implements TCanvas on a QPainter. The painter is either one the canvas owns and opens on a
 * QImage on demand, or an external one whose transform becomes the base. Origin, clip, opacity and
 * scale live in TImpl. Setters only mark StateDirty, and Painter() pushes the state again before
 * the next drawing. Direct pixel access and copying out of an image first end the owned painter
 * with Release, so earlier painting has reached the image. Text goes through DrawText, which
 * computes per-unit advances, positions the run by the text alignment, and then draws glyphs at
 * those advances or hands complex scripts to Qt's layout. SaveState and RestoreState keep a stack
 * of the drawing settings.
 */
#include "platform/Canvas.h"

#include "platform/CanvasImpl.h"
#include "platform/Graphic.h"
#include "platform/QtBridge.h"
#include "platform/TextMetrics.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace qv {

// The snapshot RestoreState puts back. Clip is held in device coordinates, with the origin already
// applied.
struct TCanvas::TSaved {
    TPen Pen;
    TBrush Brush;
    TFont Font;
    QPoint Origin;
    bool HasClip;
    QRegion Clip;
    double Opacity;
    TPoint PenPos;
    unsigned TextAlign;
    int CharExtra;
    int BreakExtra;
    int BreakRemainder;
};

namespace {

// pmCopy, and any value not listed, draws normally with source-over.
QPainter::CompositionMode ModeOf(TPenMode mode) {
    switch (mode) {
    case TPenMode::pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNot:
        return QPainter::RasterOp_NotDestination;
    case TPenMode::pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case TPenMode::pmCopy:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

QPen ToQPen(const TPen& pen) {
    // A clear pen draws nothing. Widths below 1 are drawn as 1. Styles without a case here, such
    // as psSolid, keep Qt's solid line.
    if (pen.Style == TPenStyle::psClear)
        return QPen(Qt::NoPen);
    QPen q(ToQColor(pen.Color));
    q.setWidth(std::max(1, pen.Width));
    switch (pen.Style) {
    case TPenStyle::psDash:
        q.setDashPattern({6, 2});
        break;
    case TPenStyle::psDot:
        q.setDashPattern({1, 1});
        break;
    case TPenStyle::psDashDot:
        q.setDashPattern({3, 2, 1, 2});
        break;
    case TPenStyle::psDashDotDot:
        q.setDashPattern({3, 1, 1, 1, 1, 1});
        break;
    default:
        break;
    }
    switch (pen.Join) {
    case TPenJoin::pjRound:
        q.setJoinStyle(Qt::RoundJoin);
        break;
    case TPenJoin::pjBevel:
        q.setJoinStyle(Qt::BevelJoin);
        break;
    case TPenJoin::pjMiter:
        q.setJoinStyle(Qt::MiterJoin);
        break;
    }
    switch (pen.EndCap) {
    case TPenEndCap::peRound:
        q.setCapStyle(Qt::RoundCap);
        break;
    case TPenEndCap::peSquare:
        q.setCapStyle(Qt::SquareCap);
        break;
    case TPenEndCap::peFlat:
        q.setCapStyle(Qt::FlatCap);
        break;
    }
    return q;
}

QBrush ToQBrush(const TBrush& brush) {
    Qt::BrushStyle style = Qt::SolidPattern;
    switch (brush.Style) {
    case TBrushStyle::bsSolid:
        style = Qt::SolidPattern;
        break;
    // A clear brush returns no brush whatever its colour.
    case TBrushStyle::bsClear:
        return QBrush(Qt::NoBrush);
    case TBrushStyle::bsHorizontal:
        style = Qt::HorPattern;
        break;
    case TBrushStyle::bsVertical:
        style = Qt::VerPattern;
        break;
    case TBrushStyle::bsFDiagonal:
        style = Qt::FDiagPattern;
        break;
    case TBrushStyle::bsBDiagonal:
        style = Qt::BDiagPattern;
        break;
    case TBrushStyle::bsCross:
        style = Qt::CrossPattern;
        break;
    case TBrushStyle::bsDiagCross:
        style = Qt::DiagCrossPattern;
        break;
    }
    return QBrush(ToQColor(brush.Color), style);
}

// Spaces and no-break spaces are the characters that take the justification extra in DrawText.
bool IsBreakChar(char16_t c) {
    return c == u' ' || c == u'\u00A0';
}

// The two halves of a UTF-16 surrogate pair. DrawText joins them into one code point and gives the
// low half no advance.
bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

QPainter* TCanvas::TImpl::Painter() {
    // An external painter is used as it is. Otherwise the owned painter is opened on the image
    // when needed. A null result means nothing can be painted, and every drawing method checks for
    // it.
    QPainter* p = External;
    if (p == nullptr) {
        if (Image == nullptr || Image->isNull())
            return nullptr;
        if (!Own)
            Own = std::make_unique<QPainter>();
        if (!Own->isActive()) {
            if (!Own->begin(Image))
                return nullptr;
            // A freshly begun painter has default state, so all canvas state must be pushed again.
            StateDirty = true;
        }
        p = Own.get();
    }
    if (StateDirty) {
        // The clip is set under scale and base only, because Clip already includes the origin. The
        // origin translation is added afterwards for the drawing itself.
        p->setWorldTransform(Scale * Base);
        if (HasClip)
            p->setClipRegion(Clip, Qt::ReplaceClip);
        else
            p->setClipping(false);
        p->setWorldTransform(QTransform::fromTranslate(Origin.x(), Origin.y()) * Scale * Base);
        // Antialiasing is off so lines and fills land on whole pixels; text stays smoothed.
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        p->setOpacity(Opacity);
        StateDirty = false;
    }
    return p;
}

void TCanvas::TImpl::Release() {
    // Ending the owned painter flushes its painting into the image so pixels can be read or
    // written directly. The next Painter() call begins again and reapplies the state.
    if (Own && Own->isActive())
        Own->end();
    StateDirty = true;
}

QSize TCanvas::TImpl::DeviceSize() const {
    if (Image != nullptr) // logical size: HiDPI pictures draw in logical pixels
        return Image->deviceIndependentSize().toSize();
    // Without an image, the external painter's device size is used. With neither, the size is
    // invalid, which the clip and visibility code treat as unbounded.
    if (External != nullptr && External->device() != nullptr)
        return QSize(External->device()->width(), External->device()->height());
    return QSize();
}

std::unique_ptr<TCanvas> MakeImageCanvas(QImage* image) {
    auto impl = std::make_unique<TCanvas::TImpl>();
    impl->Image = image;
    return std::make_unique<TCanvas>(std::move(impl));
}

std::unique_ptr<TCanvas> MakePainterCanvas(QPainter* painter, int pixelsPerInch) {
    auto impl = std::make_unique<TCanvas::TImpl>();
    impl->External = painter;
    // The painter's current transform is kept as the base, so the canvas scale and origin are
    // composed on top of it.
    impl->Base = painter->worldTransform();
    // The pixels per inch is the one given if positive, else the device's logical vertical dpi,
    // else TImpl's default. The font is told the value so it can size itself for this device.
    if (pixelsPerInch > 0)
        impl->Ppi = pixelsPerInch;
    else if (painter->device() != nullptr)
        impl->Ppi = painter->device()->logicalDpiY();
    auto canvas = std::make_unique<TCanvas>(std::move(impl));
    canvas->Font.SetPixelsPerInch(canvas->PixelsPerInch());
    return canvas;
}

TCanvas::TCanvas(std::unique_ptr<TImpl> impl) : impl_(std::move(impl)) {}

TCanvas::~TCanvas() {
    if (impl_)
        impl_->Release();
}

TSize TCanvas::Size() const {
    const QSize s = impl_->DeviceSize();
    return {s.width(), s.height()};
}

int TCanvas::PixelsPerInch() const {
    return impl_->Ppi;
}

TPoint TCanvas::Origin() const {
    return {impl_->Origin.x(), impl_->Origin.y()};
}

void TCanvas::SetOrigin(TPoint origin) {
    impl_->Origin = QPoint(origin.X, origin.Y);
    impl_->StateDirty = true;
}

void TCanvas::LineTo(int x, int y) {
    // The pen position moves even when nothing is drawn: no painter, a clear pen or a zero-length
    // line.
    const TPoint from = penPos_;
    penPos_ = {x, y};
    QPainter* p = impl_->Painter();
    if (p == nullptr || Pen.Style == TPenStyle::psClear || from == penPos_)
        return;
    p->setCompositionMode(ModeOf(Pen.Mode));
    p->setPen(ToQPen(Pen));
    p->setBrush(Qt::NoBrush);
    if (Pen.Width <= 1) {
        // One-pixel lines leave out their end point, so joined lines do not paint the
        // joints twice (which matters for inverting pens).
        const int dx = x - from.X;
        const int dy = y - from.Y;
        int ex = x;
        int ey = y;
        // The end is pulled back one step along the longer axis, and the other coordinate is
        // recomputed on the line. From (0,0) to (10,4): ex is 9 and ey is round(3.6), which is 4,
        // so (0,0)-(9,4) is drawn.
        if (std::abs(dx) >= std::abs(dy)) {
            ex = x - (dx > 0 ? 1 : -1);
            ey = from.Y + static_cast<int>(std::lround(static_cast<double>(ex - from.X) * dy / dx));
        } else {
            ey = y - (dy > 0 ? 1 : -1);
            ex = from.X + static_cast<int>(std::lround(static_cast<double>(ey - from.Y) * dx / dy));
        }
        p->drawLine(from.X, from.Y, ex, ey);
    } else {
        p->drawLine(from.X, from.Y, x, y);
    }
    // The mode is reset so later fills do not invert.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::FillRect(const TRect& rect) {
    QPainter* p = impl_->Painter();
    if (p == nullptr || rect.IsEmpty() || Brush.Style == TBrushStyle::bsClear)
        return;
    p->fillRect(ToQRect(rect), ToQBrush(Brush));
}

void TCanvas::FrameRect(const TRect& r) {
    QPainter* p = impl_->Painter();
    if (p == nullptr || r.IsEmpty())
        return;
    // The frame uses the brush colour, one pixel wide inside the rectangle; the right and bottom
    // edges are exclusive.
    const QColor c = ToQColor(Brush.Color);
    p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    p->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    p->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    QPainter* p = impl_->Painter();
    if (p == nullptr)
        return;
    // Reversed corners are swapped, so the shape is the same whichever way the corners are given.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    p->setCompositionMode(ModeOf(Pen.Mode));
    if (Pen.Style == TPenStyle::psClear) {
        // Without a pen the filled area is one pixel smaller to the right and below.
        if (Brush.Style != TBrushStyle::bsClear && right - left > 1 && bottom - top > 1)
            p->fillRect(QRect(left, top, right - left - 1, bottom - top - 1), ToQBrush(Brush));
    } else {
        // The fill is the inside of the pen border: (0,0,10,10) with width 2 fills (2,2) size 6 by
        // 6, and the border covers columns and rows 0-1 and 8-9.
        const int w = std::max(1, Pen.Width);
        if (Brush.Style != TBrushStyle::bsClear && right - left > 2 * w && bottom - top > 2 * w)
            p->fillRect(QRect(left + w, top + w, right - left - 2 * w, bottom - top - 2 * w),
                        ToQBrush(Brush));
        // Patterned one-pixel pens outline a rectangle one smaller, so the line ends on right-1
        // and bottom-1. Solid, inside-frame and wider pens paint four bands. The bands are clamped
        // to the size so a thin rectangle does not overflow.
        if (w == 1 && Pen.Style != TPenStyle::psSolid && Pen.Style != TPenStyle::psInsideFrame) {
            p->setPen(ToQPen(Pen));
            p->setBrush(Qt::NoBrush);
            p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        } else {
            const QColor c = ToQColor(Pen.Color);
            const int width = right - left;
            const int height = bottom - top;
            const int wx = std::min(w, width);
            const int wy = std::min(w, height);
            p->fillRect(QRect(left, top, width, wy), c);
            p->fillRect(QRect(left, bottom - wy, width, wy), c);
            p->fillRect(QRect(left, top, wx, height), c);
            p->fillRect(QRect(right - wx, top, wx, height), c);
        }
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    QPainter* p = impl_->Painter();
    // The bounding box's right and bottom are exclusive; an empty box draws nothing.
    if (p == nullptr || right - left < 1 || bottom - top < 1)
        return;
    p->setCompositionMode(ModeOf(Pen.Mode));
    p->setPen(ToQPen(Pen));
    p->setBrush(ToQBrush(Brush));
    p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    QPainter* p = impl_->Painter();
    // Fewer than two points draws nothing. Odd-even fill leaves overlapping parts unfilled.
    if (p == nullptr || points.size() < 2)
        return;
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& pt : points)
        polygon.append(QPoint(pt.X, pt.Y));
    p->setCompositionMode(ModeOf(Pen.Mode));
    p->setPen(ToQPen(Pen));
    p->setBrush(ToQBrush(Brush));
    p->drawPolygon(polygon, Qt::OddEvenFill);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    if (points.empty())
        return;
    // Goes through LineTo, so one-pixel pens paint shared vertices once and leave the last point
    // unpainted.
    MoveTo(points.front().X, points.front().Y);
    for (std::size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].X, points[i].Y);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    QPainter* p = impl_->Painter();
    if (p == nullptr || r.IsEmpty())
        return;
    // The XOR with white means drawing the same rectangle twice restores the pixels.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(255, 255, 255);
    // Every other pixel along the border, counted around the frame so corners stay dotted.
    int n = 0;
    // n keeps counting across all four sides, so the dotting continues around the corners.
    auto dot = [&](int x, int y) {
        if ((n++ & 1) == 0)
            p->fillRect(QRect(x, y, 1, 1), white);
    };
    for (int x = r.Left; x < r.Right; ++x)
        dot(x, r.Top);
    for (int y = r.Top + 1; y < r.Bottom; ++y)
        dot(r.Right - 1, y);
    // The guards keep a rectangle one pixel high or wide from visiting the same pixels twice,
    // which would XOR them back.
    if (r.Height() > 1) {
        for (int x = r.Right - 2; x >= r.Left; --x)
            dot(x, r.Bottom - 1);
    }
    if (r.Width() > 1) {
        for (int y = r.Bottom - 2; y > r.Top; --y)
            dot(r.Left, y);
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::InvertRect(const TRect& rect) {
    QPainter* p = impl_->Painter();
    if (p == nullptr || rect.IsEmpty())
        return;
    // XOR with white flips the colour bits; inverting twice restores the pixels.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->fillRect(ToQRect(rect), QColor(255, 255, 255));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TCanvas::Pixel(int x, int y) const {
    // This works only for image canvases. The coordinates are shifted by the origin, but not by
    // the scale. Outside the image the result is clNone.
    QImage* image = impl_->Image;
    if (image == nullptr)
        return clNone;
    impl_->Release();
    const int dx = x + impl_->Origin.x();
    const int dy = y + impl_->Origin.y();
    if (!image->valid(dx, dy))
        return clNone;
    return FromQColor(QColor::fromRgba(image->pixel(dx, dy)));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    QImage* image = impl_->Image;
    if (image == nullptr)
        return;
    impl_->Release();
    const int dx = x + impl_->Origin.x();
    const int dy = y + impl_->Origin.y();
    if (!image->valid(dx, dy))
        return;
    // The clip is in device coordinates, so it is tested after the origin is applied. Opacity and
    // scale do not apply here.
    if (impl_->HasClip && !impl_->Clip.contains(QPoint(dx, dy)))
        return;
    image->setPixel(dx, dy, ToQColor(color).rgba());
}

void TCanvas::SetTextJustification(int extra, int breakCount) {
    if (breakCount <= 0 || extra == 0) {
        breakExtra_ = 0;
        breakRemainder_ = 0;
        return;
    }
    // The extra is split evenly among the breaks, and the remainder adds one pixel to each of the
    // first breaks drawn. Extra 10 over 3 breaks gives 3 each plus 1, so the first break gets 4.
    // With a negative extra, the negative remainder is ignored by DrawText.
    breakExtra_ = extra / breakCount;
    breakRemainder_ = extra % breakCount;
}

namespace {

// Scripts whose letters change shape with their neighbours or run right to left. Their
// runs go to Qt's text layout whole, which joins the letters and puts right-to-left text
// in reading order; every other script is drawn glyph by glyph at the advances the page
// was laid out with.
bool NeedsShaping(std::u16string_view text) {
    // A single unit in any of these ranges, including the directional marks and embedding
    // controls, sends the whole run to shaping.
    for (const char16_t c : text) {
        if ((c >= 0x0590 && c <= 0x08FF) || // Hebrew, Arabic, Syriac, Thaana, N'Ko, ...
            (c >= 0x0900 && c <= 0x0DFF) || // the Indic scripts
            (c >= 0x0F00 && c <= 0x109F) || // Tibetan, Myanmar
            (c >= 0x1780 && c <= 0x17FF) || // Khmer
            (c >= 0xFB1D && c <= 0xFDFF) || // Hebrew and Arabic presentation forms
            (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x200E && c <= 0x200F) ||
            (c >= 0x202A && c <= 0x202E)) {
            return true;
        }
    }
    return false;
}

// The run as Qt draws it: the page's placeholder characters for pictures and controls
// are blanks.
QString ShapedRunText(std::u16string_view text) {
    QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar& c : s) {
        // Units below 0x20 become spaces, so the run keeps its length.
        if (c.unicode() < 0x20) {
            c = QLatin1Char(' ');
        }
    }
    return s;
}

// Underline and strike-out of a run drawn from `left` on `baseline`.
void DrawTextLines(QPainter& p, const TQtFace& q, TFontStyles style, const QColor& color, int left,
                   int baseline, int width) {
    if ((style & (fsUnderline | fsStrikeOut)) == 0 || width <= 0) {
        return;
    }
    // The thickness is at least one pixel. The underline sits at least one pixel below the
    // baseline, and the strike-out is measured above it.
    const int thickness = std::max(1, static_cast<int>(std::lround(q.Metrics.lineWidth())));
    if ((style & fsUnderline) != 0) {
        const int under = std::max(1, static_cast<int>(std::lround(q.Metrics.underlinePos())));
        p.fillRect(QRect(left, baseline + under, width, thickness), color);
    }
    if ((style & fsStrikeOut) != 0) {
        const int strike = static_cast<int>(std::lround(q.Metrics.strikeOutPos()));
        p.fillRect(QRect(left, baseline - strike, width, thickness), color);
    }
}

} // namespace

void TCanvas::TextOut(int x, int y, std::u16string_view text) {
    DrawText(x, y, 0, nullptr, text, nullptr);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::u16string_view text) {
    // TextRect clips the text to the rectangle but does not fill it.
    DrawText(x, y, ETO_CLIPPED, &rect, text, nullptr);
}

void TCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                         std::u16string_view text, const int* advances) {
    DrawText(x, y, options, rect, text, advances);
}

void TCanvas::DrawText(int x, int y, unsigned options, const TRect* rect, std::u16string_view text,
                       const int* advances) {
    TFontFace& face = FontFace();
    const TTextMetric& m = face.Metric();

    // Advances per unit: the second unit of a surrogate pair advances nothing.
    std::vector<int> adv(text.size(), 0);
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        int a = 0;
        // Advances from the caller are used as given, per UTF-16 unit, with no character extra or
        // justification.
        if (advances != nullptr) {
            a = advances[i];
        } else if (IsLow(c) && i > 0 && IsHigh(text[i - 1])) {
            a = 0;
        } else {
            char32_t cp = c;
            if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1]))
                cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                     (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            a = face.CharWidth(cp) + charExtra_;
            // breakRemainder_ is used up here, so the remainder from SetTextJustification carries
            // over into later calls until it runs out.
            if (IsBreakChar(c) && (breakExtra_ != 0 || breakRemainder_ > 0)) {
                a += breakExtra_;
                if (breakRemainder_ > 0) {
                    ++a;
                    --breakRemainder_;
                }
            }
        }
        adv[i] = a;
        width += a;
    }

    // With TA_UPDATECP the text starts at the pen position. The pen then moves to the text's end
    // for left alignment, or to its start for right alignment; centred text leaves the pen where
    // it is.
    if ((textAlign_ & TA_UPDATECP) != 0) {
        x = penPos_.X;
        y = penPos_.Y;
    }
    int left = x;
    const unsigned horizontal = textAlign_ & TA_CENTER;
    // A width of 60 at x 100 starts at 70 when centred and at 40 when right-aligned.
    if (horizontal == TA_CENTER)
        left = x - width / 2;
    else if (horizontal == TA_RIGHT)
        left = x - width;
    // By default y is the top of the text cell: an ascent of 12 at y 5 puts the baseline at 17.
    int baseline = y + m.Ascent;
    const unsigned vertical = textAlign_ & TA_BASELINE;
    if (vertical == TA_BASELINE)
        baseline = y;
    else if (vertical == TA_BOTTOM)
        baseline = y - m.Descent;
    if ((textAlign_ & TA_UPDATECP) != 0) {
        if (horizontal == TA_RIGHT)
            penPos_.X = left;
        else if (horizontal != TA_CENTER)
            penPos_.X = left + width;
    }

    // The pen position was already updated, so it moves even when there is no painter.
    QPainter* p = impl_->Painter();
    if (p == nullptr)
        return;
    // save and restore keep the clip, pen and font changes below from leaking into later drawing.
    p->save();
    if (rect != nullptr && (options & ETO_OPAQUE) != 0 && !rect->IsEmpty())
        p->fillRect(ToQRect(*rect), ToQColor(Brush.Color));
    if (rect != nullptr && (options & ETO_CLIPPED) != 0)
        p->setClipRect(ToQRect(*rect), Qt::IntersectClip);
    // A non-clear brush paints the full cell, a font's height tall, behind the text.
    if (Brush.Style != TBrushStyle::bsClear && width > 0)
        p->fillRect(QRect(left, baseline - m.Ascent, width, m.Height), ToQColor(Brush.Color));

    if (!HaveGuiApplication()) {
        // Without a GUI application there are no fonts to draw glyphs with.
        p->restore();
        return;
    }
    TQtFace& q = face.Qt();
    const QColor color = ToQColor(Font.Color());
    // Qt lays out shaped runs itself and ignores the computed advances, but the lines still use
    // the computed width. Underline and strike-out are turned off on the font so DrawTextLines
    // draws them once.
    if (NeedsShaping(text)) {
        QFont font = q.Font;
        font.setUnderline(false);
        font.setStrikeOut(false);
        p->setFont(font);
        p->setPen(color);
        p->drawText(QPointF(left, baseline), ShapedRunText(text));
        DrawTextLines(*p, q, Font.Style(), color, left, baseline, width);
        p->restore();
        return;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    struct TFallback {
        int X;
        char32_t CodePoint;
    };
    std::vector<TFallback> fallbacks;
    int pos = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char32_t cp = c;
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1]))
            cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                 (static_cast<char32_t>(text[i + 1]) - 0xDC00);
        else if (IsLow(c) && i > 0 && IsHigh(text[i - 1]))
            cp = 0; // drawn with its high half
        // Spaces, no-break spaces, control characters and low surrogate halves get no glyph but
        // still advance pos.
        if (cp >= 0x20 && cp != 0xA0 && cp != 0x20) {
            cp = face.Shown(cp);
            const quint32 glyph = q.Glyph(cp);
            // Glyph 0 means the raw font has no glyph for the code point. Such characters are
            // drawn afterwards through QFont, at the same x.
            if (glyph != 0) {
                glyphs.append(glyph);
                positions.append(QPointF(pos, 0));
            } else {
                fallbacks.push_back({pos, cp});
            }
        }
        pos += adv[i];
    }
    p->setPen(color);
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(q.Raw());
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        // The glyph positions are relative to the run origin at left and the baseline.
        p->drawGlyphRun(QPointF(left, baseline), run);
    }
    if (!fallbacks.empty()) {
        QFont font = q.Font;
        font.setUnderline(false);
        font.setStrikeOut(false);
        p->setFont(font);
        for (const auto& f : fallbacks)
            p->drawText(QPointF(left + f.X, baseline), QString::fromUcs4(&f.CodePoint, 1));
    }
    DrawTextLines(*p, q, Font.Style(), color, left, baseline, width);
    p->restore();
}

TFontFace& TCanvas::FontFace() {
    // The face is looked up from the current Font on every call.
    return TextMetrics().Face(Font);
}

int TCanvas::TextWidth(std::u16string_view text) {
    return FontFace().TextWidth(text, charExtra_);
}

int TCanvas::TextHeight(std::u16string_view) {
    // The height is the font's line height, whatever the text.
    return FontFace().Metric().Height;
}

TSize TCanvas::TextExtent(std::u16string_view text) {
    return FontFace().TextExtent(text, charExtra_);
}

int TCanvas::TextFit(std::u16string_view text, int maxExtent, int* fitWidth,
                     std::vector<int>* partialExtents) {
    return FontFace().Fit(text, maxExtent, charExtra_, fitWidth, partialExtents);
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    // Draw uses the graphic's own size; StretchDraw fits it to the rectangle.
    graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
    graphic.Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    // Only an image-backed source can be copied from; otherwise nothing happens.
    QImage* image = source.impl_->Image;
    if (image == nullptr || dest.IsEmpty() || sourceRect.IsEmpty())
        return;
    // When a canvas copies onto itself, the source area is copied out first and then painted
    // through the painter. The painter applies origin, scale and clip to the destination.
    if (&source == this) {
        const QImage copy =
            image->copy(ToQRect(sourceRect.Offset(impl_->Origin.x(), impl_->Origin.y())));
        if (QPainter* p = impl_->Painter())
            p->drawImage(ToQRect(dest), copy);
        return;
    }
    // The source's owned painter is ended so its earlier painting is in the image being read.
    // Differing rectangle sizes stretch the copy.
    source.impl_->Release();
    QPainter* p = impl_->Painter();
    if (p == nullptr)
        return;
    const TRect src = sourceRect.Offset(source.impl_->Origin.x(), source.impl_->Origin.y());
    p->drawImage(ToQRect(dest), *image, ToQRect(src));
}

TRect TCanvas::ClipRect() const {
    TRect box;
    if (impl_->HasClip) {
        // The result is in canvas coordinates: the clip's bounding box, or the whole device,
        // shifted back by the origin.
        box = FromQRect(impl_->Clip.boundingRect());
    } else {
        const QSize s = impl_->DeviceSize();
        box = {0, 0, s.width(), s.height()};
    }
    return box.Offset(-impl_->Origin.x(), -impl_->Origin.y());
}

bool TCanvas::HasClip() const {
    return impl_->HasClip;
}

void TCanvas::IntersectClipRect(const TRect& rect) {
    const QRegion r(ToQRect(rect.Offset(impl_->Origin.x(), impl_->Origin.y())));
    if (impl_->HasClip) {
        impl_->Clip = impl_->Clip.intersected(r);
    } else {
        const QSize s = impl_->DeviceSize();
        // The first clip is also limited to the device area when its size is known.
        impl_->Clip = s.isValid() ? r.intersected(QRect(QPoint(0, 0), s)) : r;
        impl_->HasClip = true;
    }
    impl_->StateDirty = true;
}

void TCanvas::ExcludeClipRect(const TRect& rect) {
    const QRegion r(ToQRect(rect.Offset(impl_->Origin.x(), impl_->Origin.y())));
    if (!impl_->HasClip) {
        const QSize s = impl_->DeviceSize();
        // With no clip yet, it starts from the device area, or from a large square when the size
        // is unknown, before the rectangle is cut out.
        impl_->Clip = QRegion(QRect(QPoint(0, 0), s.isValid() ? s : QSize(32767, 32767)));
        impl_->HasClip = true;
    }
    impl_->Clip = impl_->Clip.subtracted(r);
    impl_->StateDirty = true;
}

void TCanvas::SelectClipRegion(const TRegion* region) {
    if (region == nullptr) {
        impl_->HasClip = false;
        impl_->Clip = QRegion();
    } else {
        impl_->HasClip = true;
        // The region is given in canvas coordinates and moved by the origin into device
        // coordinates.
        impl_->Clip = region->Impl().Region.translated(impl_->Origin);
    }
    impl_->StateDirty = true;
}

void TCanvas::IntersectClipRoundRect(const TRect& rect, int radius) {
    const TRect device = rect.Offset(impl_->Origin.x(), impl_->Origin.y());
    // A non-positive radius or an empty rectangle falls back to a plain rectangular clip.
    if (radius <= 0 || device.IsEmpty()) {
        IntersectClipRect(rect);
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(ToQRect(device)), radius, radius);
    // The rounded shape becomes a polygon region, so its curved edges are stepped in pixels.
    const QRegion r(path.toFillPolygon().toPolygon());
    if (impl_->HasClip) {
        impl_->Clip = impl_->Clip.intersected(r);
    } else {
        const QSize s = impl_->DeviceSize();
        impl_->Clip = s.isValid() ? r.intersected(QRect(QPoint(0, 0), s)) : r;
        impl_->HasClip = true;
    }
    impl_->StateDirty = true;
}

void TCanvas::MultiplyOpacity(double factor) {
    // The factor is clamped to 0..1 and multiplied in, so this call can only lower the opacity;
    // RestoreState brings back an earlier value.
    impl_->Opacity *= std::clamp(factor, 0.0, 1.0);
    impl_->StateDirty = true;
}

bool TCanvas::RectVisible(const TRect& rect) const {
    if (rect.IsEmpty())
        return false;
    const TRect device = rect.Offset(impl_->Origin.x(), impl_->Origin.y());
    if (impl_->HasClip)
        return impl_->Clip.intersects(ToQRect(device));
    const QSize s = impl_->DeviceSize();
    // An unknown device size counts as visible.
    return !s.isValid() || QRect(QPoint(0, 0), s).intersects(ToQRect(device));
}

int TCanvas::SaveState() {
    saved_.push_back({Pen, Brush, Font, impl_->Origin, impl_->HasClip, impl_->Clip, impl_->Opacity,
                      penPos_, textAlign_, charExtra_, breakExtra_, breakRemainder_});
    // Returns the new depth, 1 for the first save, for use with RestoreState.
    return static_cast<int>(saved_.size());
}

void TCanvas::RestoreState(int level) {
    if (saved_.empty())
        return;
    // A negative level means the latest save. Level 0 or one above the depth is ignored.
    if (level < 0)
        level = static_cast<int>(saved_.size());
    if (level < 1 || level > static_cast<int>(saved_.size()))
        return;
    TSaved& s = saved_[static_cast<std::size_t>(level - 1)];
    Pen = s.Pen;
    Brush = s.Brush;
    Font.Assign(s.Font);
    impl_->Origin = s.Origin;
    impl_->HasClip = s.HasClip;
    impl_->Clip = s.Clip;
    impl_->Opacity = s.Opacity;
    penPos_ = s.PenPos;
    textAlign_ = s.TextAlign;
    charExtra_ = s.CharExtra;
    breakExtra_ = s.BreakExtra;
    breakRemainder_ = s.BreakRemainder;
    impl_->StateDirty = true;
    // The chosen snapshot and all later ones are dropped. After three saves, RestoreState(2)
    // restores the second and leaves one on the stack.
    saved_.resize(static_cast<std::size_t>(level - 1));
}

} // namespace qv
