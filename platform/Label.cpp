/*
 * A text label that paints itself. Setters store a value and then repaint, resize or both.
 * AdjustBounds measures the caption with the widget's font and the same flags that PaintHandle
 * later draws with, so the measured box matches what is drawn.
 */
#include "platform/Label.h"

#include "platform/qt/QtConvert.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace qv {

// A default size that stands until AdjustBounds first runs.
TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(const std::string& value) {
    TControl::SetCaption(value);
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment value) {
    alignment_ = value;
    Invalidate();
}

// Turning AutoSize on resizes at once; turning it off keeps the current size.
void TLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool value) {
    transparent_ = value;
    Invalidate();
}

void TLabel::SetWordWrap(bool value) {
    wordWrap_ = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value) {
    layout_ = value;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool value) {
    showAccelChar_ = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

// Shared by measuring and painting. Without the mnemonic flag, "&" is shown literally.
int TLabel::TextFlags() const {
    int flags = showAccelChar_ ? Qt::TextShowMnemonic : 0;
    if (wordWrap_) {
        flags |= Qt::TextWordWrap;
    }
    return flags;
}

void TLabel::AdjustBounds() {
    // There is nothing to measure without a widget, and while loading, template values arrive in
    // any order, so sizing waits.
    if (!autoSize_ || Handle() == nullptr || Loading()) {
        return;
    }
    const QFontMetrics metrics(Handle()->font());
    QString text = ToQString(Caption());
    if (text.isEmpty()) {
        text = QStringLiteral(" "); // an empty label keeps the height of one line
    }
    QRect needed;
    if (wordWrap_) {
        // With wrapping, the width stays fixed and only the height follows the text broken at that
        // width. The large height acts as no limit, and the minimum of 1 keeps a zero-width label
        // measurable.
        needed = metrics.boundingRect(QRect(0, 0, std::max(Width(), 1), 100000),
                                      TextFlags() | Qt::AlignLeft | Qt::AlignTop, text);
        SetBounds(Left(), Top(), Width(), needed.height());
        return;
    }
    needed = metrics.boundingRect(QRect(0, 0, 100000, 100000),
                                  TextFlags() | Qt::AlignLeft | Qt::AlignTop, text);
    const int width = needed.width();
    int left = Left();
    // A right-aligned label keeps its right edge, a centred one its centre.
    if (alignment_ == taRightJustify) {
        // A label at Left 10, Width 100 whose text needs 60 becomes Left 50, keeping its right
        // edge at 110; a centred one becomes Left 30.
        left += Width() - width;
    } else if (alignment_ == taCenter) {
        left += (Width() - width) / 2;
    }
    SetBounds(left, Top(), width, needed.height());
}

void TLabel::PaintHandle(QPainter& painter) {
    const QRect rect(0, 0, Width(), Height());
    // The background is left unfilled when the label is transparent or its colour is clDefault or
    // clNone.
    if (!transparent_) {
        const TColor color = EffectiveColor();
        if (color != clDefault && color != clNone) {
            painter.fillRect(rect, ToQColor(color));
        }
    }
    int flags = TextFlags();
    flags |= alignment_ == taRightJustify ? Qt::AlignRight
             : alignment_ == taCenter     ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
    flags |= layout_ == tlBottom   ? Qt::AlignBottom
             : layout_ == tlCenter ? Qt::AlignVCenter
                                   : Qt::AlignTop;
    const QPalette& palette = Handle()->palette();
    // A disabled label takes its text colour from the palette's disabled group.
    painter.setPen(Enabled() ? palette.color(QPalette::WindowText)
                             : palette.color(QPalette::Disabled, QPalette::WindowText));
    painter.setFont(Handle()->font());
    painter.drawText(rect, flags, ToQString(Caption()));
}

} // namespace qv
